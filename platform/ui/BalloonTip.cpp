// The balloon a control shows by itself to say why it refused what the user did: a title and a
// line of text beside the control, in the tooltip colours, that takes no keyboard. One balloon
// shows at a time; it goes with the next key the control takes, when the control loses the
// focus or hides, and by itself after a while.

#include "platform/ui/WndImpl.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace uiimpl {

namespace {

// Long enough to read both lines twice; a user who types on puts it away sooner.
constexpr int kBalloonLifeMs = 10000;
// Room between the text and the balloon's frame.
constexpr int kBalloonPadding = 6;

class Balloon : public QFrame {
public:
    Balloon(QWidget* anchor, const QString& title, const QString& text)
        : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), anchor_(anchor)
    {
        setObjectName(QStringLiteral("balloonTip"));
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setPalette(QPalette(palette().color(QPalette::ToolTipText), palette().color(QPalette::ToolTipBase)));
        setAutoFillBackground(true);
        setFont(DialogFont());
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(kBalloonPadding, kBalloonPadding, kBalloonPadding, kBalloonPadding);
        layout->setSpacing(2);
        auto* heading = new QLabel(title, this);
        QFont bold = font();
        bold.setBold(true);
        heading->setFont(bold);
        layout->addWidget(heading);
        layout->addWidget(new QLabel(text, this));
        anchor->installEventFilter(this);
        QObject::connect(anchor, &QObject::destroyed, this, &QWidget::close);
        QTimer::singleShot(kBalloonLifeMs, this, &QWidget::close);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == anchor_) {
            switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::FocusOut:
            case QEvent::Hide: close(); break;
            default: break;
            }
        }
        return false;
    }

private:
    QPointer<QWidget> anchor_;
};

QPointer<Balloon>& Shown()
{
    static auto* shown = new QPointer<Balloon>();
    return *shown;
}

}  // namespace

void ShowBalloonTip(QWidget* anchor, const QPoint& at, const QString& title, const QString& text)
{
    if (anchor == nullptr || !anchor->isVisible()) return;
    if (Balloon* old = Shown()) old->close();
    auto* balloon = new Balloon(anchor, title, text);
    Shown() = balloon;
    balloon->adjustSize();
    QPoint place = at;
    // Within the screen the control is on.
    if (const QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() - balloon->width() + 1)));
        place.setY(std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() - balloon->height() + 1)));
    }
    balloon->move(place);
    balloon->show();
}

}  // namespace uiimpl
