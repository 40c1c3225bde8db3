#include "gui/ui/dialogframe.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>

namespace mv {

int titleRoom(const QString& title) {
    // Window managers draw titles in a bold system font; the frame's buttons and margins
    // need about 160 pixels beside it.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 160;
}

void frameDialog(QDialog& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.adjustSize();
    const int width = qMax(dialog.sizeHint().width(), titleRoom(dialog.windowTitle()));
    dialog.setMinimumWidth(width);
    dialog.resize(qMax(width, dialog.width()), dialog.sizeHint().height());
}

} // namespace mv
