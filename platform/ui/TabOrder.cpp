// The keyboard's Tab order of a window, kept to the order of its tree of windows.

#include "platform/ui/WndImpl.h"

#include <unordered_map>
#include <vector>

namespace uiimpl {

namespace {

// Qt's focus chain is a ring through every widget of a window, the window's own widget first.
std::vector<QWidget*> ChainOf(QWidget* top)
{
    std::vector<QWidget*> chain;
    QWidget* w = top;
    do {
        chain.push_back(w);
        w = w->nextInFocusChain();
    } while (w != nullptr && w != top);
    return chain;
}

// The windows of the tree under r whose widgets are their own, parents before children and
// siblings in their order. A window built into another's widget (a combo box's edit, a list's
// header) belongs with the widget around it, as do another window's widgets.
void CollectOwners(Record& r, QWidget* top, std::unordered_map<QWidget*, Record*>& owners, std::vector<Record*>& order)
{
    if (r.widget == nullptr || r.widget->window() != top) return;
    owners.emplace(r.widget.data(), &r);
    order.push_back(&r);
    for (HWND h : r.children) {
        Record* child = Find(h);
        if (child != nullptr && child->ownsWidget) CollectOwners(*child, top, owners, order);
    }
}

// The nearest window of the tree that holds w (w's own when it is one).
Record* OwnerOf(QWidget* w, QWidget* top, const std::unordered_map<QWidget*, Record*>& owners)
{
    for (QWidget* p = w; p != nullptr; p = p->parentWidget()) {
        if (const auto it = owners.find(p); it != owners.end()) return it->second;
        if (p == top) break;
    }
    return nullptr;
}

// Links the chain in the order given. QWidget::setTabOrder(first, second) puts second right
// after first, but it refuses widgets that take no focus and, for a widget whose focus goes to
// a child, carries or skips that child's part of the chain: for the time of the relinking every
// widget is made a plain single link, and given back its own focus settings after.
void Relink(const std::vector<QWidget*>& order)
{
    struct Saved {
        QWidget* widget;
        Qt::FocusPolicy policy;
        QWidget* proxy;
    };
    std::vector<Saved> saved;
    saved.reserve(order.size());
    for (QWidget* w : order) {
        saved.push_back(Saved{w, w->focusPolicy(), w->focusProxy()});
        // The proxy goes first: a proxied widget hands a new focus policy on to its proxy.
        if (w->focusProxy() != nullptr) w->setFocusProxy(nullptr);
        if (w->focusPolicy() == Qt::NoFocus) w->setFocusPolicy(Qt::TabFocus);
    }
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    for (const Saved& s : saved) {
        if (s.widget->focusPolicy() != s.policy) s.widget->setFocusPolicy(s.policy);
    }
    for (const Saved& s : saved) {
        if (s.proxy != nullptr) s.widget->setFocusProxy(s.proxy);
    }
}

}  // namespace

void FollowTreeTabOrder(HWND window)
{
    Record* r = Find(window);
    while (r != nullptr && (r->style & WS_CHILD) != 0 && Find(r->parent) != nullptr) r = Find(r->parent);
    if (r == nullptr || r->widget == nullptr || !r->widget->isWindow()) return;
    QWidget* top = r->widget.data();

    std::unordered_map<QWidget*, Record*> owners;
    std::vector<Record*> records;
    CollectOwners(*r, top, owners, records);

    // Each window's widgets keep the order they have among themselves, so that a control made of
    // several widgets keeps its inner order; then come its child windows.
    const std::vector<QWidget*> chain = ChainOf(top);
    std::unordered_map<Record*, std::vector<QWidget*>> parts;
    for (QWidget* w : chain) {
        Record* owner = OwnerOf(w, top, owners);
        parts[owner != nullptr ? owner : r].push_back(w);
    }
    std::vector<QWidget*> order;
    order.reserve(chain.size());
    for (Record* rec : records) {
        const auto it = parts.find(rec);
        if (it != parts.end()) order.insert(order.end(), it->second.begin(), it->second.end());
    }
    if (order.size() != chain.size() || order == chain) return;
    Relink(order);
}

}  // namespace uiimpl
