/*
 * Stands in for a GroupWise connection: factory hands out sessions that all read and change one
 * World. A test sets World's fields to force errors and afterwards inspects what was logged in,
 * set and stored. A call goes from the session through loginAs to an Account and its
 * calendarMessages, then through find or add. A MessageList then leads by 1-based index to a
 * Message. Entries are held as shared pointers, so a Message keeps its entry after deletion, and
 * the removed flag then makes each further call on it throw. Every object holds the World by
 * reference, so the World must outlive all of them.
 */
#pragma once

// An in-memory GroupWise behind the interface, with failures on demand, for the paths a
// real system cannot be made to take (a refused whole-day flag, a deletion that fails).

#include "core/groupwise/filter.h"
#include "core/groupwise/groupwise.h"
#include "core/groupwise/localerrors.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <memory>

namespace fake {

using namespace mv::gw;

// One calendar entry as the fake stores it. duration is in days, as setDuration receives it, and
// removed marks an entry deleted through a Message.
struct Entry {
    QString messageClass;
    QDateTime start;
    double duration = 0;
    QString subject, place, from;
    bool allDay = false, flag = false;
    int number = 0;
    bool removed = false;
};
using EntryPtr = std::shared_ptr<Entry>;

// All state of the fake, shared by reference between every object made from it. Tests set the fail
// fields before a call and read the recorded fields after it.
struct World {
    int createError = 0; // session creation fails with this number
    int major = 7, minor = 0;
    QSet<QString> users;
    QHash<QString, QList<EntryPtr>> calendars;
    QString appKey = QStringLiteral("secret"); // the trusted application's key

    bool failCredentials = false;
    bool failAllDay = false;
    bool failFind = false;
    QString failSetSubject;    // setSubject with this text fails
    QString failRemoveSubject; // deleting an entry with this subject fails

    QStringList logins;      // user + "|" + command line
    QStringList postOffices; // of each login
    QString credentialName, credentialKey;
    bool switchOn = false;
    // Counts sessions made by factory; a creation that fails through createError is not counted.
    int sessions = 0;

