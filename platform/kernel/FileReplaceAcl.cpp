#include "platform/kernel/FileReplaceAcl.h"

namespace filereplace {

namespace {

// The permissions the ACL gives the owning group itself (its GROUP_OBJ entry), or -1 when the
// value is no ACL or has no such entry. The kernel stores an ACL as a 4-byte version (2), then
// 8-byte entries: tag (16 bits), permissions (16 bits), user or group id (32 bits), little-endian.
int GroupEntryOf(const std::string& acl)
{
    constexpr unsigned kVersion = 2;
    constexpr unsigned kGroupObject = 0x04;
    auto u16 = [&acl](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(acl[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(acl[at + 1])) << 8;
    };
    if (acl.size() < 4 || (acl.size() - 4) % 8 != 0 || u16(0) != kVersion || u16(2) != 0) return -1;
    for (std::size_t at = 4; at + 8 <= acl.size(); at += 8)
        if (u16(at) == kGroupObject) return static_cast<int>(u16(at + 2) & 07);
    return -1;
}

}  // namespace

mode_t ModeWithoutAcl(mode_t mode, int aclError, const std::string& acl)
{
    if (aclError == ENODATA) return mode;
    const int group = aclError == 0 ? GroupEntryOf(acl) : -1;
    const mode_t groupBits = group < 0 ? 0 : static_cast<mode_t>(group) & ((mode >> 3) & 07);
    return (mode & ~static_cast<mode_t>(070)) | groupBits << 3;
}

}  // namespace filereplace
