/*
 * Holds helpers for the window's parts. The first is a per-widget focus watcher that queues its
 * handler, so the handler runs after the focus change has finished. The second checks a time field
 * against its partner, writes back normalised text and maps the result to a message.
 */
#include "gui/app/windowparts.h"

#include "core/days/checktime.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace mv {

namespace {

// Only a FocusOut event counts, and not when its reason is a change of the active window or a
// popup opening.
bool isLostFocus(const QEvent* event) {
    if (event->type() != QEvent::FocusOut)
        return false;
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

class LostFocusWatch : public QObject {
public:
    LostFocusWatch(QWidget* watched, std::function<void()> handler)
        : QObject(watched), handler_(std::move(handler)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The handler is queued rather than called, so it runs after the focus event has been
        // delivered and the new widget holds the focus.
        if (isLostFocus(event))
            QMetaObject::invokeMethod(this, handler_, Qt::QueuedConnection);
        // The event is never consumed; the watched widget still gets it.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

} // namespace

void watchLostFocus(QWidget* w, std::function<void()> handler) {
    new LostFocusWatch(w, std::move(handler));
}

QString checkTimeField(QLineEdit* field, const QLineEdit* partner, const WindowMessages& messages) {
    QString text = field->text();
    const TimeCheck r = CheckTime(text, field->objectName(), partner->text());
    // setText is called only when CheckTime changed the text, which avoids needless text-changed
    // signals.
    if (text != field->text())
        field->setText(text);
    switch (r) {
    case TimeCheck::Ok:
        return {};
    case TimeCheck::Invalid:
        return messages.msg(Msg::TimeInvalid);
    case TimeCheck::EndBeforeStart:
        return messages.msg(Msg::EndBeforeStart);
    }
    return {};
}

} // namespace mv
