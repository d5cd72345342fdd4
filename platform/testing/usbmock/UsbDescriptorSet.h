#pragma once
// The descriptors of an emulated device: what its sysfs entry and its control pipe report.

#include "platform/testing/usbmock/UsbfsTestbed.h"

#include <cstdint>
#include <vector>

namespace usbmock {

using Bytes = std::vector<std::uint8_t>;

struct DescriptorSet {
    Bytes device;
    Bytes configuration;     // with its interface and endpoints
    Bytes bos;               // empty without the Microsoft OS 2.0 capability
    Bytes msOs20Set;         // what the vendor request of the capability returns
    std::uint8_t vendorCode = 0;
    std::vector<Bytes> strings; // by index; [0] the language list
};

DescriptorSet MakeDescriptors(const MockUsbDeviceSpec& spec);

// The answer to a standard or vendor request on the control pipe; false: the device stalls it.
bool AnswerControl(const DescriptorSet& set, const std::uint8_t setup[8], Bytes& answer);

} // namespace usbmock
