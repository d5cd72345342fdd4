#pragma once
// The virtual instrument behind USB devices in a umockdev testbed, for the tests and benchmarks
// that run the USB transports through the real libusb (under umockdev-wrapper): a device's
// bulk pipes carry an instrument's bytes, and a transport is opened on a device by its name.

#include "core/transport/UsbDeviceList.h"
#include "platform/testing/usbmock/UsbfsTestbed.h"
#include "sim/VirtualInstrument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Answers as the instrument sends them (on the thread of the transfer that takes them).
using UsbAnswersSent = std::function<void(const std::vector<std::vector<std::uint8_t>>& answers)>;

// The device's OUT pipe feeds the instrument and its IN pipe carries the instrument's answers.
MockUsbFunction InstrumentFunction(VirtualInstrument& instrument, UsbAnswersSent sent = {});

enum class UsbTransportKind { Bulk, WinUsb };

// A transport of the kind, enumerated, with the device it describes so selected; null when it
// offers no such device.
std::unique_ptr<CUsbDeviceList> SelectUsbDevice(UsbTransportKind kind, const std::string& description);

// Two instruments on the bus, each in a free-running capture: one behind a bulk device listed
// in VELKARO_USB_DEVICES without a serial number (known by its port), one behind a WinUSB
// device found by the interface GUID of its Microsoft OS 2.0 descriptors (known by its serial
// number). Made before anything starts libusb and kept for the program's life, as libusb's own
// context is.
class UsbInstrumentBed {
public:
    static constexpr std::uint16_t kVendor = 0x1209;
    static constexpr std::uint16_t kBulkProduct = 0x7A01;
    static constexpr std::uint16_t kWinUsbProduct = 0x7A02;
    static constexpr char kWinUsbSerial[] = "VK-0042";

    using AnswersSent = std::function<void(UsbTransportKind, const std::vector<std::vector<std::uint8_t>>& answers)>;

    // `sent` hears each device's answers as they leave.
    explicit UsbInstrumentBed(AnswersSent sent = {});

    UsbfsTestbed& Testbed() { return testbed_; }
    VirtualInstrument& Instrument(UsbTransportKind kind)
    {
        return kind == UsbTransportKind::Bulk ? bulkInstrument_ : winUsbInstrument_;
    }
    MockUsbDevice& Device(UsbTransportKind kind) { return kind == UsbTransportKind::Bulk ? *bulk_ : *winUsb_; }
    // The product string the transports describe the device by.
    static std::string Description(UsbTransportKind kind);
    // The identity the backend gives the device: its port without a serial number.
    static std::string Identity(UsbTransportKind kind);
    static int Port(UsbTransportKind kind);

private:
    // The instruments outlive the testbed whose devices they answer.
    VirtualInstrument bulkInstrument_{SystemClock()};
    VirtualInstrument winUsbInstrument_{SystemClock()};
    UsbfsTestbed testbed_;
    MockUsbDevice* bulk_ = nullptr;
    MockUsbDevice* winUsb_ = nullptr;
};
