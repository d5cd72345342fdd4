// The programs as a user's shell starts them under `ulimit -f 0`, their errors going to a file:
// the first thing each writes, its usage text, is over the limit, and the program still ends by
// its own exit, never by the signal that comes with the limit. The limit is met from the first
// line of main(), before anything else can write.

#include "platform/testing/RunFolder.h"
#include "platform/testing/SizeLimitedRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Program {
    const char* path;
    const char* refusedOption;
};

TEST(ProgramStart, EveryProgramEndsByItsOwnExitWhenItsFirstWriteIsOverTheLimit)
{
    const RunFolder folder("program-start");
    const std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=detect_leaks=0"};
    for (const Program& program : {Program{VELKARO_PROGRAM, "--no-such-option"},
                                   Program{VELKARO_SIM_PROGRAM, "--no-such-option"},
                                   Program{VELKARO_CHARTSHOT_PROGRAM, "--help"}}) {
        const std::string name = std::filesystem::path(program.path).filename().string();
        SCOPED_TRACE(name);
        const std::string errors = folder.PathOf(name + ".errors");
        const ProgramEnd limited = RunUnderFileSizeLimit(0, {program.path, program.refusedOption}, environment, errors);
        ASSERT_TRUE(limited.started);
        EXPECT_TRUE(limited.exited) << "killed by signal " << limited.status;
        EXPECT_EQ(limited.exited ? limited.status : -1, 2);
        EXPECT_EQ(std::filesystem::file_size(errors), 0u);

        // Without the limit the same run writes its usage: the write the limit stopped was made.
        const ProgramEnd free =
            RunUnderFileSizeLimit(RLIM_INFINITY, {program.path, program.refusedOption}, environment, errors);
        EXPECT_TRUE(free.exited && free.status == 2);
        EXPECT_GT(std::filesystem::file_size(errors), 0u);
    }
}

}  // namespace
