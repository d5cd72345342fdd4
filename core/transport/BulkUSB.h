#pragma once
// The transport for an instrument served as two bulk pipes: the first bulk OUT endpoint
// ("PIPE00") and the first bulk IN endpoint ("PIPE01") of a device named in
// VELKARO_USB_DEVICES, used with asynchronous transfers through libusb.
//
// Open succeeds once the device itself opens; whether both pipes were found shows in IsOpen.
// A completed read is reported by one PollRead; later polls return 0 until the next BeginRead.
// WaitRead waits for the armed read in libusb's event handling, so a silent device costs the
// link's worker no wake-ups of its own.
//
// An armed read waits for an answer: a zero-length packet that ends it (a device may follow
// every answer with one) starts it again rather than reporting an empty answer. A stalled pipe
// has its halt cleared as soon as a transfer reports the stall, and both pipes are cleared when
// the transport opens, so a stall costs at most the link's time-out, never a replug.

#include "core/transport/UsbDeviceList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UsbDeviceHandle;

class CBulkUSB : public CUsbDeviceList {
public:
    CBulkUSB();
    ~CBulkUSB() override;

    bool Enumerate() override;
    bool Open() override;
    void Close() override;
    bool IsOpen() override;
    int Transact(const void* tx, int txLength, void* rx, int rxLength, int ms) override;
    int Read(void* buffer, int length, int ms) override;
    void BeginRead(void* buffer, int length) override;
    int PollRead() override;
    int WaitRead(DWORD ms) override;
    int Write(const void* buffer, int length, int ms) override;
    void BeginWrite(const void* buffer, int length) override;
    int Send(const void* buffer, int length) override;
    void Purge() override;

private:
    // Starts the armed read (again); false, and nothing armed, when it cannot be started.
    bool SubmitArmed();
    // Waits up to ms for the armed read to bring bytes, starting it again after a zero-length
    // packet or a stall; the bytes, 0 when none came.
    int AwaitArmed(DWORD ms);
    void ClearStall(int pipe);
    // Cancels the armed read; nothing stays armed.
    void Disarm();

    std::unique_ptr<UsbDeviceHandle> handle_;
    int inPipe_ = -1;  // -1: the pipe was not found
    int outPipe_ = -1;
    // A read is armed and has not been reported yet: only then can waiting bring bytes.
    bool readArmed_ = false;
    std::uint8_t* armed_ = nullptr;
    int armedLength_ = 0;
};
