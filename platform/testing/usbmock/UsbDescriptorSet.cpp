#include "platform/testing/usbmock/UsbDescriptorSet.h"

#include <algorithm>
#include <string>

namespace usbmock {
namespace {

constexpr std::uint8_t kDeviceType = 0x01;
constexpr std::uint8_t kConfigurationType = 0x02;
constexpr std::uint8_t kStringType = 0x03;
constexpr std::uint8_t kBosType = 0x0F;
constexpr std::uint8_t kGetDescriptor = 0x06;
constexpr std::uint8_t kStandardDeviceIn = 0x80;
constexpr std::uint8_t kVendorDeviceIn = 0xC0;
constexpr std::uint16_t kMsOs20DescriptorIndex = 0x07;
// The capability's UUID as it travels, and the Windows version it claims (8.1).
constexpr std::uint8_t kMsOs20Uuid[16] = {0xDF, 0x60, 0xDD, 0xD8, 0x89, 0x45, 0xC7, 0x4C,
                                          0x9C, 0xD2, 0x65, 0x9D, 0x9E, 0x64, 0x8A, 0x9F};
constexpr std::uint32_t kWindowsVersion = 0x06030000;
constexpr char kInterfaceGuid[] = "{4050C782-2398-4468-9EF1-F756CD52436F}";

void Put16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(Bytes& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Set16(Bytes& out, std::size_t at, std::size_t value)
{
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// ASCII text as UTF-16LE, with as many terminating zeros as asked.
void PutUtf16(Bytes& out, const std::string& text, int zeros)
{
    for (char c : text)
        Put16(out, static_cast<unsigned char>(c));
    for (int i = 0; i < zeros; ++i)
        Put16(out, 0);
}

Bytes StringDescriptor(const std::string& text)
{
    Bytes d{0, kStringType};
    PutUtf16(d, text, 0);
    d[0] = static_cast<std::uint8_t>(d.size());
    return d;
}

Bytes MsOs20Set()
{
    Bytes set;
    // Set header: length, type 0, Windows version, total length (filled in below).
    Put16(set, 10);
    Put16(set, 0);
    Put32(set, kWindowsVersion);
    Put16(set, 0);
    // Compatible ID "WINUSB".
    Put16(set, 20);
    Put16(set, 3);
    const char compatible[16] = "WINUSB";
    set.insert(set.end(), compatible, compatible + 16);
    // Registry property DeviceInterfaceGUIDs (REG_MULTI_SZ) naming the interface GUID.
    const std::size_t start = set.size();
    Put16(set, 0);
    Put16(set, 4);
    Put16(set, 7);
    const std::string name = "DeviceInterfaceGUIDs";
    Put16(set, (name.size() + 1) * 2);
    PutUtf16(set, name, 1);
    const std::string value = kInterfaceGuid;
    Put16(set, (value.size() + 2) * 2);
    PutUtf16(set, value, 2);
    Set16(set, start, set.size() - start);
    Set16(set, 8, set.size());
    return set;
}

} // namespace

DescriptorSet MakeDescriptors(const MockUsbDeviceSpec& spec)
{
    DescriptorSet set;
    const bool hasSerial = !spec.serialNumber.empty();
    set.device = {18, kDeviceType};
    Put16(set.device, spec.msOs20 ? 0x0201 : 0x0200);
    set.device.insert(set.device.end(), {0x00, 0x00, 0x00, MockUsbDevice::kPacketSize});
    Put16(set.device, spec.vendorId);
    Put16(set.device, spec.productId);
    Put16(set.device, 0x0100);
    set.device.insert(set.device.end(), {1, 2, static_cast<std::uint8_t>(hasSerial ? 3 : 0), 1});

    // One configuration: one vendor-specific interface with a bulk OUT and a bulk IN pipe.
    set.configuration = {9, kConfigurationType, 0, 0, 1, 1, 0, 0x80, 50};
    set.configuration.insert(set.configuration.end(), {9, 0x04, 0, 0, 2, 0xFF, 0, 0, 0});
    for (std::uint8_t endpoint : {MockUsbDevice::kOutEndpoint, MockUsbDevice::kInEndpoint}) {
        set.configuration.insert(set.configuration.end(), {7, 0x05, endpoint, 0x02});
        Put16(set.configuration, MockUsbDevice::kPacketSize);
        set.configuration.push_back(0);
    }
    Set16(set.configuration, 2, set.configuration.size());

    if (spec.msOs20) {
        set.msOs20Set = MsOs20Set();
        set.vendorCode = 0x20;
        set.bos = {5, kBosType, 0, 0, 1};
        set.bos.insert(set.bos.end(), {28, 0x10, 0x05, 0x00});
        set.bos.insert(set.bos.end(), kMsOs20Uuid, kMsOs20Uuid + 16);
        Put32(set.bos, kWindowsVersion);
        Put16(set.bos, set.msOs20Set.size());
        set.bos.insert(set.bos.end(), {set.vendorCode, 0});
        Set16(set.bos, 2, set.bos.size());
    }

    set.strings = {Bytes{4, kStringType, 0x09, 0x04}, StringDescriptor("Velkaro test bench"),
                   StringDescriptor(spec.product)};
    if (hasSerial)
        set.strings.push_back(StringDescriptor(spec.serialNumber));
    return set;
}

bool AnswerControl(const DescriptorSet& set, const std::uint8_t setup[8], Bytes& answer)
{
    const std::uint8_t requestType = setup[0];
    const std::uint8_t request = setup[1];
    const unsigned value = static_cast<unsigned>(setup[2] | (setup[3] << 8));
    const unsigned index = static_cast<unsigned>(setup[4] | (setup[5] << 8));
    const std::size_t length = static_cast<std::size_t>(setup[6] | (setup[7] << 8));
    const Bytes* source = nullptr;
    if (requestType == kStandardDeviceIn && request == kGetDescriptor) {
        const unsigned type = value >> 8;
        const unsigned number = value & 0xFF;
        if (type == kDeviceType)
            source = &set.device;
        else if (type == kConfigurationType && number == 0)
            source = &set.configuration;
        else if (type == kStringType && number < set.strings.size())
            source = &set.strings[number];
        else if (type == kBosType && !set.bos.empty())
            source = &set.bos;
    } else if (requestType == kVendorDeviceIn && !set.msOs20Set.empty() && request == set.vendorCode &&
               index == kMsOs20DescriptorIndex) {
        source = &set.msOs20Set;
    }
    if (source == nullptr)
        return false;
    answer.assign(source->begin(), source->begin() + static_cast<std::ptrdiff_t>(std::min(length, source->size())));
    return true;
}

} // namespace usbmock
