#include "core/transport/BulkUSB.h"
#include "core/transport/WinUSB.h"
#include "platform/kernel/ManualClock.h"
#include "platform/usb/UsbBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

namespace {

// A scripted bus: devices with their endpoints, reads answered from a queue per device.
struct FakeDevice {
    UsbDeviceInfo info;
    bool openable = true;
    // Answers of the IN endpoint, in order; an empty one is a zero-length packet.
    std::deque<std::vector<std::uint8_t>> reads;
    std::vector<std::vector<std::uint8_t>> writes;
    // A halted endpoint answers every transfer with a stall until its halt is cleared.
    bool inHalted = false;
    bool outHalted = false;
    std::vector<std::uint8_t> clearedHalts;
    int inTransfers = 0; // synchronous transfers on the IN endpoint
    int submits = 0;
    int opens = 0;
    ManualClock* clock = nullptr; // a synchronous read that finds nothing takes its time-out
    std::vector<unsigned> reapWaits; // the wait of each look at the started read
};

// What the device puts on the wire for one read of up to length bytes.
int DeliverAnswer(FakeDevice& device, std::uint8_t* data, int length)
{
    if (device.inHalted)
        return kUsbStalled;
    if (device.reads.empty())
        return kUsbNothing;
    auto answer = device.reads.front();
    device.reads.pop_front();
    // More than the read holds is an overflow: the read fails and delivers nothing.
    if (static_cast<int>(answer.size()) > length)
        return kUsbFailed;
    std::copy(answer.begin(), answer.end(), data);
    return static_cast<int>(answer.size());
}

class FakeHandle final : public UsbDeviceHandle {
public:
    explicit FakeHandle(FakeDevice& device) : device_(device) {}

    int BulkTransfer(std::uint8_t endpoint, std::uint8_t* data, int length, unsigned timeoutMs) override
    {
        if ((endpoint & 0x80) == 0) {
            if (device_.outHalted)
                return kUsbStalled;
            device_.writes.emplace_back(data, data + length);
            return length;
        }
        ++device_.inTransfers;
        const int n = DeliverAnswer(device_, data, length);
        if (n == kUsbNothing && device_.clock != nullptr)
            device_.clock->Advance(timeoutMs);
        return n == kUsbFailed ? kUsbNothing : n;
    }

    bool SubmitRead(std::uint8_t, std::uint8_t* buffer, int length) override
    {
        ++device_.submits;
        armed_ = buffer;
        armedLength_ = length;
        return true;
    }

    int ReapRead(unsigned waitMs) override
    {
        device_.reapWaits.push_back(waitMs);
        if (armed_ == nullptr)
            return kUsbNothing;
        const int n = DeliverAnswer(device_, armed_, armedLength_);
        if (n != kUsbNothing)
            armed_ = nullptr;
        return n;
    }

    void CancelRead() override { armed_ = nullptr; }
    bool ClearHalt(std::uint8_t endpoint) override
    {
        device_.clearedHalts.push_back(endpoint);
        ((endpoint & 0x80) != 0 ? device_.inHalted : device_.outHalted) = false;
        return true;
    }

private:
    FakeDevice& device_;
    std::uint8_t* armed_ = nullptr;
    int armedLength_ = 0;
};

class FakeBackend final : public UsbBackend {
public:
    bool Available() override { return true; }
    bool List(std::vector<UsbDeviceInfo>& out) override
    {
        out.clear();
        for (auto& [id, device] : devices)
            out.push_back(device.info);
        return listable;
    }
    std::unique_ptr<UsbDeviceHandle> Open(const std::string& identity) override
    {
        auto it = devices.find(identity);
        if (it == devices.end() || !it->second.openable)
            return nullptr;
        ++it->second.opens;
        return std::make_unique<FakeHandle>(it->second);
    }

