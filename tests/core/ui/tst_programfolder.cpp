/*
 * Tests how the program chooses the folder that holds its settings and how that folder is
 * prepared. resolveProgramFolder takes the executable's folder, XDG_CONFIG_HOME and the home
 * folder, and only reads the file system. It returns the executable's own folder unless a marker
 * file lies under the sibling share/marvolingen folder, in which case it returns a per-user
 * folder. prepareProgramFolder then creates a missing per-user folder and its missing parents with
 * owner-only rights. It reports an error for paths that cannot be folders.
 */
#include "core/ui/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Creates the parent folders, then an empty file; the file is closed when f goes out of scope. A
// failed QVERIFY here returns only from this helper.
void touch(const QString& path) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// The problem prepareProgramFolder reports, "" when the folder is ready.
QString problem(const mv::ProgramFolder& folder) {
    // Result<void> converts to true on success; otherwise error() holds the message.
    const mv::Result<void> prepared = mv::prepareProgramFolder(folder);
    return prepared ? QString() : prepared.error();
}

// Both the Owner and the User flags are listed, since QFileInfo reports User flags for the running
// user, who owns the folders created here.
QFile::Permissions ownerOnly() {
    return QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
           QFile::WriteUser | QFile::ExeUser;
}

} // namespace

class TestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    // Paths are relative to a temporary root; "" for XDG_CONFIG_HOME means unset.
    void resolve_data() {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("xdg");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("perUser");
        // Without the marker the executable's folder is used, even when it is named bin.
        QTest::newRow("build tree") << "build/src/cli"
                                    << ""
                                    << "xdg"
                                    << "build/src/cli" << false;
        QTest::newRow("unpacked folder called bin") << "unpacked/bin"
                                                    << ""
                                                    << "xdg"
                                                    << "unpacked/bin" << false;
        // The marker only counts under the executable's own prefix: opt/bin looks for
        // opt/share/marvolingen/installed, so the marker under usr is ignored.
        QTest::newRow("marker of another prefix") << "opt/bin"
                                                  << "usr/share/marvolingen/installed"
                                                  << "xdg"
                                                  << "opt/bin" << false;
        // With usr/bin and usr/share/marvolingen/installed present, the folder becomes marvolingen
        // inside XDG_CONFIG_HOME.
        QTest::newRow("installed, XDG_CONFIG_HOME set") << "usr/bin"
                                                        << "usr/share/marvolingen/installed"
                                                        << "xdg"
                                                        << "xdg/marvolingen" << true;
        QTest::newRow("installed, XDG_CONFIG_HOME unset") << "usr/bin"
                                                          << "usr/share/marvolingen/installed"
                                                          << ""
                                                          << "home/.config/marvolingen" << true;
        // A relative XDG_CONFIG_HOME is treated as unset, so home/.config is used.
        QTest::newRow("installed, relative XDG_CONFIG_HOME ignored")
            << "usr/local/bin"
            << "usr/local/share/marvolingen/installed"
            << "relative"
            << "home/.config/marvolingen" << true;
    }
    void resolve() {
        QFETCH(QString, exe);
        QFETCH(QString, marker);
        QFETCH(QString, xdg);
        QFETCH(QString, expected);
        QFETCH(bool, perUser);
        QTemporaryDir root;
        const QString r = root.path() + u"/"_s;
        QVERIFY(QDir().mkpath(r + exe));
        if (!marker.isEmpty())
            touch(r + marker);

        mv::ProgramFolderInput in;
        in.executableFolder = r + exe;
        // Empty means unset (null string), the word relative is passed as it stands, and anything
        // else becomes an absolute path under the temporary root.
        in.xdgConfigHome = xdg.isEmpty() ? QString() : xdg == u"relative"_s ? xdg : r + xdg;
        in.home = r + u"home"_s;
        const mv::ProgramFolder folder = mv::resolveProgramFolder(in);
        // cleanPath makes the expected path comparable with the result, which is expected to be in
        // clean form.
        QCOMPARE(folder.path, QDir::cleanPath(r + expected));
        QCOMPARE(folder.perUser, perUser);
        // Resolving must not create the per-user folder or its parents; only prepareProgramFolder
        // does.
        QVERIFY(!QFileInfo::exists(r + u"home/.config"_s));
        QVERIFY(!QFileInfo::exists(r + u"xdg/marvolingen"_s));
    }

    // A per-user folder and its missing parents are created private, whatever the umask.
    void createsPrivateFolder_data() {
        QTest::addColumn<int>("umask");
        QTest::newRow("umask 022") << 022;
        QTest::newRow("umask 0") << 0;
        QTest::newRow("umask 077") << 077;
    }
    void createsPrivateFolder() {
        QFETCH(int, umask);
        QTemporaryDir root;
        const QString path = root.path() + u"/home/.config/marvolingen"_s;
        // The test umask is set only around the call and restored before the checks, so other
        // tests keep the process umask.
        const mode_t old = ::umask(mode_t(umask));
        const QString created = problem({path, true});
        ::umask(old);
        QCOMPARE(created, QString());
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(QFileInfo(path).permissions(), ownerOnly());
        // The parent .config that was created as well must have no rights beyond the owner's.
        QCOMPARE(QFileInfo(root.path() + u"/home/.config"_s).permissions() & ~ownerOnly(),
                 QFile::Permissions());
        // The second start finds it and changes nothing.
        QVERIFY(QFile::setPermissions(path, ownerOnly() | QFile::ReadGroup | QFile::ExeGroup));
        QCOMPARE(problem({path, true}), QString());
        QVERIFY(QFileInfo(path).permissions() & QFile::ReadGroup);
    }

    void refusesWhatCannotBeAFolder() {
        QTemporaryDir root;
        touch(root.path() + u"/file"_s);
        // A regular file, a path below a file and an empty path each yield a non-empty error.
        QVERIFY(!problem({root.path() + u"/file"_s, true}).isEmpty());
        QVERIFY(!problem({root.path() + u"/file/marvolingen"_s, true}).isEmpty());
        QVERIFY(!problem({QString(), true}).isEmpty());
        // Beside the program nothing is created: it is there or it is the user's choice.
        QCOMPARE(problem({root.path() + u"/missing"_s, false}), QString());
        QVERIFY(!QFileInfo::exists(root.path() + u"/missing"_s));
    }
};

QTEST_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
