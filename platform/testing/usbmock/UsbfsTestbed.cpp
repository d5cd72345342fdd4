#include "platform/testing/usbmock/UsbfsTestbed.h"

#include "platform/testing/usbmock/UsbDescriptorSet.h"

#include <umockdev.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/usbdevice_fs.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>

using usbmock::Bytes;

namespace {

// What GET_CAPABILITIES reports: a current kernel's usbfs, whose URBs carry any length and
// whose finished URBs can still be reaped after a disconnect.
constexpr std::uint32_t kCapabilities = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                                        USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
// usbfs's speed code for a full-speed device, whose bulk packets are 64 bytes.
constexpr int kFullSpeed = 2;
constexpr int kBus = 1;
constexpr int kFirstAddress = 2;
constexpr std::size_t kSetupSize = 8;
constexpr std::uint8_t kInBit = 0x80;

struct Node;
class Device;

// One URB from SUBMITURB until it is reaped, with umockdev's copies of the URB and its buffer,
// which are written back to the program's memory when the reap hands the URB over.
struct Urb {
    UMockdevIoctlClient* client = nullptr;
    UMockdevIoctlData* urb = nullptr;
    UMockdevIoctlData* buffer = nullptr;
    std::uint8_t endpoint = 0;
    int type = 0;
    int length = 0;
    int filled = 0;
    bool done = false;
    std::uint64_t doneOrder = 0;

    usbdevfs_urb& Fields() { return *reinterpret_cast<usbdevfs_urb*>(urb->data); }
    std::uint8_t* Data() { return buffer != nullptr ? buffer->data : nullptr; }
    bool IsIn() const { return (endpoint & kInBit) != 0; }

    ~Urb()
    {
        if (buffer != nullptr)
            g_object_unref(buffer);
        if (urb != nullptr)
            g_object_unref(urb);
    }
};

// A /dev/bus/usb node: one address of a device. A replug makes a new node, and the old one
// stays gone for the handles still open on it.
struct Node {
    Device* device = nullptr;
    int address = 0;
    std::string devnode;  // as the program names it
    std::string path;     // the file in the testbed
    std::string sysPath;
    UMockdevIoctlBase* handler = nullptr;
    bool gone = false;
    std::vector<std::unique_ptr<Urb>> urbs; // in the order submitted
};

} // namespace

struct UsbfsTestbed::Impl {
    UMockdevTestbed* testbed = nullptr;
    std::string root;
    int wake = -1; // an eventfd that the interposed poll waits on beside the program's own fds
    std::mutex mutex;
    std::vector<std::unique_ptr<Device>> devices;
    // The nodes by testbed path, under a lock of their own: umockdev's socket I/O, which runs
    // while the model's mutex is held, goes through the interposed poll too.
    std::mutex nodesMutex;
    std::map<std::string, std::unique_ptr<Node>> nodes;
    std::uint64_t doneOrder = 0;
    int nextAddress = kFirstAddress; // addresses are not used again, as a hub does not at once

    void Wake()
    {
        const std::uint64_t one = 1;
        (void)!write(wake, &one, sizeof one);
    }
    Node& Plug(Device& device);
    // The events a poll on the node's file reports; the mutex is held.
    short Events(Node& node);
};

namespace {

std::atomic<UsbfsTestbed::Impl*> g_impl{nullptr};

std::string Hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0xF]);
    }
    return text;
}

std::string Format(const char* format, int a, int b)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

class Device final : public MockUsbDevice {
public:
    Device(UsbfsTestbed::Impl& impl, const MockUsbDeviceSpec& spec, MockUsbFunction function)
        : impl_(impl), spec_(spec), function_(std::move(function)), descriptors_(usbmock::MakeDescriptors(spec))
    {
    }

