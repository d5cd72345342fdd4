#pragma once
// USB devices for tests and benchmarks that reach them through the real libusb: a umockdev
// testbed holds their sysfs entries and /dev/bus/usb nodes, and their usbfs ioctls (URBs,
// claims, halts, control transfers) are answered here, in-process, by a model of the device
// whose bulk pipes carry the bytes of a MockUsbFunction.
//
// The program must run with umockdev's preload library (umockdev-wrapper, or LD_PRELOAD of
// libumockdev-preload.so.0); under AddressSanitizer that library comes before the sanitizer's
// runtime, so ASAN_OPTIONS must hold verify_asan_link_order=0. A program that links this
// library also exports a poll() that gives the emulated nodes the kernel's meaning (writable
// when a finished URB waits to be reaped, error and hang-up once the device is gone), as
// umockdev's nodes are plain files that poll() would always report ready.
//
// One testbed per process, made before anything initialises libusb and kept until exit.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the device does between its bulk pipes: the host's bytes go in, its answers come out.
struct MockUsbFunction {
    std::function<void(const std::uint8_t* data, std::size_t size)> receive;
    // The answers ready now, each ended as a transfer of its own on the IN pipe.
    std::function<std::vector<std::vector<std::uint8_t>>()> takeAnswers;
};

struct MockUsbDeviceSpec {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string product;
    std::string serialNumber;  // empty: the device has none
    bool msOs20 = false;       // a BOS whose Microsoft OS 2.0 set names the WinUSB interface GUID
    int port = 1;              // its port on bus 1
};

// When the device ends an answer with a zero-length packet.
enum class ZeroLengthPackets {
    AfterFullPackets, // the usual rule: only when the answer fills whole packets
    AfterEveryAnswer,
};

class MockUsbDevice {
public:
    struct Counters {
        int submitted = 0;     // bulk URBs
        int reaped = 0;
        int discarded = 0;
        int inFlight = 0;      // submitted and not yet reaped, on every open handle
        int leftAtClose = 0;   // still submitted when their handle was closed
        int clearHalts = 0;
        int opens = 0;         // handles opened
        int openHandles = 0;
    };

    static constexpr int kPacketSize = 64;
    static constexpr std::uint8_t kOutEndpoint = 0x01;
    static constexpr std::uint8_t kInEndpoint = 0x81;

    virtual ~MockUsbDevice() = default;
    virtual void SetZeroLengthPackets(ZeroLengthPackets mode) = 0;
    // Halts the pipe: its transfers fail with a stall until the host clears the halt. Clearing
    // the IN pipe's halt drops what it had not sent yet, as the firmware resets the endpoint.
    virtual void StallIn() = 0;
    virtual void StallOut() = 0;
    // Both pipes run again and hold nothing, as after a reset of the device (between tests).
    virtual void Reset() = 0;
    virtual Counters GetCounters() = 0;
    virtual int Address() = 0;
    virtual const MockUsbDeviceSpec& Spec() const = 0;
};

class UsbfsTestbed {
public:
    // False when the program runs without umockdev's preload library.
    static bool InMockEnvironment();

    UsbfsTestbed();
    ~UsbfsTestbed();
    UsbfsTestbed(const UsbfsTestbed&) = delete;
    UsbfsTestbed& operator=(const UsbfsTestbed&) = delete;

    // Plugs a device in at its port; the function must outlive the testbed.
    MockUsbDevice& Add(const MockUsbDeviceSpec& spec, MockUsbFunction function);
    // The cable is pulled: transfers in flight end with the device gone, every later call on
    // its handles fails, and it leaves the bus.
    void Unplug(MockUsbDevice& device);
    // Plugs it in again at the same port with the next free address.
    void Replug(MockUsbDevice& device);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
