// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the server answers, by path: the page's own files, a class's page and its calls, and the
// teacher's page. A path whose key is not a class's or the teacher's is not there (404), like any
// other path that is not. Every answer carries the same security headers; everything under a key
// is never cached.

#include "server/class_lanes.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct SiteRequest {
    std::string method;
    std::string target;
    std::string contentType;
    std::string body;
};

struct SiteResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    enum class Caching { None, Forever } caching = Caching::None;
};

// The page's files by name (index.html, app.js, …), and a version that changes with any of them.
struct StaticFiles {
    std::map<std::string, std::string> files;
    std::string version;
};
std::string staticVersion(const std::map<std::string, std::string>& files);

struct SiteClass {
    std::string key;
    ClassLanes* lanes;
};

class Site {
public:
    Site(std::vector<SiteClass> classes, std::string teacherKey, StaticFiles files);
    // The answer, at once or later (an event waits for its line to be written).
    void handle(const SiteRequest& request, std::function<void(SiteResponse)> respond);

private:
    SiteResponse pageFile(const std::string& name, const std::string& classKey) const;
    SiteResponse teacherPage(std::string_view rest) const;

    std::vector<SiteClass> classes_;
    std::string teacherKey_;
    StaticFiles files_;
};

// The target with every key in it replaced, for the log.
std::string withoutKeys(std::string_view target);
// The headers every answer carries, as name and value.
const std::vector<std::pair<std::string, std::string>>& securityHeaders();
inline constexpr std::string_view kNoStore = "no-store";
inline constexpr std::string_view kForever = "public, max-age=31536000, immutable";
