// A full disk, a quota or a limit on a file's size stopping a save: the file under the name
// holds what it held, whether it was to be replaced through a new file or written in place (it
// has a second hard link), on a file system that sets room aside (tmpfs), on one that cannot
// (ext2), and with holes in the old file that need room of their own before they take bytes.

#include "platform/kernel/FileReplace.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/LoopExt2.h"
#include "platform/testing/RunFolder.h"
#include "platform/testing/SmallTmpfs.h"
#include "support/SaveFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Lines(std::size_t bytes)
{
    std::string content;
    for (int i = 0; content.size() < bytes; ++i) content += "line " + std::to_string(i) + "\n";
    content.resize(bytes);
    return content;
}

// A file of `size` bytes whose first `data` bytes are letters and the rest a hole; returns
// what it reads as.
std::string MakeSparse(const std::string& path, std::size_t data, std::size_t size)
{
    std::string letters;
    for (std::size_t i = 0; i < data; ++i) letters.push_back(static_cast<char>('a' + i % 26));
    WriteFile(path, letters);
    EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
    return letters + std::string(size - data, '\0');
}

std::uint64_t AllocatedBytes(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return static_cast<std::uint64_t>(info.st_blocks) * 512;
}

// The cases every disk must pass, full or with a little room left: `makeFull` takes all but
// that room of a disk that holds `path` and a second link to it. What a failed save took
// (the part past the old end, the holes it filled) is given back.
template <typename Disk, typename Fill>
void ExpectInPlaceSavesKeepTheFileWhenTheDiskIsFull(Disk& disk, Fill makeFull, bool dense)
{
    const std::string path = disk.PathOf("report.csv");
    std::string earlier;
    if (dense) {
        // Longer new content than the pages the old one holds: the rest must be found first.
        earlier = std::string(6000, 'e');
        WriteFile(path, earlier);
    } else {
        // Shorter new content than the old size, but longer than the old data: the hole it
        // would be written into needs room too.
        earlier = MakeSparse(path, 4096, 40000);
    }
    ASSERT_EQ(::link(path.c_str(), disk.PathOf("second.csv").c_str()), 0);
    ASSERT_TRUE(makeFull());
    const std::uint64_t room = disk.FreeBytes();
    const std::uint64_t allocated = AllocatedBytes(path);
    CFileException error;
    EXPECT_EQ(ReplaceFileContents(path, Lines(dense ? 20000 : 23749), CFile::typeBinary, &error),
              FileWriteResult::NotWritten);
    EXPECT_EQ(error.m_cause, CFileException::diskFull);
    const std::string now = ReadFile(path);
    EXPECT_EQ(now.size(), earlier.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < std::min(now.size(), earlier.size()); ++i) changed += now[i] != earlier[i];
    EXPECT_EQ(changed, 0u) << "of the earlier bytes were overwritten";
    EXPECT_EQ(disk.FreeBytes(), room) << "the room the save took is not given back";
    if (!dense) {
        EXPECT_EQ(AllocatedBytes(path), allocated) << "the holes filled for the save are given back";
    }
    std::set<std::string> names = NamesIn(disk.Path());
    names.erase("lost+found");
    EXPECT_EQ(names, (std::set<std::string>{"filler", "report.csv", "second.csv"}));

    // Shorter content than the data the file holds needs no room it does not have.
    EXPECT_EQ(ReplaceFileContents(path, "short"), FileWriteResult::Written);
    EXPECT_EQ(ReadFile(disk.PathOf("second.csv")), "short");
}

// With room, the same saves go through, text translated on the way, also where a file system
// without a reservation is written past the old end first and its holes filled.
template <typename Disk>
void ExpectInPlaceSavesWithRoomAreWhole(Disk& disk, bool dense)
{
    const std::string path = disk.PathOf("report.csv");
    if (dense)
        WriteFile(path, std::string(6000, 'e'));
    else
        MakeSparse(path, 4096, 40000);
    ASSERT_EQ(::link(path.c_str(), disk.PathOf("second.csv").c_str()), 0);
    // Longer than the translation's slices, so that the slice the old end falls in is split.
    const std::string content = Lines(dense ? 40000 : 23749);
    CFileException error;
    EXPECT_EQ(ReplaceFileContents(path, content, CFile::typeText, &error), FileWriteResult::Written)
        << error.GetErrorMessage();
    std::string stored;
    for (char c : content) {
        if (c == '\n') stored.push_back('\r');
        stored.push_back(c);
    }
    EXPECT_TRUE(ReadFile(disk.PathOf("second.csv")) == stored) << "the content written in place is not the save's";
}

