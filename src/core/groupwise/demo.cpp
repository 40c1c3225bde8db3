/*
 * Fills a LocalSystem with a demo domain. The domain has two post offices, users and resources
 * placed on them, and a group, a company and an unknown contact written straight into the address
 * book. It also has calendar entries in several mailboxes. The client user is set before any
 * calendar entry is added. Entries built on the year of today fall in the current year, entries on
 * fixed 2011 dates do not, and the all-day flag of whole-day entries follows the system's major
 * version.
 */
#include "core/groupwise/demo.h"

#include "core/groupwise/local.h"

namespace mv::gw {

QString demoDomainName() {
    return QStringLiteral("QTXDOM");
}

namespace {

CalendarEntry appointment(const QDate& day, const QTime& from, int minutes, const QString& subject,
                          const QString& place, const QString& sender) {
    CalendarEntry e;
    e.messageClass = QString::fromLatin1(kAppointment);
    e.start = QDateTime(day, from);
    // The duration is stored as a fraction of a day: 90 minutes give 90 / 1440 = 0.0625 days.
    e.durationDays = minutes / (24.0 * 60.0);
    e.subject = subject;
    e.place = place;
    e.from = sender;
    return e;
}

CalendarEntry wholeDay(const QDate& day, const QString& subject, const QString& sender,
                       bool allDayFlag) {
    // A whole day starts at midnight and lasts 24 * 60 - 1 = 1439 minutes, so it ends at 23:59,
    // with no place. The all-day flag is set only when the caller asks for it.
    CalendarEntry e = appointment(day, QTime(0, 0), 24 * 60 - 1, subject, QString(), sender);
    e.allDay = allDayFlag;
    return e;
}

// A note carries only its class, a midnight start, a subject and a sender; no duration or place is
// set.
CalendarEntry note(const QDate& day, const QString& subject, const QString& sender) {
    CalendarEntry e;
    e.messageClass = QString::fromLatin1(kNote);
    e.start = QDateTime(day, QTime(0, 0));
    e.subject = subject;
    e.from = sender;
    return e;
}

} // namespace

void fillDemo(LocalSystem& system, const QDate& today) {
    const QString nord = QStringLiteral("PO-NORD");
    const QString sued = QStringLiteral("PO-SUED");
    system.addPostOffice({nord, QStringLiteral("10.1.1.5"), QStringLiteral("1677"),
                          QStringLiteral("/srv/groupwise/po-nord")});
    system.addPostOffice({sued, QStringLiteral("10.1.1.6"), QStringLiteral("1678"),
                          QStringLiteral("/srv/groupwise/po-sued")});

    // The group, the company and the unknown contact below carry the system's own domain name in
    // their domain field.
    const QString domain = system.domainName();
    system.addMember(kKindUser, QStringLiteral("mmueller"), nord, QStringLiteral("Martina Müller"));
    system.addMember(kKindUser, QStringLiteral("akeller"), nord, QStringLiteral("Andreas Keller"));
    system.addMember(kKindUser, QStringLiteral("bschmidt"), nord, QStringLiteral("Birgit Schmidt"));
    // Raw address entries get only the fields listed here; the company below has no user ID or
    // post office field at all.
    system.addAddressEntry(kKindGroup, {{kFieldDisplayName, QStringLiteral("Alle Mitarbeiter")},
                                        {kFieldUserId, QStringLiteral("alle")},
                                        {kFieldDomain, domain},
                                        {kFieldPostOffice, nord}});
    system.addMember(kKindUser, QStringLiteral("cweber"), sued, QStringLiteral("Claudia Weber"));
    // The user ID bschmidt exists on both post offices under different names, so a mailbox is
    // named by user ID and post office together.
    system.addMember(kKindUser, QStringLiteral("bschmidt"), sued, QStringLiteral("Bernd Schmidt"));
    system.addMember(kKindResource, QStringLiteral("raum1"), nord,
                     QStringLiteral("Besprechungsraum 1"));
    system.addMember(kKindResource, QStringLiteral("beamer"), sued, QStringLiteral("Beamer"));
    system.addAddressEntry(
        kKindCompany, {{kFieldDisplayName, QStringLiteral("QTX GmbH")}, {kFieldDomain, domain}});
    system.addAddressEntry(kKindUnknown, {{kFieldDisplayName, QStringLiteral("Externer Kontakt")},
                                          {kFieldUserId, QStringLiteral("extern")},
                                          {kFieldDomain, domain},
                                          {kFieldPostOffice, sued}});
    system.setClientUser(QStringLiteral("mmueller"));

    // Without a valid today the year falls back to 2011, the same year as the fixed dates below.
    const int y = today.isValid() ? today.year() : 2011;
    // setAllDay fails on systems older than 7, so whole-day entries get the flag only from major
    // version 7 on.
    const bool allDay = system.majorVersion() >= 7;
    const QString hr = QStringLiteral("Personalabteilung");

    // A holiday's subject on that holiday's date, from someone else: the runs must leave it.
    system.addEntry(QStringLiteral("akeller"), nord,
                    wholeDay(QDate(2011, 1, 1), QStringLiteral("Neujahr"),
                             QStringLiteral("Claudia Weber"), allDay));
    system.addEntry(QStringLiteral("akeller"), nord,
                    appointment(QDate(2011, 3, 14), QTime(10, 0), 90,
                                QStringLiteral("Teambesprechung"), QStringLiteral("Raum 1"),
                                QStringLiteral("Birgit Schmidt")));
    system.addEntry(QStringLiteral("akeller"), nord,
                    appointment(QDate(y, 2, 7), QTime(9, 30), 60, QStringLiteral("Jahresgespräch"),
                                QStringLiteral("Raum 1"), QStringLiteral("Martina Müller")));

    // The client user mmueller gets a New Year note for the current year, sent by the personnel
    // department.
    system.addEntry(QStringLiteral("mmueller"), nord,
                    note(QDate(y, 1, 1), QStringLiteral("Neujahr"), hr));
    system.addEntry(QStringLiteral("mmueller"), nord,
                    appointment(QDate(y, 6, 15), QTime(14, 0), 120,
                                QStringLiteral("Quartalsabschluss"), QString(),
                                QStringLiteral("Andreas Keller")));

    system.addEntry(QStringLiteral("bschmidt"), nord,
                    note(QDate(2011, 12, 24), QStringLiteral("Heiligabend"), hr));
    // This holiday goes into the bschmidt mailbox on PO-SUED, not the one on PO-NORD.
    system.addEntry(QStringLiteral("bschmidt"), sued,
                    wholeDay(QDate(y, 8, 1), QStringLiteral("Urlaub"),
                             QStringLiteral("Bernd Schmidt"), allDay));

    system.addEntry(
        QStringLiteral("cweber"), sued,
        wholeDay(QDate(y, 10, 3), QStringLiteral("Tag der Deutschen Einheit"), hr, allDay));

    // The resource raum1 has its own calendar: an eight-hour (480-minute) training on a fixed 2011
    // date and a three-hour meeting in the current year.
    system.addEntry(QStringLiteral("raum1"), nord,
                    appointment(QDate(2011, 5, 2), QTime(8, 0), 8 * 60, QStringLiteral("Schulung"),
                                QStringLiteral("Besprechungsraum 1"),
                                QStringLiteral("Andreas Keller")));
    system.addEntry(
        QStringLiteral("raum1"), nord,
        appointment(QDate(y, 11, 20), QTime(13, 0), 180, QStringLiteral("Projektbesprechung"),
                    QStringLiteral("Besprechungsraum 1"), QStringLiteral("Claudia Weber")));
}

} // namespace mv::gw
