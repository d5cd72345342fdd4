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
#include "platform/testing/usbmock/UsbfsTestbed.h"
#include "platform/usb/UsbBackend.h"
#include "sim/FreeRunningCapture.h"
#include "sim/VirtualInstrument.h"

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

constexpr std::uint16_t kVendor = 0x1209;
constexpr std::uint16_t kBulkProduct = 0x7A01;
constexpr std::uint16_t kWinUsbProduct = 0x7A02;
constexpr char kBulkName[] = "Velkaro bulk pipes";
constexpr char kWinUsbName[] = "Velkaro WinUSB";
constexpr char kWinUsbSerial[] = "VK-0042";
constexpr int kBulkPort = 2;
constexpr int kWinUsbPort = 3;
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

// The instrument behind one device, with every frame it sent in order.
struct Instrument {
    std::shared_ptr<VirtualInstrument> device = std::make_shared<VirtualInstrument>(SystemClock());
    std::mutex mutex;
    std::vector<Bytes> sent;

    MockUsbFunction Function()
    {
        return MockUsbFunction{[this](const std::uint8_t* data, std::size_t size) { device->Receive(data, size); },
                               [this] {
                                   auto answers = device->TakeOutput();
                                   std::lock_guard<std::mutex> lock(mutex);
                                   sent.insert(sent.end(), answers.begin(), answers.end());
                                   return answers;
                               }};
    }
    std::vector<Bytes> Sent()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sent;
    }
};

// The testbed and its two devices, made once, before anything starts libusb, and kept for the
// program's life as libusb's own context is.
struct Bed {
    UsbfsTestbed testbed;
    Instrument bulkInstrument;
    Instrument winUsbInstrument;
    MockUsbDevice* bulk = nullptr;
    MockUsbDevice* winUsb = nullptr;

    Bed()
    {
        setenv("VELKARO_USB_DEVICES", "1209:7a01", 1);
        bulk = &testbed.Add(MockUsbDeviceSpec{kVendor, kBulkProduct, kBulkName, "", false, kBulkPort},
                            bulkInstrument.Function());
        winUsb = &testbed.Add(MockUsbDeviceSpec{kVendor, kWinUsbProduct, kWinUsbName, kWinUsbSerial, true, kWinUsbPort},
                              winUsbInstrument.Function());
        StartFreeRunningCapture(*bulkInstrument.device);
        StartFreeRunningCapture(*winUsbInstrument.device);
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
        return monitor.Read([&] {
            std::size_t n = 0;
            for (const auto& frame : received)
                n += TypeOf(frame) == PACKET_DATA_CH ? 1 : 0;
            return n;
        });
    }
    bool WaitForChannelFrames(std::size_t count)
    {
        return monitor.WaitFor([&] {
            std::size_t n = 0;
            for (const auto& frame : received)
                n += TypeOf(frame) == PACKET_DATA_CH ? 1 : 0;
            return n >= count;
        });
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
    bool askChannel_ = false;
    std::uint8_t expect_ = PACKET_DATA_MODE;
    long frames_ = 0;
};

enum class Kind { Bulk, WinUsb };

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
        device_ = Kind() == Kind::Bulk ? bed_->bulk : bed_->winUsb;
        instrument_ = Kind() == Kind::Bulk ? &bed_->bulkInstrument : &bed_->winUsbInstrument;
        device_->SetZeroLengthPackets(std::get<1>(GetParam()));
        instrument_->device->SetSilent(false);
        instrument_->device->Disconnect();
        device_->Reset();
        sentBefore_ = instrument_->Sent().size();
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

    CComm* Choose()
    {
        std::unique_ptr<CUsbDeviceList> transport;
        if (Kind() == Kind::Bulk)
            transport = std::make_unique<CBulkUSB>();
        else
            transport = std::make_unique<CWinUSB>();
        if (!transport->Enumerate())
            return nullptr;
        const std::string name = Kind() == Kind::Bulk ? kBulkName : kWinUsbName;
        for (int i = 0; i < transport->GetCount(); ++i)
            if (std::string(transport->GetDescription(i)) == name && transport->Select(i))
                return transport.release();
        return nullptr;
    }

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
        const auto all = instrument_->Sent();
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
    Instrument* instrument_ = nullptr;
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
        (d.productId == kBulkProduct ? bulk : winUsb) = &d;
    ASSERT_NE(bulk, nullptr);
    ASSERT_NE(winUsb, nullptr);

    // Without a serial number the bulk device is known by its port.
    EXPECT_EQ(bulk->identity, "1209:7a01@1-" + std::to_string(kBulkPort));
    EXPECT_TRUE(bulk->listed);
    EXPECT_FALSE(bulk->winUsbInterface);
    EXPECT_EQ(bulk->product, kBulkName);
    EXPECT_EQ(winUsb->identity, std::string("1209:7a02#") + kWinUsbSerial);
    EXPECT_EQ(winUsb->serialNumber, kWinUsbSerial);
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
    EXPECT_EQ(std::string(bulkTransport.GetDescription(0)), kBulkName);
    CWinUSB winUsbTransport;
    ASSERT_TRUE(winUsbTransport.Enumerate());
    EXPECT_EQ(winUsbTransport.GetCount(), 2);

    // Unlisted, the bulk device is no longer offered; the GUID still finds the other.
    setenv("VELKARO_USB_DEVICES", "", 1);
    ASSERT_TRUE(CurrentUsbBackend().List(devices));
    setenv("VELKARO_USB_DEVICES", "1209:7a01", 1);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].productId, kWinUsbProduct);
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
    instrument_->device->SetSilent(true);
    // Five silent periods of 400 ms.
    ASSERT_TRUE(dispatcher_.WaitForConnected(false)) << "the link did not drop";
    EXPECT_LE(device_->GetCounters().inFlight, 1) << "transfers piled up during the silence";
    link_->Disconnect();
    ExpectNothingSubmitted();
    instrument_->device->SetSilent(false);
}

TEST_P(UsbLinkTest, UnplugDropsTheLinkAndReplugReopensByIdentity)
{
    Connect();
    ASSERT_TRUE(dispatcher_.WaitForChannelFrames(5));
    const int address = device_->Address();
    bed_->testbed.Unplug(*device_);
    ASSERT_TRUE(dispatcher_.WaitForConnected(false)) << "the link did not drop";
    link_->Disconnect();

    // The device leaves the list...
    Monitor wait;
    const auto listed = [&] {
        std::unique_ptr<CUsbDeviceList> transport;
        if (Kind() == Kind::Bulk)
            transport = std::make_unique<CBulkUSB>();
        else
            transport = std::make_unique<CWinUSB>();
        transport->Enumerate();
        const std::string name = Kind() == Kind::Bulk ? kBulkName : kWinUsbName;
        for (int i = 0; i < transport->GetCount(); ++i)
            if (std::string(transport->GetDescription(i)) == name)
                return true;
        return false;
    };
    EXPECT_TRUE(wait.WaitFor([&] { return !listed(); })) << "the unplugged device is still listed";

    // ...and comes back at a new address with the same identity.
    bed_->testbed.Replug(*device_);
    EXPECT_NE(device_->Address(), address);
    ASSERT_TRUE(wait.WaitFor(listed)) << "the replugged device is not listed";
    std::vector<UsbDeviceInfo> devices;
    ASSERT_TRUE(CurrentUsbBackend().List(devices));
    const std::string identity = Kind() == Kind::Bulk ? "1209:7a01@1-" + std::to_string(kBulkPort)
                                                      : std::string("1209:7a02#") + kWinUsbSerial;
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
