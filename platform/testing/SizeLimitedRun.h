#pragma once
// Runs a program as a user's shell would under `ulimit -f`: in a child whose limit on the size
// of the files it writes is lowered, with the signal that limit sends at its default (deadly)
// disposition, whatever the test process did with it. What the program does about the limit is
// then its own doing.

#include <string>
#include <sys/resource.h>
#include <vector>

struct ProgramEnd {
    bool started = false;  // false: no child could be made or the program not executed
    bool exited = false;   // by exit(); false when a signal ended it
    int status = 0;        // the exit status, or the signal's number
    std::string errors;    // what it wrote to its standard error, unless it went to a file
};

// `arguments` are the program's, the program's path first; `environment` entries ("NAME=value")
// are added to or replace the test process's own. With `errorFile`, the standard error goes to
// that file, made empty first: a file the limit holds, as a pipe is not.
ProgramEnd RunUnderFileSizeLimit(rlim_t bytes, const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment = {},
                                 const std::string& errorFile = {});
