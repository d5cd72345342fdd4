#include "platform/kernel/FileReplaceInPlace.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace filereplace {

namespace {

// Stretches of a file of `size` bytes that hold no data (holes) and begin below `end`, as the
// file system reports them; one that cannot tell reports none. Each runs to the data after it,
// or, where none follows, to the end of the block the file ends in: the part of that block
// past the end is no data either, and punched with the rest, the block is given back whole.
using Stretches = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

Stretches HolesBelow(int fd, std::uint64_t end, std::uint64_t size)
{
    Stretches holes;
    struct stat info {};
    const std::uint64_t block =
        ::fstat(fd, &info) == 0 && info.st_blksize > 0 ? static_cast<std::uint64_t>(info.st_blksize) : 4096;
    const std::uint64_t last = (size + block - 1) / block * block;
    std::uint64_t at = 0;
    while (at < end) {
        const off_t hole = ::lseek(fd, static_cast<off_t>(at), SEEK_HOLE);
        if (hole < 0 || static_cast<std::uint64_t>(hole) >= end) break;
        const off_t data = ::lseek(fd, hole, SEEK_DATA);
        // No data after the hole is ENXIO; any other failure tells nothing of where it ends.
        if (data < 0 && errno != ENXIO) break;
        const std::uint64_t stop = data < 0 ? last : static_cast<std::uint64_t>(data);
        if (stop <= static_cast<std::uint64_t>(hole)) break;
        holes.emplace_back(static_cast<std::uint64_t>(hole), stop);
        at = stop;
    }
    return holes;
}

// The longest file this process may write (RLIMIT_FSIZE, as `ulimit -f` sets it).
std::uint64_t SizeLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

// Room the new content is to have, taken before the first byte of the old one changes, and
// given back when the save fails before it was used.
class Room {
public:
    Room(const FileReplaceOptions& options, int fd, std::uint64_t oldSize)
        : options_(options), fd_(fd), oldSize_(oldSize)
    {
    }

    // 0, or why the room cannot be had (the file is then as it was). `reserved` says whether
    // the file system set the room aside (fallocate) or had to be written to (the part past
    // the old end is then written already).
    int Make(const StoredContent& content, std::uint64_t newSize, bool& reserved)
    {
        // A limit on the file's size cuts a write short where it crosses it, inside the old
        // content as well, where neither a reservation nor a write past the old end meets it.
        if (newSize > SizeLimit()) return EFBIG;
        // Holes are looked up first, so that those the reservation fills can be punched back.
        holes_ = HolesBelow(fd_, std::min(oldSize_, newSize), oldSize_);
        // Mode 0 over the whole new length fills the holes below it as well as the part past
        // the old end, and is held to the limit on a file's size as a write is.
        int result;
        do
            result = ::fallocate(fd_, 0, 0, static_cast<off_t>(newSize));
        while (result != 0 && errno == EINTR);
        reserved = result == 0 || newSize == 0;
        if (reserved) return 0;
        const int why = errno;
        if (why != EOPNOTSUPP && why != ENOSYS && why != EINVAL) return GiveBack(why);
        // A file system that cannot reserve (ext2, ext3, NFS before 4.2, many FUSE ones) is
        // made to find the room by writing: the new bytes past the old end first, then every
        // block below it that reads as zeros, which may be a hole, is written with its zeros.
        // Neither changes a byte of the old content.
        if (const int e = WriteContent(options_, fd_, content, oldSize_, newSize)) return GiveBack(e);
        if (const int e = FillHoles(std::min(oldSize_, newSize))) return GiveBack(e);
        return 0;
    }

    // Punches the holes the reservation filled, where the file system can, and cuts the file
    // back to its old size; returns `why`.
    int GiveBack(int why)
    {
        // The save has failed either way; a refusal here changes nothing. The holes go first:
        // a file system that maps blocks through blocks of block numbers (ext2) frees one of
        // those only when the cut finds nothing left in it.
        for (const auto& [from, to] : holes_)
            ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from),
                        static_cast<off_t>(to - from));
        [[maybe_unused]] const int cut = ::ftruncate(fd_, static_cast<off_t>(oldSize_));
        return why;
    }