TEST(FileReplaceFullDisk, KeepsTheEarlierFileAndLeavesNoTemporary)
{
    SmallTmpfs disk(64 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    // More than the 8 KiB left free, and more than the write pieces of the text translation.
    std::string content;
    for (int i = 0; content.size() < 40000; ++i) content += "line " + std::to_string(i) + "\n";
    const std::string earlier = "earlier content\r\n";
    for (std::uint64_t free : {std::uint64_t{0}, std::uint64_t{8192}}) {
        for (bool hadEarlier : {true, false}) {
            SCOPED_TRACE(std::to_string(free) + " bytes free, " + (hadEarlier ? "replacing" : "new file"));
            disk.Clear();
            const std::string path = disk.PathOf("report.txt");
            if (hadEarlier) WriteFile(path, earlier);
            ASSERT_TRUE(disk.LeaveFree(free)) << disk.FreeBytes();
            CFileException error;
            EXPECT_EQ(ReplaceFileContents(path, content, CFile::typeText, &error), FileWriteResult::NotWritten);
            EXPECT_EQ(error.m_cause, CFileException::diskFull);
            EXPECT_EQ(error.m_strFileName, path);
            if (hadEarlier) {
                EXPECT_EQ(ReadFile(path), earlier);
                EXPECT_EQ(NamesIn(disk.Path()), (std::set<std::string>{"filler", "report.txt"}));
            } else {
                EXPECT_EQ(NamesIn(disk.Path()), (std::set<std::string>{"filler"}));
            }
            EXPECT_EQ(disk.FreeBytes(), free) << "the temporary file's pages are given back";
        }
    }
    // With the room it needs, the same write goes through.
    disk.Clear();
    EXPECT_EQ(ReplaceFileContents(disk.PathOf("report.txt"), content), FileWriteResult::Written);
    EXPECT_EQ(ReadFile(disk.PathOf("report.txt")), content);
}


TEST(FileReplaceFullDisk, AFileWrittenInPlaceOnTmpfsKeepsItsContentWhenTheRoomIsNotThere)
{
    for (bool dense : {true, false}) {
        SCOPED_TRACE(dense ? "dense" : "sparse");
        SmallTmpfs disk(64 * 1024);
        if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
        for (std::uint64_t room : {std::uint64_t{0}, std::uint64_t{8192}}) {
            SCOPED_TRACE(std::to_string(room) + " bytes free");
            ExpectInPlaceSavesKeepTheFileWhenTheDiskIsFull(disk, [&] { return disk.LeaveFree(room); }, dense);
            disk.Clear();
        }
        ExpectInPlaceSavesWithRoomAreWhole(disk, dense);
    }
}

// ext2 cannot set room aside (no fallocate): the writer has to find it by writing.
TEST(FileReplaceFullDisk, AFileWrittenInPlaceOnExt2KeepsItsContentWhenTheRoomIsNotThere)
{
    for (bool dense : {true, false}) {
        SCOPED_TRACE(dense ? "dense" : "sparse");
        for (std::uint64_t room : {std::uint64_t{0}, std::uint64_t{8192}}) {
            SCOPED_TRACE(std::to_string(room) + " bytes free");
            LoopExt2 disk(512 * 1024);
            if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
            ExpectInPlaceSavesKeepTheFileWhenTheDiskIsFull(disk, [&] { return disk.LeaveFree(room); }, dense);
        }
        LoopExt2 disk(512 * 1024);
        ExpectInPlaceSavesWithRoomAreWhole(disk, dense);
    }
}

// A device that fails half-way through the content, where the room was there: what the save
// took beyond the earlier file (its length past the old end, the holes it filled) is given back,
// and what the failure left unwritten is still the earlier content.
template <typename Disk>
void ExpectADeviceFailingHalfWayLeavesTheOldSizeAndHoles(Disk& disk, bool dense)
{
    const std::string path = disk.PathOf("report.csv");
    const std::string earlier = dense ? std::string(6000, 'e') : MakeSparse(path, 4096, 40000);
    if (dense) WriteFile(path, earlier);
    ASSERT_EQ(::link(path.c_str(), disk.PathOf("second.csv").c_str()), 0);
    const std::uint64_t free = disk.FreeBytes();
    const std::uint64_t allocated = AllocatedBytes(path);
    // The device takes the content's first 4 KiB, cuts the write that goes past them short,
    // and fails the write that carries on from there. Writes elsewhere (those that find room
    // where nothing can be set aside) go through.
    constexpr std::uint64_t kFailsFrom = 4096;
    bool cut = false;
    FileReplaceOptions options;
    options.write = [&](int fd, const void* data, std::size_t count, off_t offset) -> ssize_t {
        const auto from = static_cast<std::uint64_t>(offset);
        if (cut && from == kFailsFrom) {
            errno = EIO;
            return -1;
        }
        if (from < kFailsFrom && from + count > kFailsFrom) {
            cut = true;
            count = static_cast<std::size_t>(kFailsFrom - from);
        }
        return ::pwrite(fd, data, count, offset);
    };
    CFileException error;
    // Longer than the earlier file, so that the save makes it longer before it writes.
    EXPECT_EQ(ReplaceFileContents(path, Lines(60000), options, &error), FileWriteResult::NotWritten);
    EXPECT_EQ(error.m_lOsError, EIO);
    EXPECT_TRUE(cut) << "the device never failed";
    const std::string now = ReadFile(path);
    EXPECT_EQ(now.size(), earlier.size()) << "the file is left longer than it was";
    if (now.size() == earlier.size()) {
        EXPECT_TRUE(now.substr(kFailsFrom) == earlier.substr(kFailsFrom)) << "bytes the device never took changed";
    }
    EXPECT_EQ(AllocatedBytes(path), allocated) << "the holes filled for the save are not given back";
    EXPECT_EQ(disk.FreeBytes(), free);
    std::set<std::string> names = NamesIn(disk.Path());
    names.erase("lost+found");
    EXPECT_EQ(names, (std::set<std::string>{"report.csv", "second.csv"}));
}

// The test tree's own disk, which any user may write: its free room is shared with everyone
// else's writes, so it is not measured.
class SharedDisk {
public:
    std::string Path() const { return folder_.Path().string(); }
    std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }
    std::uint64_t FreeBytes() const { return 0; }

private:
    const RunFolder folder_{"file-replace"};
};

