#pragma once
// What every program sets up first thing in main(), before it reads or writes a file.

// A limit on the size of the files a process writes (RLIMIT_FSIZE: `ulimit -f`, a batch system,
// a service manager) makes a write past it fail with EFBIG, which the programs report as they
// report a full disk, instead of killing the process with SIGXFSZ and leaving half a save
// behind. The signal is caught and dropped rather than ignored, so that a program started from
// here (the web browser) meets the limit as it would anywhere else. Safe to call again.
void PrepareProcess();