    void SetZeroLengthPackets(ZeroLengthPackets mode) override
    {
        std::lock_guard<std::mutex> lock(impl_.mutex);
        zlp_ = mode;
    }
    void StallIn() override { Halt(kInEndpoint); }
    void StallOut() override { Halt(kOutEndpoint); }
    void Reset() override
    {
        std::lock_guard<std::mutex> lock(impl_.mutex);
        haltedIn_ = haltedOut_ = false;
        packets_.clear();
    }
    Counters GetCounters() override
    {
        std::lock_guard<std::mutex> lock(impl_.mutex);
        return counters_;
    }
    int Address() override
    {
        std::lock_guard<std::mutex> lock(impl_.mutex);
        return node_ != nullptr ? node_->address : 0;
    }
    const MockUsbDeviceSpec& Spec() const override { return spec_; }

    // The umockdev description of the device at its current address.
    std::string Description(int address) const
    {
        const std::string name = "1-" + std::to_string(spec_.port);
        const std::string dev = Format("bus/usb/%03d/%03d", kBus, address);
        std::string d = "P: /devices/pci0000:00/0000:00:14.0/usb1/" + name + "\n";
        d += "N: " + dev + "\n";
        d += "E: DEVNAME=/dev/" + dev + "\n";
        d += "E: DEVTYPE=usb_device\nE: DRIVER=usb\nE: SUBSYSTEM=usb\n";
        d += Format("E: BUSNUM=%03d\nE: DEVNUM=%03d\n", kBus, address);
        // sysfs values end with a newline, which libusb's own reads insist on.
        d += Format("A: busnum=%d\\n\nA: devnum=%d\\n\n", kBus, address);
        d += "A: speed=12\\n\nA: bConfigurationValue=1\\n\nA: bNumConfigurations=1\\n\n";
        d += Format("A: idVendor=%04x\\n\nA: idProduct=%04x\\n\n", spec_.vendorId, spec_.productId);
        d += "A: product=" + spec_.product + "\\n\n";
        if (!spec_.serialNumber.empty())
            d += "A: serial=" + spec_.serialNumber + "\\n\n";
        d += "H: descriptors=" + Hex(descriptors_.device) + Hex(descriptors_.configuration) + "\n";
        return d;
    }

    // Everything below runs with the testbed's mutex held.

    Node* node_ = nullptr;

    void Handle(Node& node, UMockdevIoctlClient* client);
    void HandleClosed(Node& node);
    void Opened()
    {
        ++counters_.opens;
        ++counters_.openHandles;
    }
    // Moves the function's answers into the IN pipe and finishes what they complete.
    void Pump();
    void Unplugged(Node& node);
    bool HasDone(const Node& node) const
    {
        return std::any_of(node.urbs.begin(), node.urbs.end(), [](const auto& u) { return u->done; });
    }

private:
    void Halt(std::uint8_t endpoint)
    {
        std::lock_guard<std::mutex> lock(impl_.mutex);
        (endpoint == kInEndpoint ? haltedIn_ : haltedOut_) = true;
        Pump();
    }
    void Finish(Urb& urb, int status);
    void Submit(Node& node, UMockdevIoctlClient* client);
    void Reap(Node& node, UMockdevIoctlClient* client);
    void Discard(Node& node, UMockdevIoctlClient* client);
    void Control(Node& node, UMockdevIoctlClient* client);
    void ControlUrb(Urb& urb);
    // umockdev's copy of the `size` bytes the ioctl's argument points at; null when they cannot
    // be read. The caller releases it.
    UMockdevIoctlData* ResolveArg(UMockdevIoctlClient* client, std::size_t size)
    {
        return umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, size, nullptr);
    }

    UsbfsTestbed::Impl& impl_;
    MockUsbDeviceSpec spec_;
    MockUsbFunction function_;
    usbmock::DescriptorSet descriptors_;
    ZeroLengthPackets zlp_ = ZeroLengthPackets::AfterFullPackets;
    bool haltedIn_ = false;
    bool haltedOut_ = false;
    std::deque<Bytes> packets_; // what the IN pipe will send, packet by packet
    Counters counters_;
};

