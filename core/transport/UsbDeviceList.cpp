#include "core/transport/UsbDeviceList.h"

#include "platform/usb/UsbBackend.h"

namespace {

// A drain read gives up after this: what the device had waiting comes at once.
constexpr unsigned kDrainTimeoutMs = 1;
// A device that never stops sending cannot hold the drain: it stops after this many reads.
constexpr int kMaxDrainReads = 16;
// Whole packets, so that no answer overflows the drain's reads.
constexpr int kDrainChunk = 4096;

} // namespace

void CUsbDeviceList::DrainInput(UsbDeviceHandle& handle, std::uint8_t pipe)
{
    std::vector<std::uint8_t> scrap(kDrainChunk);
    for (int i = 0; i < kMaxDrainReads; ++i)
        if (handle.BulkTransfer(pipe, scrap.data(), kDrainChunk, kDrainTimeoutMs) < 0)
            break;
}

CString CUsbDeviceList::GetDescription(int i)
{
    return IsListed(i) ? descriptions_[static_cast<std::size_t>(i)] : CString();
}

bool CUsbDeviceList::EnumerateDevices(bool listedOnly)
{
    ResetList();
    identities_.clear();
    descriptions_.clear();
    UsbBackend& usb = CurrentUsbBackend();
    std::vector<UsbDeviceInfo> devices;
    if (!usb.List(devices))
        return false;
    for (const auto& device : devices) {
        if ((listedOnly && !device.listed) || !usb.Open(device.identity))
            continue;
        identities_.push_back(device.identity);
        descriptions_.push_back(device.product);
    }
    SetCount(static_cast<int>(identities_.size()));
    return true;
}

std::unique_ptr<UsbDeviceHandle> CUsbDeviceList::OpenSelected(UsbDeviceInfo& info, bool& found)
{
    found = false;
    const int selected = GetSelected();
    if (!IsListed(selected))
        return nullptr;
    Close();
    UsbBackend& usb = CurrentUsbBackend();
    const std::string identity = identities_[static_cast<std::size_t>(selected)];
    auto handle = usb.Open(identity);
    if (!handle)
        return nullptr;
    std::vector<UsbDeviceInfo> devices;
    if (usb.List(devices)) {
        for (auto& device : devices) {
            if (device.identity == identity) {
                info = std::move(device);
                found = true;
                break;
            }
        }
    }
    return handle;
}