    FakeDevice& Add(const std::string& identity, const std::string& product, bool listed, bool winUsb,
                    std::vector<UsbEndpoint> endpoints)
    {
        FakeDevice& d = devices[identity];
        d.info.identity = identity;
        d.info.product = product;
        d.info.listed = listed;
        d.info.winUsbInterface = winUsb;
        d.info.endpoints = std::move(endpoints);
        return d;
    }

    std::map<std::string, FakeDevice> devices;
    bool listable = true;
};

const UsbEndpoint kBulkIn{0x81, 0x02, 64};
const UsbEndpoint kBulkOut{0x01, 0x02, 64};
const UsbEndpoint kInterruptIn{0x82, 0x03, 8};

class UsbTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUsbBackend(&backend_);
        SetCurrentClock(&clock_);
    }
    void TearDown() override
    {
        SetUsbBackend(nullptr);
        SetCurrentClock(nullptr);
    }
    FakeBackend backend_;
    ManualClock clock_;
};

TEST_F(UsbTransportTest, WinUsbListsOpenableDevicesByProductString)
{
    backend_.Add("a", "Velkaro A", true, false, {kBulkIn, kBulkOut});
    backend_.Add("b", "Velkaro B", false, true, {kBulkIn, kBulkOut});
    backend_.Add("c", "Busy", true, false, {kBulkIn, kBulkOut}).openable = false;
    CWinUSB usb;
    ASSERT_TRUE(usb.Enumerate());
    ASSERT_EQ(usb.GetCount(), 2);
    EXPECT_EQ(usb.GetDescription(0), "Velkaro A");
    EXPECT_EQ(usb.GetDescription(1), "Velkaro B");
    EXPECT_EQ(usb.GetDescription(2), "");
    EXPECT_FALSE(usb.Open()); // nothing selected
    backend_.listable = false;
    EXPECT_FALSE(usb.Enumerate());
    EXPECT_EQ(usb.GetCount(), 0);
}

TEST_F(UsbTransportTest, WinUsbRefusesAnInterfaceWithAnInterruptPipe)
{
    backend_.Add("a", "Velkaro", true, false, {kBulkIn, kBulkOut, kInterruptIn});
    CWinUSB usb;
    ASSERT_TRUE(usb.Enumerate());
    ASSERT_TRUE(usb.Select(0));
    EXPECT_FALSE(usb.Open());
    EXPECT_FALSE(usb.IsOpen());
}

// Whether the device sends a zero-length packet after every answer or only after an answer
// that fills whole packets, each answer costs one read of its own (plus one for a zero-length
// packet in front of it) and never a wait for a packet that does not come.
TEST_F(UsbTransportTest, WinUsbReadsAnswersAtFullPaceWithEitherZeroLengthPacketRule)
{
    FakeDevice& device = backend_.Add("a", "Velkaro", true, false, {kBulkIn, kBulkOut});
    CWinUSB usb;
    ASSERT_TRUE(usb.Enumerate() && usb.Select(0) && usb.Open());
    device.clock = &clock_;
    device.inTransfers = 0;
    std::uint8_t buffer[2060] = {};
    usb.BeginRead(buffer, 2049);
    const DWORD start = clock_.GetTickCount();

    // The usual rule: a short answer comes alone, a whole-packet one with a zero-length packet.
    device.reads = {std::vector<std::uint8_t>(5, 0x55), std::vector<std::uint8_t>(64, 0xAA), {},
                    std::vector<std::uint8_t>(7, 0x77)};
    EXPECT_EQ(usb.PollRead(), 5);
    EXPECT_EQ(device.inTransfers, 1);
    EXPECT_EQ(usb.PollRead(), 64);
    EXPECT_EQ(usb.PollRead(), 7);
    EXPECT_EQ(device.inTransfers, 4);
    EXPECT_EQ(buffer[0], 0x77);
    EXPECT_EQ(buffer[7], 0xAA); // each poll reads into the start of the buffer

    // A zero-length packet after every answer.
    device.inTransfers = 0;
    device.reads = {std::vector<std::uint8_t>(5, 0x11), {}, std::vector<std::uint8_t>(9, 0x22), {}};
    EXPECT_EQ(usb.PollRead(), 5);
    EXPECT_EQ(usb.PollRead(), 9);
    EXPECT_EQ(device.inTransfers, 3);
    EXPECT_EQ(buffer[0], 0x22);
    EXPECT_EQ(clock_.GetTickCount(), start); // no read waited out its time-out

    // The last zero-length packet with nothing behind it, then silence: nothing is reported.
    EXPECT_EQ(usb.PollRead(), 0);
    EXPECT_EQ(usb.PollRead(), 0);
    usb.Close();
    EXPECT_FALSE(usb.IsOpen());
}

