// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/mount_points.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// One table exercises each parsing rule: comment lines (the indented one too) and a blank line to
// skip, a swap entry whose second field is none, \040 octal escapes for a blank, a CR LF line end
// and tab separators.
const std::string kFstab = "# /etc/fstab: static file system information.\n"
                           "UUID=0a1b / ext4 errors=remount-ro 0 1\n"
                           "\n"
                           "   # an indented comment /srv/old\n"
                           "UUID=77ff none swap sw 0 0\n"
                           "teacher@server:/kiroku /srv/kiroku fuse.sshfs noauto,_netdev 0 0\n"
                           "//server/class\\0405 /mnt/class\\0405/ cifs credentials=/etc/cred 0 0\n"
                           "/srv/kiroku/5nen /home/class5/kiroku none bind 0 0\r\n"
                           "tmpfs\t/tmp\ttmpfs\tdefaults\t0\t0\n";

// The root and /tmp mounted; no share.
const std::string kSharesDown = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                "25 22 0:21 / /tmp rw shared:5 - tmpfs tmpfs rw\n";

// In mountinfo the fifth field is the mount point; the last line mounts the subfolder /5nen of
// device 0:50, the file system already on /srv/kiroku, onto /home/class5/kiroku.
const std::string kSharesUp =
    kSharesDown + "40 22 0:50 / /srv/kiroku rw,nosuid shared:20 - fuse.sshfs teacher@server:/kiroku rw\n"
                  "41 22 0:51 / /mnt/class\\0405 rw shared:21 - cifs //server/class\\0405 rw\n"
                  "42 22 0:50 /5nen /home/class5/kiroku rw shared:20 - fuse.sshfs teacher@server:/kiroku rw\n";

} // namespace

TEST(MountPoints, ReadsTheMountPointsOfBothTables)
{
    // Mount points come in the table's own order; none is skipped, \040 becomes a blank, and the
    // trailing slash of /mnt/class\0405/ is dropped.
    EXPECT_EQ(fstabMountPoints(kFstab),
              (std::vector<std::string>{"/", "/srv/kiroku", "/mnt/class 5", "/home/class5/kiroku", "/tmp"}));
    EXPECT_EQ(mountinfoMountPoints(kSharesUp),
              (std::vector<std::string>{"/", "/tmp", "/srv/kiroku", "/mnt/class 5", "/home/class5/kiroku"}));
}

TEST(MountPoints, FindsAFolderInAnEmptyMountPoint)
{
    const struct {
        const char* why;
        std::string folder;
        std::string mountinfo;
        std::optional<std::string> empty;
    } cases[] = {
        {"the share's mount point, not mounted (noauto)", "/srv/kiroku", kSharesDown, "/srv/kiroku"},
        {"with a slash at its end", "/srv/kiroku/", kSharesDown, "/srv/kiroku"},
        {"a folder below it", "/srv/kiroku/5nen/1kumi", kSharesDown, "/srv/kiroku"},
        {"a blank written \\040", "/mnt/class 5/kiroku", kSharesDown, "/mnt/class 5"},
        {"a bind mount not made", "/home/class5/kiroku", kSharesDown, "/home/class5/kiroku"},
        {"the share mounted", "/srv/kiroku/5nen", kSharesUp, std::nullopt},
        {"the blank's share mounted", "/mnt/class 5/kiroku", kSharesUp, std::nullopt},
        {"the bind mount made", "/home/class5/kiroku", kSharesUp, std::nullopt},
        {"a name that only begins like the mount point", "/srv/kiroku2", kSharesDown, std::nullopt},
        {"a folder no entry but the root holds", "/home/class5/other", kSharesDown, std::nullopt},
        {"a folder on the root file system", "/var/lib/miruteka", kSharesDown, std::nullopt},
        {"no table of mounts at all", "/tmp/kiroku", "", "/tmp"},
    };
    // Only the deepest fstab entry holding the folder counts, matched on whole path parts: with no
    // mounts listed, /tmp/kiroku gives /tmp rather than /, and /srv/kiroku2 matches nothing. That
    // entry is given back only while mountinfo shows nothing mounted on it.
    for (const auto& c : cases)
        EXPECT_EQ(emptyMountPoint(c.folder, kFstab, c.mountinfo), c.empty) << c.why;
}

TEST(MountPoints, AFileSystemMountedDeeperThanTheTableSaysCounts)
{
    // Mounted by hand below the fstab's entry: the folder is on that file system, not in an empty one.
    const std::string byHand = kSharesDown + "50 22 0:60 / /srv/kiroku/5nen rw - nfs4 server:/5nen rw\n";
    // The hand-made nfs4 mount at /srv/kiroku/5nen lies deeper than the fstab entry and holds this
    // folder, so the folder is on a mounted file system.
    EXPECT_EQ(emptyMountPoint("/srv/kiroku/5nen/1kumi", kFstab, byHand), std::nullopt);
    // A sibling folder outside that deeper mount still lies in the unmounted /srv/kiroku.
    EXPECT_EQ(emptyMountPoint("/srv/kiroku/6nen", kFstab, byHand), "/srv/kiroku");
    EXPECT_EQ(emptyMountPoint("/srv/kiroku", "", kSharesDown), std::nullopt) << "no fstab: nothing to know";
}
