// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// HTTP (or HTTPS) for the site: one session a connection, every read with a time limit and a
// body limit, keep-alive, and a cap on open connections. Beast and Asio stay inside this file's
// implementation.

#include "server/site.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct HttpOptions {
    std::string host = "0.0.0.0";
    unsigned short port = 8080;
    std::optional<std::filesystem::path> certificate; // with key: HTTPS
    std::optional<std::filesystem::path> key;
    std::size_t maxConnections = 2000;
    std::chrono::seconds idleTimeout{30};    // a connection with no request for this long is closed
    std::chrono::seconds requestTimeout{10}; // a request must arrive whole within this
    std::size_t headerLimit = 8 * 1024;
};

class HttpServer {
public:
    HttpServer(HttpOptions options, Site& site);
    ~HttpServer();
    // Binds and listens; the reason when it cannot.
    std::optional<std::string> listen();
    unsigned short port() const; // the port bound, also when 0 was asked
    void run(int threads);       // returns once stop() is called
    void stop();

    struct Impl; // Beast's and Asio's side, in http_server.cpp

private:
    std::unique_ptr<Impl> impl_;
};
