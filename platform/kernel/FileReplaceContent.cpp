#include "platform/kernel/FileReplaceContent.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace filereplace {

int WriteRaw(const FileReplaceOptions& options, int fd, const char* data, std::size_t count, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < count) {
        const auto at = static_cast<off_t>(offset + done);
        const ssize_t n = options.write ? options.write(fd, data + done, count - done, at)
                                        : ::pwrite(fd, data + done, count - done, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Writes the stored bytes from `from` up to `to` at those places of the file.
int WriteContent(const FileReplaceOptions& options, int fd, const StoredContent& content, std::uint64_t from,
                 std::uint64_t to)
{
    if (from >= to) return 0;
    if (!content.text)
        return WriteRaw(options, fd, content.bytes.data() + from, static_cast<std::size_t>(to - from), from);
    std::string out;
    out.reserve(2 * kTextSlice);
    std::uint64_t at = 0;  // where the slice's stored bytes begin
    for (std::size_t start = 0; start < content.bytes.size() && at < to; start += kTextSlice) {
        const std::size_t end = std::min(content.bytes.size(), start + kTextSlice);
        out.clear();
        for (std::size_t i = start; i < end; ++i) {
            if (content.bytes[i] == '\n') out.push_back('\r');
            out.push_back(content.bytes[i]);
        }
        const std::uint64_t first = std::max(from, at);
        const std::uint64_t last = std::min(to, at + out.size());
        if (first < last) {
            const auto count = static_cast<std::size_t>(last - first);
            if (const int e = WriteRaw(options, fd, out.data() + (first - at), count, first)) return e;
        }
        at += out.size();
    }
    return 0;
}

}  // namespace filereplace
