// Top-level windows under a real window manager (openbox on the tests' own X server): what a
// window lays itself out for before it is first shown is what it gets on the screen, a window
// put back where it was left comes back there, a window of one size is offered no resizing,
// and a main window keeps the keyboard when the windows it owns come up after it.

#include "RealDisplay.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/testing/SizesItselfDialog.h"
#include "platform/ui/testing/UiTest.h"

#include <gtest/gtest.h>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

constexpr UINT kFixedId = 9701;
constexpr UINT kResizableId = 9702;
constexpr UINT kMainId = 9703;

const char* kFixedText = R"(DIALOG 9701
CAPTION "Сервис"
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
SIZE 150 90
)";

const char* kResizableText = R"(DIALOG 9702
CAPTION "БПФ"
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX
SIZE 200 120
)";

const char* kMainText = R"(DIALOG 9703
CAPTION "Главное"
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
SIZE 300 200
)";

QWidget* Top(CWnd* wnd) { return uitest::WidgetOf(wnd)->window(); }
std::uint32_t XId(CWnd* wnd) { return static_cast<std::uint32_t>(Top(wnd)->winId()); }

// Shown, mapped and framed by the window manager, its frame known to Qt.
bool Framed(CWnd* wnd)
{
    QWidget* w = Top(wnd);
    if (!w->isVisible() || w->windowHandle() == nullptr) return false;
    const QMargins frame = w->windowHandle()->frameMargins();
    return realx::Property(XId(wnd), "_NET_FRAME_EXTENTS").size() == 4 && realx::Property(XId(wnd), "WM_STATE").size() >= 1 &&
           !frame.isNull() && frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
}

using uitest::SizesItselfDialog;

class WindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        REALX_START_OR_SKIP();
        ASSERT_TRUE(RegisterDialogTemplateText(kFixedText));
        ASSERT_TRUE(RegisterDialogTemplateText(kResizableText));
        ASSERT_TRUE(RegisterDialogTemplateText(kMainText));
    }
    void TearDown() override { uitest::ProcessEvents(); }
};

}  // namespace

// The first window of its kind in the process: no window of the kind has been framed yet, so
// the client area comes from what the window manager says it will draw.
TEST_F(WindowManager, TheFirstWindowOfAKindLaysOutForTheClientAreaItGets)
{
    for (UINT id : {kFixedId, kResizableId}) {
        SCOPED_TRACE(id);
        SizesItselfDialog w(id);
        ASSERT_TRUE(w.Create(id, nullptr));
        w.ShowWindow(SW_SHOW);
        ASSERT_TRUE(realx::WaitFor([&] { return Framed(&w); }));
        EXPECT_EQ(w.clientAtInit.Size(), CSize(SizesItselfDialog::kWidth, SizesItselfDialog::kHeight));
        const realx::Area shown = realx::ClientArea(XId(&w));
        EXPECT_EQ(CSize(shown.width, shown.height), CSize(SizesItselfDialog::kWidth, SizesItselfDialog::kHeight)) << "the client area on the screen";
        CRect ok;
        w.ok.GetWindowRect(&ok);
        w.ScreenToClient(&ok);
        EXPECT_EQ(ok.bottom, shown.height - 10) << "OK stands 10 pixels above the bottom";
        w.DestroyWindow();
    }
}

