#pragma once
// The bytes a whole-file write stores, text translated to CR LF on the way, written at their
// places in the file.

#include "platform/kernel/FileReplace.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace filereplace {

// Text is translated to CR LF a slice at a time, so a large export needs no second copy.
constexpr std::size_t kTextSlice = 32768;

// The content as it is stored: CR LF for every "\n" in text mode.
struct StoredContent {
    std::string_view bytes;
    bool text = false;

    std::uint64_t Size() const
    {
        return bytes.size() + (text ? static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n')) : 0);
    }
};

// 0, or the errno of the write that failed.
int WriteRaw(const FileReplaceOptions& options, int fd, const char* data, std::size_t count, std::uint64_t offset);

// Writes the stored bytes from `from` up to `to` at those places of the file.
int WriteContent(const FileReplaceOptions& options, int fd, const StoredContent& content, std::uint64_t from,
                 std::uint64_t to);

}  // namespace filereplace
