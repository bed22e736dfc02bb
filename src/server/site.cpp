// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/site.h"

#include "records/line_reader.h"
#include "records/record_folder.h"
#include "records/utf8_path.h"
#include "report/svg_chart.h"
#include "server/keys.h"
#include "server/requests.h"

#include <QCryptographicHash>

#include <algorithm>
#include <boost/json.hpp>

namespace {

// A plain-text 404, which every unknown path, wrong key or wrong method gets alike.
SiteResponse notFound() { return {404, "text/plain; charset=utf-8", "Not Found\n"}; }
SiteResponse badRequest() { return {400, "application/json", R"({"error":"bad request"})"}; }

// Matched by the name's ending, in table order; a name with no listed ending, or shorter than
// every ending, gets application/octet-stream.
std::string contentTypeOf(std::string_view name)
{
    static const std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain; charset=utf-8"},
    };
    for (const auto& [ending, type] : types)
        if (name.size() >= ending.size() && name.substr(name.size() - ending.size()) == ending)
            return std::string(type);
    return "application/octet-stream";
}

// The search resumes after the inserted text, so a replacement that holds `from` is not replaced
// again.
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Keeps the unreserved ASCII characters and writes every other byte as %XX in capitals: a space
// becomes "%20", and each byte of a UTF-8 name gets its own escape.
std::string percentEncoded(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            encoded += char(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

// Undoes percentEncoded; a '%' needs two hex digits of either case after it, and a '+' stays a
// '+'. The result may hold any byte, '/' included.
std::optional<std::string> percentDecoded(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // With i at the '%', i + 2 must be a valid index: "a%4" (size 3, i = 1) is refused.
        if (i + 2 >= text.size())
            return std::nullopt;
        const auto digit = [](char c) -> int {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                          : -1;
        };
        const int high = digit(text[i + 1]), low = digit(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%2f" gives 2 * 16 + 15 = 47, a '/'.
        decoded += char(high * 16 + low);
        i += 2;
    }
    return decoded;
}

// The path's first segments: "c", the key, and what follows the key's slash (or nothing when
// the key has no slash after it).
struct KeyedPath {
    std::string_view kind;
    std::string_view key;
    std::optional<std::string_view> rest;
};
// The kind is the single character between the first two slashes: "/c/abc/api/event" gives "c",
// "abc" and "api/event"; "/c/abc" has no rest, and "/c/abc/" has an empty one.
std::optional<KeyedPath> keyedPath(std::string_view path)
{
    if (path.size() < 3 || path[0] != '/' || path[2] != '/')
        return std::nullopt;
    const std::string_view afterKind = path.substr(3);
    const std::size_t slash = afterKind.find('/');
    KeyedPath keyed{path.substr(1, 1), afterKind.substr(0, slash), std::nullopt};
    if (slash != std::string_view::npos)
        keyed.rest = afterKind.substr(slash + 1);
    return keyed;
}

// Compares without stopping at the first difference, so that timing tells nothing of a key.
bool sameKey(std::string_view a, std::string_view b)
{
    // Only a length mismatch returns early, so timing tells the key's length at most.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= (unsigned char)(a[i] ^ b[i]);
    return difference == 0;
}

SiteResponse jsonAnswer(const Answer& answer) { return {answer.status, "application/json", answer.body}; }

} // namespace

// The map iterates in name order, so the same files give the same version. The name's terminating
// zero keeps "a" + "bc" from hashing like "ab" + "c". The first 16 hex digits give 64 bits.
std::string staticVersion(const std::map<std::string, std::string>& files)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& [name, bytes] : files) {
        // std::string keeps a zero at data()[size()], so size + 1 reads it.
        hash.addData(QByteArrayView(name.data(), qsizetype(name.size() + 1))); // with its terminating zero
        hash.addData(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    }
    return hash.result().toHex().left(16).toStdString();
}