// A stalled input pipe is cleared as the read meets the stall, so the next read moves; an
// overlong answer is dropped, not handed on.
TEST_F(UsbTransportTest, WinUsbClearsAStalledInputPipeAndDropsAnOverlongAnswer)
{
    FakeDevice& device = backend_.Add("a", "Velkaro", true, false, {kBulkIn, kBulkOut});
    CWinUSB usb;
    ASSERT_TRUE(usb.Enumerate() && usb.Select(0) && usb.Open());
    std::uint8_t buffer[2060] = {};
    usb.BeginRead(buffer, 2049);
    device.clearedHalts.clear();
    device.inHalted = true;
    device.reads = {{0xFF, 0x01}};
    EXPECT_EQ(usb.PollRead(), 0);
    EXPECT_EQ(device.clearedHalts, std::vector<std::uint8_t>{0x81});
    EXPECT_EQ(usb.PollRead(), 2);

    device.reads = {std::vector<std::uint8_t>(2050, 0x33), {0xFF, 0x02}};
    EXPECT_EQ(usb.PollRead(), 0);
    EXPECT_NE(buffer[1], 0x33);
    EXPECT_EQ(usb.PollRead(), 2);
    EXPECT_EQ(buffer[1], 0x02);
}

TEST_F(UsbTransportTest, WinUsbSendsOnTheOutPipe)
{
    FakeDevice& device = backend_.Add("a", "Velkaro", true, false, {kBulkOut, kBulkIn});
    CWinUSB usb;
    usb.Enumerate();
    usb.Select(0);
    ASSERT_TRUE(usb.Open());
    const std::uint8_t opener[] = {0xFF, 0x01, 0x00, 0x01, 0x77};
    EXPECT_EQ(usb.Send(opener, 5), 5);
    ASSERT_EQ(device.writes.size(), 1u);
    EXPECT_EQ(device.writes[0], std::vector<std::uint8_t>(opener, opener + 5));
}

TEST_F(UsbTransportTest, BulkOffersOnlyListedDevices)
{
    backend_.Add("a", "Listed", true, false, {kBulkIn, kBulkOut});
    backend_.Add("b", "GuidOnly", false, true, {kBulkIn, kBulkOut});
    CBulkUSB bulk;
    ASSERT_TRUE(bulk.Enumerate());
    ASSERT_EQ(bulk.GetCount(), 1);
    EXPECT_EQ(bulk.GetDescription(0), "Listed");
}

TEST_F(UsbTransportTest, BulkWithoutInputPipeOpensButIsNotOpen)
{
    backend_.Add("a", "Listed", true, false, {kBulkOut});
    CBulkUSB bulk;
    ASSERT_TRUE(bulk.Enumerate());
    ASSERT_TRUE(bulk.Select(0));
    EXPECT_TRUE(bulk.Open());
    EXPECT_FALSE(bulk.IsOpen());
    bulk.Close();
}

