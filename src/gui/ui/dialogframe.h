#pragma once

#include <QString>

class QDialog;

namespace mv {

// Width a window needs so that the window frame shows `title` whole, with its buttons.
int titleRoom(const QString& title);

// A dialog frame as desktops draw one: a title and a close button, no minimise or maximise
// button; at least as wide as its title, otherwise as large as its content needs.
void frameDialog(QDialog& dialog);

} // namespace mv
