// The tty transport's wait for the instrument (WaitRead), over a pseudo-terminal. The link's
// worker spends nearly all its time in it: a wait that sleeps its whole time out instead cuts
// the conversation to one exchange per wait, and one that returns at once or spins keeps a
// core busy while the instrument is silent.

#include "core/transport/CommFTDI.h"
#include "platform/usb/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Long enough that a wait slept out is plain to see, short enough that such a fault fails the
// test in seconds.
constexpr int kPatientWaitMs = 3000;
// A wait on a silent port: long against a scheduler's tick, short for a test.
constexpr int kQuietWaitMs = 60;
// A thread blocked once in the kernel switches away a few times at most; one that sleeps in
// slices of a millisecond or so switches once per slice.
constexpr long kMaxSwitchesOfOneWait = 4;
// The instrument's first bytes: the start of the MODE answer.
const std::uint8_t kAnswer[] = {0xFF, 0x02, 0x00, 0x02, 0x03};

// What the kernel says a thread of this process is doing: 'R' running, 'S' asleep, ...
char ThreadState(pid_t tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text;
    std::getline(in, text);
    // The state follows the command name, which is in parentheses and may hold anything.
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

struct ThreadUsage {
    long switches = 0; // voluntary: the thread gave up the processor to wait
    double cpuSeconds = 0;
};

ThreadUsage UsageOfThisThread()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return ThreadUsage{u.ru_nvcsw, seconds(u.ru_utime) + seconds(u.ru_stime)};
}

// A pseudo-terminal standing for the instrument's serial bridge, and the transport opened on it
// with a read armed.
class FtdiWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty_.Create());
        ftdi_ = std::make_unique<CCommFTDI>(SerialPaths{}, false, std::vector<std::string>{pty_.SlavePath()});
        ftdi_->Enumerate();
        ASSERT_TRUE(ftdi_->Select(0));
        ASSERT_TRUE(ftdi_->Open());
        ftdi_->BeginRead(buffer_, sizeof buffer_);
    }

    PseudoTerminal pty_;
    std::unique_ptr<CCommFTDI> ftdi_;
    std::uint8_t buffer_[64] = {};
};

// Bytes end the wait as they come: the waiting thread sleeps in the kernel until then (it does
// not come back before), and is woken by them rather than by the end of its time.
TEST_F(FtdiWaitTest, BytesEndTheWaitAsTheyCome)
{
    std::atomic<pid_t> tid{0};
    std::atomic<bool> returned{false};
    int got = -1;
    Clock::duration waited{};
    std::thread reader([&] {
        tid.store(static_cast<pid_t>(gettid()));
        const auto start = Clock::now();
        got = ftdi_->WaitRead(kPatientWaitMs);
        waited = Clock::now() - start;
        returned.store(true);
    });
    // The bytes are sent only once the reader sleeps inside its wait: sent earlier, they would
    // be found by a first look, and a wait slept out would pass unseen.
    const auto limit = Clock::now() + std::chrono::seconds(20);
    while ((tid.load() == 0 || ThreadState(tid.load()) != 'S') && !returned.load() && Clock::now() < limit)
        std::this_thread::yield();
    const bool returnedEarly = returned.load();
    EXPECT_FALSE(returnedEarly) << "the wait ended before any byte came";
    EXPECT_EQ(pty_.Write(kAnswer, sizeof kAnswer), static_cast<int>(sizeof kAnswer));
    reader.join();

    EXPECT_GT(got, 0);
    EXPECT_EQ(buffer_[0], 0xFF);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), kPatientWaitMs)
        << "the wait was slept out although the bytes came long before its end";
}

// A silent instrument: the wait lasts its whole time, in one sleep of the thread that neither
// spins nor wakes again and again to look.
TEST_F(FtdiWaitTest, SilenceIsWaitedOutAsleep)
{
    const ThreadUsage before = UsageOfThisThread();
    const auto start = Clock::now();
    const int got = ftdi_->WaitRead(kQuietWaitMs);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    const ThreadUsage after = UsageOfThisThread();

    EXPECT_EQ(got, 0);
    EXPECT_GE(waited, kQuietWaitMs - 1) << "the wait ended before its time";
    EXPECT_LE(after.switches - before.switches, kMaxSwitchesOfOneWait) << "the wait woke to look again and again";
    EXPECT_LT(after.cpuSeconds - before.cpuSeconds, 0.5 * static_cast<double>(waited) * 1e-3)
        << "the wait kept the processor busy";

    // Once the bytes are there, the same wait takes them at once.
    ASSERT_EQ(pty_.Write(kAnswer, sizeof kAnswer), static_cast<int>(sizeof kAnswer));
    EXPECT_GT(ftdi_->WaitRead(kPatientWaitMs), 0);
    EXPECT_EQ(buffer_[0], 0xFF);
}

} // namespace