const std::vector<std::pair<std::string, std::string>>& securityHeaders()
{
    static const std::vector<std::pair<std::string, std::string>> headers{
        {"Content-Security-Policy",
         "default-src 'self'; img-src 'self' data:; style-src 'self'; script-src 'self'; connect-src 'self'; "
         "manifest-src 'self'; worker-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Content-Type-Options", "nosniff"},
    };
    return headers;
}

// The query is cut before matching, and for /c/ and /t/ paths it is dropped:
// "/c/abc/api/event?x=1" gives "/c/<key>/api/event". Any other target keeps its first 200 bytes,
// query included.
std::string withoutKeys(std::string_view target)
{
    const auto keyed = keyedPath(target.substr(0, target.find('?')));
    if (!keyed || (keyed->kind != "c" && keyed->kind != "t"))
        return std::string(target.substr(0, 200));
    std::string shown = "/";
    shown.append(keyed->kind).append("/<key>");
    if (keyed->rest)
        shown.append("/").append(keyed->rest->substr(0, 200));
    return shown;
}

Site::Site(std::vector<SiteClass> classes, std::string teacherKey, StaticFiles files)
    : classes_(std::move(classes)), teacherKey_(std::move(teacherKey)), files_(std::move(files))
{
}

// The placeholders point the page at the current static version and at the class's own path, so
// one index.html serves every class.
SiteResponse Site::pageFile(const std::string& name, const std::string& classKey) const
{
    const auto found = files_.files.find(name);
    if (found == files_.files.end())
        return notFound();
    std::string bytes = found->second;
    replaceAll(bytes, "{{static}}", "/static/" + files_.version);
    replaceAll(bytes, "{{class}}", "/c/" + classKey);
    return {200, contentTypeOf(name), std::move(bytes)};
}

void Site::handle(const SiteRequest& request, std::function<void(SiteResponse)> respond)
{
    // Routing ignores the query string.
    const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
    // HEAD is answered like GET, with the body built the same.
    const bool get = request.method == "GET" || request.method == "HEAD";

    // The page's own files: the same for every class, cached for good under their version.
    const std::string staticPrefix = "/static/" + files_.version + "/";
    // Only the current version is served; an older version's path fails keyedPath (its third
    // character is not a slash) and gets 404.
    if (path.starts_with(staticPrefix)) {
        const std::string name(path.substr(staticPrefix.size()));
        const auto found = files_.files.find(name);
        // index.html is refused here because it holds placeholders that only pageFile fills with a
        // class key.
        if (!get || name == "index.html" || found == files_.files.end() || name.find("..") != std::string::npos)
            return respond(notFound());
        SiteResponse response{200, contentTypeOf(name), found->second};
        response.caching = SiteResponse::Caching::Forever;
        return respond(response);
    }

    const auto keyed = keyedPath(path);
    // A key with no slash after it, such as "/c/abc", gets 404; the class page is at "/c/abc/".
    if (!keyed || !keyed->rest || !looksLikeKey(keyed->key))
        return respond(notFound());
    if (keyed->kind == "t") {
        // A wrong teacher key and a non-GET call both get the same 404 as an unknown path.
        if (!sameKey(keyed->key, teacherKey_) || !get)
            return respond(notFound());
        return respond(teacherPage(*keyed->rest));
    }
    if (keyed->kind != "c")
        return respond(notFound());
    const auto found =
        std::find_if(classes_.begin(), classes_.end(), [&](const SiteClass& c) { return sameKey(c.key, keyed->key); });
    if (found == classes_.end())
        return respond(notFound());
    ClassLanes& lanes = *found->lanes;
    const std::string_view rest = *keyed->rest;

    if (get) {
        // "/c/<key>/" is the class's page.
        if (rest.empty())
            return respond(pageFile("index.html", found->key));
        if (rest == "manifest.webmanifest" || rest == "sw.js")
            return respond(pageFile(std::string(rest), found->key));
        return respond(notFound());
    }
    // Calls are POSTs under "api/"; anything else under a class key is 404.
    if (request.method != "POST" || !rest.starts_with("api/"))
        return respond(notFound());
    const std::string_view call = rest.substr(4);
    if (call == "event") {
        const auto event = decodeEvent(request.body);
        if (!event)
            return respond(badRequest());
        // The answer comes later, from lanes, so respond is copied into the callback to outlive
        // this call.
        return lanes.event(*event, [respond](const Answer& answer) { respond(jsonAnswer(answer)); });
    }
    if (call == "lanes") {
        const auto page = decodeLanes(request.body);
        // lanes and records both take the body that decodeLanes reads.
        return respond(page ? jsonAnswer(lanes.open(*page)) : badRequest());
    }
    if (call == "records") {
        const auto page = decodeLanes(request.body);
        return respond(page ? jsonAnswer(lanes.records(*page)) : badRequest());
    }
    if (call == "record") {
        const auto file = decodeRecord(request.body);
        return respond(file ? jsonAnswer(lanes.record(*file)) : badRequest());
    }
    return respond(notFound());
}

