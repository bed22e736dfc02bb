// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "loopback_share.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Bounds every wait in this file: polling, process start and finish, and each run.
constexpr int kWaitMs = 10000;

// Waits until the condition holds, or the time is up.
template <typename Condition> bool waitFor(Condition&& condition, int ms = kWaitMs)
{
    // The condition is checked before the deadline, so one that already holds returns at once;
    // otherwise it is polled every 20 ms.
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// A port on the loopback address that nothing listens on now.
int freePort()
{
    // Binding port 0 makes the system pick a port, which getsockname reads back before the socket
    // is closed; 0 is returned if any step fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

bool listening(int port)
{
    // A successful connect means something accepts on the port; startServer uses this to know sshd
    // is ready.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return connected;
}

// Returns nullopt when stat fails, for example when the path does not exist.
std::optional<dev_t> deviceOf(const fs::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status.st_dev;
}

// The processes named name whose command line mentions text. sshfs starts its ssh as an orphan
// (its parent is init), so the ssh of one share is known by its key file's path.
std::vector<pid_t> processesNamed(const std::string& name, const std::string& text)
{
    // Only numeric /proc entries are processes; comm holds the short name and cmdline the
    // NUL-separated arguments, so find still locates a path inside one argument, and a process
    // that ends mid-scan reads empty and does not match.
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream commFile(entry.path() / "comm");
        std::string comm;
        std::getline(commFile, comm);
        std::ifstream cmdlineFile(entry.path() / "cmdline", std::ios::binary);
        const std::string cmdline{std::istreambuf_iterator<char>(cmdlineFile), std::istreambuf_iterator<char>()};
        if (comm == name && cmdline.find(text) != std::string::npos)
            found.push_back(pid_t(std::stol(pid)));
    }
    return found;
}

// The process and every process under it, parents first.
std::vector<pid_t> processTree(pid_t top)
{
    // The list grows while it is walked: each member's children are appended after it, giving a
    // breadth-first order with parents before children, at the cost of one full /proc scan per
    // member.
    std::vector<pid_t> tree{top};
    std::error_code error;
    for (std::size_t at = 0; at < tree.size(); ++at)
        for (const auto& entry : fs::directory_iterator("/proc", error)) {
            const std::string pid = entry.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos)
                continue;
            // The parent is the second field after the name, which is in parentheses.
            std::ifstream statFile(entry.path() / "stat");
            const std::string stat{std::istreambuf_iterator<char>(statFile), std::istreambuf_iterator<char>()};
            // The name may contain spaces or ')', so the last ')' ends it; in "12 (a) b) S 45 ..."
            // the state is S and the parent 45.
            const auto nameEnd = stat.rfind(')');
            if (nameEnd == std::string::npos)
                continue;
            char state = 0;
            long parent = 0;
            if (std::sscanf(stat.c_str() + nameEnd + 1, " %c %ld", &state, &parent) == 2 && parent == tree[at])
                tree.push_back(pid_t(std::stol(pid)));
        }
    return tree;
}