void Complete(UMockdevIoctlClient* client, long result, int error = 0)
{
    umockdev_ioctl_client_complete(client, result, result < 0 ? error : 0);
}

void Device::Finish(Urb& urb, int status)
{
    auto& fields = urb.Fields();
    fields.status = status;
    fields.actual_length = urb.filled;
    urb.done = true;
    urb.doneOrder = ++impl_.doneOrder;
    impl_.Wake();
}

void Device::Pump()
{
    if (node_ == nullptr || node_->gone)
        return;
    for (auto& answer : function_.takeAnswers()) {
        std::size_t at = 0;
        while (at < answer.size()) {
            const std::size_t n = std::min<std::size_t>(kPacketSize, answer.size() - at);
            packets_.emplace_back(answer.begin() + static_cast<std::ptrdiff_t>(at),
                                  answer.begin() + static_cast<std::ptrdiff_t>(at + n));
            at += n;
        }
        if (zlp_ == ZeroLengthPackets::AfterEveryAnswer || answer.size() % kPacketSize == 0)
            packets_.emplace_back();
    }
    for (auto& urb : node_->urbs) {
        if (urb->done || urb->type != USBDEVFS_URB_TYPE_BULK || !urb->IsIn())
            continue;
        if (haltedIn_) {
            Finish(*urb, -EPIPE);
            continue;
        }
        // A transfer ends with a short packet or a full buffer, as a host controller ends it.
        bool ended = false;
        while (!ended && !packets_.empty()) {
            const Bytes& packet = packets_.front();
            const int room = urb->length - urb->filled;
            if (static_cast<int>(packet.size()) > room) {
                // The device babbles past the buffer: the bytes that fit arrive, the rest is lost.
                if (room > 0)
                    std::memcpy(urb->Data() + urb->filled, packet.data(), static_cast<std::size_t>(room));
                urb->filled += room;
                packets_.pop_front();
                Finish(*urb, -EOVERFLOW);
                ended = true;
                break;
            }
            if (!packet.empty())
                std::memcpy(urb->Data() + urb->filled, packet.data(), packet.size());
            urb->filled += static_cast<int>(packet.size());
            const bool shortPacket = static_cast<int>(packet.size()) < kPacketSize;
            packets_.pop_front();
            if (shortPacket || urb->filled == urb->length) {
                Finish(*urb, 0);
                ended = true;
            }
        }
        if (!ended)
            break; // later reads wait behind this one
    }
}

void Device::Submit(Node& node, UMockdevIoctlClient* client)
{
    auto urb = std::make_unique<Urb>();
    urb->client = client;
    urb->urb = ResolveArg(client, sizeof(usbdevfs_urb));
    if (urb->urb == nullptr)
        return Complete(client, -1, EFAULT);
    const usbdevfs_urb fields = urb->Fields();
    urb->endpoint = fields.endpoint;
    urb->type = fields.type;
    urb->length = fields.buffer_length;
    if (urb->length < 0 || (urb->type != USBDEVFS_URB_TYPE_BULK && urb->type != USBDEVFS_URB_TYPE_CONTROL))
        return Complete(client, -1, EINVAL);
    if (urb->length > 0) {
        urb->buffer = umockdev_ioctl_data_resolve(urb->urb, offsetof(usbdevfs_urb, buffer),
                                                  static_cast<std::size_t>(urb->length), nullptr);
        if (urb->buffer == nullptr)
            return Complete(client, -1, EFAULT);
    }
    Urb& u = *urb;
    node.urbs.push_back(std::move(urb));
    if (u.type == USBDEVFS_URB_TYPE_CONTROL) {
        ControlUrb(u);
    } else {
        ++counters_.submitted;
        ++counters_.inFlight;
        if (!u.IsIn()) {
            if (haltedOut_) {
                Finish(u, -EPIPE);
            } else {
                if (u.length > 0)
                    function_.receive(u.Data(), static_cast<std::size_t>(u.length));
                u.filled = u.length;
                Finish(u, 0);
            }
        }
        Pump();
    }
    Complete(client, 0);
}

