// Tab control, hot-key control and path shortening.

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WndImpl.h"
#include "platform/ui/testing/UiTest.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <set>
#include <string>

namespace {

class TabHost : public CDialog {
public:
    BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override
    {
        auto* h = reinterpret_cast<NMHDR*>(l);
        codes.push_back(h->code);
        if (h->code == TCN_SELCHANGING) {
            *result = veto ? 1 : 0;
            return TRUE;
        }
        return CDialog::OnNotify(w, l, result);
    }
    std::vector<UINT> codes;
    bool veto = false;
};

DialogTemplate TabTemplate()
{
    DialogTemplate t;
    t.id = 9600;
    t.caption = "Анализатор";
    t.rect = CRect(0, 0, 220, 140);
    t.items = {{"SysTabControl32", 1000, "", WS_VISIBLE | WS_TABSTOP, 0, CRect(5, 5, 215, 135)}};
    return t;
}

}  // namespace

TEST(TabControl, ClicksAskBeforeChangingAndCodeChangesAreSilent)
{
    uitest::EnsureApplication();
    TabHost host;
    ASSERT_TRUE(host.CreateIndirect(TabTemplate()));
    host.ShowWindow(SW_SHOW);
    auto* tabs = static_cast<CTabCtrl*>(host.GetDlgItem(1000));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->GetCurSel(), -1);
    EXPECT_EQ(tabs->GetRowCount(), 0);
    EXPECT_EQ(tabs->InsertItem(0, "Условие"), 0);
    EXPECT_EQ(tabs->InsertItem(1, "Данные"), 1);
    EXPECT_EQ(tabs->InsertItem(TCIF_TEXT | TCIF_PARAM, 9, "Результаты", -1, 77), 2);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_EQ(tabs->GetRowCount(), 1) << "Qt's tab bar keeps one row";
    EXPECT_EQ(tabs->SetCurSel(2), 0);
    EXPECT_EQ(tabs->SetCurSel(5), -1);
    EXPECT_TRUE(host.codes.empty());
    uitest::ProcessEvents();

    CRect second;
    ASSERT_TRUE(tabs->GetItemRect(1, &second));
    TCHITTESTINFO hit;
    hit.pt = second.CenterPoint();
    EXPECT_EQ(tabs->HitTest(&hit), 1);
    host.veto = true;
    uitest::ClickAt(tabs, second.CenterPoint());
    EXPECT_EQ(tabs->GetCurSel(), 2) << "a refused change keeps the tab";
    EXPECT_EQ(host.codes, (std::vector<UINT>{TCN_SELCHANGING}));
    host.veto = false;
    uitest::ClickAt(tabs, second.CenterPoint());
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_EQ(host.codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGING, TCN_SELCHANGE}));

    char text[8];
    TCITEM item;
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(tabs->GetItem(2, &item));
    EXPECT_EQ(item.lParam, 77);
    EXPECT_STREQ(text, "Рез") << "cut to the buffer on a character boundary";

    CRect client;
    tabs->GetClientRect(&client);
    CRect display = client;
    tabs->AdjustRect(FALSE, &display);
    EXPECT_GT(display.top, second.bottom - 1);
    tabs->AdjustRect(TRUE, &display);
    EXPECT_EQ(display, client);
    ASSERT_TRUE(uitest::RenderToPng(&host, uitest::OutputPath("platform_ui/tabs.png")));
}