TEST_F(UsbTransportTest, BulkReportsACompletedReadOnce)
{
    FakeDevice& device = backend_.Add("a", "Listed", true, false, {kBulkIn, kBulkOut});
    CBulkUSB bulk;
    ASSERT_TRUE(bulk.Enumerate());
    ASSERT_TRUE(bulk.Select(0));
    ASSERT_TRUE(bulk.Open());
    ASSERT_TRUE(bulk.IsOpen());
    std::uint8_t buffer[2060] = {};
    bulk.BeginRead(buffer, 2049);
    EXPECT_EQ(bulk.PollRead(), 0); // nothing yet
    device.reads.push_back({0xFF, 0x02, 0x00, 0x02, 0x03, 0x00});
    device.reads.push_back({0x11});
    EXPECT_EQ(bulk.PollRead(), 6);
    EXPECT_EQ(bulk.PollRead(), 0); // reported once; the next read needs a new BeginRead
    bulk.BeginRead(buffer, 2049);
    EXPECT_EQ(bulk.PollRead(), 1);
    EXPECT_EQ(buffer[0], 0x11);
}

// The link waits for the instrument in WaitRead: the bulk transport waits in libusb's event
// handling for its started read, and with no read started (one already reported) it sleeps
// the wait out instead of returning at once to a caller that would spin.
TEST_F(UsbTransportTest, BulkWaitsForItsReadInLibusb)
{
    FakeDevice& device = backend_.Add("a", "Listed", true, false, {kBulkIn, kBulkOut});
    CBulkUSB bulk;
    ASSERT_TRUE(bulk.Enumerate() && bulk.Select(0) && bulk.Open());
    std::uint8_t buffer[2060] = {};
    bulk.BeginRead(buffer, 2049);
    device.reapWaits.clear();
    EXPECT_EQ(bulk.WaitRead(10), 0);
    EXPECT_EQ(device.reapWaits, std::vector<unsigned>{10});
    device.reads.push_back({0xFF, 0x01});
    EXPECT_EQ(bulk.WaitRead(10), 2);

    device.reapWaits.clear();
    const DWORD before = clock_.GetTickCount();
    EXPECT_EQ(bulk.WaitRead(10), 0);
    EXPECT_TRUE(device.reapWaits.empty());
    EXPECT_EQ(clock_.GetTickCount() - before, 10u);
}

// A zero-length packet ends a USB read without an answer: the armed read starts again and
// goes on waiting, in WaitRead, in PollRead and in Transact, so a device that follows every
// answer with one is never answered late.
TEST_F(UsbTransportTest, BulkZeroLengthPacketsNeverEndAnArmedRead)
{
    FakeDevice& device = backend_.Add("a", "Listed", true, false, {kBulkIn, kBulkOut});
    CBulkUSB bulk;
    ASSERT_TRUE(bulk.Enumerate() && bulk.Select(0) && bulk.Open());
    std::uint8_t buffer[2060] = {};
    bulk.BeginRead(buffer, 2049);
    device.reads = {{}, {0xFF, 0x01}};
    EXPECT_EQ(bulk.WaitRead(10), 2);

    bulk.BeginRead(buffer, 2049);
    device.reads = {{}};
    EXPECT_EQ(bulk.PollRead(), 0);
    device.reads = {{0xFF, 0x02, 0x00}};
    EXPECT_EQ(bulk.PollRead(), 3); // still armed after the packet
    EXPECT_EQ(buffer[1], 0x02);

    std::uint8_t answer[16] = {};
    const std::uint8_t request[] = {0xFF, 0x01, 0x00, 0x15, 0x00};
    device.reads = {{}, {0xFF, 0x03}};
    EXPECT_EQ(bulk.Transact(request, 5, answer, 16, 10), 2);
    EXPECT_EQ(answer[1], 0x03);
    // An exchange left unanswered leaves no read behind that could write into its buffer.
    device.reads.clear();
    answer[1] = 0;
    EXPECT_EQ(bulk.Transact(request, 5, answer, 16, 10), 0);
    device.reads = {{0xFF, 0x04}};
    EXPECT_EQ(bulk.PollRead(), 0);
    EXPECT_EQ(answer[1], 0x00);
}

