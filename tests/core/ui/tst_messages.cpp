/*
 * Checks mv::MessageTable, which maps each mv::Msg value below Msg::Count_ to a German or English
 * text. A fresh table holds empty texts until fill is called with a language, and each fill
 * replaces every text with that language's version. The static german, english and in functions
 * return the same texts without needing a table object. The exact strings are pinned here,
 * including their spelling and punctuation, so any edit to a text must be made in both the table
 * and these rows.
 */
#include "core/ui/messages.h"

#include <QTest>

using namespace Qt::StringLiterals;

using mv::Msg;

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    // Walks every Msg value from 0 up to Count_, so a value added to the enum is covered without
    // changing this test.
    void emptyUntilFilled() {
        mv::MessageTable t;
        for (int i = 0; i < static_cast<int>(Msg::Count_); ++i)
            QVERIFY(t.text(static_cast<Msg>(i)).isEmpty());
    }

    // English is filled first and then German, so the check shows that the second fill overwrites
    // every text and leaves none empty.
    void fillRules() {
        mv::MessageTable t;
        t.fill(mv::Language::English);
        t.fill(mv::Language::German);
        for (int i = 0; i < static_cast<int>(Msg::Count_); ++i) {
            const auto m = static_cast<Msg>(i);
            QCOMPARE(t.text(m), mv::MessageTable::german(m));
            QVERIFY(!t.text(m).isEmpty());
        }
        // Case matters: a lower-case word names no language.
        QVERIFY(!mv::languageFromText(u"english"_s));
        // operator[] returns the same text as text().
        QCOMPARE(t[Msg::YearRange], u"Das Jahr darf nur zwischen 1583 und 8202 liegen."_s);
        // languageFromText gives an empty result for an unknown word, so dereferencing it is only
        // valid for an exact name such as "English".
        t.fill(*mv::languageFromText(u"English"_s));
        QCOMPARE(t[Msg::YearRange], u"The year must be one between 1583 and 8202"_s);
    }

    // Each row holds a Msg value as int, because QTest columns need a registered type, and the
    // expected German and English texts.
    void exactTexts_data() {
        QTest::addColumn<int>("msg");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        // The line break inside a message is a CR LF pair.
        QTest::newRow("wait") << int(Msg::PleaseWait)
                              << "Bitte Warten...\r\nVerbindung mit Datenbank wird aufgebaut"
                              << "Please wait...\r\nConnect to database.";
        // The grave accent in "Can`t" is part of the stored English text.
        QTest::newRow("grave") << int(Msg::SaveFailed)
                               << "Einstellungen konnten nicht gespeichert werden!"
                               << "Can`t save settings!";
        // The leading blank belongs to the text in both languages.
        QTest::newRow("blank") << int(Msg::WillBeDeleted) << " wird gelöscht"
                               << " will be deleted";
        // The spellings "gelöcht" and "Apllication" are the stored texts and must match exactly.
        QTest::newRow("typo") << int(Msg::KeyNotDeleted)
                              << "Anwendungsschlüssel konnte nicht gelöcht werden."
                              << "Can`t delete Apllication key.";
        QTest::newRow("file") << int(Msg::FileCreated) << "Datei erfolreich erstellt: "
                              << "File created successfully: ";
        QTest::newRow("country") << int(Msg::Country) << "Land"
                                 << "Country";
        QTest::newRow("server question")
            << int(Msg::ConfirmDeleteEntryServer)
            << "Soll dieser Termin auch aus den Kalendern des Kalenderservers gelöscht werden?"
            << "Should this date also be deleted from the calendars of the calendar server?";
        QTest::newRow("server login")
            << int(Msg::CalDavLoginRefused)
            << "Anmeldung am CalDAV-Server abgelehnt: Benutzer oder Passwort falsch."
            << "The CalDAV server refused the login: wrong user or password.";
        QTest::newRow("server plain http")
            << int(Msg::CalDavPlainHttp)
            << "Unverschlüsseltes http ist nur zu dieser Maschine erlaubt; das Passwort würde "
               "lesbar übertragen. Bitte https verwenden: "
            << "Plain http is allowed only to this machine; the password would travel readable. "
               "Please use https: ";
        QTest::newRow("server password")
            << int(Msg::CalDavPasswordUnstorable)
            << "Das Passwort enthält Zeichen, die nicht gespeichert werden können."
            << "The password holds characters that cannot be stored.";
        QTest::newRow("user list title") << int(Msg::TitleUserList) << "Benutzerliste"
                                         << "Userlist";
        // The %1 and %2 placeholders stay unfilled in the table, in the form QString::arg
        // replaces.
        QTest::newRow("ical date")
            << int(Msg::IcalDateUnreadable) << "Das Datum \"%1\" von \"%2\" ist nicht lesbar."
            << "The date \"%1\" of \"%2\" cannot be read.";
        QTest::newRow("ical time")
            << int(Msg::IcalTimeUnreadable) << "Die Zeit \"%1\" von %2 ist nicht lesbar."
            << "The time \"%1\" of %2 cannot be read.";
        QTest::newRow("ical folder")
            << int(Msg::IcalNoFolder)
            << "Die Datei \"%1\" konnte nicht erstellt werden: Der Ordner existiert nicht."
            << "Cannot create the file \"%1\": the folder does not exist.";
        QTest::newRow("ical file")
            << int(Msg::IcalFileNotWritten) << "Die Datei \"%1\" konnte nicht erstellt werden: %2"
            << "Cannot create the file \"%1\": %2";
    }
    // Each row is checked through all four lookups, so german(), english() and in() must agree for
    // both languages.
    void exactTexts() {
        QFETCH(int, msg);
        QFETCH(QString, german);
        QFETCH(QString, english);
        QCOMPARE(mv::MessageTable::german(Msg(msg)), german);
        QCOMPARE(mv::MessageTable::english(Msg(msg)), english);
        QCOMPARE(mv::MessageTable::in(mv::Language::German, Msg(msg)), german);
        QCOMPARE(mv::MessageTable::in(mv::Language::English, Msg(msg)), english);
    }
};

QTEST_GUILESS_MAIN(TestMessages)
#include "tst_messages.moc"
