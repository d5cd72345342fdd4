#pragma once
// What a new file takes over from the one it replaces: owner, group, extended attributes and
// permissions.

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace filereplace {

// What the old file is besides its content, read once before the new file is made.
struct OldFile {
    struct stat info {};
    std::string acl;
    int aclError = ENODATA;
    mode_t narrowMode = 0;  // its mode for a file that cannot carry its ACL
};

// The old file that `info` describes, its ACL read from `path` (a link there is not followed).
OldFile ReadOldFile(const struct stat& info, const std::string& path);

// Gives the new file the old one's owner, group, extended attributes (its ACL among them) and
// permissions; false when the result is not the same as the old file in all of them.
bool TakeOver(int fresh, const OldFile& old, const std::string& oldPath);

}  // namespace filereplace