// A window is put back at the outer corner and size it was left with (its rectangle as read
// back), hidden, before it is shown, as the programs restore their windows at a start; over
// restarts it stays where the user left it instead of creeping by its frame. Its owner comes
// up after it, so it is shown once the owner is.
TEST_F(WindowManager, AWindowPutBackWhereItWasLeftStaysThereOverRestarts)
{
    // Nearer the screen's top or left edge than the frame is wide, its frame's corner is still
    // on the screen.
    const CPoint places[] = {CPoint(330, 240), CPoint(600, 2), CPoint(600, 0), CPoint(0, 0), CPoint(1, 300)};
    for (UINT id : {kFixedId, kResizableId}) {
        for (const CPoint place : places) {
            SCOPED_TRACE(testing::Message() << id << " left at " << place.x << "," << place.y);
            CRect left(place.x, place.y, 0, 0);
            for (int start = 0; start < 3; ++start) {
                SCOPED_TRACE(start);
                CDialog main(kMainId);
                ASSERT_TRUE(main.Create(kMainId, nullptr));
                CDialog w(id);
                ASSERT_TRUE(w.Create(id, &main));
                if (start == 0) {
                    w.SetWindowPos(nullptr, left.left, left.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                } else {
                    w.SetWindowPos(nullptr, left.left, left.top, left.Width(), left.Height(), SWP_NOZORDER);
                }
                w.ShowWindow(SW_SHOWNORMAL);
                main.ShowWindow(SW_SHOW);
                ASSERT_TRUE(realx::WaitFor([&] { return Framed(&w) && Framed(&main); }));
                CRect now;
                // The window system may report the window's place in steps.
                const auto onScreen = [&] {
                    const realx::Area client = realx::ClientArea(XId(&w));
                    const QMargins frame = Top(&w)->windowHandle()->frameMargins();
                    return CPoint(client.x - frame.left(), client.y - frame.top());
                };
                realx::WaitFor([&] {
                    w.GetWindowRect(&now);
                    return now.TopLeft() == left.TopLeft() && onScreen() == left.TopLeft();
                }, std::chrono::seconds(5));
                EXPECT_EQ(now.TopLeft(), left.TopLeft());
                if (start > 0) {
                    EXPECT_EQ(now.Size(), left.Size());
                }
                EXPECT_EQ(onScreen(), left.TopLeft()) << "on the screen";
                left = now;
                w.DestroyWindow();
                main.DestroyWindow();
            }
        }
    }
}

// While a window manager is still framing a window, Qt may report negative frame margins (it
// works them out from a frame not yet grown round the window). They are no frame: the window's
// rectangles keep the frame last known, and the next window of the kind is not laid out for it.
// The window manager's answer is stood in for here by a _NET_FRAME_EXTENTS of such margins.
TEST_F(WindowManager, NegativeFrameMarginsAreNoFrame)
{
    CDialog w(kFixedId);
    ASSERT_TRUE(w.Create(kFixedId, nullptr));
    w.SetWindowPos(nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    w.ShowWindow(SW_SHOW);
    ASSERT_TRUE(realx::WaitFor([&] { return Framed(&w); }));
    const std::vector<std::uint32_t> drawn = realx::Property(XId(&w), "_NET_FRAME_EXTENTS");
    ASSERT_EQ(drawn.size(), 4u);
    CRect outer;
    CRect client;
    ASSERT_TRUE(realx::WaitFor([&] {
        w.GetWindowRect(&outer);
        return outer.TopLeft() == CPoint(200, 150);
    }));
    w.GetClientRect(&client);

    // Left, right, top, bottom, as cardinals: Qt reads them as the negative numbers they hold.
    const std::uint32_t negative[4] = {static_cast<std::uint32_t>(-300), static_cast<std::uint32_t>(-300),
                                       static_cast<std::uint32_t>(-200), static_cast<std::uint32_t>(-200)};
    const std::uint32_t extents = realx::AtomOf("_NET_FRAME_EXTENTS");
    xcb_change_property(realx::Connection(), XCB_PROP_MODE_REPLACE, XId(&w), extents, XCB_ATOM_CARDINAL, 32, 4, negative);
    xcb_flush(realx::Connection());
    ASSERT_TRUE(realx::WaitFor([&] { return Top(&w)->windowHandle()->frameMargins().left() < 0; }))
        << "Qt reports the negative margins";
    // The window is moved meanwhile, and looks at its frame again as it learns of the move.
    const int clientX = realx::ClientArea(XId(&w)).x;
    w.SetWindowPos(nullptr, 210, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(realx::WaitFor([&] { return realx::ClientArea(XId(&w)).x != clientX && Top(&w)->geometry().x() != clientX; }));
    CRect outerNow;
    CRect clientNow;
    w.GetWindowRect(&outerNow);
    w.GetClientRect(&clientNow);
    EXPECT_EQ(outerNow.Size(), outer.Size());
    EXPECT_EQ(clientNow.Size(), client.Size());

    SizesItselfDialog next(kFixedId);
    ASSERT_TRUE(next.Create(kFixedId, nullptr));
    EXPECT_EQ(next.clientAtInit.Size(), CSize(SizesItselfDialog::kWidth, SizesItselfDialog::kHeight)) << "laid out for the frame last known";

    xcb_change_property(realx::Connection(), XCB_PROP_MODE_REPLACE, XId(&w), extents, XCB_ATOM_CARDINAL, 32, 4, drawn.data());
    xcb_flush(realx::Connection());
    next.DestroyWindow();
    w.DestroyWindow();
}

// A window without a thick frame has one size: the window manager is offered neither resizing
// nor maximizing, and openbox then allows neither.
TEST_F(WindowManager, AWindowOfOneSizeIsOfferedNoResizingNorMaximizing)
{
    constexpr std::uint32_t kResize = 2, kMaximize = 16, kResizeHandle = 4, kMaximizeButton = 64;
    for (UINT id : {kMainId, kResizableId}) {
        SCOPED_TRACE(id);
        const bool fixed = id == kMainId;
        CDialog w(id);
        ASSERT_TRUE(w.Create(id, nullptr));
        w.ShowWindow(SW_SHOW);
        ASSERT_TRUE(realx::WaitFor([&] { return Framed(&w) && !realx::Property(XId(&w), "_NET_WM_ALLOWED_ACTIONS").empty(); }));
        const std::vector<std::uint32_t> motif = realx::Property(XId(&w), "_MOTIF_WM_HINTS");
        ASSERT_GE(motif.size(), 3u);
        EXPECT_EQ((motif[1] & (kResize | kMaximize)) == 0, fixed) << "functions " << motif[1];
        EXPECT_EQ((motif[2] & (kResizeHandle | kMaximizeButton)) == 0, fixed) << "decorations " << motif[2];
        const std::vector<std::uint32_t> allowed = realx::Property(XId(&w), "_NET_WM_ALLOWED_ACTIONS");
        for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ"}) {
            const bool offered = std::find(allowed.begin(), allowed.end(), realx::AtomOf(action)) != allowed.end();
            EXPECT_EQ(offered, !fixed) << action;
        }
        w.DestroyWindow();
    }
}

// A main window that restores the windows it owns while it sets itself up shows them after
// itself: they come up above it, and the keyboard stays with the main window, as it would
// had they been shown in the order a user opens them.
TEST_F(WindowManager, AMainWindowKeepsTheKeyboardWhenItsWindowsComeUpAfterIt)
{
    CDialog main(kMainId);
    ASSERT_TRUE(main.Create(kMainId, nullptr));
    CDialog tool(kFixedId);
    ASSERT_TRUE(tool.Create(kFixedId, &main));
    tool.SetWindowPos(nullptr, 600, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    tool.ShowWindow(SW_SHOW);  // while the main window is still hidden
    main.ShowWindow(SW_SHOW);
    ASSERT_TRUE(realx::WaitFor([&] { return Framed(&main) && Framed(&tool); }));
    // The window manager gives the keyboard to each window it maps; the main window takes it back.
    EXPECT_TRUE(realx::WaitFor([&] { return realx::ActiveWindow() == XId(&main) && Top(&main)->isActiveWindow(); },
                               std::chrono::seconds(3)))
        << "the keyboard is with " << std::hex << realx::ActiveWindow() << ", the main window is " << XId(&main);
    const std::vector<std::uint32_t> transientFor = realx::Property(XId(&tool), "WM_TRANSIENT_FOR");
    ASSERT_EQ(transientFor.size(), 1u);
    EXPECT_EQ(transientFor[0], XId(&main));
    tool.DestroyWindow();
    main.DestroyWindow();
}