void Device::ControlUrb(Urb& urb)
{
    if (urb.length < static_cast<int>(kSetupSize))
        return Finish(urb, -EINVAL);
    Bytes answer;
    if (!usbmock::AnswerControl(descriptors_, urb.Data(), answer))
        return Finish(urb, -EPIPE);
    const std::size_t n = std::min(answer.size(), static_cast<std::size_t>(urb.length) - kSetupSize);
    std::memcpy(urb.Data() + kSetupSize, answer.data(), n);
    urb.filled = static_cast<int>(n);
    Finish(urb, 0);
}

void Device::Reap(Node& node, UMockdevIoctlClient* client)
{
    Urb* oldest = nullptr;
    for (auto& urb : node.urbs)
        if (urb->done && urb->client == client && (oldest == nullptr || urb->doneOrder < oldest->doneOrder))
            oldest = urb.get();
    if (oldest == nullptr)
        return Complete(client, -1, node.gone ? ENODEV : EAGAIN);
    UMockdevIoctlData* pointer = ResolveArg(client, sizeof(void*));
    if (pointer == nullptr)
        return Complete(client, -1, EFAULT);
    // The reaped pointer is set to the URB's own copy, so the URB and its buffer travel back.
    umockdev_ioctl_data_set_ptr(pointer, 0, oldest->urb);
    if (oldest->type == USBDEVFS_URB_TYPE_BULK) {
        ++counters_.reaped;
        --counters_.inFlight;
    }
    Complete(client, 0);
    g_object_unref(pointer);
    node.urbs.erase(std::find_if(node.urbs.begin(), node.urbs.end(), [&](const auto& u) { return u.get() == oldest; }));
}

void Device::Discard(Node& node, UMockdevIoctlClient* client)
{
    // The argument is the URB's address itself.
    gulong address = 0;
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    std::memcpy(&address, arg->data, std::min(sizeof address, static_cast<std::size_t>(arg->data_len)));
    for (auto& urb : node.urbs) {
        if (urb->client == client && !urb->done && urb->urb->client_addr == address) {
            ++counters_.discarded;
            Finish(*urb, -ENOENT);
            return Complete(client, 0);
        }
    }
    Complete(client, -1, EINVAL);
}

void Device::Control(Node& node, UMockdevIoctlClient* client)
{
    UMockdevIoctlData* arg = ResolveArg(client, sizeof(usbdevfs_ctrltransfer));
    if (arg == nullptr)
        return Complete(client, -1, EFAULT);
    const auto transfer = *reinterpret_cast<const usbdevfs_ctrltransfer*>(arg->data);
    std::uint8_t setup[kSetupSize] = {transfer.bRequestType, transfer.bRequest,
                                      static_cast<std::uint8_t>(transfer.wValue), static_cast<std::uint8_t>(transfer.wValue >> 8),
                                      static_cast<std::uint8_t>(transfer.wIndex), static_cast<std::uint8_t>(transfer.wIndex >> 8),
                                      static_cast<std::uint8_t>(transfer.wLength), static_cast<std::uint8_t>(transfer.wLength >> 8)};
    Bytes answer;
    if (node.gone || !usbmock::AnswerControl(descriptors_, setup, answer)) {
        g_object_unref(arg);
        return Complete(client, -1, node.gone ? ENODEV : EPIPE);
    }
    if (!answer.empty()) {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, offsetof(usbdevfs_ctrltransfer, data),
                                                              transfer.wLength, nullptr);
        if (data != nullptr) {
            std::memcpy(data->data, answer.data(), answer.size());
            g_object_unref(data);
        }
    }
    Complete(client, static_cast<long>(answer.size()));
    g_object_unref(arg);
}

