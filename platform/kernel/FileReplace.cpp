#include "platform/kernel/FileReplace.h"

#include "platform/kernel/FileReplaceContent.h"
#include "platform/kernel/FileReplaceInPlace.h"
#include "platform/kernel/FileReplaceLinks.h"
#include "platform/kernel/FileReplaceOwner.h"
#include "platform/kernel/FileReplaceSteps.h"
#include "platform/kernel/FileReplaceTemporary.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace filereplace;

namespace {

// A file bind-mounted over the name, from the same file system as its folder or another.
bool IsMountedOver(const std::string& path)
{
    struct statx info {};
    return ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &info) == 0 &&
           (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 && (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// The new file beside the target, renamed over it. Not done (the target untouched, nothing
// left behind) when no file can be made there, or when, with writeInPlaceRatherThanLose, the
// new file would not be what the old one was.
Outcome ReplaceByRename(const std::string& folder, const std::string& name, const struct stat* old,
                        const std::string& target, const StoredContent& content, const FileReplaceOptions& options)
{
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) return NotReplaced(errno);
    const bool keepOrLeave = options.writeInPlaceRatherThanLose;
    if (old != nullptr && keepOrLeave) {
        struct stat where {};
        if (::fstat(dir.Get(), &where) != 0) return NotReplaced(errno);
        // A second name would keep the old content; a file mounted over the name cannot be
        // renamed over at all.
        if (old->st_nlink > 1 || old->st_dev != where.st_dev || IsMountedOver(target)) return NotReplaced(0);
    }
    const OldFile was = old != nullptr ? ReadOldFile(*old, target) : OldFile{};
    Temporary temporary(dir.Get());
    // Never more open than the file it replaces, not even while it is empty and has no ACL yet.
    if (const int e = temporary.Create(old != nullptr ? was.narrowMode & 0777 : 0666, options.temporaryName))
        return NotReplaced(e);
    if (old != nullptr && !TakeOver(temporary.Fd(), was, target) && keepOrLeave) return NotReplaced(0);
    if (const int e = WriteContent(options, temporary.Fd(), content, 0, content.Size()))
        return Finished(FileWriteResult::NotWritten, e);
    if (const int e = Sync(options, temporary.Fd())) return Finished(FileWriteResult::NotWritten, e);
    if (const int e = temporary.Close()) return Finished(FileWriteResult::NotWritten, e);
    if (const int e = temporary.RenameTo(name)) return Finished(FileWriteResult::NotWritten, e);
    // The rename itself reaches the disk with the folder. Some file systems cannot flush a
    // folder (EINVAL); the file's own flush is all they offer.
    const int e = Sync(options, dir.Get());
    if (e != 0 && e != EINVAL) return Finished(FileWriteResult::NotWritten, e);
    return Finished(FileWriteResult::Written);
}

}  // namespace

FileWriteResult ReplaceFileContents(const std::string& path, std::string_view content,
                                    const FileReplaceOptions& options, CFileException* error)
{
    auto fail = [&](FileWriteResult result, int osError, int cause) {
        if (error != nullptr) *error = CFileException(cause, osError, path);
        return result;
    };
    auto failWith = [&](FileWriteResult result, int osError) {
        // No system error: something other than a regular file is under the name.
        return fail(result, osError, osError != 0 ? CauseFromErrno(osError) : CFileException::invalidFile);
    };
    if (path.empty()) return fail(FileWriteResult::NotCreated, ENOENT, CFileException::badPath);
    std::string target;
    if (const int e = FollowLinks(path, target)) return failWith(FileWriteResult::NotCreated, e);
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return failWith(FileWriteResult::NotCreated, EISDIR);

    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return failWith(FileWriteResult::NotCreated, errno);
    if (exists) {
        if (S_ISDIR(old.st_mode)) return failWith(FileWriteResult::NotCreated, EISDIR);
        if (!S_ISREG(old.st_mode)) return failWith(FileWriteResult::NotCreated, 0);
        // A file its owner keeps from being written is not replaced behind their back, even
        // where the folder would allow the rename.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return failWith(FileWriteResult::NotCreated, errno);
    }
    // A new file renamed over the name wherever it can stand in for the old one whole. It
    // cannot (not done, nothing left behind) for a second hard link, another file system or a
    // file mounted over the name, or an owner, group or attributes the new file does not take:
    // a user's file is then written where it stands, the settings are left as they were.
    const StoredContent stored{content, (options.flags & CFile::typeText) != 0};
    Outcome outcome = ReplaceByRename(folder, name, exists ? &old : nullptr, target, stored, options);
    if (!outcome.done) {
        if (!exists || !options.writeInPlaceRatherThanLose) return failWith(FileWriteResult::NotCreated, outcome.osError);
        outcome = WriteInPlace(target, stored, options);
    }
    return outcome.result == FileWriteResult::Written ? outcome.result : failWith(outcome.result, outcome.osError);
}

FileWriteResult ReplaceFileContents(const std::string& path, std::string_view content, UINT flags,
                                    CFileException* error)
{
    FileReplaceOptions options;
    options.flags = flags;
    return ReplaceFileContents(path, content, options, error);
}
