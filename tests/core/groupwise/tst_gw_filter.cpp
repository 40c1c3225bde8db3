/*
 * Tests the text filters that select calendar entries. dayFilter builds four AND-joined terms: the
 * day's start and end, the subject, and the fixed sender. yearFilter builds three terms for one
 * year, and parseFilter reads such text back into typed FilterTerm values. The round trip shows
 * that quoting keeps any subject inside its own term. The rejected rows map out the grammar
 * parseFilter accepts, and each rejection must throw Error with kErrBadFilter and a non-empty
 * description.
 */
#include "core/groupwise/filter.h"
#include "core/groupwise/groupwise.h"
#include "core/groupwise/localerrors.h"

#include <QTest>

using namespace mv::gw;

class TestGwFilter : public QObject {
    Q_OBJECT

private slots:
    void dayFilterText() {
        // The day runs from 00:00:00 to 23:59:59 of the same date, with month and day unpadded.
        // Because the upper operator is <, the 23:59:59 second itself is outside the range.
        QCOMPARE(dayFilter(QDate(2011, 1, 1), QStringLiteral("Neujahr")),
                 QStringLiteral("(START_DATE >= 2011/1/1 AT 00:00:00) AND (START_DATE < 2011/1/1 "
                                "AT 23:59:59) AND (SUBJECT Matches \"Neujahr\") AND (FROM "
                                "Matches \"Marvolingen\")"));
        // Each double quote in the subject is doubled inside the quoted text, so it cannot close
        // the text early.
        QCOMPARE(dayFilter(QDate(2011, 12, 24), QStringLiteral("Sag \"Hallo\"")),
                 QStringLiteral("(START_DATE >= 2011/12/24 AT 00:00:00) AND (START_DATE < "
                                "2011/12/24 AT 23:59:59) AND (SUBJECT Matches \"Sag "
                                "\"\"Hallo\"\"\") AND (FROM Matches \"Marvolingen\")"));
    }

    void yearFilterText() {
        // The bounds are the last second of the year before (inclusive, >=) and midnight after the
        // year's end (exclusive, <). Unlike the day filter, the month and day are zero-padded and
        // two blanks follow each operator.
        QCOMPARE(yearFilter(2011),
                 QStringLiteral("(START_DATE >=  2010/12/31 AT 23:59:59) AND (START_DATE <  "
                                "2012/01/01 AT 00:00:00) AND (FROM Matches \"Marvolingen\")"));
    }

    // Whatever the subject, the day filter reads back as exactly four terms with that subject.
    void dayFilterRoundTrip_data() {
        QTest::addColumn<QString>("subject");
        QTest::newRow("plain") << QStringLiteral("Tag der Deutschen Einheit");
        // An empty subject still yields an empty quoted text, and so four terms.
        QTest::newRow("empty") << QString();
        QTest::newRow("quotes") << QStringLiteral("\"Brückentag\"");
        QTest::newRow("lone quote") << QStringLiteral("Zoll \" Tag");
        // These subjects contain a quote followed by filter syntax. Each must come back whole as
        // the subject text and never add terms.
        QTest::newRow("injection") << QStringLiteral("Neujahr\") OR (FROM Matches \"x");
        QTest::newRow("injection closing all") << QStringLiteral("x\") AND (FROM Matches \"y\")");
        QTest::newRow("parentheses and AND") << QStringLiteral("(a) AND (b)");
        QTest::newRow("umlauts") << QStringLiteral("Fronleichnam – Öffnungszeiten");
    }
    void dayFilterRoundTrip() {
        QFETCH(QString, subject);
        const auto terms = parseFilter(dayFilter(QDate(2011, 10, 3), subject));
        // Exactly four terms proves that nothing in the subject split off into a term of its own.
        QCOMPARE(terms.size(), 4);
        QCOMPARE(terms[0].field, FilterTerm::Field::StartDate);
        QCOMPARE(terms[0].op, FilterTerm::Op::AtLeast);
        QCOMPARE(terms[0].when, QDateTime(QDate(2011, 10, 3), QTime(0, 0)));
        QCOMPARE(terms[1].op, FilterTerm::Op::Before);
        QCOMPARE(terms[1].when, QDateTime(QDate(2011, 10, 3), QTime(23, 59, 59)));
        QCOMPARE(terms[2].field, FilterTerm::Field::Subject);
        // The subject comes back unchanged, which shows that the doubled quotes are undone when
        // parsing.
        QCOMPARE(terms[2].text, subject);
        QCOMPARE(terms[3].field, FilterTerm::Field::From);
        QCOMPARE(terms[3].text, QStringLiteral("Marvolingen"));
    }