bool run(const QString& program, const QStringList& arguments)
{
    // True only when the program finishes within kWaitMs with a normal exit and code 0; a program
    // that cannot start fails waitForFinished.
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(kWaitMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

LoopbackShare::LoopbackShare(bool reconnect) : reconnect_(reconnect)
{
    // Each early return leaves why_ set, so ready() is false and the later steps are skipped.
    if (::geteuid() != 0) {
        why_ = QStringLiteral("needs root: FUSE mounts and an sshd of the test's own");
        return;
    }
    for (const char* program : {"/usr/sbin/sshd", "/usr/bin/sshfs", "/usr/bin/ssh-keygen"})
        if (!QFile::exists(QString::fromLatin1(program))) {
            why_ = QStringLiteral("%1 is missing (Debian's openssh-server and sshfs)").arg(QLatin1String(program));
            return;
        }
    if (!QFile::exists(QStringLiteral("/dev/fuse"))) {
        why_ = QStringLiteral("/dev/fuse is missing");
        return;
    }
    const QString folder = dir_.path();
    QDir(folder).mkpath(QStringLiteral("remote"));
    QDir(folder).mkpath(QStringLiteral("mnt"));
    // The port is chosen before the configuration is written because the configuration names it.
    port_ = freePort();
    // "-N" with an empty string gives keys without a passphrase, so ssh under BatchMode=yes can
    // log in without a prompt.
    for (const QString& key : {QStringLiteral("host_key"), QStringLiteral("user_key")})
        if (!run(QStringLiteral("/usr/bin/ssh-keygen"),
                 {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                  QString(), QStringLiteral("-f"), folder + QLatin1Char('/') + key})) {
            why_ = QStringLiteral("ssh-keygen failed");
            return;
        }
    // The user's public key becomes the only authorized key, and StrictModes no keeps sshd from
    // refusing it over the temporary folder's permissions.
    QFile::copy(folder + QStringLiteral("/user_key.pub"), folder + QStringLiteral("/authorized_keys"));
    std::ofstream(fs::path(dir_.path().toStdString()) / "sshd_config")
        << "Port " << port_ << "\nListenAddress 127.0.0.1\n"
        << "HostKey " << folder.toStdString() << "/host_key\n"
        << "AuthorizedKeysFile " << folder.toStdString() << "/authorized_keys\n"
        << "PidFile none\nStrictModes no\nUsePAM no\nPermitRootLogin prohibit-password\n"
        << "PasswordAuthentication no\nKbdInteractiveAuthentication no\nSubsystem sftp internal-sftp\n";
    // sshd insists on its privilege separation folder, which its service makes at boot.
    QDir().mkpath(QStringLiteral("/run/sshd"));
    if (!startServer()) {
        why_ = QStringLiteral("the test's sshd did not start on port %1").arg(port_);
        return;
    }
    // On failure, sshfs's error output becomes the reason given by why().
    if (!mount())
        why_ = QStringLiteral("sshfs did not mount: %1").arg(QString::fromLocal8Bit(sshfs_->readAllStandardError()));
}

LoopbackShare::~LoopbackShare()
{
    // A stopped sshd does not act on SIGTERM until it is continued, so the server is resumed
    // before the share is unmounted and sshd is terminated.
    resume();
    unmount();
    if (sshd_) {
        sshd_->terminate();
        sshd_->waitForFinished(kWaitMs);
    }
}

fs::path LoopbackShare::remote() const { return fs::path(dir_.path().toStdString()) / "remote"; }
fs::path LoopbackShare::mountPoint() const { return fs::path(dir_.path().toStdString()) / "mnt"; }

bool LoopbackShare::mounted() const
{
    // A mount point on a device other than its parent folder's has something mounted on it.
    const auto mountDevice = deviceOf(mountPoint());
    return mountDevice && mountDevice != deviceOf(mountPoint().parent_path());
}

bool LoopbackShare::startServer()
{
    sshd_ = std::make_unique<QProcess>();
    sshd_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sshd_->start(QStringLiteral("/usr/sbin/sshd"),
                 {QStringLiteral("-D"), QStringLiteral("-f"), dir_.path() + QStringLiteral("/sshd_config")});
    // -D keeps sshd in the foreground, so the QProcess is sshd itself; it counts as started only
    // once its port accepts connections.
    return sshd_->waitForStarted(kWaitMs) && waitFor([&] { return listening(port_); });
}

bool LoopbackShare::mount()
{
    const QString folder = dir_.path();
    QStringList options{QStringLiteral("IdentityFile=") + folder + QStringLiteral("/user_key"),
                        QStringLiteral("StrictHostKeyChecking=no"),
                        QStringLiteral("UserKnownHostsFile=/dev/null"),
                        QStringLiteral("BatchMode=yes"),
                        QStringLiteral("LogLevel=ERROR"),
                        QStringLiteral("ConnectTimeout=5"),
                        QStringLiteral("port=%1").arg(port_)};
    // With reconnect, sshfs connects again after a dropped connection instead of ending.
    if (reconnect_)
        options << QStringLiteral("reconnect");
    sshfs_ = std::make_unique<QProcess>();
    // -f keeps sshfs in the foreground, so sshfs_ is the sshfs process itself and its end means
    // the mount is gone.
    sshfs_->start(QStringLiteral("/usr/bin/sshfs"),
                  {QStringLiteral("-f"), QStringLiteral("-o"), options.join(QLatin1Char(',')),
                   QStringLiteral("root@127.0.0.1:") + folder + QStringLiteral("/remote"),
                   folder + QStringLiteral("/mnt")});
    // The wait ends when the share is mounted or sshfs has exited, and the final mounted() tells
    // which.
    return sshfs_->waitForStarted(kWaitMs) &&
           waitFor([&] { return mounted() || sshfs_->state() == QProcess::NotRunning; }) && mounted();
}

void LoopbackShare::unmount()
{
    // -z detaches the mount even while it is busy; the foreground sshfs should then exit by itself
    // and is killed if it does not within kWaitMs.
    if (mounted())
        run(QStringLiteral("/usr/bin/fusermount"),
            {QStringLiteral("-u"), QStringLiteral("-z"), dir_.path() + QStringLiteral("/mnt")});
    if (sshfs_) {
        if (!sshfs_->waitForFinished(kWaitMs))
            sshfs_->kill();
        sshfs_->waitForFinished(kWaitMs);
        sshfs_.reset();
    }
}

bool LoopbackShare::cut()
{
    if (!sshfs_)
        return false;
    // The share's ssh is found by its key file's path; anything but exactly one match returns
    // false without touching a process.
    const auto ssh = processesNamed("ssh", dir_.path().toStdString() + "/user_key");
    if (ssh.size() != 1)
        return false;
    if (reconnect_) {
        // With reconnect, sshd is stopped first so that sshfs's attempt to connect again finds no
        // server.
        sshd_->terminate();
        sshd_->waitForFinished(kWaitMs);
    }
    ::kill(ssh.front(), SIGKILL);
    // With reconnect, success means sshfs is still running with its mount kept.
    if (reconnect_)
        return sshfs_->state() == QProcess::Running;
    // Without reconnect, sshfs must end and the mount must vanish.
    return sshfs_->waitForFinished(kWaitMs) && waitFor([&] { return !mounted(); });
}

bool LoopbackShare::restore()
{
    // With reconnect only sshd is restarted; sshfs connects again at the next file operation.
    if (reconnect_)
        return startServer();
    // Without reconnect the finished sshfs is dropped and the share is mounted afresh.
    sshfs_.reset();
    return mount();
}

bool LoopbackShare::pause()
{
    // Refused when there is no running server or it is already paused, so stops are never counted
    // twice.
    if (!sshd_ || sshd_->state() != QProcess::Running || paused_)
        return false;
    // The tree from sshd down also takes in the processes serving the current connection.
    for (const pid_t pid : processTree(pid_t(sshd_->processId())))
        ::kill(pid, SIGSTOP);
    paused_ = true;
    return true;
}

bool LoopbackShare::resume()
{
    if (!paused_)
        return false;
    // Children first, so that none finds its parent still stopped.
    auto tree = processTree(pid_t(sshd_->processId()));
    // The tree lists parents first, so walking it in reverse continues the children before their
    // parents.
    for (auto pid = tree.rbegin(); pid != tree.rend(); ++pid)
        ::kill(*pid, SIGCONT);
    paused_ = false;
    return true;
}