// The strip is a tab stop: the arrows on it ask before changing, as a click does; a refusal
// keeps the tab and the ends do not wrap. Ctrl+Tab and Ctrl+Shift+Tab turn the tabs round from
// anywhere in the window, asking too.
TEST(TabControl, TheKeyboardChangesTabsAskingAsAClickDoes)
{
    uitest::EnsureApplication();
    TabHost host;
    DialogTemplate t = TabTemplate();
    t.items.insert(t.items.begin(), {"Button", 1001, "Пуск", WS_VISIBLE | WS_TABSTOP, 0, CRect(5, 5, 50, 17)});
    t.items.back().rect = CRect(5, 20, 215, 135);
    ASSERT_TRUE(host.CreateIndirect(t));
    host.ShowWindow(SW_SHOW);
    auto* tabs = static_cast<CTabCtrl*>(host.GetDlgItem(1000));
    for (const char* title : {"Условие", "Данные", "Результаты"}) tabs->InsertItem(tabs->GetItemCount(), title);
    CWnd* start = host.GetDlgItem(1001);
    start->SetFocus();
    uitest::ProcessEvents();
    uitest::KeyToActiveWindow(VK_TAB);
    ASSERT_EQ(CWnd::GetFocus(), tabs) << "Tab reaches the strip";

    uitest::KeyToActiveWindow(VK_RIGHT);
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_EQ(host.codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    host.veto = true;
    uitest::KeyToActiveWindow(VK_RIGHT);
    EXPECT_EQ(tabs->GetCurSel(), 1) << "a refused change keeps the tab";
    host.veto = false;
    host.codes.clear();
    uitest::KeyToActiveWindow(VK_LEFT);
    uitest::KeyToActiveWindow(VK_LEFT);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_EQ(host.codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE})) << "the first tab goes no further left";
    EXPECT_EQ(CWnd::GetFocus(), tabs);

    start->SetFocus();
    uitest::ProcessEvents();
    host.codes.clear();
    uitest::KeyToActiveWindow(VK_TAB, uitest::Control | uitest::Shift);
    EXPECT_EQ(tabs->GetCurSel(), 2) << "Ctrl+Shift+Tab from the first tab goes round to the last";
    uitest::KeyToActiveWindow(VK_TAB, uitest::Control);
    EXPECT_EQ(tabs->GetCurSel(), 0) << "Ctrl+Tab from the last goes round to the first";
    EXPECT_EQ(host.codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(CWnd::GetFocus(), start) << "the focus stays where it was";
    host.DestroyWindow();
}

namespace {

// A shown dialog holding one hotkey field, id 1001; null when the dialog could not be made.
CHotKeyCtrl* ShowHotKeyField(CDialog& host)
{
    uitest::EnsureApplication();
    DialogTemplate t = TabTemplate();
    t.items = {{"msctls_hotkey32", 1001, "", WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, CRect(5, 5, 100, 17)}};
    if (!host.CreateIndirect(t)) return nullptr;
    host.ShowWindow(SW_SHOW);
    return static_cast<CHotKeyCtrl*>(host.GetDlgItem(1001));
}

}  // namespace

TEST(HotKeyControl, KeepsTheKeyWithItsModifiers)
{
    CDialog host;
    CHotKeyCtrl* key = ShowHotKeyField(host);
    ASSERT_NE(key, nullptr);
    key->SetHotKey(VK_UP, HOTKEYF_CONTROL | HOTKEYF_EXT);
    WORD vk = 0;
    WORD mods = 0;
    key->GetHotKey(vk, mods);
    EXPECT_EQ(vk, VK_UP);
    EXPECT_EQ(mods, HOTKEYF_CONTROL | HOTKEYF_EXT);
    CString shown;
    key->GetWindowText(shown);
    EXPECT_EQ(shown, "Ctrl + Up");

    key->SetFocus();
    uitest::Key(key, VK_LEFT, uitest::Shift | uitest::Keypad);
    key->GetHotKey(vk, mods);
    EXPECT_EQ(vk, VK_LEFT);
    EXPECT_EQ(mods, HOTKEYF_SHIFT) << "the keypad's arrow is not extended";
}

namespace {

class HotKeyHost : public CDialog {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == EN_CHANGE) ++changes;
        return CDialog::OnCommand(wParam, lParam);
    }
    int changes = 0;
};

}  // namespace

