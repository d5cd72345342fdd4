#pragma once
// A dialog that sizes itself for the client area it wants before it is shown and lays its OK
// button out against the client area it then reads, once, as the packet structure dialog does:
// a frame guessed wrong before the first showing leaves the button off its place.

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

namespace uitest {

class SizesItselfDialog : public CDialog {
public:
    explicit SizesItselfDialog(UINT id) : CDialog(id) {}
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 90;
    CRect clientAtInit;
    CButton ok;

    // Where the OK button stands above the bottom of the client area the window has now.
    int OkInset()
    {
        CRect client;
        CRect button;
        GetClientRect(&client);
        ok.GetWindowRect(&button);
        ScreenToClient(&button);
        return client.bottom - button.bottom;
    }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        CRect outer;
        CRect client;
        GetWindowRect(&outer);
        GetClientRect(&client);
        SetWindowPos(nullptr, 0, 0, kWidth + outer.Width() - client.Width(), kHeight + outer.Height() - client.Height(),
                     SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(&clientAtInit);
        ok.Create("OK", WS_CHILD | WS_VISIBLE, CRect(10, clientAtInit.bottom - 32, 80, clientAtInit.bottom - 10), this, IDOK);
        return TRUE;
    }
};

}  // namespace uitest
