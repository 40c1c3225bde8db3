/*
 * Checks the iCalendar export by building calendar text from day rows with ical::calendarText,
 * ical::eventText or ical::writeCalendarFile, then parsing it back with libical and inspecting the
 * parsed tree. The helpers wrap libical's C interface: a Component owns a parsed tree;
 * eventWithUid picks an event by the UID that uidFor gives a row; xValue and tzidOf read single
 * properties; wallClock and utcOffset turn parsed times into comparable values. options() fixes
 * the year, the zone and the DTSTAMP, so the output depends only on the rows. Each _data slot
 * fills a table that QtTest runs through its namesake, one row per QFETCH.
 */
#include "core/calendar/dates.h"
#include "core/calendar/daylist.h"
#include "core/ical/icalendar.h"

#include <QDir>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <libical/ical.h>

#include <memory>

using namespace mv;
using namespace Qt::StringLiterals;

namespace {

// Deleter for Component, so the whole parsed tree is freed with icalcomponent_free when the test
// leaves scope, including when a QVERIFY returns early.
struct Free {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, Free>;

// The tests check the result with QVERIFY(cal), so text the parser cannot turn into a component
// fails there rather than being dereferenced later.
Component parse(const QByteArray& text) {
    return Component(icalparser_parse_string(text.constData()));
}

// Counts children of c of one kind; the tests call it on the VCALENDAR for events and time zones,
// and on an event for its alarms.
int count(icalcomponent* c, icalcomponent_kind kind) {
    return icalcomponent_count_components(c, kind);
}

// Uses libical's per-component iterator, which the first-component call resets; returns null when
// no event carries the UID, so callers fail on QVERIFY(ev) instead of dereferencing.
icalcomponent* eventWithUid(icalcomponent* cal, const QString& uid) {
    for (icalcomponent* e = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
        if (QString::fromUtf8(icalcomponent_get_uid(e)) == uid)
            return e;
    }
    return nullptr;
}

// Matches the X- name exactly, case included, and returns the first match; an empty QString stands
// both for an absent property and for an empty value.
QString xValue(icalcomponent* c, const char* name) {
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        if (qstrcmp(icalproperty_get_x_name(p), name) == 0)
            return QString::fromUtf8(icalproperty_get_x(p));
    }
    return QString();
}

// Empty when the property or its TZID parameter is missing, as for date-only values and UTC times;
// roundTrip expects exactly that when expectedTzid is empty.
QString tzidOf(icalcomponent* ev, icalproperty_kind kind) {
    icalproperty* p = icalcomponent_get_first_property(ev, kind);
    icalparameter* tz = p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
    return tz ? QString::fromUtf8(icalparameter_get_tzid(tz)) : QString();
}

// Builds a zone-less QDateTime from the raw fields, so the comparison is against the wall clock as
// written in the file, with no conversion.
QDateTime wallClock(const icaltimetype& t) {
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

// Seconds east of UTC of a parsed time, by the zone the file itself carries.
int utcOffset(icaltimetype t) {
    // UTC times and times without a zone both count as offset 0.
    if (icaltime_is_utc(t) || !t.zone)
        return 0;
    // t is taken by value so its address can be handed to libical; the daylight flag it fills is
    // not used.
    int daylight = 0;
    return icaltimezone_get_utc_offset(const_cast<icaltimezone*>(t.zone), &t, &daylight);
}

// A fixed year, zone and stamp make repeated exports comparable; uidStability moves only the stamp
// to show that UIDs ignore it.
ical::ExportOptions options(const QString& zone = QStringLiteral("Europe/Berlin")) {
    ical::ExportOptions o;
    o.year = 2026;
    o.timeZoneId = zone;
    o.stamp = QDateTime(QDate(2026, 12, 10), QTime(11, 0), Qt::UTC);
    return o;
}

// Expands the yearly pattern "24.12.*" for 2026 through BuildDayList and takes the first row; if
// the list were empty, value(0) gives a default entry, whose empty date roundTrip rejects up
// front.
DayEntry yearlyFurtherDay() {
    DayListInput in;
    in.country = Country::fromStored(QStringLiteral("USA"));
    in.year = 2026;
    in.yearText = QStringLiteral("2026");
    in.furtherDays = {{u"24.12.*"_s, u"Heiligabend"_s, u"13:00 - 18:00"_s, u"Kirche"_s}};
    return BuildDayList(in).value(0);
}

// Comma, semicolon and backslash must be escaped in iCalendar text values; the quotes and
// non-ASCII letters check that escaping and UTF-8 survive the parse unchanged.
const QString kSpecial = QStringLiteral("Komma, Semikolon; Backslash\\ \"Zitat\" Äöü ß");
// Long enough that SUMMARY and LOCATION exceed 75 octets, so the fold check in roundTrip meets
// folded lines that contain multi-byte letters.
const QString kLong = QStringLiteral("Jahrestag der Gründung des Vereins für Heimatkunde und "
                                     "Brauchtumspflege zu Großmöllenbüttel-Süd, Festakt");

} // namespace

class TestICalendar : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void calendarFrame();
    void sameDayAndDesignationIsOneObject();
    void uidStability_data();
    void uidStability();
    void badInput_data();
    void badInput();
    void failureLanguage_data();
    void failureLanguage();
    void resourceBody();
    void mark();
    void clockChanges_data();
    void clockChanges();
};