TEST(HotKeyControl, BackspaceEmptiesTheField)
{
    HotKeyHost host;
    CHotKeyCtrl* key = ShowHotKeyField(host);
    ASSERT_NE(key, nullptr);
    for (const int modifiers : {0, int{uitest::Control}, uitest::Shift | uitest::Alt}) {
        SCOPED_TRACE(modifiers);
        key->SetHotKey(VK_UP, HOTKEYF_CONTROL | HOTKEYF_EXT);
        const int changes = host.changes;
        uitest::Key(key, VK_BACK, modifiers);
        EXPECT_EQ(key->GetHotKey(), 0u);
        CString shown;
        key->GetWindowText(shown);
        EXPECT_EQ(shown, "Нет");
        EXPECT_EQ(host.changes, changes + 1) << "the user changed the key";
    }
}

// The Menu key is a key like any other to the field: it becomes the hotkey, and the context menu
// the window system asks for with it opens nothing (the field has no text menu to offer).
TEST(HotKeyControl, TheMenuKeyIsTakenAndOpensNoMenu)
{
    HotKeyHost host;
    CHotKeyCtrl* key = ShowHotKeyField(host);
    ASSERT_NE(key, nullptr);
    key->SetFocus();
    // The window system makes the window the active one, with the field its focus.
    uitest::ProcessEvents();
    ASSERT_EQ(CWnd::GetFocus(), key);
    uitest::Key(key, VK_APPS, uitest::Control);
    QWidget* popup = QApplication::activePopupWidget();
    EXPECT_EQ(popup, nullptr) << "a menu opened over the field";
    if (popup != nullptr) popup->close();
    WORD vk = 0;
    WORD mods = 0;
    key->GetHotKey(vk, mods);
    EXPECT_EQ(vk, VK_APPS);
    EXPECT_EQ(mods, HOTKEYF_CONTROL | HOTKEYF_EXT);
    CString shown;
    key->GetWindowText(shown);
    EXPECT_EQ(shown, "Ctrl + Menu");
    EXPECT_EQ(host.changes, 1);
}

TEST(HotKeyControl, EveryKeyItHoldsIsShownByName)
{
    CDialog host;
    CHotKeyCtrl* key = ShowHotKeyField(host);
    ASSERT_NE(key, nullptr);
    auto shown = [&] {
        CString text;
        key->GetWindowText(text);
        return text;
    };

    // Every key the keyboard can give the field, on the main block or on the keypad, is kept
    // and named.
    std::set<int> given;
    for (int qtKey = 0x20; qtKey < 0x7F; ++qtKey)
        for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::KeypadModifier)})
            if (const int vk = uiimpl::TranslateKey(qtKey, mods).vk) given.insert(vk);
    for (int qtKey = Qt::Key_Escape; qtKey <= Qt::Key_Direction_R; ++qtKey)
        for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::KeypadModifier)})
            if (const int vk = uiimpl::TranslateKey(qtKey, mods).vk) given.insert(vk);
    for (quint32 xKeycode = 8; xKeycode < 256; ++xKeycode)
        if (const int vk = uiimpl::TranslateKey(Qt::Key_unknown, {}, xKeycode).vk) given.insert(vk);
    ASSERT_GT(given.size(), 100u);
    for (const int vk : given) {
        for (const WORD ext : {WORD(0), WORD(HOTKEYF_EXT)}) {
            SCOPED_TRACE(std::to_string(vk) + (ext != 0 ? " extended" : ""));
            key->SetHotKey(static_cast<WORD>(vk), static_cast<WORD>(HOTKEYF_ALT | ext));
            WORD held = 0;
            WORD mods = 0;
            key->GetHotKey(held, mods);
            EXPECT_EQ(held, vk);
            EXPECT_EQ(shown().rfind("Alt + ", 0), 0u) << shown();
            EXPECT_GT(shown().size(), std::string("Alt + ").size()) << shown();
        }
    }

    // Any other key, as a damaged settings file may hold, is refused: never shown as a number.
    for (int vk = 1; vk < 256; ++vk) {
        SCOPED_TRACE(vk);
        key->SetHotKey(static_cast<WORD>(vk), HOTKEYF_CONTROL);
        const CString text = shown();
        EXPECT_EQ(text.find("0x"), std::string::npos) << text;
        if (given.count(vk) == 0) {
            EXPECT_EQ(key->GetHotKey(), 0u);
            EXPECT_EQ(text, "Нет");
        }
    }
}

