#include "platform/kernel/FileReplaceOwner.h"

#include "platform/kernel/FileReplaceAcl.h"

#include <algorithm>
#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace filereplace {

namespace {

// The extended attributes of a file, by name and value; false when they cannot all be read.
using Attributes = std::vector<std::pair<std::string, std::string>>;

template <typename List, typename Get>
bool ReadAttributes(List list, Get get, Attributes& out)
{
    out.clear();
    std::string names;
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) return errno == ENOTSUP;  // a file system without them: nothing to lose
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = size == 0 ? 0 : list(names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return false;
    }
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = names.find('\0', at);
        const std::string name = names.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? names.size() : end + 1;
        if (name.empty()) continue;
        std::string value;
        for (;;) {
            const ssize_t size = get(name.c_str(), nullptr, 0);
            if (size < 0) return false;
            value.resize(static_cast<std::size_t>(size));
            const ssize_t got = size == 0 ? 0 : get(name.c_str(), value.data(), value.size());
            if (got >= 0) {
                value.resize(static_cast<std::size_t>(got));
                break;
            }
            if (errno != ERANGE) return false;
        }
        out.emplace_back(name, std::move(value));
    }
    std::sort(out.begin(), out.end());
    return true;
}

}  // namespace

OldFile ReadOldFile(const struct stat& info, const std::string& path)
{
    OldFile old;
    old.info = info;
    old.aclError = ReadAcl([&](const char* attribute, void* value, std::size_t size) {
        return ::lgetxattr(path.c_str(), attribute, value, size);
    }, old.acl);
    old.narrowMode = ModeWithoutAcl(info.st_mode & 07777, old.aclError, old.acl);
    return old;
}

bool TakeOver(int fresh, const OldFile& old, const std::string& oldPath)
{
    bool same = true;
    struct stat now {};
    if (::fstat(fresh, &now) != 0) return false;
    // Changing the owner clears the set-id bits, so the permissions come after it. Owner and
    // group go together or not at all; a member of the old file's group may still give it that
    // group, so that the group's other members keep what they had.
    if (now.st_uid != old.info.st_uid || now.st_gid != old.info.st_gid) {
        if (::fchown(fresh, old.info.st_uid, old.info.st_gid) != 0) {
            same = false;
            if (now.st_gid != old.info.st_gid) ::fchown(fresh, static_cast<uid_t>(-1), old.info.st_gid);
        }
    }
    // The attributes go over before any content: a file system may refuse some (a security
    // label the user may not set), which is then told by the comparison below.
    Attributes before;
    const bool readBefore =
        ReadAttributes([&](char* list, std::size_t size) { return ::llistxattr(oldPath.c_str(), list, size); },
                       [&](const char* name, void* value, std::size_t size) {
                           return ::lgetxattr(oldPath.c_str(), name, value, size);
                       },
                       before);
    for (const auto& [name, value] : before) ::fsetxattr(fresh, name.c_str(), value.data(), value.size(), 0);
    // An ACL sets the group bits to its mask; without it the group gets what its entry gave.
    std::string acl;
    const int aclError = ReadAcl([&](const char* name, void* value, std::size_t size) {
        return ::fgetxattr(fresh, name, value, size);
    }, acl);
    const bool aclKept = aclError == old.aclError && acl == old.acl;
    const mode_t mode = aclKept ? old.info.st_mode & 07777 : old.narrowMode;
    if (::fchmod(fresh, mode) != 0) same = false;
    // The system may quietly drop a set-group-id bit, or a file system keep no owners at all.
    if (::fstat(fresh, &now) != 0 || now.st_uid != old.info.st_uid || now.st_gid != old.info.st_gid ||
        (now.st_mode & 07777) != (old.info.st_mode & 07777))
        same = false;
    Attributes after;
    const bool readAfter = ReadAttributes([&](char* list, std::size_t size) { return ::flistxattr(fresh, list, size); },
                                          [&](const char* name, void* value, std::size_t size) {
                                              return ::fgetxattr(fresh, name, value, size);
                                          },
                                          after);
    return same && readBefore && readAfter && before == after;
}

}  // namespace filereplace
