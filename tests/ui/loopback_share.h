// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

// A real network file system on this machine: sshfs (FUSE) mounted from an sshd of its own on
// the loopback address, with its own configuration, host key and user key in a temporary folder
// and a free port; the machine's ssh settings are never read or changed. The share's files lie
// in remote(); the drill sees them under mountPoint(). Needs root (FUSE and sshd), sshd and
// sshfs; when any is missing, ready() is false and why() says which.
class LoopbackShare {
public:
    // With reconnect, sshfs keeps its mount through a dropped connection and connects again at
    // the next file operation; without it, sshfs ends and its mount vanishes.
    explicit LoopbackShare(bool reconnect);
    ~LoopbackShare();
    LoopbackShare(const LoopbackShare&) = delete;
    LoopbackShare& operator=(const LoopbackShare&) = delete;

    bool ready() const { return why_.isEmpty(); }
    QString why() const { return why_; }

    std::filesystem::path remote() const;     // the share's folder on the server's side
    std::filesystem::path mountPoint() const; // where the share is mounted

    // Cuts the connection as a network would: the ssh process under sshfs is killed. With
    // reconnect the server is stopped as well, so that the share stays unreachable until
    // restore(); without, this returns once the mount has vanished.
    bool cut();
    // The share back: mounted again, or (with reconnect) the server started again.
    bool restore();

    // Pauses the server (SIGSTOP to the test's sshd and every process under it), as a file
    // server that hangs: the share stays mounted, and every file operation on it waits, however
    // long, until resume().
    bool pause();
    bool resume();

    bool mounted() const;

private:
    bool startServer();
    bool mount();
    void unmount();

    bool reconnect_;
    bool paused_ = false;
    QTemporaryDir dir_;
    int port_ = 0;
    std::unique_ptr<QProcess> sshd_;
    std::unique_ptr<QProcess> sshfs_;
    QString why_;
};
