#pragma once
// What the steps of a whole-file write share: how a step ends, a descriptor that closes itself,
// and the flush. The writer's own; callers use FileReplace.h.

#include "platform/kernel/FileReplace.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace filereplace {

struct Outcome {
    // False: no file was made, or the one made was removed, and the target is untouched.
    bool done = false;
    FileWriteResult result = FileWriteResult::NotCreated;
    int osError = 0;
};

inline Outcome Finished(FileWriteResult result, int osError = 0) { return {true, result, osError}; }
inline Outcome NotReplaced(int osError) { return {false, FileWriteResult::NotCreated, osError}; }

// A descriptor closed when it goes out of scope; Close reports what close() said.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    void Reset(int fd)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // 0, or the errno of a failed close. A delayed write error (NFS, some FUSE file systems)
    // can show up only here.
    int Close()
    {
        const int fd = std::exchange(fd_, -1);
        if (fd < 0) return 0;
        // Linux releases the descriptor even when close fails; never retried.
        return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    }

private:
    int fd_;
};

// 0, or the errno of the failed flush.
int Sync(const FileReplaceOptions& options, int fd);

}  // namespace filereplace
