#include "platform/kernel/FileReplaceLinks.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace filereplace {

namespace {

// Symbolic links followed from the name to the file; more means a loop (the kernel's own limit).
constexpr int kMaxLinkHops = 40;

}  // namespace

int FollowLinks(const std::string& path, std::string& target)
{
    target = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(info.st_mode)) return 0;
        std::string link(std::max<std::size_t>(static_cast<std::size_t>(info.st_size), 64) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
            if (n < 0) return errno;
            if (static_cast<std::size_t>(n) < link.size()) {
                link.resize(static_cast<std::size_t>(n));
                break;
            }
            link.resize(2 * link.size());  // the link changed under us, or /proc said 0
        }
        if (link.empty()) return ENOENT;
        if (link.front() != '/') {
            const std::size_t slash = target.find_last_of('/');
            link = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
        }
        target = std::move(link);
    }
    return ELOOP;
}

}  // namespace filereplace
