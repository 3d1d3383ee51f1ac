#pragma once
// Handlers for events a widget has no signal for (a double-click on a label, a key in a
// list or a memo), without one event filter that branches on every widget of a page.

#include <QEvent>
#include <QObject>

#include <functional>

// Calls handler with every event of that type the widget receives. When the handler returns
// true the event is consumed; otherwise the widget handles it as usual. The filter is a
// child of the widget and goes with it.
void OnWidgetEvent(QObject* widget, QEvent::Type type, std::function<bool(QEvent*)> handler);
