// Both USB transports under the device link, through LibUsbBackend and the real libusb, against
// two devices in a umockdev testbed whose pipes the virtual instrument answers: a bulk device
// listed in VELKARO_USB_DEVICES (no serial number: it is known by its port) and a WinUSB device
// found by the interface GUID in its Microsoft OS 2.0 descriptors (known by its serial number).
// Runs under umockdev-wrapper (see velkaro_umockdev_tests).

#include "core/link/DeviceLink.h"
#include "core/protocol/PacketData.h"
#include "core/protocol/PacketFrame.h"
#include "core/transport/BulkUSB.h"
#include "core/transport/MessageBoxHook.h"
#include "core/transport/WinUSB.h"
#include "core/transport/testing/UsbInstrumentBed.h"
#include "platform/usb/UsbBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

using Kind = UsbTransportKind;

constexpr std::size_t kExchanges = 200;
// Every sample a channel frame can carry: 2048-byte frames.
constexpr std::uint32_t kSamplesPerFrame = sizeof(PacketDataStructure<PACKET_DATA_CH>::ch_data);
constexpr std::size_t kChFrameSize = sizeof(PacketDataStructure<PACKET_DATA_CH>) + FRAME_OVERHEAD;
static_assert(kChFrameSize == 2048);
// A generous real-time bound on each awaited condition, so that a transport that stops
// answering fails the test instead of hanging it.
constexpr auto kLimit = 10s;

// Waits, up to the limit, until pred holds, looking again whenever the monitor is updated and
// at least every few milliseconds (the testbed's state is not behind the monitor).
class Monitor {
public:
    template <typename Pred>
    bool WaitFor(Pred pred, std::chrono::milliseconds limit = kLimit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!pred()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            cv_.wait_for(lock, 5ms);
        }
        return true;
    }
    template <typename Fn>
    void Update(Fn fn)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            fn();
        }
        cv_.notify_all();
    }
    template <typename Fn>
    auto Read(Fn fn)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return fn();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
};

// The two instruments on the bus, with every frame each sent, in order.
struct Bed {
    std::mutex mutex;
    std::vector<Bytes> sent[2];
    UsbInstrumentBed instruments{[this](Kind kind, const std::vector<Bytes>& answers) {
        std::lock_guard<std::mutex> lock(mutex);
        auto& to = sent[kind == Kind::Bulk ? 0 : 1];
        to.insert(to.end(), answers.begin(), answers.end());
    }};

    std::vector<Bytes> Sent(Kind kind)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sent[kind == Kind::Bulk ? 0 : 1];
    }
};

Bed& TheBed()
{
    static Bed bed;
    return bed;
}

std::uint8_t TypeOf(const Bytes& frame)
{
    return frame.size() > 3 ? frame[3] : 0xFF;
}

// Asks for a whole channel frame and the state in turn, and keeps every frame it is handed.
class ExchangeDispatcher : public CPacketDispatch {
public:
    void HandlePacket() override
    {
        const std::size_t size = std::min<std::size_t>(GetFrameSize(received_frame), DeviceLink::kReceiveArmLength);
        Bytes frame(received_frame, received_frame + size);
        const bool expected = TypeOf(frame) == expect_;
        askChannel_ = !askChannel_;
        if (askChannel_) {
            PacketDataStructure<PACKET_DATA_GET_CH> request{};
            request.data_id = PACKET_DATA_GET_CH;
            request.offset = static_cast<std::int32_t>(frames_ % 64);
            request.length = kSamplesPerFrame;
            request.ch = static_cast<std::uint8_t>(frames_ % 2);
            request.average_length = 1;
            SetFrameLength(reply_frame, sizeof request);
            std::memcpy(reply_frame + 3, &request, sizeof request);
            expect_ = PACKET_DATA_CH;
        } else {
            expect_ = PACKET_DATA_STATE;
        }
        ++frames_;
        monitor.Update([&] {
            received.push_back(std::move(frame));
            mismatches += expected ? 0 : 1;
        });
    }
    void Reset() override
    {
        askChannel_ = false;
        expect_ = PACKET_DATA_MODE;
        monitor.Update([&] { ++resets; });
    }
    void SetConnected(bool connected) override
    {
        monitor.Update([&] { this->connected = connected; });
    }

