/*
 * Drives CheckTime and timeMinutes through QTest data tables, one row per case. CheckTime rewrites
 * the field text in place, padding a one-digit hour or minute. It returns Ok, Invalid or
 * EndBeforeStart, and it compares start and end only for the txtDarstellungVon/Bis pair. Each row
 * gives the text, the field name, the partner text, the expected result and the expected text
 * afterwards. timeMinutes turns "h:m" text into a whole minute count, and its table pins the edge
 * cases that the range check rests on.
 */
#include "core/days/checktime.h"

#include <QTest>

using namespace mv;

class TestCheckTime : public QObject {
    Q_OBJECT

private slots:
    // QTest pairs each test slot with the slot of the same name ending in _data and runs it once
    // for each row that the data slot adds.
    void checkTime_data();
    void checkTime();
    void timeMinutes_data();
    void timeMinutes();
};

void TestCheckTime::checkTime_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("partner");
    // The expected result is kept as int so the column has a type QTest can hold; the enum values
    // are cast below to match.
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("after");

    const int ok = int(TimeCheck::Ok);
    const int invalid = int(TimeCheck::Invalid);
    const int order = int(TimeCheck::EndBeforeStart);
    const QString von = QStringLiteral("txtTerminVon");

    QTest::newRow("empty is acceptable") << "" << von << "" << ok << "";
    QTest::newRow("7:30 padded") << "7:30" << von << "" << ok << "07:30";
    QTest::newRow("7:5 padded twice") << "7:5" << von << "" << ok << "07:05";
    QTest::newRow("12:00 stays") << "12:00" << von << "" << ok << "12:00";
    QTest::newRow("7: keeps empty minutes") << "7:" << von << "" << ok << "07:";
    QTest::newRow(":30 stays") << ":30" << von << "" << ok << ":30";
    // 75 minutes are not refused on their own: 12:75 is 720 + 75 = 795 minutes, inside the 0 to
    // 1440 span of a day.
    QTest::newRow("12:75 within the day") << "12:75" << von << "" << ok << "12:75";
    QTest::newRow("00:00") << "00:00" << von << "" << ok << "00:00";
    QTest::newRow("24:00 end of day") << "24:00" << von << "" << ok << "24:00";
    // 24:01 is 1441 minutes, one past 24:00, which is the last accepted value.
    QTest::newRow("24:01 past the day") << "24:01" << von << "" << invalid << "24:01";
    QTest::newRow("123:00 hours too long") << "123:00" << von << "" << invalid << "123:00";
    QTest::newRow("12:345 minutes too long") << "12:345" << von << "" << invalid << "12:345";
    QTest::newRow("1200 without colon") << "1200" << von << "" << invalid << "1200";
    QTest::newRow("negative") << "-1:00" << von << "" << invalid << "-1:00";
    QTest::newRow("one-digit hour past the day") << "9:99" << von << "" << ok << "09:99";
    // Padding happens before the range test, so the text becomes 99:00 even though 99 hours (5940
    // minutes) are refused.
    QTest::newRow("99:0 normalised then refused") << "99:0" << von << "" << invalid << "99:00";

    // Order only for the holiday appearance pair.
    QTest::newRow("Darstellung start after end") << "18:00"
                                                 << "txtDarstellungVon"
                                                 << "17:00" << order << "18:00";
    // For a Bis field the partner is the start: 17:00 (1020 minutes) ends before 18:00 (1080
    // minutes).
    QTest::newRow("Darstellung end before start") << "17:00"
                                                  << "txtDarstellungBis"
                                                  << "18:00" << order << "17:00";
    QTest::newRow("Darstellung equal") << "10:00"
                                       << "txtDarstellungVon"
                                       << "10:00" << ok << "10:00";
    // As text, 9:00 sorts after 10:00; as minutes, 540 comes before 600, so the pair is in order.
    QTest::newRow("Darstellung compares minutes, not text") << "9:00"
                                                            << "txtDarstellungVon"
                                                            << "10:00" << ok << "09:00";
    // 7: counts as 420 minutes, before the start 07:30 (450), while the text stays 07: with no
    // minutes added.
    QTest::newRow("Darstellung 7: counts as 07:00") << "7:"
                                                    << "txtDarstellungBis"
                                                    << "07:30" << order << "07:";
    // 24:00 as end (1440) is after 00:00 as start (0), so a whole day passes the order check.
    QTest::newRow("Darstellung whole day") << "24:00"
                                           << "txtDarstellungBis"
                                           << "00:00" << ok << "24:00";
    QTest::newRow("Darstellung empty field") << ""
                                             << "txtDarstellungVon"
                                             << "17:00" << ok << "";
    QTest::newRow("Darstellung empty partner") << "18:00"
                                               << "txtDarstellungVon"
                                               << "" << ok << "18:00";
    // 1200 has no colon and is refused first, so its order against 17:00 is not reported.
    QTest::newRow("Darstellung invalid wins over order") << "1200"
                                                         << "txtDarstellungVon"
                                                         << "17:00" << invalid << "1200";
    QTest::newRow("Standard pair not ordered") << "18:00"
                                               << "txtStandartVon"
                                               << "17:00" << ok << "18:00";
    QTest::newRow("Termin pair not ordered") << "17:00"
                                             << "txtTerminBis"
                                             << "18:00" << ok << "17:00";
}

void TestCheckTime::checkTime() {
    QFETCH(QString, field);
    QFETCH(QString, name);
    QFETCH(QString, partner);
    QFETCH(int, result);
    QFETCH(QString, after);
    // The partner is copied before the call so that the last comparison proves the check leaves
    // the partner text as it was.
    const QString partnerBefore = partner;
    QCOMPARE(int(CheckTime(field, name, partner)), result);
    QCOMPARE(field, after);
    QCOMPARE(partner, partnerBefore);
}

void TestCheckTime::timeMinutes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minutes");
    QTest::newRow("07:30") << "07:30" << 450;
    QTest::newRow("07:") << "07:" << 420;
    QTest::newRow(":30") << ":30" << 30;
    // 12 * 60 + 75 = 795; minutes above 59 are added, not rejected.
    QTest::newRow("12:75") << "12:75" << 795;
    QTest::newRow("24:00") << "24:00" << 1440;
    // Blanks before the numbers are skipped: 8 * 60 + 15 = 495.
    QTest::newRow("leading blanks") << " 8: 15" << 495;
    QTest::newRow("letters count 0") << "ab:cd" << 0;
    // 2.5 minutes round to the even neighbour 2, not up to 3.
    QTest::newRow("fraction rounded to even") << "0:2.5" << 2;
    // A text with no colon is read as hours: 10 * 60 = 600.
    QTest::newRow("without colon counts hours") << "10" << 600;
    // 9999 * 60 = 599940 does not fit and is cut to 32767.
    QTest::newRow("huge clamped") << "9999:00" << 32767;
}

void TestCheckTime::timeMinutes() {
    QFETCH(QString, text);
    QFETCH(int, minutes);
    QCOMPARE(mv::timeMinutes(text), minutes);
}

// Builds main with a QCoreApplication and no GUI; the moc include after it is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCheckTime)
#include "tst_checktime.moc"