    // Adds an appointment to the user's calendar, creating that calendar on first use. It returns
    // the pointer so a test can inspect or change the entry later.
    EntryPtr put(const QString& user, const QDateTime& start, const QString& subject,
                 const QString& from) {
        auto e = std::make_shared<Entry>();
        e->messageClass = QString::fromLatin1(kAppointment);
        e->start = start;
        e->subject = subject;
        e->from = from;
        calendars[user].append(e);
        return e;
    }
    // Returns the user's entries that are not marked removed; an unknown user yields an empty
    // list.
    QList<EntryPtr> live(const QString& user) const {
        QList<EntryPtr> out;
        for (const auto& e : calendars.value(user))
            if (!e->removed)
                out.append(e);
        return out;
    }
    // Drops the entry from every calendar by pointer identity; Messages and MessageLists that
    // still hold the pointer keep the entry alive.
    void erase(const EntryPtr& e) {
        for (auto& list : calendars)
            list.removeAll(e);
    }
};

class Message : public mv::gw::Message {
public:
    Message(World& w, EntryPtr e) : w_(w), e_(std::move(e)) {}
    QString subject() const override {
        alive();
        return e_->subject;
    }
    // The refusal applies only when failSetSubject is set, so an empty failSetSubject lets every
    // subject through. On refusal the old subject stays.
    void setSubject(const QString& s) override {
        alive();
        if (!w_.failSetSubject.isEmpty() && s == w_.failSetSubject)
            throw Error(kErrBadValue, QStringLiteral("subject refused"));
        e_->subject = s;
    }
    // The comma operator runs alive() first, so a deleted entry throws before the field is
    // changed.
    void setStart(const QDateTime& d) override { alive(), e_->start = d; }
    void setDuration(double days) override { alive(), e_->duration = days; }
    void setPlace(const QString& p) override { alive(), e_->place = p; }
    void setFlag(bool on) override { alive(), e_->flag = on; }
    void setNumber(int v) override { alive(), e_->number = v; }
    void setFromText(const QString& f) override { alive(), e_->from = f; }
    void setAllDay(bool on) override {
        alive();
        if (w_.failAllDay)
            throw Error(kErrNotSupported, QStringLiteral("no whole-day flag"));
        e_->allDay = on;
    }
    // A refused deletion throws before anything changes, leaving the entry live and in its
    // calendar. Otherwise the entry is flagged and then erased, and this Message keeps a dead
    // entry.
    void remove() override {
        alive();
        if (!w_.failRemoveSubject.isEmpty() && e_->subject == w_.failRemoveSubject)
            throw Error(kErrStore, QStringLiteral("cannot delete"));
        e_->removed = true;
        w_.erase(e_);
    }

private:
    void alive() const {
        if (e_->removed)
            throw Error(kErrEntryGone, QStringLiteral("entry deleted"));
    }
    World& w_;
    EntryPtr e_;
};

class MessageList : public mv::gw::MessageList {
public:
    MessageList(World& w, QList<EntryPtr> items) : w_(w), items_(std::move(items)) {}
    int count() const override { return int(items_.size()); }
    // Indexes are 1-based: for a list of 3, indexes 1 to 3 map to positions 0 to 2, while 0 or 4
    // throw kErrNoItem.
    std::unique_ptr<mv::gw::Message> item(int index) override {
        if (index < 1 || index > items_.size())
            throw Error(kErrNoItem, QStringLiteral("no item"));
        return std::make_unique<Message>(w_, items_.at(index - 1));
    }

private:
    World& w_;
    QList<EntryPtr> items_;
};

class Messages : public mv::gw::Messages {
public:
    Messages(World& w, QString user) : w_(w), user_(std::move(user)) {}
    // Only mode 3 is accepted. The new entry has only its class set and is appended at once, so a
    // later find already sees it.
    std::unique_ptr<mv::gw::Message> add(const QString& cls, int mode) override {
        if (mode != 3)
            throw Error(kErrBadValue, QStringLiteral("mode"));
        auto e = std::make_shared<Entry>();
        e->messageClass = cls;
        w_.calendars[user_].append(e);
        return std::make_unique<Message>(w_, e);
    }
    // Every parsed term must hold for an entry to match. A StartDate term with AtLeast keeps
    // entries starting at or after its time; any other operator keeps those starting before it.
    // The result is a snapshot of the live entries at this call.
    std::unique_ptr<mv::gw::MessageList> find(const QString& filter) override {
        if (w_.failFind)
            throw Error(kErrBadFilter, QStringLiteral("find refused"));
        const auto terms = parseFilter(filter);
        QList<EntryPtr> hits;
        for (const auto& e : w_.live(user_)) {
            bool all = true;
            for (const FilterTerm& t : terms) {
                switch (t.field) {
                case FilterTerm::Field::StartDate:
                    all &= t.op == FilterTerm::Op::AtLeast ? e->start >= t.when : e->start < t.when;
                    break;
                case FilterTerm::Field::Subject:
                    all &= e->subject == t.text;
                    break;
                case FilterTerm::Field::From:
                    all &= e->from == t.text;
                    break;
                }
            }
            if (all)
                hits.append(e);
        }
        return std::make_unique<MessageList>(w_, hits);
    }

private:
    World& w_;
    QString user_;
};

class Account : public mv::gw::Account {
public:
    Account(World& w, QString user) : w_(w), user_(std::move(user)) {}
    QString pathToHost() const override { return QStringLiteral("/po/one"); }
    QString tcpipAddress() const override { return QStringLiteral("127.0.0.1"); }
    QString tcpipPort() const override { return QStringLiteral("1677"); }
    // Always throws, so code that asks for the address book takes its error path.
    std::unique_ptr<AddressBook> systemAddressBook() override {
        throw Error(kErrNotSupported, QStringLiteral("no address book"));
    }
    std::unique_ptr<mv::gw::Messages> calendarMessages() override {
        return std::make_unique<Messages>(w_, user_);
    }

private:
    World& w_;
    QString user_;
};

class Session : public mv::gw::Session {
public:
    explicit Session(World& w) : w_(w) {}
    int majorVersion() const override { return w_.major; }
    int minorVersion() const override { return w_.minor; }
    // The key is cut at its first NUL, so "abc" + NUL + "xyz" is stored as "abc". A key without
    // NUL is kept whole, because left with -1 returns the entire string.
    void setTrustedApplication(const QString& name, const QString& key) override {
        if (w_.failCredentials)
            throw Error(kErrTrustedApp, QStringLiteral("credentials refused"));
        w_.credentialName = name;
        w_.credentialKey = key.left(key.indexOf(QChar(0)));
    }
    void setSwitch(bool on) override { w_.switchOn = on; }
    // The attempt is recorded before any check, so refused logins also show in logins and
    // postOffices. A wrong key is reported before an unknown user.
    std::unique_ptr<mv::gw::Account> loginAs(const QString& user, const QString& commandLine,
                                             const QString& postOffice) override {
        w_.logins.append(user + QLatin1Char('|') + commandLine);
        w_.postOffices.append(postOffice);
        if (w_.credentialKey != w_.appKey)
            throw Error(kErrTrustedApp, QStringLiteral("wrong key"));
        if (!w_.users.contains(user))
            throw Error(kErrUnknownUser, QStringLiteral("unknown user"));
        return std::make_unique<Account>(w_, user);
    }
    // Ignores all arguments and does no check; it always opens the account of the user client.
    std::unique_ptr<mv::gw::Account> login(const QString&, const QString&, const QString&,
                                           int) override {
        return std::make_unique<Account>(w_, QStringLiteral("client"));
    }

private:
    World& w_;
};

// The returned function captures w by reference and ignores its argument. A nonzero createError
// makes each call throw with that number without counting a session.
inline std::function<std::unique_ptr<mv::gw::Session>(const QString&)> factory(World& w) {
    return [&w](const QString&) -> std::unique_ptr<mv::gw::Session> {
        if (w.createError)
            throw Error(w.createError, QStringLiteral("cannot create"));
        ++w.sessions;
        return std::make_unique<Session>(w);
    };
}

} // namespace fake