// Example row: Berlin switches to summer time on 29.03.2026, so 08:00 that day has offset 7200
// while 08:00 the day before has 3600.
void TestICalendar::roundTrip_data() {
    QTest::addColumn<DayEntry>("row");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<bool>("dateOnly");
    QTest::addColumn<QDateTime>("start"); // wall clock; a date-only row: the date at 00:00
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("offset"); // of the start, seconds east of UTC
    QTest::addColumn<QString>("expectedTzid");

    const QString berlin = QStringLiteral("Europe/Berlin");
    auto at = [](int m, int d, int h, int min) {
        return QDateTime(QDate(2026, m, d), QTime(h, min));
    };
    // "00:00 - 24:00" becomes a date-only event whose end is the next day, without TZID; its
    // offset column is unused, since offsets are checked only for timed rows.
    QTest::newRow("holiday whole-day")
        << DayEntry{u"01.01.2026"_s, u"Neujahr"_s, u"00:00 - 24:00"_s, u""_s} << berlin << true
        << at(1, 1, 0, 0) << at(1, 2, 0, 0) << 0 << QString();
    QTest::newRow("day before the change to summer time")
        << DayEntry{u"28.03.2026"_s, u"Vorabend"_s, u"08:00 - 17:30"_s, u""_s} << berlin << false
        << at(3, 28, 8, 0) << at(3, 28, 17, 30) << 3600 << berlin;
    QTest::newRow("day of the change to summer time")
        << DayEntry{u"29.03.2026"_s, u"Umstellung"_s, u"08:00 - 17:30"_s, u""_s} << berlin << false
        << at(3, 29, 8, 0) << at(3, 29, 17, 30) << 7200 << berlin;
    // New York switched on 8 March 2026, so 09:15 is already summer time: -4 * 3600 = -14400.
    QTest::newRow("day of the change in New York")
        << DayEntry{u"08.03.2026"_s, u"Spring forward"_s, u"09:15 - 10:00"_s, u""_s}
        << QStringLiteral("America/New_York") << false << at(3, 8, 9, 15) << at(3, 8, 10, 0)
        << -4 * 3600 << QStringLiteral("America/New_York");
    // A zone the export does not know keeps the wall clock but writes it as UTC, with no TZID and
    // no VTIMEZONE.
    QTest::newRow("unknown zone: UTC")
        << DayEntry{u"29.03.2026"_s, u"Umstellung"_s, u"08:00 - 17:30"_s, u""_s}
        << QStringLiteral("Mars/Olympus_Mons") << false << at(3, 29, 8, 0) << at(3, 29, 17, 30) << 0
        << QString();
    // A "Note" time gives a whole-day event, like "00:00 - 24:00".
    QTest::newRow("note with a place")
        << DayEntry{u"03.10.2026"_s, u"Tag der Deutschen Einheit"_s, u"Note"_s, u"Berlin"_s}
        << berlin << true << at(10, 3, 0, 0) << at(10, 4, 0, 0) << 0 << QString();
    QTest::newRow("yearly further day with a place")
        << yearlyFurtherDay() << berlin << false << at(12, 24, 13, 0) << at(12, 24, 18, 0) << 3600
        << berlin;
    QTest::newRow("special characters")
        << DayEntry{u"05.05.2026"_s, kSpecial, u"10:00 - 11:30"_s, u"Saal; 2, \"Nord\""_s} << berlin
        << false << at(5, 5, 10, 0) << at(5, 5, 11, 30) << 7200 << berlin;
    // The end of the last day of 2026 falls on 1 January 2027, outside the year in the options.
    QTest::newRow("long designation, whole day of the last day")
        << DayEntry{u"31.12.2026"_s, kLong, u"00:00 - 24:00"_s, kLong} << berlin << true
        << at(12, 31, 0, 0) << QDateTime(QDate(2027, 1, 1), QTime(0, 0)) << 0 << QString();
}

