#include "core/transport/testing/UsbInstrumentBed.h"

#include "core/transport/BulkUSB.h"
#include "core/transport/WinUSB.h"
#include "sim/FreeRunningCapture.h"

#include <cstdlib>

MockUsbFunction InstrumentFunction(VirtualInstrument& instrument, UsbAnswersSent sent)
{
    return MockUsbFunction{[&instrument](const std::uint8_t* data, std::size_t size) { instrument.Receive(data, size); },
                           [&instrument, sent = std::move(sent)] {
                               auto answers = instrument.TakeOutput();
                               if (sent && !answers.empty())
                                   sent(answers);
                               return answers;
                           }};
}

std::unique_ptr<CUsbDeviceList> SelectUsbDevice(UsbTransportKind kind, const std::string& description)
{
    std::unique_ptr<CUsbDeviceList> transport;
    if (kind == UsbTransportKind::Bulk)
        transport = std::make_unique<CBulkUSB>();
    else
        transport = std::make_unique<CWinUSB>();
    if (!transport->Enumerate())
        return nullptr;
    for (int i = 0; i < transport->GetCount(); ++i)
        if (std::string(transport->GetDescription(i)) == description && transport->Select(i))
            return transport;
    return nullptr;
}

UsbInstrumentBed::UsbInstrumentBed(AnswersSent sent)
{
    setenv("VELKARO_USB_DEVICES", "1209:7a01", 1);
    const auto observe = [&sent](UsbTransportKind kind) -> UsbAnswersSent {
        if (!sent)
            return {};
        return [sent, kind](const std::vector<std::vector<std::uint8_t>>& answers) { sent(kind, answers); };
    };
    bulk_ = &testbed_.Add(MockUsbDeviceSpec{kVendor, kBulkProduct, Description(UsbTransportKind::Bulk), "", false,
                                           Port(UsbTransportKind::Bulk)},
                         InstrumentFunction(bulkInstrument_, observe(UsbTransportKind::Bulk)));
    winUsb_ = &testbed_.Add(MockUsbDeviceSpec{kVendor, kWinUsbProduct, Description(UsbTransportKind::WinUsb),
                                             kWinUsbSerial, true, Port(UsbTransportKind::WinUsb)},
                           InstrumentFunction(winUsbInstrument_, observe(UsbTransportKind::WinUsb)));
    StartFreeRunningCapture(bulkInstrument_);
    StartFreeRunningCapture(winUsbInstrument_);
}

std::string UsbInstrumentBed::Description(UsbTransportKind kind)
{
    return kind == UsbTransportKind::Bulk ? "Velkaro bulk pipes" : "Velkaro WinUSB";
}

std::string UsbInstrumentBed::Identity(UsbTransportKind kind)
{
    return kind == UsbTransportKind::Bulk ? "1209:7a01@1-" + std::to_string(Port(kind))
                                          : std::string("1209:7a02#") + kWinUsbSerial;
}

int UsbInstrumentBed::Port(UsbTransportKind kind)
{
    return kind == UsbTransportKind::Bulk ? 2 : 3;
}
