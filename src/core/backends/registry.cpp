/*
 * Maps each Serverart value to a factory that builds its CalendarBackend from the settings file.
 * chosenBackendId matches the stored value case-insensitively against the static list and falls
 * back to the list's first entry. createBackend then matches the id exactly, so chosenBackend
 * always passes it an id that has a backend.
 */
#include "core/backends/registry.h"

#include "core/caldav/caldavruns.h"
#include "core/caldav/caldavsettings.h"
#include "core/groupwise/runs.h"
#include "core/settings/profilefile.h"
#include "core/settings/settings.h"

namespace mv {

namespace {

std::unique_ptr<CalendarBackend> groupWise(const BackendSetup&, const ProfileFile& file) {
    // Its targets come from the profile's User section, with a default-constructed session
    // factory.
    return std::make_unique<GroupWiseBackend>(
        SessionFactory{}, std::nullopt,
        targetsOf(usersFromBlock(file.readSection(QStringLiteral("User")))));
}

std::unique_ptr<CalendarBackend> calDav(const BackendSetup& setup, const ProfileFile& file) {
    caldav::CalDavRunInput base;
    base.environment = setup.environment;
    base.language = setup.language;
    base.settings = caldav::LoadCalDavSettings(file);
    // Timed rows use the zone from the environment; appointmentZone turns an empty id into the
    // machine's zone.
    base.timeZoneId = setup.environment.timeZoneId;
    return std::make_unique<caldav::CalDavBackend>(std::move(base));
}

} // namespace

const QList<BackendEntry>& backendRegistry() {
    static const QList<BackendEntry> entries{
        {QStringLiteral("GroupWise"), groupWise},
        {QStringLiteral("CalDAV"), calDav},
    };
    return entries;
}

QString chosenBackendId(const ProfileFile& file) {
    const QString stored =
        file.readKey(QStringLiteral("CalDAV"), QStringLiteral("Serverart"), QString(), 256);
    for (const BackendEntry& e : backendRegistry()) {
        // The registered spelling is returned, so a stored "caldav" still yields "CalDAV" for the
        // exact lookup in createBackend.
        if (e.id.compare(stored, Qt::CaseInsensitive) == 0)
            return e.id;
    }
    // This covers a missing key as well as an unknown value.
    return backendRegistry().first().id;
}

std::unique_ptr<CalendarBackend> createBackend(const QString& id, const BackendSetup& setup,
                                               const ProfileFile& file) {
    for (const BackendEntry& e : backendRegistry()) {
        if (e.id == id)
            return e.create(setup, file);
    }
    return nullptr;
}

std::unique_ptr<CalendarBackend> chosenBackend(const BackendSetup& setup, const ProfileFile& file) {
    return createBackend(chosenBackendId(file), setup, file);
}

} // namespace mv