void Device::Handle(Node& node, UMockdevIoctlClient* client)
{
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    if (node.gone && request != USBDEVFS_REAPURBNDELAY && request != USBDEVFS_DISCARDURB)
        return Complete(client, -1, ENODEV);
    switch (request) {
    case USBDEVFS_SUBMITURB:
        return Submit(node, client);
    case USBDEVFS_REAPURBNDELAY:
        return Reap(node, client);
    case USBDEVFS_DISCARDURB:
        return Discard(node, client);
    case USBDEVFS_CONTROL:
        return Control(node, client);
    case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData* arg = ResolveArg(client, sizeof(std::uint32_t));
        if (arg == nullptr)
            return Complete(client, -1, EFAULT);
        std::memcpy(arg->data, &kCapabilities, sizeof kCapabilities);
        Complete(client, 0);
        g_object_unref(arg);
        return;
    }
    case USBDEVFS_GET_SPEED:
        return Complete(client, kFullSpeed);
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE:
    case USBDEVFS_DISCONNECT_CLAIM:
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_SETCONFIGURATION:
        return Complete(client, 0);
    case USBDEVFS_CLEAR_HALT: {
        UMockdevIoctlData* arg = ResolveArg(client, sizeof(unsigned));
        if (arg == nullptr)
            return Complete(client, -1, EFAULT);
        unsigned endpoint = 0;
        std::memcpy(&endpoint, arg->data, sizeof endpoint);
        g_object_unref(arg);
        ++counters_.clearHalts;
        if (endpoint == kInEndpoint) {
            haltedIn_ = false;
            packets_.clear();
        }
        else if (endpoint == kOutEndpoint)
            haltedOut_ = false;
        else
            return Complete(client, -1, EINVAL);
        return Complete(client, 0);
    }
    case USBDEVFS_GETDRIVER:
    case USBDEVFS_IOCTL:
        return Complete(client, -1, ENODATA); // no kernel driver holds the interface
    default:
        if (std::getenv("VELKARO_USBMOCK_TRACE") != nullptr)
            std::fprintf(stderr, "usbmock: ioctl 0x%lx not emulated\n", request);
        return Complete(client, -1, ENOTTY);
    }
}

void Device::HandleClosed(Node& node)
{
    // The kernel kills what a closed handle left submitted; here it is counted as left over.
    // umockdev does not say which of its clients a descriptor was, so every URB of the node
    // goes: the programs under test never keep two handles of one device open at a time.
    for (auto& urb : node.urbs) {
        if (urb->type == USBDEVFS_URB_TYPE_BULK) {
            ++counters_.leftAtClose;
            --counters_.inFlight;
        }
    }
    node.urbs.clear();
    --counters_.openHandles;
}

void Device::Unplugged(Node& node)
{
    node.gone = true;
    for (auto& urb : node.urbs)
        if (!urb->done)
            Finish(*urb, -ESHUTDOWN);
    packets_.clear();
    haltedIn_ = haltedOut_ = false;
    impl_.Wake();
}

gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data)
{
    auto* node = static_cast<Node*>(data);
    UsbfsTestbed::Impl* impl = g_impl.load();
    std::lock_guard<std::mutex> lock(impl->mutex);
    node->device->Handle(*node, client);
    return TRUE;
}

void OnConnected(UMockdevIoctlBase*, UMockdevIoctlClient*, gpointer data)
{
    auto* node = static_cast<Node*>(data);
    std::lock_guard<std::mutex> lock(g_impl.load()->mutex);
    node->device->Opened();
}

} // namespace