void TestICalendar::roundTrip() {
    QFETCH(DayEntry, row);
    QFETCH(QString, zone);
    QFETCH(bool, dateOnly);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, offset);
    QFETCH(QString, expectedTzid);
    // Guards the yearlyFurtherDay row, which is empty if BuildDayList produced nothing.
    QVERIFY(!row.date.isEmpty());

    // A second event in the calendar means eventWithUid must select by UID rather than take the
    // first event.
    const DayEntry neighbour{u"02.02.2026"_s, u"Nachbar"_s, u"Note"_s, u""_s};
    const auto text = ical::calendarText({neighbour, row}, options(zone));
    QVERIFY2(text.ok(), qPrintable(text.ok() ? QString() : text.error()));

    // Folded lines stay within 75 octets and never split a character.
    for (const QByteArray& line : text->split('\n')) {
        // Splitting on '\n' leaves each line's CR, hence 76; decoding each piece alone fails if a
        // fold cut through a multi-byte UTF-8 sequence.
        QVERIFY2(line.size() <= 76, line.constData()); // 75 and the CR
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(line);
        QVERIFY2(!utf8.hasError(), line.constData());
        Q_UNUSED(decoded);
    }

    Component cal = parse(*text);
    QVERIFY(cal);
    QCOMPARE(count(cal.get(), ICAL_VEVENT_COMPONENT), 2);
    icalcomponent* ev = eventWithUid(cal.get(), uidFor(row));
    QVERIFY(ev);

    const icaltimetype s = icalcomponent_get_dtstart(ev);
    const icaltimetype e = icalcomponent_get_dtend(ev);
    // Whole-day rows must have both DTSTART and DTEND as date values, timed rows neither.
    QCOMPARE(bool(s.is_date), dateOnly);
    QCOMPARE(bool(e.is_date), dateOnly);
    QCOMPARE(wallClock(s), start);
    QCOMPARE(wallClock(e), end);
    QCOMPARE(tzidOf(ev, ICAL_DTSTART_PROPERTY), expectedTzid);
    QCOMPARE(tzidOf(ev, ICAL_DTEND_PROPERTY), expectedTzid);
    // Offsets matter only for timed values; with no expected TZID the start must be in UTC
    // instead.
    if (!dateOnly) {
        QCOMPARE(utcOffset(s), offset);
        QCOMPARE(bool(icaltime_is_utc(s)), expectedTzid.isEmpty());
    }
    // Both events share one zone, so at most one VTIMEZONE; none when every time is UTC or
    // date-only, as with the neighbour's Note.
    QCOMPARE(count(cal.get(), ICAL_VTIMEZONE_COMPONENT), expectedTzid.isEmpty() ? 0 : 1);

    // Whole-day rows must be transparent and timed rows opaque; a missing TRANSP compares as
    // ICAL_TRANSP_NONE and fails both cases.
    QCOMPARE(
        icalcomponent_get_first_property(ev, ICAL_TRANSP_PROPERTY)
            ? icalproperty_get_transp(icalcomponent_get_first_property(ev, ICAL_TRANSP_PROPERTY))
            : ICAL_TRANSP_NONE,
        dateOnly ? ICAL_TRANSP_TRANSPARENT : ICAL_TRANSP_OPAQUE);
    QCOMPARE(QString::fromUtf8(icalcomponent_get_summary(ev)), row.designation);
    icalproperty* location = icalcomponent_get_first_property(ev, ICAL_LOCATION_PROPERTY);
    // LOCATION is written exactly when the row has a place.
    QCOMPARE(location != nullptr, !row.place.isEmpty());
    if (location)
        QCOMPARE(QString::fromUtf8(icalproperty_get_location(location)), row.place);
    // The sender mark that mark() shows isMarvolingenObject depends on.
    QCOMPARE(xValue(ev, "X-MARVOLINGEN-SENDER"), QStringLiteral("Marvolingen"));
    // DTSTAMP is the options' stamp, 11:00 in UTC.
    QCOMPARE(wallClock(icalcomponent_get_dtstamp(ev)),
             QDateTime(QDate(2026, 12, 10), QTime(11, 0)));
    QVERIFY(icaltime_is_utc(icalcomponent_get_dtstamp(ev)));
    // No organizer, no attendees and no alarms are written.
    for (icalproperty_kind k : {ICAL_ORGANIZER_PROPERTY, ICAL_ATTENDEE_PROPERTY})
        QVERIFY(!icalcomponent_get_first_property(ev, k));
    QCOMPARE(count(ev, ICAL_VALARM_COMPONENT), 0);
}

