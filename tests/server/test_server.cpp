// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// miruteka-server as a pupil's page and a stranger meet it: the program started on a free port
// of 127.0.0.1, spoken to over real sockets.
#include "records/cp932.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <netinet/in.h>
#include <regex>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// kTab, kLane and kOtherLane are 32-character ids sent as the tab and lane fields of the lane and
// event requests; tests that need another tab pass their own 32-character strings of the same
// form.
const std::string kTab = "0123456789abcdef0123456789abcdef";
const std::string kLane = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
const std::string kOtherLane = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";

// A status of 0 with empty headers and body means no connection or no complete header block was
// read, so a test comparing the status against 200, 404 and so on fails instead of crashing.
struct Reply {
    int status = 0;
    std::string headers;
    std::string body;
};

// Returns a blocking TCP socket connected to the loopback address on port, or -1 when connect
// fails; the caller closes the descriptor.
int connectTo(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One request on its own connection; the reply read until the server closes it.
Reply talk(int port, const std::string& raw)
{
    // A failed connection yields a default Reply with status 0.
    const int fd = connectTo(port);
    if (fd < 0)
        return {};
    // The 20-second receive timeout bounds a hung server: read then returns -1, the loop ends, and
    // whatever arrived so far is parsed.
    timeval timeout{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    (void)!write(fd, raw.data(), raw.size());
    std::string text;
    char buffer[4096];
    // Reading ends at end of stream or on error; because request sends Connection: close, the
    // server closing the socket marks the end of the reply, so Content-Length need not be parsed.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    close(fd);
    Reply reply;
    const std::size_t end = text.find("\r\n\r\n");
    // Fewer than 12 bytes cannot reach the end of the status code, and without the blank line the
    // header block is incomplete.
    if (text.size() < 12 || end == std::string::npos)
        return reply;
    // The status code sits at a fixed offset: in "HTTP/1.1 404 Not Found", characters 9 to 11 are
    // "404".
    reply.status = std::stoi(text.substr(9, 3));
    // The headers keep the status line, and the body is everything after the blank line; tests
    // search both with find.
    reply.headers = text.substr(0, end);
    reply.body = text.substr(end + 4);
    return reply;
}

// Content-Length is the body's size in bytes, so UTF-8 names count by their bytes; a GET with no
// body sends Content-Length: 0.
Reply request(int port, const std::string& method, const std::string& path, const std::string& body = {})
{
    return talk(port, method + " " + path +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                          "Content-Type: application/json\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n\r\n" + body);
}

// Reads the file in binary, so CRLF ends and CP932 bytes reach the caller unchanged; a missing
// file yields an empty string, which start() meets while the child has not yet written its output.
std::string fileText(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// The server as a child process with its own folders.
class ServerProcess {
public:
    // The records and copies folders are made before the child starts because both are handed to
    // it on its command line; the state folder is not created here.
    ServerProcess(const fs::path& root, std::vector<std::pair<std::string, std::string>> environment = {}) : root_(root)
    {
        fs::create_directories(root / "records");
        fs::create_directories(root / "copies");
        start(std::move(environment));
    }
    // The destructor kills with SIGKILL and reaps; since kill(SIGKILL) sets pid_ to -1, a later
    // call does nothing.
    ~ServerProcess() { kill(SIGKILL); }

    void start(std::vector<std::pair<std::string, std::string>> environment)
    {
        // The old output file is removed so that a restart on the same root cannot pick up the
        // previous run's port and key lines.
        const fs::path out = root_ / "out.txt";
        fs::remove(out);
        pid_ = fork();
        if (pid_ == 0) {
            // In the child, standard output goes to out.txt, which is where the parent looks for
            // the port and class lines.
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            // Clock and seed are set before the caller's environment, so the caller's pairs can
            // override them; record times the tests expect, such as '10:00:00', match this clock.
            setenv("MIRUTEKA_SERVER_TEST_CLOCK", "2026/12/11 10:00:00", 1);
            setenv("MIRUTEKA_SERVER_TEST_SEED", "7", 1);
            for (const auto& [name, value] : environment)
                setenv(name.c_str(), value.c_str(), 1);
            // Port 0 lets the system choose a free port, and the records, copies and state folders
            // all lie under root_, so each test's files stay in its own temporary folder.
            execl(MIRUTEKA_SERVER_PROGRAM, MIRUTEKA_SERVER_PROGRAM, "--listen", "127.0.0.1:0", "--record-folder",
                  (root_ / "records").c_str(), "--copy-folder", (root_ / "copies").c_str(), "--state-dir",
                  (root_ / "state").c_str(), nullptr);
            // Reached only if execl fails; _exit leaves without running the handlers and test
            // state the child inherited through fork.
            _exit(127);
        }
        // The class pattern takes the segment after "/c/" up to the next slash: a line "class:
        // x/c/Ab_3-x/" yields the key "Ab_3-x".
        const std::regex portLine("port: (\\d+)"), classLine("class: \\S+/c/([A-Za-z0-9_-]+)/");
        // Polls every 25 ms for at most 200 rounds, about 5 seconds, and stops once a port is
        // seen; if none appears the port stays 0, which tests check with ASSERT_NE.
        for (int i = 0; i < 200 && port == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            const std::string text = fileText(out);
            std::smatch match;
            if (std::regex_search(text, match, portLine))
                port = std::stoi(match[1]);
            if (std::regex_search(text, match, classLine))
                key = match[1];
        }
    }
    // Any signal is passed on, but only SIGKILL also reaps the child and forgets its pid; after
    // another signal, such as SIGSTOP, the process is still there to be waited on or killed.
    void kill(int signal)
    {
        if (pid_ > 0) {
            ::kill(pid_, signal);
            if (signal == SIGKILL) {
                waitpid(pid_, nullptr, 0);
                pid_ = -1;
            }
        }
    }
    // Waits until the process has stopped itself.
    bool waitStopped()
    {
        // WUNTRACED makes waitpid report a child stopped by a signal, and WIFSTOPPED tells that
        // apart from one that exited.
        int status = 0;
        return waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
    }

    // Every call lies under the class key, so a request made with another key is met by the 404
    // tested below.
    std::string api(const std::string& call) const { return "/c/" + key + "/api/" + call; }
    Reply post(const std::string& call, const std::string& body) const
    {
        return request(port, "POST", api(call), body);
    }
    // Registers this tab's lanes; tests call it before the lane's first event.
    Reply open(const std::string& lane = kLane, const std::string& tab = kTab) const
    {
        return post("lanes", R"({"tab":")" + tab + R"(","lanes":[")" + lane + R"("]})");
    }
    // seq is the lane's running number; fields is spliced raw after it, so it must be
    // comma-separated JSON members without braces.
    Reply event(int seq, const std::string& fields, const std::string& lane = kLane,
                const std::string& tab = kTab) const
    {
        return post("event", R"({"tab":")" + tab + R"(","lane":")" + lane + R"(","seq":)" + std::to_string(seq) + "," +
                                 fields + "}");
    }

    // Filled by start(); 0 and an empty key mean the server did not report them within the polling
    // time.
    int port = 0;
    std::string key;

private:
    fs::path root_;
    pid_t pid_ = -1;
};

class ServerTest : public ::testing::Test {
protected:
    // The folder is named by process id and test name, so tests and concurrent runs never share
    // one; it is removed first in case an earlier run left it.
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("miruteka-server-test-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // The record file's text, decoded.
    std::string recordText() const
    {
        // Returns the first file found in records, decoded from CP932, or an empty string when the
        // folder holds none; the tests that use it write a single record file.
        for (const auto& entry : fs::directory_iterator(root / "records"))
            return fromCp932(fileText(entry.path()));
        return {};
    }
    int recordLines() const
    {
        const std::string text = recordText();
        // Counts '\n'; with CRLF line ends each line counts once.
        return int(std::count(text.begin(), text.end(), '\n'));
    }

    fs::path root;
};

TEST_F(ServerTest, WrongKeysTraversalAndUnknownPathsAreNotThere)
{
    ServerProcess server(root);
    ASSERT_NE(server.port, 0);
    // A made-up key of 43 characters, not the one the server printed.
    const std::string otherKey(43, 'A');
    // Wrong key, wrong prefix, a missing trailing slash, raw and percent-encoded traversal, the
    // root and bare prefixes: each must give 404 and carry the same caching, referrer and framing
    // headers.
    for (const std::string& path : std::vector<std::string>{
             "/c/" + otherKey + "/", "/c/" + otherKey + "/api/lanes", "/t/" + server.key + "/", "/c/" + server.key,
             "/c/" + server.key + "/../../etc/passwd", "/c/" + server.key + "/%2e%2e/%2e%2e/etc/passwd",
             std::string("/static/x/../../etc/passwd"), std::string("/"), std::string("/c/"),
             "/c/" + server.key + "/api/"}) {
        const Reply reply = request(server.port, "GET", path);
        EXPECT_EQ(reply.status, 404) << path;
        EXPECT_NE(reply.headers.find("Cache-Control: no-store"), std::string::npos) << path;
        EXPECT_NE(reply.headers.find("Referrer-Policy: no-referrer"), std::string::npos) << path;
        EXPECT_NE(reply.headers.find("frame-ancestors 'none'"), std::string::npos) << path;
    }
    // A known path with a body lacking its fields gives 400, not 404.
    EXPECT_EQ(server.post("lanes", "{}").status, 400);
}

TEST_F(ServerTest, HugeAndBrokenBodiesAreRefused)
{
    ServerProcess server(root);
    // 100000 bytes of broken JSON must give 413 rather than 400.
    EXPECT_EQ(server.post("event", std::string(100000, '{')).status, 413);
    const std::string start = R"("event":"start","name":"たろう","quota":5)";
    // Each body is wrong in one way: not JSON, not an object, tab not a string, seq as a string,
    // empty name, quota 6, level 11, a lane with slashes, an unknown event.
    for (const std::string& body :
         {std::string("not json"), std::string("[]"), std::string(R"({"tab":1})"),
          R"({"tab":")" + kTab + R"(","lane":")" + kLane + R"(","seq":"1",)" + start + "}",
          R"({"tab":")" + kTab + R"(","lane":")" + kLane + R"(","seq":1,"event":"start","name":"","quota":5})",
          R"({"tab":")" + kTab + R"(","lane":")" + kLane + R"(","seq":1,"event":"start","name":"a","quota":6})",
          R"({"tab":")" + kTab + R"(","lane":")" + kLane + R"(","seq":1,"event":"level","level":11})",
          R"({"tab":")" + kTab + R"(","lane":"../../x","seq":1,"event":"quit"})",
          R"({"tab":")" + kTab + R"(","lane":")" + kLane + R"(","seq":1,"event":"explode"})"})
        EXPECT_EQ(server.post("event", body).status, 400) << body;
}

TEST_F(ServerTest, ASetFromStartToItsEndWritesEveryLineOnce)
{
    ServerProcess server(root);
    ASSERT_EQ(server.open().status, 200);
    EXPECT_NE(server.event(1, R"("event":"start","name":"たろう","quota":5)").body.find(R"("panel":"levels")"),
              std::string::npos);
    const Reply level = server.event(2, R"("event":"level","level":1)");
    EXPECT_NE(level.body.find(R"("panel":"problem")"), std::string::npos);
    // Wrong three times: the problem is given up and the next one comes.
    int seq = 3;
    for (int i = 0; i < 3; ++i) {
        const Reply wrong = server.event(seq++, R"("event":"check","typed":"0.001")");
        EXPECT_NE(wrong.body.find(R"("mark":"×")"), std::string::npos) << wrong.body;
    }
    // An empty answer only prompts and adds no record line, which the six-line count below relies
    // on.
    const Reply nothing = server.event(seq++, R"("event":"check","typed":"")");
    EXPECT_NE(nothing.body.find("こたえをタイプしてください。"), std::string::npos);
    EXPECT_NE(server.event(seq++, R"("event":"menu")").body.find(R"("panel":"levels")"), std::string::npos);
    // Closing a panel while on the levels panel leaves the levels panel.
    EXPECT_NE(server.event(seq++, R"("event":"closePanel")").body.find(R"("panel":"levels")"), std::string::npos);
    EXPECT_NE(server.event(seq++, R"("event":"backToName")").body.find(R"("panel":"name")"), std::string::npos);
    EXPECT_NE(server.event(seq++, R"("event":"quit")").body.find(R"("panel":"ended")"), std::string::npos);

    // The record is stored in CP932; recordText decodes it so the Japanese text can be compared
    // directly, and the "\r\n" shows its lines end in CRLF.
    const std::string text = recordText();
    EXPECT_NE(text.find("ミルテカ 'たろう'\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("レベル01,'スタート','10:00:00'\r\n"), std::string::npos) << text;
    EXPECT_EQ(recordLines(), 6) << text; // header, start, three answers, menu
    // The copy must equal the record byte for byte; both are read raw, without decoding.
    EXPECT_EQ(fileText(root / "copies" / "たろう.dat"), fileText(root / "records" / "たろう_1211_1000.REC"));
    // The records viewer of this page lists its file, and only what this tab's lanes wrote.
    const Reply files = server.post("records", R"({"tab":")" + kTab + R"(","lanes":[")" + kLane + R"("]})");
    EXPECT_NE(files.body.find("たろう_1211_1000.REC"), std::string::npos) << files.body;
    const Reply lines = server.post("record", R"({"tab":")" + kTab + R"(","lanes":[")" + kLane +
                                                  R"("],"file":"たろう_1211_1000.REC"})");
    EXPECT_NE(lines.body.find("ミルテカ 'たろう'"), std::string::npos) << lines.body;
    // A file name reaching out of the records folder gives 404.
    EXPECT_EQ(server.post("record", R"({"tab":")" + kTab + R"(","lanes":[")" + kLane + R"("],"file":"../state/keys"})")
                  .status,
              404);
}

TEST_F(ServerTest, RepeatsOrderTakeoverFloodAndNamesInUse)
{
    ServerProcess server(root);
    server.open();
    const Reply first = server.event(1, R"("event":"start","name":"はなこ","quota":5)");
    // Resending seq 1 must return the same body and write no second line.
    const Reply again = server.event(1, R"("event":"start","name":"はなこ","quota":5)");
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(recordLines(), 1);
    // Jumping from seq 1 to 5 is refused with 409 and an "order" error.
    const Reply skipped = server.event(5, R"("event":"level","level":1)");
    EXPECT_EQ(skipped.status, 409);
    EXPECT_NE(skipped.body.find(R"("error":"order")"), std::string::npos);

    // Another lane of the class may not take a name in use.
    server.open(kOtherLane, "fedcba9876543210fedcba9876543210");
    // Another lane on another tab asks for the same name and is sent back to the name panel.
    const Reply taken =
        server.event(1, R"("event":"start","name":"はなこ","quota":5)", kOtherLane, "fedcba9876543210fedcba9876543210");
    EXPECT_NE(taken.body.find("その名前はいま使われています。"), std::string::npos) << taken.body;
    EXPECT_NE(taken.body.find(R"("panel":"name")"), std::string::npos);

    // A second tab takes the lane over; the first is told.
    server.open(kLane, "11111111111111111111111111111111");
    // Once a third tab has opened kLane, the first tab's next event gets 409.
    EXPECT_EQ(server.event(2, R"("event":"level","level":1)").status, 409);

    // Forty quick requests from the new tab; at least one 429 shows that the server limits a
    // lane's rate.
    int busy = 0;
    for (int i = 0; i < 40; ++i)
        busy +=
            server.event(1, R"("event":"start","name":"はなこ","quota":5)", kLane, "11111111111111111111111111111111")
                .status == 429;
    EXPECT_GT(busy, 0);
}

// A request left unfinished must not hold the connection: the server has to close it within 45
// seconds.
TEST_F(ServerTest, AConnectionHeldOpenIsClosed)
{
    ServerProcess server(root);
    const int fd = connectTo(server.port);
    ASSERT_GE(fd, 0);
    (void)!write(fd, "GET / HTTP/1.1\r\n", 16); // never finished
    // The 60-second timeout ends the loop even if the server never closes, and the elapsed-time
    // check then fails.
    timeval timeout{60, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char buffer[256];
    const auto begun = std::chrono::steady_clock::now();
    // read returns 0 when the server closes and -1 when the timeout passes.
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(45));
}

// Killed after the line was written and before its answer: the resend to the next server is
// answered from the journal, and the line stands once.
TEST_F(ServerTest, AnEventResentAfterACrashIsWrittenOnce)
{
    // Held by a unique_ptr so the first server can be destroyed at a chosen point, before a second
    // one starts on the same root.
    auto server = std::make_unique<ServerProcess>(
        root, std::vector<std::pair<std::string, std::string>>{{"MIRUTEKA_SERVER_TEST_STOP_AFTER_WRITE", "1"}});
    server->open();
    // The event is sent on its own thread because no reply comes while the server is stopped.
    std::thread lost([&] { server->event(1, R"("event":"start","name":"じろう","quota":5)"); });
    ASSERT_TRUE(server->waitStopped());
    EXPECT_EQ(recordLines(), 1); // the Start's line is on the disk
    // SIGKILL ends even a stopped process; the thread's read then sees the connection closed, so
    // join returns.
    server->kill(SIGKILL);
    lost.join();
    // kill(SIGKILL) already reaped the child and cleared its pid, so this destruction sends no
    // further signal.
    server.reset();

    // The new server shares root, and with it the records and state folders the first one wrote.
    ServerProcess restarted(root);
    restarted.open();
    const Reply resent = restarted.event(1, R"("event":"start","name":"じろう","quota":5)");
    EXPECT_EQ(resent.status, 200);
    EXPECT_NE(resent.body.find(R"("panel":"name")"), std::string::npos) << resent.body;
    EXPECT_NE(resent.body.find("じろう"), std::string::npos) << resent.body;
    EXPECT_NE(resent.body.find("サーバーが止まった"), std::string::npos) << resent.body;
    EXPECT_EQ(recordLines(), 1);
    // A second resend is answered the same way, again without a new line.
    EXPECT_EQ(restarted.event(1, R"("event":"start","name":"じろう","quota":5)").body, resent.body);
    // The lane goes on from its name panel.
    EXPECT_NE(restarted.event(2, R"("event":"start","name":"じろう","quota":5)").body.find(R"("panel":"levels")"),
              std::string::npos);
}

} // namespace
