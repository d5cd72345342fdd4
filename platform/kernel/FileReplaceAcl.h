#pragma once
// A file's POSIX ACL as the writer reads it, and the permissions a file that cannot carry it
// may have.

#include <cerrno>
#include <string>
#include <sys/types.h>

namespace filereplace {

// The POSIX ACL of a file (ACLs naming further users or groups are kept as this attribute).
constexpr char kAccessAcl[] = "system.posix_acl_access";

// 0 with the file's ACL in `value`, ENODATA when it has none (or its file system keeps none),
// else the errno that kept it unread.
template <typename Get>
int ReadAcl(Get get, std::string& value)
{
    for (;;) {
        const ssize_t size = get(kAccessAcl, nullptr, 0);
        if (size < 0) return errno == ENODATA || errno == ENOTSUP ? ENODATA : errno;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = size == 0 ? 0 : get(kAccessAcl, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return 0;
        }
        if (errno != ERANGE) return errno == ENODATA || errno == ENOTSUP ? ENODATA : errno;
    }
}

// The old file's permissions as a file without its ACL may have them. With an ACL the group
// bits of the mode are its mask, the most that any user or group it names may get, while the
// owning group has its own entry, which may be less: without the ACL the group gets no more
// than that entry. Never more than the mode, and nothing for the group when the ACL is unread.
mode_t ModeWithoutAcl(mode_t mode, int aclError, const std::string& acl);

}  // namespace filereplace
