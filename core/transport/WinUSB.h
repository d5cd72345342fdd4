#pragma once
// The transport for an instrument on a WinUSB-style interface: one interface whose endpoints
// are one bulk IN and one bulk OUT pipe, reached through libusb. Devices are those named in
// VELKARO_USB_DEVICES and those whose Microsoft OS 2.0 descriptor names the instrument's
// interface GUID; each is described by its product string.
//
// Reads are synchronous with a 10 ms time-out, which paces the link worker when the device is
// silent; each PollRead reads into the start of the armed buffer. A zero-length packet never
// counts as an answer, whether the device sends one after every answer or only after answers
// that fill whole packets; the input pipe's stalls are cleared as they are met.

#include "core/transport/UsbDeviceList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UsbDeviceHandle;

class CWinUSB : public CUsbDeviceList {
public:
    static constexpr unsigned kPipeTimeoutMs = 10;

    CWinUSB();
    ~CWinUSB() override;

    bool Enumerate() override;
    bool Open() override;
    void Close() override;
    bool IsOpen() override;
    int Read(void* buffer, int length, int ms) override;
    void BeginRead(void* buffer, int length) override;
    int PollRead() override;
    // The pipe's own time-out is the wait.
    int WaitRead(DWORD ms) override;
    int Write(const void* buffer, int length, int ms) override;
    int Send(const void* buffer, int length) override;
    void Purge() override;

private:
    // One read of the input pipe with its time-out; a stall is cleared on the spot.
    int ReadPipe(std::uint8_t* buffer, int length);

    std::unique_ptr<UsbDeviceHandle> handle_;
    std::uint8_t inPipe_ = 0;
    std::uint8_t outPipe_ = 0;
    std::uint8_t* armed_ = nullptr;
    int armedLength_ = 0;
};
