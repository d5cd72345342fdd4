#pragma once
// Makes file writes and reservations beyond a size fail with EFBIG, as a full disk does, even
// for root and for any user: the process's file size limit is lowered for the object's
// lifetime and put back when it goes. The limit is met as the programs meet it: the process is
// prepared as each program's main() prepares it, and stays so, as a program does; nothing here
// keeps the signal that comes with the limit from killing the process.

#include "platform/kernel/ProcessStart.h"

#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        PrepareProcess();
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &previous_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // Whether the limit took.
    bool Set() const { return set_; }

private:
    rlimit previous_{};
    bool set_ = false;
};