TEST(CompactPath, KeepsTheFileNameAndFitsTheWidth)
{
    uitest::EnsureApplication();
    const CString path = "/home/user/Документы/измерения/2024/самописец/канал_A.uodl";
    const CString shortened = CompactPathToWidth(nullptr, path, 160);
    EXPECT_NE(shortened, path);
    EXPECT_NE(shortened.find("...", 0), std::string::npos);
    EXPECT_EQ(shortened.substr(shortened.size() - std::string("канал_A.uodl").size()), "канал_A.uodl");
    EXPECT_EQ(CompactPathToWidth(nullptr, "/tmp/a", 160), "/tmp/a");
}

namespace {

// A tab strip between two controls with pages made after the window's own controls and then
// moved under the strip, as the decoders' windows are built: each page holds the controls
// that Tab must walk without splitting them (an editable combo box, an edit with its arrows, a
// radio group, a list).
class PagedTabOrder : public ::testing::Test {
protected:
    static constexpr int kStart = 1001;
    static constexpr int kProcess = 1002;
    static constexpr int kCombo = 10;
    static constexpr int kEdit = 11;
    static constexpr int kArrows = 12;
    static constexpr int kFirstRadio = 13;
    static constexpr int kSecondRadio = 14;
    static constexpr int kList = 15;

    void SetUp() override
    {
        uitest::EnsureApplication();
        DialogTemplate t = TabTemplate();
        t.rect = CRect(0, 0, 260, 200);
        t.items = {{"Button", kStart, "Пуск", WS_VISIBLE | WS_TABSTOP, 0, CRect(5, 5, 50, 17)},
                   {"SysTabControl32", 1000, "", WS_VISIBLE | WS_TABSTOP, 0, CRect(5, 20, 255, 170)},
                   {"Button", kProcess, "Обработка", WS_VISIBLE | WS_TABSTOP, 0, CRect(5, 175, 60, 190)},
                   {"Button", IDCANCEL, "Закрыть", WS_VISIBLE | WS_TABSTOP, 0, CRect(70, 175, 125, 190)}};
        ASSERT_TRUE(host.CreateIndirect(t));
        host.ShowWindow(SW_SHOW);
        tabs = static_cast<CTabCtrl*>(host.GetDlgItem(1000));
        DialogTemplate& p = pageTemplate;
        p.id = 9601;
        p.style = WS_CHILD;
        p.rect = CRect(0, 0, 240, 120);
        p.items = {{"ComboBox", kCombo, "", CBS_DROPDOWN | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP, 0, CRect(5, 5, 80, 60)},
                   {"Edit", kEdit, "1", WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, CRect(5, 22, 50, 34)},
                   {"msctls_updown32", kArrows, "", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | WS_VISIBLE, 0, CRect(50, 22, 60, 34)},
                   {"Button", kFirstRadio, "Байт", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0, CRect(90, 5, 140, 17)},
                   {"Button", kSecondRadio, "Слово", BS_AUTORADIOBUTTON | WS_VISIBLE, 0, CRect(90, 20, 140, 32)},
                   {"SysListView32", kList, "", LVS_REPORT | WS_BORDER | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 0, CRect(5, 40, 200, 110)}};
        for (int i = 0; i < 2; ++i) {
            tabs->InsertItem(i, i == 0 ? "Условия" : "Данные");
            ASSERT_TRUE(pages[i].CreateIndirect(p, &host));
            pages[i].SetParent(tabs);
            pages[i].SetWindowPos(nullptr, 4, 30, 240, 120, SWP_NOZORDER);
        }
        pages[0].ShowWindow(SW_SHOW);
        uitest::Click(pages[0].GetDlgItem(kSecondRadio));
        host.GetDlgItem(kStart)->SetFocus();
        uitest::ProcessEvents();
    }
    void TearDown() override
    {
        host.DestroyWindow();
        uitest::ProcessEvents();
    }