void TestICalendar::calendarFrame() {
    // An empty row list must still give a complete VCALENDAR frame with version, product id, scale
    // and a name that holds the year.
    const auto text = ical::calendarText({}, options());
    QVERIFY(text.ok());
    Component cal = parse(*text);
    QVERIFY(cal);
    QCOMPARE(icalcomponent_isa(cal.get()), ICAL_VCALENDAR_COMPONENT);
    QCOMPARE(count(cal.get(), ICAL_VEVENT_COMPONENT), 0);
    QCOMPARE(QByteArray(icalproperty_get_version(
                 icalcomponent_get_first_property(cal.get(), ICAL_VERSION_PROPERTY))),
             QByteArray("2.0"));
    QVERIFY(QByteArray(icalproperty_get_prodid(
                           icalcomponent_get_first_property(cal.get(), ICAL_PRODID_PROPERTY)))
                .contains("Marvolingen"));
    QCOMPARE(QByteArray(icalproperty_get_calscale(
                 icalcomponent_get_first_property(cal.get(), ICAL_CALSCALE_PROPERTY))),
             QByteArray("GREGORIAN"));
    QVERIFY(xValue(cal.get(), "X-WR-CALNAME").contains(QLatin1String("2026")));
}

// Rows 0 and 1 share date and designation and so the UID; they merge into one event, and the third
// row, with another designation, stays separate.
void TestICalendar::sameDayAndDesignationIsOneObject() {
    // The write run leaves one entry of a date and subject: the last row's.
    const DayList rows{{u"01.05.2026"_s, u"Feier"_s, u"08:00 - 09:00"_s, u""_s},
                       {u"01.05.2026"_s, u"Feier"_s, u"10:00 - 12:00"_s, u""_s},
                       {u"01.05.2026"_s, u"Himmelfahrt"_s, u"Note"_s, u""_s}};
    const auto text = ical::calendarText(rows, options());
    QVERIFY(text.ok());
    Component cal = parse(*text);
    QCOMPARE(count(cal.get(), ICAL_VEVENT_COMPONENT), 2);
    // rows[0]'s UID finds the merged event because the UID ignores the time; its start of 10:00
    // shows the later row won.
    icalcomponent* ev = eventWithUid(cal.get(), uidFor(rows[0]));
    QVERIFY(ev);
    QCOMPARE(wallClock(icalcomponent_get_dtstart(ev)).time(), QTime(10, 0));
}