private:
    // Writes back every run of zero blocks below `end` as it reads. A file opened only for
    // writing cannot be read: the room is then not sure, and the save is refused.
    int FillHoles(std::uint64_t end)
    {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) return errno;
        const std::size_t block = info.st_blksize > 0 ? static_cast<std::size_t>(info.st_blksize) : 4096;
        std::string data;
        const std::size_t piece = std::max<std::size_t>(block, (kTextSlice / block) * block);
        std::uint64_t runStart = 0;
        std::uint64_t runEnd = 0;  // the zeros found and not yet written back: [runStart, runEnd)
        auto flush = [&]() -> int {
            if (runStart >= runEnd) return 0;
            const std::string zeros(static_cast<std::size_t>(std::min<std::uint64_t>(runEnd - runStart, piece)), '\0');
            for (std::uint64_t at = runStart; at < runEnd; at += zeros.size()) {
                const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), runEnd - at));
                if (const int e = WriteRaw(options_, fd_, zeros.data(), count, at)) return e;
            }
            runStart = runEnd;
            return 0;
        };
        for (std::uint64_t at = 0; at < end;) {
            data.resize(static_cast<std::size_t>(std::min<std::uint64_t>(piece, end - at)));
            const ssize_t n = ::pread(fd_, data.data(), data.size(), static_cast<off_t>(at));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno == EBADF ? EOPNOTSUPP : errno;
            if (n == 0) break;  // cut short by someone else meanwhile
            for (std::size_t b = 0; b < static_cast<std::size_t>(n); b += block) {
                const std::size_t len = std::min(block, static_cast<std::size_t>(n) - b);
                const bool zero = std::all_of(data.begin() + static_cast<std::ptrdiff_t>(b),
                                              data.begin() + static_cast<std::ptrdiff_t>(b + len),
                                              [](char c) { return c == '\0'; });
                if (zero) {
                    if (runStart == runEnd) runStart = runEnd = at + b;
                    runEnd = at + b + len;
                } else if (const int e = flush()) {
                    return e;
                } else {
                    runStart = runEnd = at + b + len;
                }
            }
            at += static_cast<std::uint64_t>(n);
        }
        return flush();
    }

    const FileReplaceOptions& options_;
    int fd_;
    std::uint64_t oldSize_;
    Stretches holes_;
};

}  // namespace

Outcome WriteInPlace(const std::string& target, const StoredContent& content, const FileReplaceOptions& options)
{
    // Non-blocking, so that a pipe put under the name since it was looked at cannot hold the
    // save; it is refused below. Read as well where allowed: a file system without fallocate
    // needs to read the file to find its holes.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    Descriptor file(::open(target.c_str(), O_RDWR | flags));
    if (file.Get() < 0 && errno == EACCES) file.Reset(::open(target.c_str(), O_WRONLY | flags));
    if (file.Get() < 0) return Finished(FileWriteResult::NotCreated, errno);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) return Finished(FileWriteResult::NotCreated, errno);
    if (!S_ISREG(info.st_mode)) return Finished(FileWriteResult::NotCreated, 0);
    const std::uint64_t oldSize = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t size = content.Size();
    Room room(options, file.Get(), oldSize);
    bool reserved = false;
    if (const int e = room.Make(content, size, reserved)) return Finished(FileWriteResult::NotWritten, e);
    // Overwritten from the start and cut after, so that the room is not given back before it
    // is used; without a reservation the part past the old end is written already. A device
    // failing now leaves at least the old size and the old holes.
    if (const int e = WriteContent(options, file.Get(), content, 0, reserved ? size : std::min(size, oldSize)))
        return Finished(FileWriteResult::NotWritten, room.GiveBack(e));
    if (::ftruncate(file.Get(), static_cast<off_t>(size)) != 0) return Finished(FileWriteResult::NotWritten, errno);
    if (const int e = Sync(options, file.Get())) return Finished(FileWriteResult::NotWritten, e);
    if (const int e = file.Close()) return Finished(FileWriteResult::NotWritten, e);
    return Finished(FileWriteResult::Written);
}

}  // namespace filereplace
