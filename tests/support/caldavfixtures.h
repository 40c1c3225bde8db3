#pragma once

// What the CalDAV tests write and read back: the days of a year, a foreign event, and the
// stored objects of a calendar read on the store's own terms.
#include "core/caldav/calendarops.h"
#include "core/calendar/dayentry.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace mv::testsupport {

// Two whole days, a timed day with a place, and a note.
inline DayList year2026() {
    return {
        {QStringLiteral("01.01.2026"),
         QStringLiteral("Neujahr"),
         QStringLiteral("00:00 - 24:00"),
         {}},
        {QStringLiteral("03.10.2026"),
         QStringLiteral("Tag der Deutschen Einheit"),
         QStringLiteral("00:00 - 24:00"),
         {}},
        {QStringLiteral("24.12.2026"), QStringLiteral("Heiligabend"),
         QStringLiteral("13:00 - 18:00"), QStringLiteral("Büro")},
        {QStringLiteral("31.12.2026"), QStringLiteral("Silvester"), QStringLiteral("Note"), {}},
    };
}

// A whole-day event of another sender (date as yyyyMMdd).
inline QByteArray foreignEvent(const QString& uid, const QString& date, const QString& summary) {
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                          "BEGIN:VEVENT\r\nUID:%1\r\nDTSTAMP:20260101T000000Z\r\n"
                          "DTSTART;VALUE=DATE:%2\r\nSUMMARY:%3\r\nEND:VEVENT\r\n"
                          "END:VCALENDAR\r\n")
        .arg(uid, date, summary)
        .toUtf8();
}

// UID → what the object says, and how many objects there are and carry the mark.
struct Stored {
    QMap<QString, caldav::ObjectInfo> byUid;
    int count = 0;
    int ours = 0;
};
inline Stored storedOf(const QList<QByteArray>& objects) {
    Stored s;
    for (const QByteArray& object : objects) {
        const auto info = caldav::readObject(object);
        if (!info)
            continue;
        ++s.count;
        s.ours += info->ours ? 1 : 0;
        s.byUid.insert(info->uid, *info);
    }
    return s;
}

} // namespace mv::testsupport