// The UID depends on the date, however written (1.5.2026 equals 01.05.2026), and on the exact
// designation, where a trailing space counts; time, place and stamp do not change it.
void TestICalendar::uidStability_data() {
    QTest::addColumn<DayEntry>("first");
    QTest::addColumn<DayEntry>("second");
    QTest::addColumn<bool>("same");
    const DayEntry base{u"24.12.2026"_s, u"Heiligabend"_s, u"13:00 - 18:00"_s, u"Kirche"_s};
    QTest::newRow("same row") << base << base << true;
    QTest::newRow("changed time") << base << DayEntry{base.date, base.designation, u"Note"_s, u""_s}
                                  << true;
    QTest::newRow("changed place")
        << base << DayEntry{base.date, base.designation, base.time, u"Dom"_s} << true;
    QTest::newRow("date without leading zeros")
        << DayEntry{u"01.05.2026"_s, u"Tag der Arbeit"_s, u"Note"_s, u""_s}
        << DayEntry{u"1.5.2026"_s, u"Tag der Arbeit"_s, u"Note"_s, u""_s} << true;
    QTest::newRow("changed designation")
        << base << DayEntry{base.date, u"Heiligabend "_s, base.time, base.place} << false;
    QTest::newRow("changed date") << base
                                  << DayEntry{u"25.12.2026"_s, base.designation, base.time,
                                              base.place}
                                  << false;
}

void TestICalendar::uidStability() {
    QFETCH(DayEntry, first);
    QFETCH(DayEntry, second);
    QFETCH(bool, same);
    ical::ExportOptions later = options();
    // A stamp 30 days later, to show the UID ignores when the export ran.
    later.stamp = later.stamp.addDays(30);
    const auto a = ical::calendarText({first}, options());
    const auto b = ical::calendarText({second}, later);
    QVERIFY(a.ok() && b.ok());
    Component ca = parse(*a), cb = parse(*b);
    const QString uidA = QString::fromUtf8(
        icalcomponent_get_uid(icalcomponent_get_first_component(ca.get(), ICAL_VEVENT_COMPONENT)));
    const QString uidB = QString::fromUtf8(
        icalcomponent_get_uid(icalcomponent_get_first_component(cb.get(), ICAL_VEVENT_COMPONENT)));
    QCOMPARE(uidA, uidFor(first));
    // The UID is the date as yyyyMMdd with a dash, then the rest, ending in "@marvolingen".
    QVERIFY(uidA.endsWith(QLatin1String("@marvolingen")));
    QVERIFY(uidA.startsWith(parseDate(first.date).toString(QStringLiteral("yyyyMMdd-"))));
    QCOMPARE(uidA == uidB, same);
}

// Years are accepted from 1583 to 8202, and the message names the violated bound; year 0 reports
// the lower one. Unreadable times, ends before starts and impossible dates name the offending
// text.
void TestICalendar::badInput_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<DayEntry>("row");
    QTest::addColumn<QString>("inMessage");
    const DayEntry good{u"01.01.2026"_s, u"Neujahr"_s, u"00:00 - 24:00"_s, u""_s};
    QTest::newRow("year before 1583") << 1582 << good << QStringLiteral("1583");
    QTest::newRow("year after 8202") << 8203 << good << QStringLiteral("8202");
    QTest::newRow("no year") << 0 << good << QStringLiteral("1583");
    QTest::newRow("time without colon")
        << 2026 << DayEntry{u"02.01.2026"_s, u"Fest"_s, u"0800 - 1700"_s, u""_s}
        << QStringLiteral("0800");
    QTest::newRow("time words") << 2026 << DayEntry{u"02.01.2026"_s, u"Fest"_s, u"morgens"_s, u""_s}
                                << QStringLiteral("morgens");
    QTest::newRow("end before start")
        << 2026 << DayEntry{u"02.01.2026"_s, u"Fest"_s, u"17:00 - 08:00"_s, u""_s}
        << QStringLiteral("17:00");
    QTest::newRow("date that is none")
        << 2026 << DayEntry{u"31.02.2026"_s, u"Fest"_s, u"Note"_s, u""_s}
        << QStringLiteral("31.02.2026");
}