Node& UsbfsTestbed::Impl::Plug(Device& device)
{
    auto node = std::make_unique<Node>();
    node->device = &device;
    node->address = nextAddress++;
    node->devnode = "/dev/" + Format("bus/usb/%03d/%03d", kBus, node->address);
    node->path = root + node->devnode;
    node->sysPath = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(device.Spec().port);
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed, device.Description(node->address).c_str(), &error)) {
        const std::string message = error != nullptr ? error->message : "unknown error";
        g_clear_error(&error);
        throw std::runtime_error("umockdev: cannot add the device: " + message);
    }
    node->handler = umockdev_ioctl_base_new();
    g_signal_connect(node->handler, "handle-ioctl", G_CALLBACK(OnIoctl), node.get());
    g_signal_connect(node->handler, "client-connected", G_CALLBACK(OnConnected), node.get());
    // The node comes with umockdev's own recorded-ioctl handler, which ours replaces.
    (void)umockdev_testbed_detach_ioctl(testbed, node->devnode.c_str(), nullptr);
    if (!umockdev_testbed_attach_ioctl(testbed, node->devnode.c_str(), node->handler, &error)) {
        const std::string message = error != nullptr ? error->message : "unknown error";
        g_clear_error(&error);
        throw std::runtime_error("umockdev: cannot attach to " + node->devnode + ": " + message);
    }
    Node& result = *node;
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::lock_guard<std::mutex> nodesLock(nodesMutex);
        device.node_ = &result;
        nodes[node->path] = std::move(node);
    }
    umockdev_testbed_uevent(testbed, result.sysPath.c_str(), "add");
    return result;
}

short UsbfsTestbed::Impl::Events(Node& node)
{
    if (node.gone)
        return static_cast<short>(POLLERR | POLLHUP | (node.device->HasDone(node) ? POLLOUT : 0));
    if (node.device->node_ == &node)
        node.device->Pump();
    return node.device->HasDone(node) ? POLLOUT : 0;
}

bool UsbfsTestbed::InMockEnvironment()
{
    // umockdev's own check looks for a testbed already made; this one asks whether its
    // preloaded library, which redirects /sys and /dev into a testbed, is in the process.
    return dlsym(RTLD_DEFAULT, "ioctl_tree_new_from_text") != nullptr;
}

UsbfsTestbed::UsbfsTestbed() : impl_(std::make_unique<Impl>())
{
    if (!InMockEnvironment())
        throw std::runtime_error("usbmock: run the program under umockdev-wrapper");
    impl_->testbed = umockdev_testbed_new();
    gchar* root = umockdev_testbed_get_root_dir(impl_->testbed);
    impl_->root = root;
    g_free(root);
    impl_->wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    UsbfsTestbed::Impl* expected = nullptr;
    if (!g_impl.compare_exchange_strong(expected, impl_.get()))
        throw std::runtime_error("usbmock: one testbed per process");
}

UsbfsTestbed::~UsbfsTestbed()
{
    g_impl.store(nullptr);
    for (auto& [path, node] : impl_->nodes)
        (void)umockdev_testbed_detach_ioctl(impl_->testbed, node->devnode.c_str(), nullptr);
    for (auto& [path, node] : impl_->nodes) {
        node->urbs.clear();
        g_object_unref(node->handler);
    }
    g_object_unref(impl_->testbed);
    close(impl_->wake);
}

MockUsbDevice& UsbfsTestbed::Add(const MockUsbDeviceSpec& spec, MockUsbFunction function)
{
    auto device = std::make_unique<Device>(*impl_, spec, std::move(function));
    Device& result = *device;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->devices.push_back(std::move(device));
    }
    impl_->Plug(result);
    return result;
}

void UsbfsTestbed::Unplug(MockUsbDevice& device)
{
    auto& d = static_cast<Device&>(device);
    std::string sysPath;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (d.node_ == nullptr)
            return;
        d.Unplugged(*d.node_);
        sysPath = d.node_->sysPath;
        d.node_ = nullptr;
    }
    umockdev_testbed_uevent(impl_->testbed, sysPath.c_str(), "remove");
    umockdev_testbed_remove_device(impl_->testbed, sysPath.c_str());
}