TEST(FileReplaceFailingDevice, AFileWrittenInPlaceGetsBackItsSizeAndHoles)
{
    for (bool dense : {true, false}) {
        SCOPED_TRACE(dense ? "dense" : "sparse");
        {
            SCOPED_TRACE("the test tree's disk");
            SharedDisk disk;
            ExpectADeviceFailingHalfWayLeavesTheOldSizeAndHoles(disk, dense);
        }
        {
            SCOPED_TRACE("tmpfs");
            SmallTmpfs disk(256 * 1024);
            if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
            ExpectADeviceFailingHalfWayLeavesTheOldSizeAndHoles(disk, dense);
        }
        SCOPED_TRACE("ext2");
        LoopExt2 disk(512 * 1024);
        if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
        ExpectADeviceFailingHalfWayLeavesTheOldSizeAndHoles(disk, dense);
    }
}

// The limit on a file's size stands for a full disk for any user, root or not.
TEST(FileReplaceSizeLimit, AFileWrittenInPlaceKeepsItsContentWhenItMayNotGrowSoFar)
{
    const RunFolder folder("file-replace");
    const std::string path = folder.PathOf("report.csv");
    const std::string earlier(6000, 'e');
    WriteFile(path, earlier);
    ASSERT_EQ(::link(path.c_str(), folder.PathOf("second.csv").c_str()), 0);
    {
        const FileSizeLimit limit(8192);
        ASSERT_TRUE(limit.Set());
        CFileException error;
        EXPECT_EQ(ReplaceFileContents(path, Lines(20000), CFile::typeText, &error), FileWriteResult::NotWritten);
        EXPECT_EQ(error.m_lOsError, EFBIG);
        EXPECT_TRUE(ReadFile(path) == earlier) << "the earlier content is overwritten";
        // Within the limit the save goes through.
        EXPECT_EQ(ReplaceFileContents(path, Lines(8000)), FileWriteResult::Written);
    }
    EXPECT_EQ(ReadFile(folder.PathOf("second.csv")), Lines(8000));
    EXPECT_EQ(NamesIn(folder.Path().string()), (std::set<std::string>{"report.csv", "second.csv"}));
}