    std::size_t ChannelFrames()
    {
        return monitor.Read([&] { return ChannelFramesReceived(); });
    }
    bool WaitForChannelFrames(std::size_t count)
    {
        return monitor.WaitFor([&] { return ChannelFramesReceived() >= count; });
    }
    bool WaitForConnected(bool state)
    {
        return monitor.WaitFor([&] { return connected == state; });
    }

    Monitor monitor;
    std::vector<Bytes> received;
    int mismatches = 0; // frames of another type than the request asked for
    int resets = 0;
    bool connected = false;

private:
    // Under the monitor.
    std::size_t ChannelFramesReceived() const
    {
        return static_cast<std::size_t>(
            std::count_if(received.begin(), received.end(), [](const Bytes& f) { return TypeOf(f) == PACKET_DATA_CH; }));
    }

    bool askChannel_ = false;
    std::uint8_t expect_ = PACKET_DATA_MODE;
    long frames_ = 0;
};

std::string KindName(Kind kind)
{
    return kind == Kind::Bulk ? "BulkUSB" : "WinUSB";
}

// A link on one of the two transports, which the chooser opens on its device by name.
class UsbLinkTest : public ::testing::TestWithParam<std::tuple<Kind, ZeroLengthPackets>> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UsbfsTestbed::InMockEnvironment()) << "run under umockdev-wrapper";
        bed_ = &TheBed();
        SetMessageBoxHook([](const std::string& text) { ADD_FAILURE() << "message box: " << text; });
        device_ = &bed_->instruments.Device(Kind());
        instrument_ = &bed_->instruments.Instrument(Kind());
        device_->SetZeroLengthPackets(std::get<1>(GetParam()));
        instrument_->SetSilent(false);
        instrument_->Disconnect();
        device_->Reset();
        sentBefore_ = bed_->Sent(Kind()).size();
        link_ = std::make_unique<DeviceLink>(&dispatcher_, SystemClock());
        link_->SetChooser([this]() -> CComm* { return Choose(); });
    }
    void TearDown() override
    {
        if (link_) {
            if (link_->IsRunning())
                link_->Disconnect();
            link_->StopThread();
            link_.reset();
        }
        SetMessageBoxHook(nullptr);
    }

    ::Kind Kind() const { return std::get<0>(GetParam()); }

    CComm* Choose() { return SelectUsbDevice(Kind(), UsbInstrumentBed::Description(Kind())).release(); }

    void Connect()
    {
        link_->ToggleConnection();
        ASSERT_TRUE(link_->IsRunning()) << "the link did not open " << KindName(Kind());
    }

    // The channel frames handled since `from` are frames the instrument sent in this test,
    // whole and in the order sent; one may be missing (its answer lost to a stall or an
    // unplug), none may be another's bytes or come twice.
    void ExpectIntactFrames(std::size_t from)
    {
        const auto all = bed_->Sent(Kind());
        std::vector<Bytes> sent;
        for (std::size_t i = sentBefore_; i < all.size(); ++i)
            if (TypeOf(all[i]) == PACKET_DATA_CH)
                sent.push_back(all[i]);
        const auto received = dispatcher_.monitor.Read([&] { return dispatcher_.received; });
        std::vector<Bytes> handled;
        for (const auto& frame : received)
            if (TypeOf(frame) == PACKET_DATA_CH)
                handled.push_back(frame);
        ASSERT_GT(handled.size(), from);
        std::size_t at = 0;
        for (std::size_t i = from; i < handled.size(); ++i) {
            ASSERT_EQ(handled[i].size(), kChFrameSize) << "frame " << i;
            while (at < sent.size() && sent[at] != handled[i])
                ++at;
            ASSERT_LT(at, sent.size()) << "channel frame " << i << " is not one the instrument sent, or came twice";
            ++at;
        }
    }

    // No transfer stays submitted once the link has closed the transport, and no handle
    // left one behind when it closed.
    void ExpectNothingSubmitted()
    {
        Monitor wait;
        ASSERT_TRUE(wait.WaitFor([&] { return device_->GetCounters().openHandles == 0; }))
            << "a handle stayed open: " << device_->GetCounters().openHandles << " of " << device_->GetCounters().opens;
        const auto counters = device_->GetCounters();
        EXPECT_EQ(counters.inFlight, 0);
        EXPECT_EQ(counters.leftAtClose, 0);
    }

    Bed* bed_ = nullptr;
    std::size_t sentBefore_ = 0; // frames the instrument sent in earlier tests
    MockUsbDevice* device_ = nullptr;
    VirtualInstrument* instrument_ = nullptr;
    ExchangeDispatcher dispatcher_;
    std::unique_ptr<DeviceLink> link_;
};