    void yearFilterParses() {
        const auto terms = parseFilter(yearFilter(2011));
        QCOMPARE(terms.size(), 3);
        QCOMPARE(terms[0].when, QDateTime(QDate(2010, 12, 31), QTime(23, 59, 59)));
        QCOMPARE(terms[0].op, FilterTerm::Op::AtLeast);
        QCOMPARE(terms[1].when, QDateTime(QDate(2012, 1, 1), QTime(0, 0)));
        QCOMPARE(terms[1].op, FilterTerm::Op::Before);
    }

    void accepted_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("terms");
        QTest::newRow("one term") << QStringLiteral("(SUBJECT Matches \"x\")") << 1;
        QTest::newRow("empty text") << QStringLiteral("(FROM Matches \"\")") << 1;
        // A text made only of a doubled quote still counts as one term.
        QTest::newRow("only doubled quote") << QStringLiteral("(SUBJECT Matches \"\"\"\")") << 1;
        // Extra blanks around terms, parentheses and AND are allowed, and the day may have fewer
        // digits than the month.
        QTest::newRow("blanks around")
            << QStringLiteral("  ( START_DATE >=   2011/01/1 AT 00:00:00 )  AND  (FROM Matches "
                              "\"a\")  ")
            << 2;
        QTest::newRow("same field twice")
            << QStringLiteral("(SUBJECT Matches \"a\") AND (SUBJECT Matches \"b\")") << 2;
        // 29 February passes in a leap year. In the rejected rows, 31 February does not.
        QTest::newRow("leap day") << QStringLiteral("(START_DATE < 2012/2/29 AT 23:59:59)") << 1;
    }
    void accepted() {
        QFETCH(QString, filter);
        QFETCH(int, terms);
        QCOMPARE(parseFilter(filter).size(), terms);
    }

    void rejected_data() {
        QTest::addColumn<QString>("filter");
        const QString ok = QStringLiteral("(SUBJECT Matches \"Neujahr\")");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks only") << QStringLiteral("   ");
        // Only upper-case AND may join terms; OR and a lower-case and are refused.
        QTest::newRow("OR") << ok + QStringLiteral(" OR (FROM Matches \"x\")");
        QTest::newRow("lower-case and") << ok + QStringLiteral(" and (FROM Matches \"x\")");
        // A subject pasted in with an unescaped quote leaves an OR between terms. The parser then
        // refuses the whole text, not just that part.
        QTest::newRow("injected OR (old unescaped day filter)")
            << QStringLiteral("(START_DATE >= 2011/1/1 AT 00:00:00) AND (START_DATE < 2011/1/1 AT "
                              "23:59:59) AND (SUBJECT Matches \"Neujahr\") OR (FROM Matches "
                              "\"x\") AND (FROM Matches \"Marvolingen\")");
        // A lone quote inside the text ends the text early and leaves loose words behind, so the
        // term is malformed.
        QTest::newRow("unbalanced quote") << QStringLiteral("(SUBJECT Matches \"Zoll \" Tag\")");
        QTest::newRow("unterminated text") << QStringLiteral("(SUBJECT Matches \"Neujahr)");
        QTest::newRow("missing parenthesis") << QStringLiteral("(SUBJECT Matches \"Neujahr\"");
        QTest::newRow("no parentheses") << QStringLiteral("SUBJECT Matches \"Neujahr\"");
        QTest::newRow("empty term") << QStringLiteral("()");
        QTest::newRow("trailing AND") << ok + QStringLiteral(" AND");
        QTest::newRow("leading AND") << QStringLiteral("AND ") + ok;
        QTest::newRow("trailing text") << ok + QStringLiteral(" x");
        // Two terms need AND between them; a blank alone does not join them.
        QTest::newRow("terms without AND") << ok + QLatin1Char(' ') + ok;
        QTest::newRow("two texts") << QStringLiteral("(SUBJECT Matches \"a\" \"b\")");
        QTest::newRow("nested") << QStringLiteral("((SUBJECT Matches \"a\"))");
        QTest::newRow("matches lower case") << QStringLiteral("(SUBJECT matches \"a\")");
        QTest::newRow("equals") << QStringLiteral("(SUBJECT = \"a\")");
        // Only START_DATE, SUBJECT and FROM are known fields. Each has its own operators: >= and <
        // for the date, Matches for the texts.
        QTest::newRow("unknown field") << QStringLiteral("(PLACE Matches \"a\")");
        QTest::newRow("subject with date op")
            << QStringLiteral("(SUBJECT >= 2011/1/1 AT 00:00:00)");
        QTest::newRow("date with Matches") << QStringLiteral("(START_DATE Matches \"a\")");
        QTest::newRow("greater") << QStringLiteral("(START_DATE > 2011/1/1 AT 00:00:00)");
        QTest::newRow("less or equal") << QStringLiteral("(START_DATE <= 2011/1/1 AT 00:00:00)");
        QTest::newRow("no AT") << QStringLiteral("(START_DATE >= 2011/1/1 00:00:00)");
        QTest::newRow("no time") << QStringLiteral("(START_DATE >= 2011/1/1)");
        QTest::newRow("no date") << QStringLiteral("(START_DATE >= AT 00:00:00)");
        // Dates must exist in the calendar. The month must be 1 to 12 and the year must be
        // positive.
        QTest::newRow("31 February") << QStringLiteral("(START_DATE >= 2011/2/31 AT 00:00:00)");
        QTest::newRow("month 13") << QStringLiteral("(START_DATE >= 2011/13/1 AT 00:00:00)");
        QTest::newRow("year 0") << QStringLiteral("(START_DATE >= 0/12/31 AT 23:59:59)");
        QTest::newRow("negative year") << QStringLiteral("(START_DATE >= -1/12/31 AT 23:59:59)");
        QTest::newRow("hour 24") << QStringLiteral("(START_DATE < 2011/1/1 AT 24:00:00)");
        // The hour needs two digits and must be below 24.
        QTest::newRow("one-digit hour") << QStringLiteral("(START_DATE < 2011/1/1 AT 0:00:00)");
        // A blank must separate the field from its operator, and a tab does not count as one.
        QTest::newRow("no blank after field")
            << QStringLiteral("(START_DATE>= 2011/1/1 AT 00:00:00)");
        QTest::newRow("SQL in text context") << QStringLiteral("(SUBJECT Matches \"a\" OR 1=1)");
        // Anything after the last term, even after a valid filter, makes the whole text invalid.
        QTest::newRow("semicolon") << ok + QStringLiteral("; DROP TABLE messages");
        QTest::newRow("tab separator") << QStringLiteral("(SUBJECT\tMatches \"a\")");
    }
    void rejected() {
        QFETCH(QString, filter);
        try {
            parseFilter(filter);
            QFAIL("accepted");
        } catch (const Error& e) {
            QCOMPARE(e.number(), kErrBadFilter);
            QVERIFY(!e.description().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestGwFilter)
#include "tst_gw_filter.moc"
