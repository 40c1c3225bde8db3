/*
 * Shows a MessageRequest as a modal QMessageBox and returns exec()'s result, the standard button
 * chosen. The request's default button and custom captions are applied first, then an escape
 * button and a spacer that keeps the title visible.
 */
#include "gui/ui/messagebox.h"

#include "gui/ui/dialogframe.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QSpacerItem>

namespace mv {

int showMessageBox(QWidget* parent, const MessageRequest& request) {
    QMessageBox box(request.icon, request.title, request.text, request.buttons, parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    // Captions for buttons the box does not have are skipped, since button() returns null for
    // them.
    for (const auto& [button, text] : request.buttonTexts)
        if (QAbstractButton* b = box.button(button))
            b->setText(text);
    // The first button present wins; a request for Yes|No gets No as its escape button.
    for (QMessageBox::StandardButton escape :
         {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
        if (request.buttons.testFlag(escape)) {
            box.setEscapeButton(escape);
            break;
        }
    }
    // The box is as wide as its text; a longer title would be cut off by the window frame.
    const int titleWidth = titleRoom(request.title);
    // The spacer fills a new bottom row spanning every column, so the box is at least titleRoom
    // wide; a layout that is not a grid gets no spacer.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box.exec();
}

} // namespace mv