void UsbfsTestbed::Replug(MockUsbDevice& device)
{
    auto& d = static_cast<Device&>(device);
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (d.node_ != nullptr)
            return;
    }
    impl_->Plug(d);
}

namespace {

using PollFunction = int (*)(pollfd*, nfds_t, int);

using CloseFunction = int (*)(int);

PollFunction RealPoll()
{
    static const auto real = reinterpret_cast<PollFunction>(dlsym(RTLD_NEXT, "poll"));
    return real;
}

// The emulated node a descriptor has open, or null. The nodes' mutex is held.
Node* NodeOf(UsbfsTestbed::Impl& impl, int fd)
{
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode)))
        return nullptr;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return nullptr;
    std::string path(target, static_cast<std::size_t>(n));
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    const auto it = impl.nodes.find(path);
    return it != impl.nodes.end() ? it->second.get() : nullptr;
}

int Remaining(int timeout, const timespec& start)
{
    if (timeout < 0)
        return -1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    return static_cast<int>(std::max(0L, timeout - elapsed));
}

} // namespace

// poll() as the kernel gives it for usbfs: a node is writable when a finished URB waits to be
// reaped. Other descriptors are polled as usual, beside the testbed's wake-up event.
extern "C" int poll(pollfd* fds, nfds_t count, int timeout)
{
    UsbfsTestbed::Impl* impl = g_impl.load();
    if (impl == nullptr || fds == nullptr || count == 0)
        return RealPoll()(fds, count, timeout);
    std::vector<Node*> nodes(count, nullptr);
    bool any = false;
    {
        std::lock_guard<std::mutex> lock(impl->nodesMutex);
        for (nfds_t i = 0; i < count; ++i) {
            nodes[i] = NodeOf(*impl, fds[i].fd);
            any = any || nodes[i] != nullptr;
        }
    }
    if (!any)
        return RealPoll()(fds, count, timeout);

    std::vector<pollfd> others;
    std::vector<nfds_t> where;
    for (nfds_t i = 0; i < count; ++i) {
        if (nodes[i] == nullptr) {
            others.push_back(fds[i]);
            where.push_back(i);
        }
    }
    others.push_back(pollfd{impl->wake, POLLIN, 0});
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        std::uint64_t drained = 0;
        (void)!read(impl->wake, &drained, sizeof drained);
        int ready = 0;
        {
            std::lock_guard<std::mutex> lock(impl->mutex);
            for (nfds_t i = 0; i < count; ++i) {
                if (nodes[i] == nullptr)
                    continue;
                const short events = impl->Events(*nodes[i]);
                fds[i].revents = static_cast<short>(events & (fds[i].events | POLLERR | POLLHUP));
                ready += fds[i].revents != 0 ? 1 : 0;
            }
        }
        const int wait = ready > 0 ? 0 : Remaining(timeout, start);
        for (auto& p : others)
            p.revents = 0;
        const int n = RealPoll()(others.data(), others.size(), wait);
        if (n < 0)
            return n;
        for (std::size_t k = 0; k < where.size(); ++k) {
            fds[where[k]].revents = others[k].revents;
            ready += others[k].revents != 0 ? 1 : 0;
        }
        if (ready > 0 || wait == 0)
            return ready;
    }
}

// close() notes a handle of an emulated node going, which umockdev does not report.
extern "C" int close(int fd)
{
    static const auto real = reinterpret_cast<CloseFunction>(dlsym(RTLD_NEXT, "close"));
    UsbfsTestbed::Impl* impl = g_impl.load();
    Node* node = nullptr;
    if (impl != nullptr) {
        std::lock_guard<std::mutex> lock(impl->nodesMutex);
        node = NodeOf(*impl, fd);
    }
    const int result = real(fd);
    if (node != nullptr) {
        std::lock_guard<std::mutex> lock(impl->mutex);
        node->device->HandleClosed(*node);
    }
    return result;
}