// The teacher's page: each class's link and its record files; and one record file as text.
SiteResponse Site::teacherPage(std::string_view rest) const
{
    // "records/<index>/<percent-encoded name>": "records/1/a%20b.txt" asks for "a b.txt" in the
    // second class's folder.
    if (rest.starts_with("records/")) {
        const std::string_view which = rest.substr(8);
        const std::size_t slash = which.find('/');
        if (slash == std::string_view::npos)
            return notFound();
        const std::string number(which.substr(0, slash));
        const auto name = percentDecoded(which.substr(slash + 1));
        // One to three digits only, so stoul cannot throw or overflow here.
        if (number.empty() || number.size() > 3 || number.find_first_not_of("0123456789") != std::string::npos || !name)
            return notFound();
        const std::size_t index = std::stoul(number);
        if (index >= classes_.size())
            return notFound();
        const auto folder = classes_[index].lanes->recordFolder();
        const auto names = folder ? recordFileNames(*folder) : std::nullopt;
        // Only a name that the folder's listing holds: nothing else of the disk can be named.
        if (!names || std::find(names->begin(), names->end(), *name) == names->end())
            return notFound();
        std::error_code error;
        // Reads at most 4 MiB of the file.
        const std::string bytes = readUpTo(*folder / pathFromUtf8(*name), 4 * 1024 * 1024, error);
        return {200, "text/plain; charset=utf-8", viewerText(bytes)};
    }
    if (!rest.empty())
        return notFound();

    std::string html = "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>ミルテカ 先生のページ</title></head><body>\n<h1>ミルテカ 先生のページ</h1>\n";
    // The index i in each link is the class's place in classes_, the same index the records/
    // branch looks up. The links are relative, so they resolve under the teacher's own path.
    for (std::size_t i = 0; i < classes_.size(); ++i) {
        const SiteClass& entry = classes_[i];
        const std::string name = report::escapeMarkup(entry.lanes->setup().name);
        html +=
            "<h2>" + name + "</h2>\n<p>児童のリンク: <a href=\"/c/" + entry.key + "/\">/c/" + entry.key + "/</a></p>\n";
        const auto folder = entry.lanes->recordFolder();
        const auto names = folder ? recordFileNames(*folder) : std::nullopt;
        // A folder that cannot be listed is noted on the page, and the other classes still show.
        if (!names) {
            html += "<p>記録のフォルダを読めません。</p>\n";
            continue;
        }
        html += "<ul>\n";
        for (const std::string& file : *names)
            html += "<li><a href=\"records/" + std::to_string(i) + "/" + percentEncoded(file) + "\">" +
                    report::escapeMarkup(file) + "</a></li>\n";
        html += "</ul>\n";
    }
    html += "</body></html>\n";
    return {200, "text/html; charset=utf-8", html};
}
