// A modal dialog under a real window manager (openbox on the tests' own X server) takes the
// keyboard when it opens, every time: the window manager and Qt both see it active, and Esc
// typed at once reaches it.

#include "RealDisplay.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/testing/UiTest.h"

#include <gtest/gtest.h>
#include <QWidget>
#include <QWindow>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

constexpr UINT kOwnerId = 9711;
constexpr UINT kModalId = 9712;

constexpr UINT kToolId = 9713;

const char* kOwnerText = R"(DIALOG 9711
CAPTION "Велкаро"
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
SIZE 300 200
CONTROL Button 1000 "Пуск" BS_PUSHBUTTON | WS_TABSTOP 10 10 80 14
)";

const char* kToolText = R"(DIALOG 9713
CAPTION "Настройки"
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
SIZE 200 100
CONTROL Button 1131 "Горячие клавишы" BS_PUSHBUTTON | WS_TABSTOP 10 10 80 14
)";

const char* kModalText = R"(DIALOG 9712
CAPTION "Горячие клавишы"
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
SIZE 150 90
CONTROL Button IDOK "OK" BS_DEFPUSHBUTTON | WS_TABSTOP 10 70 50 14
CONTROL Button IDCANCEL "Отмена" BS_PUSHBUTTON | WS_TABSTOP 70 70 50 14
)";

QWidget* Top(CWnd* wnd) { return uitest::WidgetOf(wnd)->window(); }
std::uint32_t XId(CWnd* wnd) { return static_cast<std::uint32_t>(Top(wnd)->winId()); }

bool Active(CWnd* wnd) { return realx::ActiveWindow() == XId(wnd) && Top(wnd)->isActiveWindow(); }

// A key typed on the X server's keyboard, as a user types it (xdotool through XTEST): it goes to
// the window the server gives the keyboard to. False when it could not be typed.
bool TypeOnServer(const char* key)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execlp("xdotool", "xdotool", "key", key, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0) return false;
    int status = 0;
    // Qt's events run meanwhile: the key may open a window whose loop the test waits in.
    const bool ended = realx::WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A tool window of the main window whose button opens a dialog modal to the main window, as
// "Горячие клавишы" in "Настройки" does.
class Tool : public CDialog {
public:
    Tool() : CDialog(kToolId) {}
    std::function<void()> open;

protected:
    afx_msg void OnOpen()
    {
        if (open) open();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Tool, CDialog)
    ON_BN_CLICKED(1131, &Tool::OnOpen)
END_MESSAGE_MAP()

}  // namespace

// Opened many times over with the keyboard from a button of a tool window, modal to the main
// window that owns both, as a user opens it: each time the window manager gives the dialog the
// keyboard, and Esc typed then closes it.
TEST(ModalFocus, AModalDialogTakesTheKeyboardEveryTimeItOpens)
{
    REALX_START_OR_SKIP();
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed (package xdotool)";
    ASSERT_TRUE(RegisterDialogTemplateText(kOwnerText));
    ASSERT_TRUE(RegisterDialogTemplateText(kModalText));
    ASSERT_TRUE(RegisterDialogTemplateText(kToolText));
    CDialog owner(kOwnerId);
    ASSERT_TRUE(owner.Create(kOwnerId, nullptr));
    owner.ShowWindow(SW_SHOW);
    ASSERT_TRUE(realx::WaitFor([&] { return Active(&owner); })) << "the main window never took the keyboard";
    Tool tool;
    ASSERT_TRUE(tool.Create(kToolId, &owner));
    tool.SetWindowPos(nullptr, 500, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    tool.ShowWindow(SW_SHOW);

    constexpr int kOpenings = 40;
    int focused = 0;
    int closed = 0;
    for (int opening = 0; opening < kOpenings; ++opening) {
        SCOPED_TRACE(opening);
        bool active = false;
        INT_PTR result = 0;
        tool.open = [&] {
            CDialog modal(kModalId, &owner);
            uitest::OnNextModal([&](uihooks::ModalContext& m) {
                active = realx::WaitFor([&] { return Active(m.window); }, std::chrono::seconds(3));
                EXPECT_TRUE(TypeOnServer("Escape"));
                realx::WaitFor([&] { return !m.window->ContinueModal(); }, std::chrono::seconds(3));
                if (m.window->ContinueModal()) m.End(IDABORT);
            });
            result = modal.DoModal();
        };
        tool.GetDlgItem(1131)->SetFocus();
        ASSERT_TRUE(realx::WaitFor([&] { return Active(&tool); })) << "the tool window has the keyboard";
        ASSERT_TRUE(TypeOnServer("Return"));
        ASSERT_TRUE(realx::WaitFor([&] { return result != 0; })) << "Enter on the button opened nothing";
        focused += active ? 1 : 0;
        closed += result == IDCANCEL ? 1 : 0;
    }
    EXPECT_EQ(focused, kOpenings) << "openings in which the dialog had the keyboard";
    EXPECT_EQ(closed, kOpenings) << "openings that Esc closed";
    tool.DestroyWindow();
    owner.DestroyWindow();
    uitest::ProcessEvents();
}
