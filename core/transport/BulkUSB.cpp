#include "core/transport/BulkUSB.h"

#include "platform/kernel/Clock.h"
#include "platform/usb/UsbBackend.h"

namespace {

constexpr int kSendTimeoutMs = 100;
// A wait starts its read again at most this often: a device sends one zero-length packet per
// answer, so more come only from one that keeps stalling or sending empty packets, and the wait
// must not spin on it (the read stays armed for the next wait).
constexpr int kMaxRestartsPerWait = 4;

unsigned PipeTimeout(int ms)
{
    // libusb takes 0 as "no time-out": the shortest wait stands in for it.
    return ms > 0 ? static_cast<unsigned>(ms) : 1u;
}

} // namespace

CBulkUSB::CBulkUSB() = default;

CBulkUSB::~CBulkUSB()
{
    Close();
}

bool CBulkUSB::Enumerate()
{
    return EnumerateDevices(true);
}

bool CBulkUSB::Open()
{
    UsbDeviceInfo info;
    bool found = false;
    auto handle = OpenSelected(info, found);
    if (!handle)
        return false;
    // Without a listing the device stays open with no pipes, which IsOpen reports.
    if (found) {
        for (const auto& endpoint : info.endpoints) {
            if (!endpoint.IsBulk())
                continue;
            if (endpoint.IsIn() && inPipe_ < 0)
                inPipe_ = endpoint.address;
            else if (!endpoint.IsIn() && outPipe_ < 0)
                outPipe_ = endpoint.address;
        }
    }
    handle_ = std::move(handle);
    // A pipe left halted by an earlier session would keep this one silent.
    if (inPipe_ >= 0)
        ClearStall(inPipe_);
    if (outPipe_ >= 0)
        ClearStall(outPipe_);
    if (IsOpen())
        DrainInput(*handle_, static_cast<std::uint8_t>(inPipe_));
    return true;
}

void CBulkUSB::Close()
{
    // Nothing stays submitted; what waits in the device is read away by the next Open.
    Disarm();
    handle_.reset();
    inPipe_ = -1;
    outPipe_ = -1;
}

bool CBulkUSB::IsOpen()
{
    return handle_ != nullptr && inPipe_ >= 0 && outPipe_ >= 0;
}

void CBulkUSB::Purge()
{
    Disarm();
    if (IsOpen())
        DrainInput(*handle_, static_cast<std::uint8_t>(inPipe_));
}

void CBulkUSB::Disarm()
{
    if (handle_)
        handle_->CancelRead();
    readArmed_ = false;
    armed_ = nullptr;
    armedLength_ = 0;
}

void CBulkUSB::ClearStall(int pipe)
{
    (void)handle_->ClearHalt(static_cast<std::uint8_t>(pipe));
}

bool CBulkUSB::SubmitArmed()
{
    readArmed_ = armed_ != nullptr && armedLength_ > 0 &&
                 handle_->SubmitRead(static_cast<std::uint8_t>(inPipe_), armed_, armedLength_);
    return readArmed_;
}

void CBulkUSB::BeginRead(void* buffer, int length)
{
    if (!IsOpen())
        return;
    handle_->CancelRead();
    armed_ = static_cast<std::uint8_t*>(buffer);
    armedLength_ = length;
    SubmitArmed();
}

int CBulkUSB::AwaitArmed(DWORD ms)
{
    const DWORD start = GetTickCount();
    for (int restarts = 1;; ++restarts) {
        const DWORD elapsed = GetTickCount() - start;
        const int n = handle_->ReapRead(elapsed < ms ? ms - elapsed : 0u);
        if (n == kUsbNothing)
            return 0;
        if (n > 0) {
            readArmed_ = false;
            return n;
        }
        readArmed_ = false;
        // A failed read is left to the link's time-out: its answer is gone, and starting it
        // again at once could only spin on a device that keeps failing.
        if (n != 0 && n != kUsbStalled)
            return 0;
        if (n == kUsbStalled && !handle_->ClearHalt(static_cast<std::uint8_t>(inPipe_)))
            return 0;
        // A zero-length packet, or a stall now cleared: the answer is still to come.
        if (!SubmitArmed() || elapsed >= ms || restarts >= kMaxRestartsPerWait)
            return 0;
    }
}

int CBulkUSB::PollRead()
{
    return WaitRead(0);
}

int CBulkUSB::WaitRead(DWORD ms)
{
    if (!IsOpen() || !readArmed_) {
        // Nothing can arrive before the next BeginRead: the wait is only slept out.
        if (ms > 0)
            Sleep(ms);
        return 0;
    }
    return AwaitArmed(ms);
}

int CBulkUSB::Read(void* buffer, int length, int ms)
{
    if (!IsOpen() || buffer == nullptr || length <= 0)
        return 0;
    handle_->CancelRead();
    readArmed_ = false;
    const int n = handle_->BulkTransfer(static_cast<std::uint8_t>(inPipe_), static_cast<std::uint8_t*>(buffer), length,
                                        PipeTimeout(ms));
    if (n == kUsbStalled)
        ClearStall(inPipe_);
    return n > 0 ? n : 0;
}

int CBulkUSB::Write(const void* buffer, int length, int ms)
{
    if (!IsOpen() || buffer == nullptr || length <= 0)
        return 0;
    // libusb does not write through a const pointer; the bytes are not changed.
    auto* bytes = const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(buffer));
    const int n = handle_->BulkTransfer(static_cast<std::uint8_t>(outPipe_), bytes, length, PipeTimeout(ms));
    // The frame is lost; the link's time-out sends it again through the cleared pipe.
    if (n == kUsbStalled)
        ClearStall(outPipe_);
    return n > 0 ? n : 0;
}

void CBulkUSB::BeginWrite(const void* buffer, int length)
{
    // Nothing in the programs starts a write without waiting for it; a short synchronous
    // write keeps the caller's buffer out of any transfer that outlives the call.
    (void)Write(buffer, length, kSendTimeoutMs);
}

int CBulkUSB::Send(const void* buffer, int length)
{
    return Write(buffer, length, kSendTimeoutMs);
}

int CBulkUSB::Transact(const void* tx, int txLength, void* rx, int rxLength, int ms)
{
    if (!IsOpen() || rx == nullptr || rxLength <= 0)
        return 0;
    // The exchange takes the IN pipe: an armed read is replaced, and none is left behind.
    handle_->CancelRead();
    armed_ = static_cast<std::uint8_t*>(rx);
    armedLength_ = rxLength;
    int n = 0;
    if (SubmitArmed() && Write(tx, txLength, ms) == txLength)
        n = AwaitArmed(ms > 0 ? static_cast<DWORD>(ms) : 0u);
    Disarm();
    return n;
}
