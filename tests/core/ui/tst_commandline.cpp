/*
 * Checks mv::ParseCommandLine against a table of command lines, comparing the debug flag, file
 * name and message list it returns for each. The rows show that switches may start with "-" or "/"
 * and that their letter case is ignored. The word after an f switch is taken as the file name even
 * when it is itself a switch. A file-name message comes before the debug notice in the list,
 * whatever order the switches were typed in.
 */
#include "core/ui/commandline.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("messages");
        // An empty line sets nothing and reports nothing.
        QTest::newRow("empty") << "" << false << "" << QStringList{};
        QTest::newRow("upper case")
            << "-D /F name" << true << "name" << QStringList{u"Debug Modus: True"_s};
        // A repeated -d still adds only one debug notice.
        QTest::newRow("debug twice")
            << "-d -d" << true << "" << QStringList{u"Debug Modus: True"_s};
        QTest::newRow("file then debug")
            << "-f abc -d" << true << "abc" << QStringList{u"Debug Modus: True"_s};
        // The -d after -f is used up as the file name and rejected, so debug mode stays off.
        QTest::newRow("switch as file")
            << "-f -d" << false << "" << QStringList{u"Invalid filename."_s};
        QTest::newRow("slash file")
            << "/f /x" << false << "" << QStringList{u"Invalid filename."_s};
        // Here the file message is listed first although -f was typed after -d.
        QTest::newRow("file last")
            << "-d -f" << true << ""
            << QStringList{u"Kein Dateiname angegeben."_s, u"Debug Modus: True"_s};
        QTest::newRow("unknown") << "-x" << false << ""
                                 << QStringList{u"Ungültiger Parameter: -x"_s};
        // Words are split at each single blank, so the empty word between two blanks is reported
        // as an unknown parameter.
        QTest::newRow("two blanks")
            << "-d  -d" << true << ""
            << QStringList{u"Ungültiger Parameter: "_s, u"Debug Modus: True"_s};
        // The unknown word is echoed with its original case.
        QTest::newRow("word kept as typed")
            << "Hallo" << false << "" << QStringList{u"Ungültiger Parameter: Hallo"_s};
    }
    void parse() {
        QFETCH(QString, line);
        QFETCH(bool, debug);
        QFETCH(QString, file);
        QFETCH(QStringList, messages);
        const mv::CommandLineResult r = mv::ParseCommandLine(line);
        QCOMPARE(r.debugMode, debug);
        QCOMPARE(r.fileName, file);
        QCOMPARE(r.messages, messages);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
