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
#include "core/transport/testing/UsbInstrumentBed.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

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

UsbInstrumentBed& TheBed()
{
    static UsbInstrumentBed bed;
    return bed;
}

double g_bulkUsual = 0; // BulkUSB against a device of the usual rule, measured first

void UsbLink(benchmark::State& state, UsbTransportKind kind, ZeroLengthPackets zlp)
{
    if (!UsbfsTestbed::InMockEnvironment()) {
        state.SkipWithError("run under umockdev-wrapper");
        return;
    }
    MockUsbDevice& device = TheBed().Device(kind);
    device.Reset();
    device.SetZeroLengthPackets(zlp);
    AlternatingDispatcher dispatcher;
    DeviceLink link(&dispatcher, SystemClock());
    link.SetChooser([kind] { return SelectUsbDevice(kind, UsbInstrumentBed::Description(kind)).release(); });
    link.ToggleConnection();
    if (!link.IsRunning()) {
        state.SkipWithError("the link did not open");
        return;
    }
    const double rate = bench::LinkRate(state, dispatcher.handled);
    link.Disconnect();
    link.StopThread();
    state.counters["frames_per_s"] = rate;
    if (kind == UsbTransportKind::Bulk && zlp == ZeroLengthPackets::AfterFullPackets)
        g_bulkUsual = rate;
    if (g_bulkUsual > 0)
        state.counters["of_bulk_usual"] = rate / g_bulkUsual;
}

void BM_UsbLinkBulkUsualRule(benchmark::State& s) { UsbLink(s, UsbTransportKind::Bulk, ZeroLengthPackets::AfterFullPackets); }
void BM_UsbLinkBulkZlpEveryAnswer(benchmark::State& s) { UsbLink(s, UsbTransportKind::Bulk, ZeroLengthPackets::AfterEveryAnswer); }
void BM_UsbLinkWinUsbUsualRule(benchmark::State& s) { UsbLink(s, UsbTransportKind::WinUsb, ZeroLengthPackets::AfterFullPackets); }
void BM_UsbLinkWinUsbZlpEveryAnswer(benchmark::State& s) { UsbLink(s, UsbTransportKind::WinUsb, ZeroLengthPackets::AfterEveryAnswer); }
BENCHMARK(BM_UsbLinkBulkUsualRule)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsbLinkBulkZlpEveryAnswer)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsbLinkWinUsbUsualRule)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsbLinkWinUsbZlpEveryAnswer)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
