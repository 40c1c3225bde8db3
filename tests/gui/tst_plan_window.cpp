// The plan in the window: the preview before a write, each day's action in the processing
// list, and the stored option that removes stale entries; against a Radicale the test starts.
#include "core/appointment/appointment.h"
#include "core/caldav/caldavsettings.h"
#include "core/settings/profilefile.h"
#include "support/radicaleserver.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace mv;
using namespace mv::caldav;
using namespace Qt::StringLiterals;

namespace {

// The preview's rows: "target|counts" per target, its days below as "date|designation|action".
struct Preview {
    QStringList targets;
    QList<QStringList> days;
};

Preview readPreview(QWidget* dialog) {
    Preview out;
    auto* tree = dialog->findChild<QTreeWidget*>(u"lvVorschau"_s);
    if (!tree)
        return out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* t = tree->topLevelItem(i);
        out.targets << t->text(0) + u'|' + t->text(2);
        QStringList days;
        for (int k = 0; k < t->childCount(); ++k)
            days << t->child(k)->text(0) + u'|' + t->child(k)->text(1) + u'|' +
                        t->child(k)->text(2);
        out.days << days;
    }
    return out;
}

// The actions below the processing list's rows, "date, designation|action".
QStringList processed(QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        for (int k = 0; k < list->topLevelItem(i)->childCount(); ++k)
            out << list->topLevelItem(i)->child(k)->text(0) + u'|' +
                       list->topLevelItem(i)->child(k)->text(2);
    return out;
}

} // namespace

class TstPlanWindow : public QObject {
    Q_OBJECT

    testsupport::RadicaleServer server_;
    int calendars_ = 0;

    // A fresh calendar of alice's, chosen in the program's settings.
    QString connectNew(mvtest::Program& p, const QString& language) {
        const QString name = u"plan"_s + QString::number(++calendars_);
        if (!server_.makeCalendar(u"alice"_s, name, name))
            return {};
        p.writeIni(u"[Einstellungen]\r\nSprache="_s + language + u"\r\n"_s);
        ProfileFile file(p.iniPath());
        CalDavSettings s;
        s.kind = ServerKind::CalDAV;
        s.url = server_.url();
        s.user = u"service"_s;
        s.password = u"svcpw"_s;
        const QString path = u"/alice/"_s + name + u'/';
        s.calendars = {{path, u"alice"_s, name}};
        return SaveCalDavSettings(file, s, Language::German).ok() ? path : QString();
    }

    Preview clickPreview(mvtest::Program& p) {
        Preview seen;
        // The plan is made over the network first; the dialog comes after.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&seen, &poll] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != u"frmVorschau"_s)
                return;
            poll.stop();
            seen = readPreview(dialog);
            dialog->close();
        });
        poll.start();
        QTest::mouseClick(p.get<QPushButton>(u"cmdVorschau"_s), Qt::LeftButton);
        return seen;
    }

