// How a window becomes modal and stops being modal, in terms Qt applies.
//
// Qt blocks other windows when a modal window is shown, and lifts the block when it is hidden
// while still modal. A change of modality on a window that is already shown is not applied: a
// modal window switched back to non-modal while visible leaves every window it blocked blocked
// for good. So a shown window is hidden before its modality changes, and shown again after.

#include "platform/ui/WndImpl.h"

#include <QGuiApplication>
#include <QWindow>

namespace uiimpl {

namespace {

QWindow* Owner(const QWindow* window) { return window->parent() != nullptr ? window->parent() : window->transientParent(); }

// Whether Qt holds window back for the modal window: every other window for an application-modal
// one; for a window-modal one, the windows of its line of owners and the windows they own.
bool HeldBack(QWindow* window, QWindow* modal)
{
    if (window == modal || modal->isAncestorOf(window, QWindow::IncludeTransients)) return false;
    if (modal->modality() == Qt::ApplicationModal) return true;
    if (modal->modality() != Qt::WindowModal) return false;
    for (QWindow* mine = window; mine != nullptr; mine = Owner(mine))
        for (QWindow* above = Owner(modal); above != nullptr; above = Owner(above))
            if (above == mine) return true;
    return false;
}

}  // namespace

// The keyboard belongs to the modal window while it is up. On X11 a window the modal window
// holds back hands the keyboard on when the window system gives it to it, but Qt hands it to
// the first window of the modal window's owners that it finds in the window's own line, not to
// the modal window: a dialog opened from a tool window, modal to the main window that owns
// both, lost the keyboard to the main window whenever the tool window took it back from the
// window manager as the dialog came up, and the keys went nowhere. So whichever held-back
// window takes the keyboard, the modal window asks for it at once.
void KeepKeyboardWithModal()
{
    static bool watching = false;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (watching || app == nullptr) return;
    watching = true;
    QObject::connect(app, &QGuiApplication::focusWindowChanged, app, [](QWindow* now) {
        QWindow* modal = QGuiApplication::modalWindow();
        if (now == nullptr || modal == nullptr || !modal->isVisible() || !HeldBack(now, modal)) return;
        modal->requestActivate();
    });
}

bool BeginModal(QWidget* window)
{
    const bool wasShown = window->isVisible();
    if (wasShown) window->hide();
    // Modal to the windows of its owner, as a modal dialog disables its owner: a window that
    // belongs to another family (or every window, for a dialog without an owner) stays usable.
    window->setWindowModality(Qt::WindowModal);
    window->show();
    RaiseWindow(window);
    window->activateWindow();
    return wasShown;
}

void EndModal(QWidget* window, bool keepShown)
{
    if (window->windowModality() == Qt::NonModal) return;
    const bool shown = window->isVisible();
    if (shown) window->hide();
    window->setWindowModality(Qt::NonModal);
    if (shown && keepShown) window->show();
}

void ActivateAfterModal(QWidget* owner)
{
    // The window the user worked in before takes the keyboard again, as it does when a modal
    // window closes on a desktop; without this, keys go nowhere until the user clicks.
    if (owner == nullptr) return;
    QWidget* top = owner->window();
    if (!top->isVisible()) return;
    top->activateWindow();
}

}  // namespace uiimpl