void TestICalendar::badInput() {
    QFETCH(int, year);
    QFETCH(DayEntry, row);
    QFETCH(QString, inMessage);
    ical::ExportOptions o = options();
    o.year = year;
    // The readable first row shows that one bad row fails the whole calendar instead of being
    // skipped.
    const auto text =
        ical::calendarText({{u"01.01.2026"_s, u"Neujahr"_s, u"Note"_s, u""_s}, row}, o);
    QVERIFY(!text.ok());
    QVERIFY2(text.error().contains(inMessage), qPrintable(text.error()));
}

// Where: "text" builds the calendar text; "no folder" and "folder" write a file whose folder
// is missing, or whose name is taken by a folder (%1 in the message is that file).
void TestICalendar::failureLanguage_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("where");
    QTest::addColumn<DayEntry>("row");
    // For "folder" the system's reason follows the fixed beginning and may vary.
    QTest::addColumn<QString>("message"); // the whole text; "folder": its beginning
    const DayEntry badDate{u"31.02.2026"_s, u"Fest"_s, u"Note"_s, u""_s};
    const DayEntry badTime{u"02.01.2026"_s, u"Fest"_s, u"morgens"_s, u""_s};
    const DayEntry good{u"01.01.2026"_s, u"Neujahr"_s, u"00:00 - 24:00"_s, u""_s};
    QTest::newRow("date, German") << false << u"text"_s << badDate
                                  << u"Das Datum \"31.02.2026\" von \"Fest\" ist nicht lesbar."_s;
    QTest::newRow("date, English")
        << true << u"text"_s << badDate << u"The date \"31.02.2026\" of \"Fest\" cannot be read."_s;
    QTest::newRow("time, English") << true << u"text"_s << badTime
                                   << u"The time \"morgens\" of 02.01.2026 Fest cannot be read."_s;
    QTest::newRow("no folder, German")
        << false << u"no folder"_s << good
        << u"Die Datei \"%1\" konnte nicht erstellt werden: Der Ordner existiert nicht."_s;
    QTest::newRow("no folder, English")
        << true << u"no folder"_s << good
        << u"Cannot create the file \"%1\": the folder does not exist."_s;
    QTest::newRow("folder, English")
        << true << u"folder"_s << good << u"Cannot create the file \"%1\": "_s;
}