private slots:
    void initTestCase() {
        const QString problem = server_.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The preview tells what a write will do and writes nothing; the processing list shows
    // each day's action; a stale entry stays until the option removes it.
    void previewWriteAndPrune_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("words"); // new, unchanged, stale, removed
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("German") << u"Deutsch"_s
                                << QStringList{u"neu"_s, u"unverändert"_s, u"veraltet"_s,
                                               u"entfernt"_s}
                                << QStringList{u"Vorschau"_s, u"Veraltete Einträge entfernen"_s};
        QTest::newRow("English") << u"English"_s
                                 << QStringList{u"new"_s, u"unchanged"_s, u"stale"_s, u"removed"_s}
                                 << QStringList{u"Preview"_s, u"Remove stale entries"_s};
    }
    void previewWriteAndPrune() {
        QFETCH(QString, language);
        QFETCH(QStringList, words);
        QFETCH(QStringList, captions);
        mvtest::Program p;
        const QString path = connectNew(p, language);
        QVERIFY(!path.isEmpty());
        const QString name = path.section(u'/', 2, 2);
        p.start();
        // The "Aktion" tab, where the user clicks.
        p.get<QTabWidget>(u"Tab1"_s)->setCurrentIndex(4);
        auto* prune = p.get<QCheckBox>(u"chkBereinigen"_s);
        QCOMPARE(p.get<QPushButton>(u"cmdVorschau"_s)->text(), captions[0]);
        QCOMPARE(prune->text(), captions[1]);
        QVERIFY(!prune->isChecked());
        const int year = p.get<QLineEdit>(u"txtJahr"_s)->text().toInt();
        Preview seen = clickPreview(p);
        // The preview shows the day list as a write run builds it.
        const int days = p.get<QTreeWidget>(u"lvListe"_s)->topLevelItemCount();
        QVERIFY(days > 5);
        QCOMPARE(seen.targets, QStringList{path + u'|' + QString::number(days) + u' ' + words[0]});
        QCOMPARE(seen.days.value(0).size(), days);
        QVERIFY(seen.days[0].first().endsWith(u'|' + words[0]));
        QVERIFY(server_.objects(u"alice"_s, name).isEmpty());
        QVERIFY(QDir(p.dir.path()).entryList({u"PR-*"_s}).isEmpty());
        QCOMPARE(p.boxes.shown.size(), 0);

        auto* list = p.get<QTreeWidget>(u"lvVerarbeitung"_s);
        QTest::mouseClick(p.get<QPushButton>(u"cmdEintragen"_s), Qt::LeftButton);
        QCOMPARE(p.boxes.shown.size(), 0);
        QCOMPARE(server_.objects(u"alice"_s, name).size(), days);
        QStringList rows = processed(list);
        QCOMPARE(rows.size(), days);
        QVERIFY(rows.first().endsWith(u'|' + words[0]));

        // An entry of the program for a day no row produces any more.
        const QDate old(year, 6, 15);
        const QByteArray ics =
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Marvolingen//DE\r\nBEGIN:VEVENT\r\nUID:" +
            uidFor(old, u"Sommerfest"_s).toUtf8() + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;" +
            "VALUE=DATE:" + old.toString(u"yyyyMMdd"_s).toUtf8() +
            "\r\nSUMMARY:Sommerfest\r\nX-MARVOLINGEN-SENDER:Marvolingen\r\n"
            "END:VEVENT\r\nEND:VCALENDAR\r\n";
        QCOMPARE(server_.putAs(u"alice"_s, path + u"old.ics"_s, ics), 201);
        const QString staleRow = old.toString(u"dd.MM.yyyy"_s) + u", Sommerfest|"_s;

        QTest::mouseClick(p.get<QPushButton>(u"cmdEintragen"_s), Qt::LeftButton);
        rows = processed(list);
        QCOMPARE(rows.size(), days + 1);
        QCOMPARE(rows.filter(u'|' + words[1]).size(), days);
        QCOMPARE(rows.last(), staleRow + words[2]);
        QCOMPARE(server_.objects(u"alice"_s, name).size(), days + 1);

        // The option, stored at once; the preview and the next run remove the stale entry.
        QTest::mouseClick(prune, Qt::LeftButton, {}, QPoint(6, prune->height() / 2));
        QVERIFY(prune->isChecked());
        QVERIFY(p.readIni().contains(u"Bereinigen=1"_s));
        seen = clickPreview(p);
        QCOMPARE(seen.days.value(0).size(), days + 1);
        QCOMPARE(seen.days[0].last(), old.toString(u"dd.MM.yyyy"_s) + u"|Sommerfest|"_s + words[3]);
        QCOMPARE(server_.objects(u"alice"_s, name).size(), days + 1);
        QTest::mouseClick(p.get<QPushButton>(u"cmdEintragen"_s), Qt::LeftButton);
        QCOMPARE(p.boxes.shown.size(), 0);
        QCOMPARE(processed(list).last(), staleRow + words[3]);
        QCOMPARE(server_.objects(u"alice"_s, name).size(), days);

        // A new start of the window keeps the option.
        mvtest::Program again;
        again.writeIni(p.readIni());
        again.start();
        QVERIFY(again.get<QCheckBox>(u"chkBereinigen"_s)->isChecked());
    }
};

QTEST_MAIN(TstPlanWindow)
#include "tst_plan_window.moc"