TEST(UsbEnumeration, BothDevicesAreFoundWithTheirIdentities)
{
    ASSERT_TRUE(UsbfsTestbed::InMockEnvironment()) << "run under umockdev-wrapper";
    TheBed(); // the devices are plugged in before libusb first looks
    std::vector<UsbDeviceInfo> devices;
    ASSERT_TRUE(CurrentUsbBackend().List(devices));
    ASSERT_EQ(devices.size(), 2u);
    const UsbDeviceInfo* bulk = nullptr;
    const UsbDeviceInfo* winUsb = nullptr;
    for (const auto& d : devices)
        (d.productId == UsbInstrumentBed::kBulkProduct ? bulk : winUsb) = &d;
    ASSERT_NE(bulk, nullptr);
    ASSERT_NE(winUsb, nullptr);

    // Without a serial number the bulk device is known by its port.
    EXPECT_EQ(bulk->identity, "1209:7a01@1-2");
    EXPECT_TRUE(bulk->listed);
    EXPECT_FALSE(bulk->winUsbInterface);
    EXPECT_EQ(bulk->product, UsbInstrumentBed::Description(Kind::Bulk));
    EXPECT_EQ(winUsb->identity, "1209:7a02#VK-0042");
    EXPECT_EQ(winUsb->serialNumber, UsbInstrumentBed::kWinUsbSerial);
    EXPECT_FALSE(winUsb->listed);
    EXPECT_TRUE(winUsb->winUsbInterface);
    EXPECT_EQ(winUsb->interfaceNumber, 0);
    for (const auto* d : {bulk, winUsb}) {
        ASSERT_EQ(d->endpoints.size(), 2u) << d->identity;
        EXPECT_EQ(d->endpoints[0].address, MockUsbDevice::kOutEndpoint);
        EXPECT_EQ(d->endpoints[1].address, MockUsbDevice::kInEndpoint);
        EXPECT_TRUE(d->endpoints[0].IsBulk() && d->endpoints[1].IsBulk());
        EXPECT_EQ(d->endpoints[1].maxPacketSize, MockUsbDevice::kPacketSize);
    }

    // The bulk transport offers only the listed device; the WinUSB transport offers both.
    CBulkUSB bulkTransport;
    ASSERT_TRUE(bulkTransport.Enumerate());
    ASSERT_EQ(bulkTransport.GetCount(), 1);
    EXPECT_EQ(std::string(bulkTransport.GetDescription(0)), UsbInstrumentBed::Description(Kind::Bulk));
    CWinUSB winUsbTransport;
    ASSERT_TRUE(winUsbTransport.Enumerate());
    EXPECT_EQ(winUsbTransport.GetCount(), 2);

    // Unlisted, the bulk device is no longer offered; the GUID still finds the other.
    setenv("VELKARO_USB_DEVICES", "", 1);
    ASSERT_TRUE(CurrentUsbBackend().List(devices));
    setenv("VELKARO_USB_DEVICES", "1209:7a01", 1);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].productId, UsbInstrumentBed::kWinUsbProduct);
}

TEST_P(UsbLinkTest, ChannelFramesArriveWholeAndInTurn)
{
    Connect();
    ASSERT_TRUE(dispatcher_.WaitForChannelFrames(kExchanges))
        << dispatcher_.ChannelFrames() << " channel frames, " << dispatcher_.monitor.Read([&] { return dispatcher_.resets; })
        << " resets";
    link_->Disconnect();
    ExpectIntactFrames(0);
    // Only the session start resets the conversation: no time-out came between.
    EXPECT_EQ(dispatcher_.monitor.Read([&] { return dispatcher_.resets; }), 1);
    EXPECT_EQ(dispatcher_.monitor.Read([&] { return dispatcher_.mismatches; }), 0)
        << "an answer was handed on as the answer to the next request";
    ExpectNothingSubmitted();
}