// A write within the old size is cut short by the limit too, where it crosses it: a file written
// in place whose earlier content is longer than the limit loses no byte to a save that needs
// less room than it has, but more than the limit.
TEST(FileReplaceSizeLimit, AFileLongerThanTheLimitWrittenInPlaceLosesNoByte)
{
    const RunFolder folder("file-replace");
    const std::string path = folder.PathOf("report.csv");
    std::string earlier;
    for (std::size_t i = 0; i < 8000; ++i) earlier.push_back(static_cast<char>('a' + i % 26));
    WriteFile(path, earlier);
    ASSERT_EQ(::link(path.c_str(), folder.PathOf("second.csv").c_str()), 0);
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Set());
        for (UINT flags : {UINT{CFile::typeBinary}, UINT{CFile::typeText}}) {
            CFileException error;
            EXPECT_EQ(ReplaceFileContents(path, Lines(6000), flags, &error), FileWriteResult::NotWritten);
            EXPECT_EQ(error.m_lOsError, EFBIG);
            EXPECT_EQ(error.m_cause, CFileException::diskFull) << "told apart from a full disk";
            const std::string now = ReadFile(path);
            std::size_t changed = 0;
            for (std::size_t i = 0; i < std::min(now.size(), earlier.size()); ++i) changed += now[i] != earlier[i];
            EXPECT_EQ(changed, 0u) << "of the earlier bytes were overwritten";
            EXPECT_EQ(now.size(), earlier.size());
        }
        // Up to the limit itself the save goes through, and cuts the file to its length.
        EXPECT_EQ(ReplaceFileContents(path, Lines(4096)), FileWriteResult::Written);
    }
    EXPECT_EQ(ReadFile(folder.PathOf("second.csv")), Lines(4096));
    EXPECT_EQ(NamesIn(folder.Path().string()), (std::set<std::string>{"report.csv", "second.csv"}));
}

TEST(FileReplaceSizeLimit, KeepsTheEarlierFileAndLeavesNoTemporary)
{
    const RunFolder folder("file-replace");
    const std::string path = folder.PathOf("report.txt");
    const std::string content = Lines(40000);
    for (bool hadEarlier : {true, false}) {
        SCOPED_TRACE(hadEarlier ? "replacing" : "new file");
        if (hadEarlier) WriteFile(path, "earlier content\r\n");
        const FileSizeLimit limit(8192);
        ASSERT_TRUE(limit.Set());
        CFileException error;
        EXPECT_EQ(ReplaceFileContents(path, content, CFile::typeText, &error), FileWriteResult::NotWritten);
        EXPECT_EQ(error.m_lOsError, EFBIG);
        EXPECT_EQ(error.m_strFileName, path);
        if (hadEarlier) {
            EXPECT_EQ(ReadFile(path), "earlier content\r\n");
            EXPECT_EQ(NamesIn(folder.Path().string()), (std::set<std::string>{"report.txt"}));
            ASSERT_EQ(::unlink(path.c_str()), 0);
        } else {
            EXPECT_TRUE(NamesIn(folder.Path().string()).empty());
        }
    }
}

}  // namespace