void TestICalendar::failureLanguage() {
    QFETCH(bool, english);
    QFETCH(QString, where);
    QFETCH(DayEntry, row);
    QFETCH(QString, message);
    ical::ExportOptions o = options();
    // The same failures are checked for wording in both languages.
    o.language = english ? Language::English : Language::German;
    if (where == u"text"_s) {
        const auto text = ical::calendarText({row}, o);
        QVERIFY(!text.ok());
        QCOMPARE(text.error(), message);
        return;
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // "no folder": the file sits in a subfolder that was never created.
    QString path = dir.filePath(u"missing/Marvolingen-2026.ics"_s);
    if (where == u"folder"_s) {
        path = dir.filePath(u"Marvolingen-2026.ics"_s);
        // "folder": a folder already has the file's name, so the file cannot be created.
        QVERIFY(QDir(dir.path()).mkdir(u"Marvolingen-2026.ics"_s));
    }
    const auto written = ical::writeCalendarFile(path, {row}, o);
    QVERIFY(!written.ok());
    // The message shows the path with native separators, e.g. backslashes on Windows.
    const QString expected = message.arg(QDir::toNativeSeparators(path));
    // The rest of the message comes from the system, so only its beginning is compared, and
    // something must follow it.
    if (where == u"folder"_s)
        QVERIFY2(written.error().startsWith(expected) && written.error() != expected,
                 qPrintable(written.error()));
    else
        QCOMPARE(written.error(), expected);
}

// eventText wraps a single row in its own calendar: a timed row carries its VTIMEZONE, a whole-day
// row none; an unreadable time such as "8 Uhr" fails.
void TestICalendar::resourceBody() {
    const DayEntry timed{u"29.03.2026"_s, u"Umstellung"_s, u"08:00 - 17:30"_s, u"Raum 1"_s};
    const DayEntry note{u"03.10.2026"_s, u"Einheit"_s, u"Note"_s, u""_s};
    // Each pair is a row and its expected number of VTIMEZONE components.
    for (const auto& [row, zones] : {std::pair{timed, 1}, std::pair{note, 0}}) {
        const auto text = ical::eventText(row, options());
        QVERIFY(text.ok());
        Component cal = parse(*text);
        QCOMPARE(count(cal.get(), ICAL_VEVENT_COMPONENT), 1);
        QCOMPARE(count(cal.get(), ICAL_VTIMEZONE_COMPONENT), zones);
        QCOMPARE(QString::fromUtf8(icalcomponent_get_uid(
                     icalcomponent_get_first_component(cal.get(), ICAL_VEVENT_COMPONENT))),
                 uidFor(row));
    }
    QVERIFY(!ical::eventText({u"03.10.2026"_s, u"Einheit"_s, u"8 Uhr"_s, u""_s}, options()).ok());
}

// isMarvolingenObject accepts text carrying the sender mark and rejects a changed mark, text that
// is no calendar, and empty input.
void TestICalendar::mark() {
    const auto text = ical::eventText({u"03.10.2026"_s, u"Einheit"_s, u"Note"_s, u""_s}, options());
    QVERIFY(text.ok());
    QVERIFY(ical::isMarvolingenObject(*text));

    Component cal = parse(*text);
    icalcomponent* ev = icalcomponent_get_first_component(cal.get(), ICAL_VEVENT_COMPONENT);
    icalproperty* x = icalcomponent_get_first_property(ev, ICAL_X_PROPERTY);
    // Overwrites the value of the event's first X- property; the check below expects this to
    // remove the sender mark.
    icalproperty_set_x(x, "Someone else");
    // The _r variant returns a buffer the caller owns, released with icalmemory_free_buffer once
    // copied into a QByteArray.
    char* foreign = icalcomponent_as_ical_string_r(cal.get());
    QVERIFY(!ical::isMarvolingenObject(QByteArray(foreign)));
    icalmemory_free_buffer(foreign);
    QVERIFY(!ical::isMarvolingenObject("not a calendar"));
    QVERIFY(!ical::isMarvolingenObject(QByteArray()));
}

// Typed times arrive as typed on the days the clocks change, read back by libical with the
// zone the file itself carries: a time the zone skips is shifted by the gap, the end always
// follows the start, and no value is ever invalid.
void TestICalendar::clockChanges_data() {
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QTime>("start"); // wall clock read back
    // An invalid end time means the zero-length row, for which no DTEND may be written.
    QTest::addColumn<QTime>("end");   // invalid: no DTEND
    QTest::addColumn<int>("minutes"); // real length
    const QString berlin = u"Europe/Berlin"_s, ny = u"America/New_York"_s,
                  sydney = u"Australia/Sydney"_s;
    QTest::newRow("Berlin before spring") << berlin << "27.03.2027"
                                          << "01:00 - 04:00" << QTime(1, 0) << QTime(4, 0) << 180;
    // Berlin skips 02:00 to 03:00 that night, so 01:00 to 04:00 on the wall clock lasts 3 hours
    // minus 1: 120 minutes.
    QTest::newRow("Berlin spring forward") << berlin << "28.03.2027"
                                           << "01:00 - 04:00" << QTime(1, 0) << QTime(4, 0) << 120;
    // The start 02:30 lies in the skipped hour and moves by the gap to 03:30; the end moves with
    // it to 04:30, keeping the typed 60 minutes.
    QTest::newRow("Berlin start in the gap")
        << berlin << "28.03.2027"
        << "02:30 - 03:30" << QTime(3, 30) << QTime(4, 30) << 60;
    QTest::newRow("Berlin both in the gap") << berlin << "28.03.2027"
                                            << "02:00 - 02:45" << QTime(3, 0) << QTime(3, 45) << 45;
    // The hour from 02:00 repeats, so three wall-clock hours last 240 minutes.
    QTest::newRow("Berlin fall back") << berlin << "31.10.2027"
                                      << "01:00 - 04:00" << QTime(1, 0) << QTime(4, 0) << 240;
    QTest::newRow("Berlin repeated hour") << berlin << "31.10.2027"
                                          << "02:00 - 02:30" << QTime(2, 0) << QTime(2, 30) << 30;
    QTest::newRow("Berlin after autumn") << berlin << "01.11.2027"
                                         << "01:00 - 04:00" << QTime(1, 0) << QTime(4, 0) << 180;
    QTest::newRow("New York spring forward")
        << ny << "14.03.2010"
        << "01:00 - 04:00" << QTime(1, 0) << QTime(4, 0) << 120;
    // 00:00 to 04:00 spans the repeated 01:00 hour: 4 hours plus 1, 300 minutes.
    QTest::newRow("New York fall back") << ny << "07.11.2010"
                                        << "00:00 - 04:00" << QTime(0, 0) << QTime(4, 0) << 300;
    QTest::newRow("Sydney spring forward") << sydney << "06.10.2024"
                                           << "01:00 - 04:00" << QTime(1, 0) << QTime(4, 0) << 120;
    QTest::newRow("Sydney fall back") << sydney << "07.04.2024"
                                      << "01:00 - 04:00" << QTime(1, 0) << QTime(4, 0) << 240;
    QTest::newRow("Tokyo, no changes") << u"Asia/Tokyo"_s << "28.03.2027"
                                       << "01:00 - 04:00" << QTime(1, 0) << QTime(4, 0) << 180;
    // Equal start and end: the event has no DTEND at all.
    QTest::newRow("zero length") << berlin << "28.03.2027"
                                 << "10:00 - 10:00" << QTime(10, 0) << QTime() << 0;
}

void TestICalendar::clockChanges() {
    QFETCH(QString, zone);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(int, minutes);
    ical::ExportOptions o = options(zone);
    // The year comes from the row's date, so rows in 2010, 2024 and 2027 pass the year check.
    o.year = parseDate(date).year();
    const DayEntry row{date, u"Tag"_s, time, {}};
    const Result<QByteArray> text = ical::calendarText(DayList{row}, o);
    QVERIFY2(text.ok(), qPrintable(text.ok() ? QString() : text.error()));
    QVERIFY(!text->contains("T-1"));
    const Component cal = parse(*text);
    QVERIFY(cal);
    icalcomponent* ev = eventWithUid(cal.get(), uidFor(row));
    QVERIFY(ev);
    QCOMPARE(tzidOf(ev, ICAL_DTSTART_PROPERTY), zone);
    const icaltimetype s = icalcomponent_get_dtstart(ev);
    QCOMPARE(wallClock(s), QDateTime(parseDate(date), start));
    icalproperty* endProperty = icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY);
    if (!end.isValid()) {
        QVERIFY(!endProperty);
        return;
    }
    QVERIFY(endProperty);
    const icaltimetype e = icalcomponent_get_dtend(ev);
    QCOMPARE(wallClock(e), QDateTime(parseDate(date), end));
    // Treats the wall clock as UTC and subtracts the file's offset. Berlin spring forward: 04:00
    // with 7200 minus 01:00 with 3600 gives 10800 - 3600 = 7200 s, 120 minutes.
    const auto instant = [](const icaltimetype& t) {
        return QDateTime(wallClock(t).date(), wallClock(t).time(), QTimeZone::utc())
                   .toSecsSinceEpoch() -
               utcOffset(t);
    };
    const qint64 realSeconds = instant(e) - instant(s);
    QCOMPARE(realSeconds, qint64(minutes) * 60);
}

QTEST_GUILESS_MAIN(TestICalendar)
#include "tst_icalendar.moc"
