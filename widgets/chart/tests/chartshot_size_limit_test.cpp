// velkaro-chartshot run as a user runs it under `ulimit -f`: a picture larger than the limit is
// an error the program reports and exits with, never a death by signal, and no file it would
// have replaced loses a byte, whether a new file was to take its place or it had to be written
// where it stands (a second hard link to it).

#include "platform/testing/RunFolder.h"
#include "platform/testing/SizeLimitedRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The limit `ulimit -f 4` sets.
constexpr rlim_t kLimit = 4096;

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

ProgramEnd Shoot(const std::string& file, rlim_t limit)
{
    // Fontconfig keeps a cache allocation until the process ends; that is not ours to report.
    return RunUnderFileSizeLimit(limit, {VELKARO_CHARTSHOT, "--scene", "scope", file},
                                 {"QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=detect_leaks=0"});
}

void ExpectRefused(const ProgramEnd& end, const std::string& file)
{
    ASSERT_TRUE(end.started) << "velkaro-chartshot could not be run";
    EXPECT_TRUE(end.exited) << "killed by signal " << end.status;
    if (!end.exited) return;
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.errors.find("could not write " + file), std::string::npos) << end.errors;
}

TEST(ChartshotUnderSizeLimit, APictureOverTheLimitIsAnErrorAndLeavesEveryFileWhole)
{
    const RunFolder folder("chartshot-limit");
    // A new file: nothing is left, not even a temporary one.
    const std::string fresh = folder.PathOf("new.png");
    ExpectRefused(Shoot(fresh, kLimit), fresh);
    EXPECT_TRUE(NamesIn(folder.Path()).empty());

    // A file of that name, longer than the picture: a new file would have taken its place.
    const std::string earlier(100000, 'o');
    const std::string replaced = folder.PathOf("old.png");
    std::ofstream(replaced, std::ios::binary) << earlier;
    ExpectRefused(Shoot(replaced, kLimit), replaced);
    EXPECT_TRUE(Read(replaced) == earlier) << "the earlier picture is lost";
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"old.png"}));

    // With a second name it is written in place, where the limit must be met before a byte of
    // the earlier content changes, though the picture needs no more room than that content has.
    ASSERT_EQ(::link(replaced.c_str(), folder.PathOf("second.png").c_str()), 0);
    ExpectRefused(Shoot(replaced, kLimit), replaced);
    EXPECT_TRUE(Read(replaced) == earlier) << "the earlier picture is overwritten";
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"old.png", "second.png"}));

    // Without the limit the same picture is written: it is the limit that stopped it.
    const ProgramEnd free = Shoot(replaced, RLIM_INFINITY);
    EXPECT_TRUE(free.exited && free.status == 0) << free.errors;
    const std::size_t picture = Read(folder.PathOf("second.png")).size();
    EXPECT_GT(picture, kLimit);
    EXPECT_LT(picture, earlier.size()) << "the in-place case above grew the file, which no limit lets by";
}

}  // namespace