    // Where the focus is: "strip", a window's control id, or "<page>:<id>" inside a page.
    std::string FocusName()
    {
        CWnd* focus = CWnd::GetFocus();
        if (focus == nullptr) return "none";
        if (focus == tabs) return "strip";
        for (int i = 0; i < 2; ++i)
            if (focus->GetParent() == &pages[i]) return std::to_string(i) + ":" + std::to_string(focus->GetDlgCtrlID());
        return std::to_string(focus->GetDlgCtrlID());
    }
    // The focus after each of `count` presses of Tab (Shift+Tab when backwards).
    std::vector<std::string> Walk(int count, bool backwards)
    {
        std::vector<std::string> seen;
        for (int i = 0; i < count; ++i) {
            uitest::KeyToActiveWindow(VK_TAB, backwards ? uitest::Shift : 0);
            seen.push_back(FocusName());
        }
        return seen;
    }

    // The widgets of a control in the order Tab meets them, up to the first that is not its own.
    static std::vector<std::string> Run(CWnd* control)
    {
        std::vector<std::string> run;
        QWidget* widget = uiimpl::Find(control->m_hWnd)->widget;
        for (QWidget* w = widget; w == widget || widget->isAncestorOf(w); w = w->nextInFocusChain())
            run.push_back(w->metaObject()->className() + std::string(" ") + w->objectName().toStdString());
        int parts = 1;
        for (QWidget* child : widget->findChildren<QWidget*>())
            if (child->window() == widget->window()) ++parts;
        EXPECT_EQ(run.size(), static_cast<std::size_t>(parts)) << "the control's widgets are split";
        return run;
    }

    TabHost host;
    CTabCtrl* tabs = nullptr;
    DialogTemplate pageTemplate;
    CDialog pages[2];
};

}  // namespace

// The page shown walks in at the place of its strip: its controls in their order, each stop
// once, then the window's controls after the strip; Shift+Tab is the same walk backwards.
TEST_F(PagedTabOrder, TabWalksTheShownPageRightAfterItsStrip)
{
    const std::vector<std::string> forward = {"strip", "0:10", "0:11", "0:14", "0:15", "1002", "2", "1001"};
    EXPECT_EQ(Walk(8, false), forward);
    const std::vector<std::string> backward = {"2", "1002", "0:15", "0:14", "0:11", "0:10", "strip", "1001"};
    EXPECT_EQ(Walk(8, true), backward);

    // A control of several widgets (the combo box and its edit, the list and its header) stays
    // one unbroken run of the order, in the order its widgets have in a window never reordered.
    CDialog plain;
    DialogTemplate same = pageTemplate;
    same.style = WS_POPUP;
    ASSERT_TRUE(plain.CreateIndirect(same, &host));
    for (const int id : {kCombo, kList})
        EXPECT_EQ(Run(pages[0].GetDlgItem(id)), Run(plain.GetDlgItem(id))) << id;
    plain.DestroyWindow();

    // The other page's controls take its place once it shows.
    tabs->SetCurSel(1);
    pages[0].ShowWindow(SW_HIDE);
    pages[1].ShowWindow(SW_SHOW);
    host.GetDlgItem(kStart)->SetFocus();
    uitest::ProcessEvents();
    EXPECT_EQ(Walk(8, false), (std::vector<std::string>{"strip", "1:10", "1:11", "1:13", "1:15", "1002", "2", "1001"}))
        << "a group with nothing checked stops at its first button";
}
