// A program that exits while its link talks to a USB device (exit() with the link still
// running, as Qt calls it when the X server goes away) leaves no transfer submitted and no device
// open behind it, over either transport. Each case runs in a child process of its own, with its
// own testbed, whose last check runs after every static of the program has gone.
// Runs under umockdev-wrapper (see velkaro_umockdev_tests).

#include "core/link/DeviceLink.h"
#include "core/transport/MessageBoxHook.h"
#include "core/transport/testing/UsbInstrumentBed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr std::uint16_t kVendor = 0x1209;
constexpr std::uint16_t kProduct = 0x7A11;
constexpr char kName[] = "Velkaro exit";
// Exit codes of the child: what its last look at the device found.
constexpr int kClean = 0;
constexpr int kLeftSubmitted = 3;
constexpr int kLeftOpen = 4;
constexpr int kNeverTalked = 5;
// A generous real-time bound on the child's wait for the link to talk.
constexpr auto kLimit = 10s;

// Kept for the child's life: made before libusb starts, so it goes after libusb's last use.
struct Bed {
    UsbfsTestbed testbed;
    std::shared_ptr<VirtualInstrument> instrument = std::make_shared<VirtualInstrument>(SystemClock());
    MockUsbDevice* device = nullptr;
    std::atomic<int> answers{0};

    explicit Bed(bool winUsb)
    {
        setenv("VELKARO_USB_DEVICES", winUsb ? "" : "1209:7a11", 1);
        device = &testbed.Add(MockUsbDeviceSpec{kVendor, kProduct, kName, "EXIT-1", winUsb, 1},
                              InstrumentFunction(*instrument, [this](const auto& output) {
                                  answers += static_cast<int>(output.size());
                              }));
    }
};

Bed* g_bed = nullptr;

// Runs after the statics made later than it (the USB backend among them) have gone.
void CheckDeviceAtExit()
{
    const auto counters = g_bed->device->GetCounters();
    std::fprintf(stderr, "at exit: %d in flight, %d left at close, %d open\n", counters.inFlight, counters.leftAtClose,
                 counters.openHandles);
    std::fflush(stderr);
    if (counters.inFlight != 0 || counters.leftAtClose != 0)
        _exit(kLeftSubmitted);
    _exit(counters.openHandles != 0 ? kLeftOpen : kClean);
}

// Leaves the link's preset request (the state) as every reply.
class StateDispatcher : public CPacketDispatch {
public:
    void HandlePacket() override {}
    void Reset() override {}
    void SetConnected(bool) override {}
};

// The child: connects a link to the device, waits until it talks, and exits with the link
// still running (it is never destroyed).
[[noreturn]] void ExitWhileConnected(bool winUsb)
{
    g_bed = new Bed(winUsb);
    std::atexit(&CheckDeviceAtExit);
    SetMessageBoxHook([](const std::string&) {});
    auto* dispatcher = new StateDispatcher;
    auto* link = new DeviceLink(dispatcher, SystemClock());
    link->SetChooser([winUsb]() -> CComm* {
        return SelectUsbDevice(winUsb ? UsbTransportKind::WinUsb : UsbTransportKind::Bulk, kName).release();
    });
    link->ToggleConnection();
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    while (g_bed->answers.load() < 20 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    if (g_bed->answers.load() < 20)
        _exit(kNeverTalked);
    // A silent instrument keeps the link waiting for its answer: a read is in flight.
    g_bed->instrument->SetSilent(true);
    while (g_bed->device->GetCounters().inFlight == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    std::exit(0);
}

class UsbExitTest : public ::testing::TestWithParam<bool> {};

TEST_P(UsbExitTest, ExitWhileConnectedLeavesNothingSubmitted)
{
    ASSERT_TRUE(UsbfsTestbed::InMockEnvironment()) << "run under umockdev-wrapper";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's last words are its only ones: a sanitizer's report would come before them.
    EXPECT_EXIT(ExitWhileConnected(GetParam()), ::testing::ExitedWithCode(kClean),
                "^at exit: 0 in flight, 0 left at close, 0 open\n$");
}

INSTANTIATE_TEST_SUITE_P(Transports, UsbExitTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "WinUSB" : "BulkUSB"); });

} // namespace
