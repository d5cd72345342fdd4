// The link's pace over USB, through LibUsbBackend and the real libusb, against the virtual
// instrument behind an emulated device in a umockdev testbed: a whole channel frame (GET_CH,
// 2048 bytes) and the state (GET_STATE) in turn, for both transports and both of the device's
// ways with zero-length packets. Each figure is frames per second; "of_bulk_usual" is its share
// of what BulkUSB moves against a device of the usual rule in the same run.
//
// The devices live in a umockdev testbed, so the benchmark runs under umockdev's wrapper:
//   umockdev-wrapper build/bench/bench/usb_link_bench

#include "bench/support/LinkRate.h"
#include "core/link/DeviceLink.h"
#include "core/protocol/PacketData.h"
#include "core/protocol/PacketFrame.h"
#include "core/transport/BulkUSB.h"
#include "core/transport/WinUSB.h"
#include "platform/testing/usbmock/UsbfsTestbed.h"
#include "sim/FreeRunningCapture.h"
#include "sim/VirtualInstrument.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr char kBulkName[] = "Velkaro bulk pipes";
constexpr char kWinUsbName[] = "Velkaro WinUSB";
constexpr std::uint32_t kSamplesPerFrame = sizeof(PacketDataStructure<PACKET_DATA_CH>::ch_data);

// Asks for a whole channel frame and the state in turn.
class AlternatingDispatcher : public CPacketDispatch {
public:
    void HandlePacket() override
    {
        handled.fetch_add(1, std::memory_order_relaxed);
        askChannel_ = !askChannel_;
        if (!askChannel_)
            return; // the preset state query
        PacketDataStructure<PACKET_DATA_GET_CH> request{};
        request.data_id = PACKET_DATA_GET_CH;
        request.length = kSamplesPerFrame;
        request.average_length = 1;
        SetFrameLength(reply_frame, sizeof request);
        std::memcpy(reply_frame + 3, &request, sizeof request);
    }
    void Reset() override { askChannel_ = false; }
    void SetConnected(bool) override {}
    std::atomic<long> handled{0};

private:
    bool askChannel_ = false;
};

MockUsbFunction FunctionOf(VirtualInstrument& device)
{
    return MockUsbFunction{[&device](const std::uint8_t* data, std::size_t size) { device.Receive(data, size); },
                           [&device] { return device.TakeOutput(); }};
}

// The testbed with a listed bulk device and a WinUSB device, made before libusb starts.
struct Bed {
    UsbfsTestbed testbed;
    VirtualInstrument bulkInstrument{SystemClock()};
    VirtualInstrument winUsbInstrument{SystemClock()};
    MockUsbDevice* bulk = nullptr;
    MockUsbDevice* winUsb = nullptr;

    Bed()
    {
        setenv("VELKARO_USB_DEVICES", "1209:7a01", 1);
        bulk = &testbed.Add(MockUsbDeviceSpec{0x1209, 0x7A01, kBulkName, "", false, 2}, FunctionOf(bulkInstrument));
        winUsb = &testbed.Add(MockUsbDeviceSpec{0x1209, 0x7A02, kWinUsbName, "VK-0042", true, 3},
                              FunctionOf(winUsbInstrument));
        StartFreeRunningCapture(bulkInstrument);
        StartFreeRunningCapture(winUsbInstrument);
    }
};

Bed& TheBed()
{
    static Bed bed;
    return bed;
}

CComm* Choose(bool bulk)
{
    std::unique_ptr<CUsbDeviceList> transport;
    if (bulk)
        transport = std::make_unique<CBulkUSB>();
    else
        transport = std::make_unique<CWinUSB>();
    if (!transport->Enumerate())
        return nullptr;
    for (int i = 0; i < transport->GetCount(); ++i)
        if (std::string(transport->GetDescription(i)) == (bulk ? kBulkName : kWinUsbName) && transport->Select(i))
            return transport.release();
    return nullptr;
}

double g_bulkUsual = 0; // BulkUSB against a device of the usual rule, measured first

void UsbLink(benchmark::State& state, bool bulk, ZeroLengthPackets zlp)
{
    if (!UsbfsTestbed::InMockEnvironment()) {
        state.SkipWithError("run under umockdev-wrapper");
        return;
    }
    Bed& bed = TheBed();
    MockUsbDevice& device = bulk ? *bed.bulk : *bed.winUsb;
    device.Reset();
    device.SetZeroLengthPackets(zlp);
    AlternatingDispatcher dispatcher;
    DeviceLink link(&dispatcher, SystemClock());
    link.SetChooser([bulk] { return Choose(bulk); });
    link.ToggleConnection();
    if (!link.IsRunning()) {
        state.SkipWithError("the link did not open");
        return;
    }
    const double rate = bench::LinkRate(state, dispatcher.handled);
    link.Disconnect();
    link.StopThread();
    state.counters["frames_per_s"] = rate;
    if (bulk && zlp == ZeroLengthPackets::AfterFullPackets)
        g_bulkUsual = rate;
    if (g_bulkUsual > 0)
        state.counters["of_bulk_usual"] = rate / g_bulkUsual;
}

void BM_UsbLinkBulkUsualRule(benchmark::State& s) { UsbLink(s, true, ZeroLengthPackets::AfterFullPackets); }
void BM_UsbLinkBulkZlpEveryAnswer(benchmark::State& s) { UsbLink(s, true, ZeroLengthPackets::AfterEveryAnswer); }
void BM_UsbLinkWinUsbUsualRule(benchmark::State& s) { UsbLink(s, false, ZeroLengthPackets::AfterFullPackets); }
void BM_UsbLinkWinUsbZlpEveryAnswer(benchmark::State& s) { UsbLink(s, false, ZeroLengthPackets::AfterEveryAnswer); }
BENCHMARK(BM_UsbLinkBulkUsualRule)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsbLinkBulkZlpEveryAnswer)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsbLinkWinUsbUsualRule)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsbLinkWinUsbZlpEveryAnswer)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
