#pragma once

// The calendar servers the program can write to. The window and the command line ask here
// for the backend the settings choose and never name one themselves.
#include "core/runs/backend.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace mv {

class ProfileFile;

// What a backend is made from: the program folder, the settings file and the language.
struct BackendSetup {
    Environment environment;
    Language language = Language::German;
};

struct BackendEntry {
    QString id; // the Serverart value
    std::function<std::unique_ptr<CalendarBackend>(const BackendSetup&, const ProfileFile&)> create;
};

// Every backend, the default first.
const QList<BackendEntry>& backendRegistry();

// The Serverart of the settings file ([CalDAV] Serverart), as a registered id; a file
// without it, or with a value no backend has, chooses the default.
QString chosenBackendId(const ProfileFile& file);

// The backend of that id made from the settings file; null for an id no backend has.
std::unique_ptr<CalendarBackend> createBackend(const QString& id, const BackendSetup& setup,
                                               const ProfileFile& file);
// The backend the settings file chooses.
std::unique_ptr<CalendarBackend> chosenBackend(const BackendSetup& setup, const ProfileFile& file);

} // namespace mv
