/*
 * Each OnWidgetEvent call adds one filter object, a child of the watched widget and deleted with
 * it, that forwards one event type to a handler.
 */
#include "WidgetEvents.h"

namespace {

class EventHandlerFilter final : public QObject {
public:
    EventHandlerFilter(QObject* widget, QEvent::Type type, std::function<bool(QEvent*)> handler)
        : QObject(widget), type_(type), handler_(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A false return passes the event on to the widget as usual.
        if (watched == parent() && event->type() == type_ && handler_(event)) return true;
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    std::function<bool(QEvent*)> handler_;
};

} // namespace

void OnWidgetEvent(QObject* widget, QEvent::Type type, std::function<bool(QEvent*)> handler)
{
    new EventHandlerFilter(widget, type, std::move(handler));
}