// A stall costs no replug: the halt of the pipe that stalled is cleared as the transfer
// reports it, and both halts when the transport opens.
TEST_F(UsbTransportTest, BulkClearsStalledPipes)
{
    FakeDevice& device = backend_.Add("a", "Listed", true, false, {kBulkIn, kBulkOut});
    device.inHalted = true;
    device.outHalted = true;
    CBulkUSB bulk;
    ASSERT_TRUE(bulk.Enumerate() && bulk.Select(0) && bulk.Open());
    EXPECT_FALSE(device.inHalted);
    EXPECT_FALSE(device.outHalted);

    const std::uint8_t request[] = {0xFF, 0x01, 0x00, 0x15, 0x00};
    device.outHalted = true;
    EXPECT_EQ(bulk.Send(request, 5), 0);
    EXPECT_FALSE(device.outHalted);
    EXPECT_EQ(bulk.Send(request, 5), 5);

    std::uint8_t buffer[2060] = {};
    bulk.BeginRead(buffer, 2049);
    device.inHalted = true;
    device.reads = {{0xFF, 0x01}};
    device.clearedHalts.clear();
    EXPECT_EQ(bulk.WaitRead(10), 2); // the read starts again on the cleared pipe
    EXPECT_EQ(device.clearedHalts, std::vector<std::uint8_t>{0x81});
}

// An answer longer than the read is bad input: nothing of it is handed on, and the read is
// not started again on its own (the link's time-out starts the next one).
TEST_F(UsbTransportTest, BulkFailedReadDeliversNothing)
{
    FakeDevice& device = backend_.Add("a", "Listed", true, false, {kBulkIn, kBulkOut});
    CBulkUSB bulk;
    ASSERT_TRUE(bulk.Enumerate() && bulk.Select(0) && bulk.Open());
    std::uint8_t buffer[2060] = {};
    bulk.BeginRead(buffer, 2049);
    device.reads = {std::vector<std::uint8_t>(2050, 0x33), {0xFF, 0x01}};
    EXPECT_EQ(bulk.WaitRead(10), 0);
    EXPECT_EQ(bulk.PollRead(), 0);
    EXPECT_EQ(buffer[0], 0x00);
    bulk.BeginRead(buffer, 2049);
    EXPECT_EQ(bulk.PollRead(), 2);
}

// An answer nobody read (the last one of an earlier session, or one that came after the link
// gave up waiting) is read away when a transport opens and when it is purged: otherwise it
// would be taken for the answer to the next request, and every answer would come one late.
TEST_F(UsbTransportTest, StaleAnswersAreReadAwayOnOpenAndPurge)
{
    const std::vector<std::uint8_t> stale{0xFF, 0x01, 0x00, 0x15, 0x00};
    const std::vector<std::uint8_t> fresh{0xFF, 0x02, 0x00, 0x01, 0x00, 0x00};
    for (const bool bulkTransport : {true, false}) {
        SCOPED_TRACE(bulkTransport ? "BulkUSB" : "WinUSB");
        FakeDevice& device = backend_.Add("a", "Listed", true, false, {kBulkIn, kBulkOut});
        std::unique_ptr<CUsbDeviceList> usb;
        if (bulkTransport)
            usb = std::make_unique<CBulkUSB>();
        else
            usb = std::make_unique<CWinUSB>();
        device.reads = {stale, {}};
        ASSERT_TRUE(usb->Enumerate() && usb->Select(0) && usb->Open());
        std::uint8_t buffer[2060] = {};
        usb->BeginRead(buffer, 2049);
        device.reads.push_back(fresh);
        EXPECT_EQ(usb->WaitRead(10), 6);

        usb->BeginRead(buffer, 2049);
        device.reads = {stale};
        usb->Purge();
        usb->BeginRead(buffer, 2049);
        device.reads.push_back(fresh);
        EXPECT_EQ(usb->WaitRead(10), 6);
        EXPECT_EQ(buffer[1], 0x02);
        usb->Close();
        backend_.devices.clear();
    }
}

} // namespace
