#include "platform/kernel/FileReplaceTemporary.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace filereplace {

namespace {

// How many names the temporary file tries before the save gives up; each collision means
// another writer picked the same name in the same instant, or an earlier program left its file.
constexpr int kTemporaryNameAttempts = 100;

// The temporary name is ".vk" and this many letters or digits, whatever the target's name: a
// name the file system takes (up to 255 bytes) must not fail for the sake of a longer one.
// The leading dot keeps a half-written file out of the user's file manager.
constexpr std::size_t kTemporarySuffixLength = 8;

}  // namespace

Temporary::~Temporary()
{
    file_.Close();
    if (!name_.empty() && !renamed_) ::unlinkat(folder_, name_.c_str(), 0);
}

int Temporary::Create(mode_t mode, const std::function<std::string()>& names)
{
    int why = EEXIST;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && why == EEXIST; ++attempt) {
        const std::string name = names ? names() : MakeName();
        if (name.empty() || name.find('/') != std::string::npos) return EINVAL;
        const int fd = ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            file_.Reset(fd);
            name_ = name;
            return 0;
        }
        why = errno;
    }
    return why;
}

int Temporary::RenameTo(const std::string& name)
{
    if (::renameat(folder_, name_.c_str(), folder_, name.c_str()) != 0) return errno;
    renamed_ = true;
    return 0;
}

// Unique within the process by the counter, between processes by the id and the clock;
// the exclusive create settles what is left.
std::string Temporary::MakeName()
{
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t x = (static_cast<std::uint64_t>(::getpid()) << 40) ^ counter.fetch_add(1) ^
                      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // splitmix64's finaliser spreads every input bit over the letters.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".vk";
    for (std::size_t i = 0; i < kTemporarySuffixLength; ++i) {
        name += kLetters[x % 36];
        x /= 36;
    }
    return name;
}

}  // namespace filereplace