TEST_P(UsbLinkTest, StalledPipesRecoverWithoutReplug)
{
    Connect();
    ASSERT_TRUE(dispatcher_.WaitForChannelFrames(5));
    for (const bool in : {true, false}) {
        SCOPED_TRACE(in ? "IN pipe stalled" : "OUT pipe stalled");
        const int clears = device_->GetCounters().clearHalts;
        const std::size_t before = dispatcher_.ChannelFrames();
        if (in)
            device_->StallIn();
        else
            device_->StallOut();
        ASSERT_TRUE(dispatcher_.WaitForChannelFrames(before + 20))
            << "no frame moved after the stall: " << dispatcher_.ChannelFrames() - before;
        EXPECT_GT(device_->GetCounters().clearHalts, clears);
        EXPECT_TRUE(link_->IsRunning());
    }
    link_->Disconnect();
    ExpectIntactFrames(0);
    ExpectNothingSubmitted();
}

TEST_P(UsbLinkTest, LinkEndedWhileConnectedLeavesNoTransfer)
{
    // The program ends its link as it exits, connected or not.
    Connect();
    ASSERT_TRUE(dispatcher_.WaitForChannelFrames(5));
    link_->StopThread();
    link_.reset();
    ExpectNothingSubmitted();
}

TEST_P(UsbLinkTest, SilenceDropsTheLinkAndLeavesNoTransfer)
{
    Connect();
    ASSERT_TRUE(dispatcher_.WaitForChannelFrames(5));
    instrument_->SetSilent(true);
    // Five silent periods of 400 ms.
    ASSERT_TRUE(dispatcher_.WaitForConnected(false)) << "the link did not drop";
    EXPECT_LE(device_->GetCounters().inFlight, 1) << "transfers piled up during the silence";
    link_->Disconnect();
    ExpectNothingSubmitted();
    instrument_->SetSilent(false);
}

TEST_P(UsbLinkTest, UnplugDropsTheLinkAndReplugReopensByIdentity)
{
    Connect();
    ASSERT_TRUE(dispatcher_.WaitForChannelFrames(5));
    const int address = device_->Address();
    bed_->instruments.Testbed().Unplug(*device_);
    ASSERT_TRUE(dispatcher_.WaitForConnected(false)) << "the link did not drop";
    link_->Disconnect();

    // The device leaves the list...
    Monitor wait;
    const auto listed = [&] { return SelectUsbDevice(Kind(), UsbInstrumentBed::Description(Kind())) != nullptr; };
    EXPECT_TRUE(wait.WaitFor([&] { return !listed(); })) << "the unplugged device is still listed";

    // ...and comes back at a new address with the same identity.
    bed_->instruments.Testbed().Replug(*device_);
    EXPECT_NE(device_->Address(), address);
    ASSERT_TRUE(wait.WaitFor(listed)) << "the replugged device is not listed";
    std::vector<UsbDeviceInfo> devices;
    ASSERT_TRUE(CurrentUsbBackend().List(devices));
    const std::string identity = UsbInstrumentBed::Identity(Kind());
    EXPECT_TRUE(std::any_of(devices.begin(), devices.end(), [&](const auto& d) { return d.identity == identity; }));

    const std::size_t before = dispatcher_.ChannelFrames();
    Connect();
    ASSERT_TRUE(dispatcher_.WaitForChannelFrames(before + 20));
    link_->Disconnect();
    ExpectIntactFrames(before);
    ExpectNothingSubmitted();
}

std::string ParamName(const ::testing::TestParamInfo<UsbLinkTest::ParamType>& info)
{
    return KindName(std::get<0>(info.param)) +
           (std::get<1>(info.param) == ZeroLengthPackets::AfterFullPackets ? "_ZlpAfterFullPackets" : "_ZlpAfterEveryAnswer");
}

INSTANTIATE_TEST_SUITE_P(Transports, UsbLinkTest,
                         ::testing::Combine(::testing::Values(Kind::Bulk, Kind::WinUsb),
                                            ::testing::Values(ZeroLengthPackets::AfterFullPackets,
                                                              ZeroLengthPackets::AfterEveryAnswer)),
                         ParamName);

} // namespace
