// SPDX-License-Identifier: GPL-3.0-or-later
// The check of the cache folder before the scene draws: which folder is
// checked, when the caches are turned off, and the one line said then.

#include "cachefolder.h"

#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

using Environment = QHash<QByteArray, QByteArray>;
// Lets the type travel through a QVariant, as test data columns do. The alias is needed because
// the comma in the template's arguments would split the macro's argument.
Q_DECLARE_METATYPE(Environment)

class TestCacheFolder : public QObject
{
    Q_OBJECT

private slots:
    void decide_data();
    void decide();
    void freeBytesOfFolderNotMadeYet();
};

// Each value must have exactly the type of its column, hence the explicit qint64 and QByteArray; a
// plain string literal is taken as a QString.
void TestCacheFolder::decide_data()
{
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<qint64>("room");       // what the checked folder has
    QTest::addColumn<QByteArray>("folder"); // the folder checked
    QTest::addColumn<bool>("off");          // the caches turned off
    QTest::addColumn<QString>("line");

    const Environment home{{"HOME", "/home/kiosk"}};
    // 1 GiB, for rows where space must not be what decides.
    const qint64 plenty = 1024LL * 1024 * 1024;
    QTest::newRow("room in ~/.cache") << home << plenty << QByteArray("/home/kiosk/.cache") << false << QString();
    QTest::newRow("full ~/.cache") << home << qint64(0) << QByteArray("/home/kiosk/.cache") << true
                                   << "cache folder /home/kiosk/.cache is full or cannot be written: "
                                      "the shader and QML caches are off for this run";
    // XDG_CACHE_HOME takes precedence over HOME and is used as it stands, without "/.cache"
    // appended. 60 * 1024 bytes must appear as "60 KiB" in the line.
    QTest::newRow("nearly full XDG cache folder")
        << Environment{{"HOME", "/home/kiosk"}, {"XDG_CACHE_HOME", "/var/cache/kiosk"}} << qint64(60 * 1024)
        << QByteArray("/var/cache/kiosk") << true
        << "cache folder /var/cache/kiosk has only 60 KiB free: the shader and QML caches are off for this run";
    // The limit is inclusive: exactly minimumFreeBytes still keeps the caches on.
    QTest::newRow("just enough") << home << CacheFolder::minimumFreeBytes << QByteArray("/home/kiosk/.cache") << false
                                 << QString();
    // MESA_SHADER_CACHE_DIR wins over XDG_CACHE_HOME, and the row also shows that neither needs
    // HOME.
    QTest::newRow("the driver's own folder first")
        << Environment{{"XDG_CACHE_HOME", "/var/cache/kiosk"}, {"MESA_SHADER_CACHE_DIR", "/run/shaders"}} << qint64(0)
        << QByteArray("/run/shaders") << true
        << "cache folder /run/shaders is full or cannot be written: the shader and QML caches are off for this run";
    QTest::newRow("a relative XDG folder is ignored")
        << Environment{{"HOME", "/home/kiosk"}, {"XDG_CACHE_HOME", "cache"}} << plenty
        << QByteArray("/home/kiosk/.cache") << false << QString();
    // With the shader cache already disabled by the user no folder is checked, so a room of 0 has
    // no effect: no variables are set and nothing is said.
    QTest::newRow("cache already off") << Environment{{"HOME", "/h"}, {"MESA_SHADER_CACHE_DISABLE", "true"}}
                                       << qint64(0) << QByteArray() << false << QString();
    QTest::newRow("off by the old name") << Environment{{"HOME", "/h"}, {"MESA_GLSL_CACHE_DISABLE", "1"}} << qint64(0)
                                         << QByteArray() << false << QString();
    // The variable's value counts, not its presence: "false" leaves the cache on, so the full
    // folder is still found and the caches are turned off.
    QTest::newRow("\"false\" is not off") << Environment{{"HOME", "/h"}, {"MESA_SHADER_CACHE_DISABLE", "false"}}
                                          << qint64(0) << QByteArray("/h/.cache") << true
                                          << "cache folder /h/.cache is full or cannot be written: "
                                             "the shader and QML caches are off for this run";
    // Without any variable there is no folder to name, and the room of 0 must not be taken for a
    // full one.
    QTest::newRow("no home, no folder") << Environment{} << qint64(0) << QByteArray() << false << QString();
}

// decide() gets its environment and its free space from two functions passed in, so no row depends
// on the real environment or disk.
void TestCacheFolder::decide()
{
    QFETCH(Environment, environment);
    QFETCH(qint64, room);
    QFETCH(QByteArray, folder);
    QFETCH(bool, off);
    QFETCH(QString, line);
    QByteArrayList asked;
    // A name absent from the row reads as an empty QByteArray, so decide() sees an unset variable
    // as an empty one.
    const CacheFolder::Decision decision
        = CacheFolder::decide([&environment](const char *name) { return environment.value(name); },
                              [&asked, room](const QByteArray &path) {
                                  // Records each path asked for, while the answer is the same for
                                  // all of them. Asking about a wrong folder thus shows in the
                                  // list, not in the amount.
                                  asked << path;
                                  return room;
                              });
    QCOMPARE(decision.folder, folder);
    // The space is asked for exactly once, for the chosen folder, and not at all when there is
    // none.
    QCOMPARE(asked, folder.isEmpty() ? QByteArrayList() : QByteArrayList({folder}));
    QCOMPARE(decision.line, line);
    using Variables = QVector<QPair<QByteArray, QByteArray>>;
    // Compared as a list, so the order counts as well as the names and values.
    const Variables variables{{"MESA_SHADER_CACHE_DISABLE", "true"},
                              {"MESA_GLSL_CACHE_DISABLE", "true"},
                              {"QML_DISABLE_DISK_CACHE", "1"},
                              {"QT_DISABLE_SHADER_DISK_CACHE", "1"},
                              {"QSG_RHI_DISABLE_DISK_CACHE", "1"}};
    // The caches are turned off as a whole or not at all: either all five variables or none.
    QCOMPARE(decision.variables, off ? variables : Variables());
}

void TestCacheFolder::freeBytesOfFolderNotMadeYet()
{
    // A cache folder not made yet has the room of the folder it goes in.
    QTemporaryDir dir;
    const QByteArray existing = QFile::encodeName(dir.path());
    const qint64 room = CacheFolder::freeBytes(existing);
    QVERIFY(room > 0);
    // Three levels are missing here, so the search has to climb more than one parent to reach the
    // existing folder.
    const qint64 below = CacheFolder::freeBytes(existing + "/not/made/yet");
    QVERIFY(below > 0);
    // The same file system: within what other writers change meanwhile.
    QVERIFY(qAbs(below - room) < 64LL * 1024 * 1024);
    // A relative path counts as having no room, rather than being resolved against the current
    // directory.
    QCOMPARE(CacheFolder::freeBytes("relative/folder"), qint64(0));
}

QTEST_GUILESS_MAIN(TestCacheFolder)
#include "tst_cachefolder.moc"
