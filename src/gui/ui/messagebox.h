#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <utility>

namespace mv {

// One message box as the program wants it shown; kept as data so tests can answer it.
struct MessageRequest {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // NoButton: the box's own choice.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Answers that say what they do, in place of the standard captions.
    QList<std::pair<QMessageBox::StandardButton, QString>> buttonTexts = {};
};

// Shows a request and returns the QMessageBox::StandardButton chosen.
using MessageBoxFunction = std::function<int(const MessageRequest&)>;

// A modal box whose title is never cut off; Escape answers Cancel, else No, else OK.
int showMessageBox(QWidget* parent, const MessageRequest& request);

} // namespace mv
