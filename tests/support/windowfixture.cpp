/*
 * Builds the main window in a temporary folder with a fixed clock, recording message boxes and
 * exit codes instead of showing dialogs or ending the process.
 */
#include "windowfixture.h"

#include <QTest>

namespace mvtest {

mv::Environment Program::environment() const {
    mv::Environment env;
    env.programFolder = dir.path();
    env.systemCountryCode = countryCode;
    env.timeZoneId = timeZoneId;
    env.now = [] { return QDateTime(QDate(2011, 6, 15), QTime(10, 0)); };
    return env;
}

mv::frmDef& Program::load() {
    // The old window is destroyed before the new one loads the same folder.
    window.reset();
    window = std::make_unique<mv::frmDef>(environment(), boxes.function());
    window->setExitProgram([this](int code) { exits.append(code); });
    return *window;
}

mv::frmDef& Program::start() {
    load();
    window->show();
    QApplication::setActiveWindow(window.get());
    (void)QTest::qWaitForWindowActive(window.get());
    settle();
    return *window;
}

void Program::settle() {
    // Several passes let handlers queued by other handlers run too.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void focus(QWidget* w) {
    w->setFocus(Qt::MouseFocusReason);
    Program::settle();
}

} // namespace mvtest
