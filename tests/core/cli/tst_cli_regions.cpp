#include "core/settings/codepage.h"
#include "support/clirun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Result = mvtest::CliRun;

Result cli(const QString& folder, const QStringList& args, const QByteArray& input = {}) {
    return mvtest::runCli(QStringLiteral(MV_CLI), folder, args, input);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void writeIni(const QString& folder, const QString& text) {
    writeFile(folder + u"/Feiertage.ini"_s,
              mv::toCp1252(QString(text).replace(u"\n"_s, u"\r\n"_s)));
}

QStringList designations(const QString& tsv) {
    QStringList names;
    for (const QString& line : tsv.split(u'\n', Qt::SkipEmptyParts))
        names << line.section(u'\t', 0, 1);
    return names;
}

} // namespace

class TestCliRegions : public QObject {
    Q_OBJECT
private slots:
    void listsRegions() {
        QTemporaryDir dir;
        const Result r = cli(dir.path(), {u"regions"_s});
        QCOMPARE(r.code, 0);
        QVERIFY(r.err.isEmpty());
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lines.contains(u"DE\tDeutschland"_s));
        QVERIFY(lines.contains(u"DE-SN\tSachsen"_s));
        QVERIFY(lines.contains(u"AT\tÖsterreich"_s));
        QVERIFY(lines.contains(u"CH-GE\tGenève"_s));
        QVERIFY(lines.contains(u"US\tUnited States"_s));
        QCOMPARE(lines.filter(QRegularExpression(u"^DE-[A-Z]{2}\t"_s)).size(), 16);
        QCOMPARE(lines.filter(QRegularExpression(u"^CH-[A-Z]{2}\t"_s)).size(), 26);
        for (const QString& line : lines)
            QCOMPARE(line.count(u'\t'), 1);
    }

    void saxony2027InAnEmptyFolder() {
        QTemporaryDir dir;
        const Result r = cli(dir.path(), {u"days"_s, u"--region"_s, u"DE-SN"_s, u"--year"_s,
                                          u"2027"_s, u"--format"_s, u"tsv"_s});
        QCOMPARE(r.code, 0);
        QCOMPARE(designations(r.out),
                 (QStringList{u"01.01.2027\tNeujahr"_s, u"26.03.2027\tKarfreitag"_s,
                              u"29.03.2027\tOstermontag"_s, u"01.05.2027\tTag der Arbeit"_s,
                              u"06.05.2027\tHimmelfahrt"_s, u"17.05.2027\tPfingstmontag"_s,
                              u"03.10.2027\tTag der Deutschen Einheit"_s,
                              u"31.10.2027\tReformationstag"_s, u"17.11.2027\tBuß- und Bettag"_s,
                              u"25.12.2027\tErster Weihnachtstag"_s,
                              u"26.12.2027\tZweiter Weihnachtstag"_s}));
        QVERIFY(!QFile::exists(dir.filePath(u"Feiertage.ini"_s)));
    }

    void unknownRegionIsAUsageError_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("days") << QStringList{u"days"_s, u"--region"_s, u"DE-XX"_s};
        QTest::newRow("ics") << QStringList{u"ics"_s, u"--region=de-sn"_s};
        QTest::newRow("definition-file")
            << QStringList{u"definition-file"_s, u"--region"_s, u"EU"_s};
        QTest::newRow("write") << QStringList{u"write"_s, u"--region"_s, u""_s};
        QTest::newRow("delete-all")
            << QStringList{u"delete-all"_s, u"--yes"_s, u"--region"_s, u"X"_s};
        QTest::newRow("no value") << QStringList{u"days"_s, u"--region"_s};
    }
    void unknownRegionIsAUsageError() {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const Result r = cli(dir.path(), args);
        QCOMPARE(r.code, 2);
        QVERIFY(r.out.isEmpty());
        if (args.size() > 2 || args.last().contains(u'='))
            QVERIFY2(r.err.contains(u"unknown region"_s) && r.err.contains(u"DE-SN, "_s) &&
                         r.err.contains(u"CH-JU"_s),
                     qPrintable(r.err));
    }

    // The iCalendar file and the definition file list what the day list lists.
    void exportsFollowTheRegion() {
        QTemporaryDir dir;
        Result r = cli(dir.path(), {u"ics"_s, u"--region"_s, u"DE-SN"_s, u"--year"_s, u"2027"_s});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(u"DTSTART;VALUE=DATE:20271117"_s));
        QVERIFY(!r.out.contains(u"20270328"_s)); // Ostersonntag is not Saxon law
        r = cli(dir.path(), {u"definition-file"_s, u"--region"_s, u"CH-GE"_s, u"--year"_s,
                             u"2026"_s, u"--out"_s, dir.path()});
        QCOMPARE(r.code, 0);
        QFile f(dir.filePath(u"Marvolingen.txt"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = mv::fromCp1252(f.readAll());
        QVERIFY2(text.contains(u"10.09.2026\aJeûne genevois"_s), qPrintable(text));
    }

    void storedRegionAndDays() {
        QTemporaryDir dir;
        writeIni(dir.path(), u"[Feiertage]\nJahr=2026\nRegion=DE-BY\nRegionstage=allerheiligen\n"_s
                             u"[Einstellungen]\nLand=Deutschland\n"_s);
        Result r = cli(dir.path(), {u"days"_s, u"--format"_s, u"tsv"_s});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(u"01.11.2026\tAllerheiligen"_s));
        QVERIFY(!r.out.contains(u"Heilige Drei Könige"_s));
        QVERIFY(r.out.contains(u"Fronleichnam"_s)); // the boxes start from Bavaria's law
        QVERIFY(!r.out.contains(u"Ostersonntag"_s));
        // The stored region again on the command line keeps the stored choice.
        r = cli(dir.path(), {u"days"_s, u"--region"_s, u"DE-BY"_s, u"--format"_s, u"tsv"_s});
        QVERIFY(!r.out.contains(u"Heilige Drei Könige"_s));
        // Another region starts from its statutory days.
        r = cli(dir.path(), {u"days"_s, u"--region"_s, u"DE-BW"_s, u"--format"_s, u"tsv"_s});
        QVERIFY(r.out.contains(u"06.01.2026\tHeilige Drei Könige"_s));
    }

    void unknownStoredRegionListsAsWithout() {
        QTemporaryDir dir;
        writeIni(dir.path(), u"[Feiertage]\nJahr=2011\nRegion=DE-ZZ\n"_s
                             u"[Einstellungen]\nLand=Deutschland\n"_s);
        const Result r = cli(dir.path(), {u"days"_s, u"--format"_s, u"tsv"_s});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err.count(u"DE-ZZ"_s), 1);
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts).size(), 11);
    }

    void ownRuleFile() {
        QTemporaryDir dir;
        writeFile(dir.filePath(u"Feiertage.rules"_s),
                  "# our days\n"
                  "day rosenmontag date=easter,-48 in=* \"Rosenmontag\"\n"
                  "day versammlung date=tue#2/03 in=* \"Betriebsversammlung\" extra\n"
                  "day versammlung date=tue#2/03 in=DE \"Betriebsversammlung\"\n");
        const Result r = cli(dir.path(), {u"days"_s, u"--country"_s, u"Deutschland"_s, u"--year"_s,
                                          u"2027"_s, u"--format"_s, u"tsv"_s});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.contains(dir.filePath(u"Feiertage.rules"_s) + u":3: unknown word: extra"_s),
                 qPrintable(r.err));
        QVERIFY(r.out.contains(u"08.02.2027\tRosenmontag"_s));
        QVERIFY(!r.out.contains(u"Betriebsversammlung"_s)); // DE days are the twelve boxes
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts).size(), 12);
    }
};

QTEST_GUILESS_MAIN(TestCliRegions)
#include "tst_cli_regions.moc"
