/*
 * Swallows the double clicks of a watched control and runs a given action in place of the
 * control's own response, letting its other events through. The filter is a child of the owner, so
 * it goes when the owner does.
 */
#include "warehouse/double_click_action.h"

#include <QEvent>
#include <QObject>

namespace zel {

namespace {

class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

}  // namespace

void RunOnDoubleClick(QObject* watched, QObject* owner, std::function<void()> action)
{
    watched->installEventFilter(new DoubleClickFilter(owner, std::move(action)));
}

}  // namespace zel
