// The store against real files in a temporary working folder: first start, damage, round trips.
#include "store/report.h"
#include "store/utils.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {

// Replaces the file's contents with bytes. A failed open is recorded as a test failure, but
// QVERIFY returns only from this helper, so the caller goes on.
void writeAll(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Collects each message the store reports as "title|text", for example "Torvi|Error write settings
// ."; init empties it before every test.
QStringList messages;
void recordMessage(const QString& title, const QString& text)
{
    messages << title + "|" + text;
}

// These 28 bytes hold the profile count (1), the current profile index (0) and one record, which
// the tests read back as "User 1 1 0".
const QByteArray userProfileFile = QByteArray::fromHex(
    "00000001" "00000000" "00000008" "0055007300650072" "00000001" "00000001" "00000000");

// Builds what a first start writes to data.dat: two tables of ten 16-byte entries, 320 bytes in
// all. Each entry is a fixed 12-byte name part, read back as "user", then a big-endian 32-bit
// value. The first table holds 10000 to 100000 and the second 10 to 100.
QByteArray defaultTop10File()
{
    QByteArray bytes;
    for (int table = 0; table < 2; ++table)
        for (int pos = 1; pos <= 10; ++pos) {
            bytes += QByteArray::fromHex("00000008" "0075007300650072");
            const quint32 v = table == 0 ? 10000 * pos : 10 * pos;
            // The most significant byte comes first: 10000 gives 00 00 27 10.
            const char be[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
            bytes += QByteArray(be, 4);
        }
    return bytes;
}

// Now and then opens the writing end of a named pipe and closes it again, so that a reader blocked
// on the pipe gets an end of file instead of hanging the suite; tells whether it ever had to.
class PipeWatchdog {
public:
    // The worker thread starts in the constructor. Members are built in declaration order and
    // thread is declared last, so run() only ever sees path, mutex and the flags fully built.
    // Moving the thread field up would start run() on unbuilt members.
    explicit PipeWatchdog(const QString& pipe)
        : path(QFile::encodeName(pipe))
        , thread([this] { run(); })
    {
    }
    // Stopping in the destructor joins the thread even when a test returns early on a failed
    // check. A second stop() after the join finds the thread no longer joinable and just returns
    // the flag.
    ~PipeWatchdog() { stop(); }

    // Ends the watch; true when a reader was found blocked on the pipe.
    bool stop()
    {
        {
            // stopping is set under the mutex, so the worker cannot miss it between testing the
            // predicate and starting to wait.
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
        return released;
    }

private:
    void run()
    {
        using namespace std::chrono_literals;
        // The lock is held at all times except inside wait_for, so stop() can only set stopping
        // while the worker waits. The first wait of 1000 ms gives the test time to reach its
        // blocking call; after that the pipe is tried every 50 ms. wait_for returns true once
        // stopping is set, which ends the loop.
        std::unique_lock<std::mutex> lock(mutex);
        // Opening the writing end succeeds only while someone waits at the reading end.
        for (auto pause = 1000ms; !wake.wait_for(lock, pause, [this] { return stopping; }); pause = 50ms) {
            // O_NONBLOCK makes the open fail at once when no reader is waiting, instead of
            // blocking the watchdog too; O_CLOEXEC keeps the descriptor out of child processes.
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                // Kept set from then on, so stop() can report that a reader had hung at least
                // once.
                released = true;
            }
        }
    }

    QByteArray path;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    // Written by the worker and read by stop() after the join.
    std::atomic<bool> released = false;
    std::thread thread;
};

}  // namespace

// Each test runs in a fresh temporary folder made the working directory, so the store's relative
// names such as game.dat land there. The settings statics outlive every settings_file object, so
// they are reset as well.
class StoreTest : public QObject {
    Q_OBJECT

private:
    // Created in init and deleted in cleanup; deleting it removes the folder and everything the
    // test wrote.
    QTemporaryDir* dir = nullptr;
    QString previousDir;

    // Puts the statics back to their start-of-process values.
    static void resetStatics()
    {
        // These values must match the ones initTestCase checks; a static left out here would carry
        // one test's value into the next.
        settings_file::Gl = 0;
        settings_file::drawGrid = 0;
        settings_file::sound = 1;
        settings_file::music = 1;
        settings_file::musicLevel = 128;
        settings_file::LangFile = "torvi_en.qm";
        settings_file::LangName.clear();
        settings_file::curr_player_idx = -1;
        settings_file::cur_song_idx = -1;
    }

private slots:
    void initTestCase()
    {
        // The values the statics hold before anything has run; every test below resets them.
        QCOMPARE(settings_file::Gl, 0);
        QCOMPARE(settings_file::drawGrid, 0);
        QCOMPARE(settings_file::sound, 1);
        QCOMPARE(settings_file::music, 1);
        QCOMPARE(settings_file::musicLevel, 128);
        QCOMPARE(settings_file::LangFile, QString("torvi_en.qm"));
        QVERIFY(settings_file::LangName.isEmpty());
        QCOMPARE(settings_file::curr_player_idx, -1);
        QCOMPARE(settings_file::cur_song_idx, -1);

        // Saved once, before any test moves the working directory.
        previousDir = QDir::currentPath();
        // Reports go to recordMessage from here on, so the tests can check what the store would
        // have shown.
        report::setHandler(recordMessage);
    }

    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        QVERIFY(QDir::setCurrent(dir->path()));
        resetStatics();
        messages.clear();
    }

    void cleanup()
    {
        // The working directory is moved out before the folder is deleted, so the process never
        // sits in a removed directory.
        QDir::setCurrent(previousDir);
        delete dir;
        dir = nullptr;
    }

    void firstStartWritesTheThreeDefaultFiles()
    {
        // With no game.dat present, getLangFile returns the static's current value, here the
        // default set by resetStatics.
        QCOMPARE(settings_file::getLangFile(), QString("torvi_en.qm"));
        QVERIFY(!QFile::exists("game.dat"));

        settings_file store("game.dat");
        store.LoadSettings();
        store.LoadProfile();
        store.ReadTop10();
        store.SetupPlayerList();

        // The six lines are grid, level, sound, music, volume and language file.
        QCOMPARE(readAll("game.dat"), QByteArray("1\n1\n1\n1\n128\ntorvi_en.qm\n"));
        // Eight bytes: a count of 0 and a current index of -1.
        QCOMPARE(readAll("profiles.dat"), QByteArray::fromHex("00000000FFFFFFFF"));
        const QByteArray top10 = readAll("data.dat");
        QCOMPARE(top10, defaultTop10File());
        QCOMPARE(top10.size(), 320);
        // The first entry carries 10000 (hex 2710), and the last entry of the second table carries
        // 100 (hex 64).
        QCOMPARE(top10.left(16), QByteArray::fromHex("00000008" "0075007300650072" "00002710"));
        QCOMPARE(top10.right(16), QByteArray::fromHex("00000008" "0075007300650072" "00000064"));

        QCOMPARE(settings_file::drawGrid, 1);
        QCOMPARE(store.gameLevel, 1);
        QCOMPARE(settings_file::Gl, 1);
        QCOMPARE(settings_file::sound, 1);
        QCOMPARE(settings_file::music, 1);
        QCOMPARE(settings_file::musicLevel, 128);
        QCOMPARE(settings_file::LangFile, QString("torvi_en.qm"));
        QCOMPARE(store.playersCount, 0);
        QVERIFY(store.players.empty());
        QCOMPARE(settings_file::curr_player_idx, -1);
        QCOMPARE(store.classicTop.size(), 10);
        QCOMPARE(store.classicTop[9].time, 100000);
        QCOMPARE(store.puzzleTop[0].score, 10);
        QCOMPARE(store.puzzleTop[9].name, QString("user"));
        QVERIFY(store.playList.empty());
        // cur_song_idx becomes 0 even though the empty folder gives no playlist entry.
        QCOMPARE(settings_file::cur_song_idx, 0);
    }

    void settingsFilesAsRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int>>("numbers");  // grid, level, sound, music, volume
        QTest::addColumn<QString>("lang");

        // Missing fields come back as 0, not as the values they held before the load. For example,
        // sound is 1 beforehand and 0 after reading "1\n3\n".
        QTest::newRow("two lines") << QByteArray("1\n3\n") << QList<int>{1, 3, 0, 0, 0} << QString();
        QTest::newRow("empty sixth line") << QByteArray("0\n2\n1\n0\n40\n\n") << QList<int>{0, 2, 1, 0, 40}
                                          << QString();
        QTest::newRow("level 9 kept") << QByteArray("1\n9\n1\n1\n128\nx.qm\n") << QList<int>{1, 9, 1, 1, 128}
                                      << QString("x.qm");
        // Fields are split at any blank, so one line works as well as six, and text after the
        // sixth field is ignored.
        QTest::newRow("one line, blanks") << QByteArray("0 4 0 1 7 de.qm trailing") << QList<int>{0, 4, 0, 1, 7}
                                          << QString("de.qm");
        QTest::newRow("name cut at blank") << QByteArray("1\n1\n1\n1\n1\nmy lang.qm\n") << QList<int>{1, 1, 1, 1, 1}
                                           << QString("my");
        // A non-number where the level belongs leaves the level and every later number at 0, and
        // that same token turns up as the language name.
        QTest::newRow("not a number") << QByteArray("1\nabc\n") << QList<int>{1, 0, 0, 0, 0} << QString("abc");
        QTest::newRow("empty file") << QByteArray() << QList<int>{0, 0, 0, 0, 0} << QString();
    }

    void settingsFilesAsRead()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, numbers);
        QFETCH(QString, lang);
        writeAll("game.dat", file);

        // getLangFile is asked first, on its own, and must find the same name that LoadSettings
        // later stores.
        QCOMPARE(settings_file::getLangFile(), lang);
        // A different name is set first, to show that LoadSettings really overwrites it, even with
        // an empty name when the file has none.
        settings_file::LangFile = "reset.qm";
        settings_file store("game.dat");
        store.LoadSettings();
        QCOMPARE((QList<int>{settings_file::drawGrid, store.gameLevel, settings_file::sound, settings_file::music,
                             settings_file::musicLevel}),
                 numbers);
        QCOMPARE(settings_file::Gl, numbers[1]);
        QCOMPARE(settings_file::LangFile, lang);
        QCOMPARE(readAll("game.dat"), file);  // reading never rewrites
    }

    // The file is read in the locale's encoding only, so whatever name was read survives a save.
    void settingsNameSurvivesSave_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("UTF-32 mark") << QByteArray::fromBase64("AAD+//////9u/////////////zI=");
        QTest::newRow("UTF-16 mark") << QByteArray::fromHex("FFFE31000A0032000A00") + QByteArray(4, '\xdc');
        QTest::newRow("UTF-8 mark") << QByteArray("\xef\xbb\xbf" "1\n3\n1\n1\n100\nde.qm\n");
    }

    void settingsNameSurvivesSave()
    {
        QFETCH(QByteArray, file);
        writeAll("game.dat", file);
        settings_file store("game.dat");
        store.LoadSettings();
        // Whatever name the load produced, including one made of odd bytes, is what the save and
        // the second load must keep.
        const QString read = settings_file::LangFile;
        store.WriteSettings();
        // Reset so that the second load has to take the name from the file.
        settings_file::LangFile = "reset.qm";
        settings_file again("game.dat");
        again.LoadSettings();
        QCOMPARE(settings_file::LangFile, read);
        QVERIFY(messages.isEmpty());
    }

    void settingsRoundTrip()
    {
        settings_file store("game.dat");
        store.LoadSettings();
        settings_file::drawGrid = 0;
        store.gameLevel = 9;
        settings_file::sound = 0;
        settings_file::music = 1;
        // 300 is written and read back unchanged; nothing here clamps the volume.
        settings_file::musicLevel = 300;
        // An empty name leaves the sixth line empty and reads back as an empty string.
        settings_file::LangFile = "";
        store.WriteSettings();
        QCOMPARE(settings_file::Gl, 9);
        QCOMPARE(readAll("game.dat"), QByteArray("0\n9\n0\n1\n300\n\n"));

        // Reset between save and load, so every value checked below must come from the file.
        resetStatics();
        settings_file again("game.dat");
        again.LoadSettings();
        QCOMPARE(again.gameLevel, 9);
        QCOMPARE(settings_file::musicLevel, 300);
        QCOMPARE(settings_file::sound, 0);
        QCOMPARE(settings_file::LangFile, QString());
        QVERIFY(messages.isEmpty());
    }

    void unreadableSettingsLeaveLevelOne()
    {
        QVERIFY(QDir().mkdir("game.dat"));  // exists, but cannot be read as a file
        settings_file store("game.dat");
        // Reading a folder fails, yet the level still comes out as 1 and the language stays the
        // default.
        store.LoadSettings();
        QCOMPARE(store.gameLevel, 1);
        QCOMPARE(settings_file::Gl, 1);
        QCOMPARE(settings_file::getLangFile(), QString("torvi_en.qm"));
    }

    void profilesAsRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("records");  // "name stage level reserved"

        QTest::newRow("zero bytes") << QByteArray() << 0 << 0 << QStringList();
        QTest::newRow("one user") << userProfileFile << 1 << 0 << QStringList{"User 1 1 0"};
        QByteArray countTwo = userProfileFile;
        // Byte 3 is the low byte of the big-endian count, so this claims two profiles while only
        // one record follows. The missing record comes back blank: an empty name and zeros.
        countTwo[3] = 2;
        QTest::newRow("count 2, one record") << countTwo << 2 << 0 << QStringList{"User 1 1 0", " 0 0 0"};
        QByteArray countZero = userProfileFile;
        countZero[3] = 0;
        QTest::newRow("count 0 ignores records") << countZero << 0 << 0 << QStringList();
        // A damaged count keeps the whole records present and drops a cut one at the end.
        const QByteArray cutRecord = QByteArray::fromHex("00000004" "0041");
        // FFFFFFFB is -5. The one whole record is kept, and the cut record after it is dropped.
        QTest::newRow("negative count keeps whole records")
            << QByteArray::fromHex("FFFFFFFB") + userProfileFile.mid(4) + cutRecord << 1 << 0
            << QStringList{"User 1 1 0"};
        // A count of -1 with no records gives no profiles, while the current index of 3 is taken
        // as it stands.
        QTest::newRow("count -1, no records") << QByteArray::fromHex("FFFFFFFF" "00000003") << 0 << 3 << QStringList();
        QByteArray huge = userProfileFile;
        // Setting byte 0 to 0x7F makes the count 0x7F000001, over two billion, yet only the one
        // whole record in the file counts.
        huge[0] = char(0x7F);
        QTest::newRow("huge count keeps whole records") << huge + cutRecord << 1 << 0 << QStringList{"User 1 1 0"};
        QByteArray ceiling = userProfileFile;
        // 0x2710 is 10000, the count this row expects to equal maxTrustedProfileCount. The row
        // gets that many profiles, with blank records padding after the one in the file; 10001,
        // just above, is handled like a damaged count.
        ceiling.replace(0, 4, QByteArray::fromHex("00002710"));
        QStringList ceilingRecords(settings_file::maxTrustedProfileCount, " 0 0 0");
        ceilingRecords[0] = "User 1 1 0";
        QTest::newRow("count at the ceiling") << ceiling << settings_file::maxTrustedProfileCount << 0
                                              << ceilingRecords;
        QByteArray aboveCeiling = userProfileFile;
        aboveCeiling.replace(0, 4, QByteArray::fromHex("00002711"));
        QTest::newRow("count above the ceiling") << aboveCeiling << 1 << 0 << QStringList{"User 1 1 0"};
        // The current index is not checked against the count: 7 stays even though there are no
        // profiles.
        QTest::newRow("index names no profile") << QByteArray::fromHex("00000000" "00000007") << 0 << 7
                                                << QStringList();
    }

    void profilesAsRead()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, count);
        QFETCH(int, current);
        QFETCH(QStringList, records);
        writeAll("profiles.dat", file);

        settings_file store("game.dat");
        store.LoadProfile();
        QCOMPARE(store.playersCount, count);
        // playersCount and the size of players must agree in every row.
        QCOMPARE(int(store.players.size()), count);
        QCOMPARE(settings_file::curr_player_idx, current);
        QStringList read;
        for (const auto& p : store.players)
            read << QStringLiteral("%1 %2 %3 %4").arg(p.name).arg(p.stage).arg(p.level).arg(p.reserved);
        QCOMPARE(read, records);
    }

    void profilesRoundTripAndExactBytes()
    {
        settings_file store("game.dat");
        store.LoadProfile();
        // LoadProfile on a missing file writes the 8-byte default.
        QCOMPARE(readAll("profiles.dat"), QByteArray::fromHex("00000000FFFFFFFF"));
        // The added profile becomes current and starts at stage 1, level 1; written out, it gives
        // exactly userProfileFile.
        store.AddToProfile("User");
        QCOMPARE(settings_file::curr_player_idx, 0);
        QCOMPARE(store.players[0].stage, 1);
        QCOMPARE(store.players[0].level, 1);
        store.WriteProfile();
        QCOMPARE(readAll("profiles.dat"), userProfileFile);

        store.AddToProfile("User");
        QCOMPARE(store.playersCount, 2);
        QCOMPARE(settings_file::curr_player_idx, 1);
        // One null name and one empty name are added; after the round trip they must still differ,
        // one null and one empty.
        store.AddToProfile(QString());
        store.AddToProfile("");
        store.players[1].stage = 6;
        store.players[1].reserved = -5;
        // AddToProfile left the current index at 3, the last profile added; it is set to 1 so the
        // reload shows the index is stored.
        settings_file::curr_player_idx = 1;
        store.WriteProfile();

        settings_file again("game.dat");
        again.LoadProfile();
        QCOMPARE(again.playersCount, 4);
        QCOMPARE(settings_file::curr_player_idx, 1);
        QCOMPARE(again.players[1].stage, 6);
        QCOMPARE(again.players[1].reserved, -5);
        QVERIFY(again.players[2].name.isNull());
        QVERIFY(!again.players[3].name.isNull());
        QVERIFY(again.players[3].name.isEmpty());
    }

    void top10AsRead()
    {
        // An empty data.dat still gives two tables of ten blank entries with time 0.
        writeAll("data.dat", QByteArray());
        settings_file store("game.dat");
        store.ReadTop10();
        QCOMPARE(store.classicTop.size(), 10);
        QCOMPARE(store.puzzleTop.size(), 10);
        QCOMPARE(store.classicTop[0].name, QString());
        QCOMPARE(store.classicTop[0].time, 0);
        store.AddToProfile("A");
        // A time enters only below an entry, so 0 against ten zeros enters nothing.
        store.CheckTop10(0);
        QCOMPARE(store.classicTop.size(), 10);  // no time beats 0
    }

    void checkTop10Positions_data()
    {
        QTest::addColumn<QList<int>>("times");
        QTest::addColumn<QList<int>>("table");
        QTest::addColumn<QList<int>>("guestAt");  // positions holding the new entries

        // A new time goes before the first entry with a larger time, and pushed entries stay in
        // memory, so the table grows to 11: 9999 enters at index 0 and 100000 moves to index 10.
        QTest::newRow("9999 first") << QList<int>{9999}
                                    << QList<int>{9999, 10000, 20000, 30000, 40000, 50000, 60000, 70000, 80000, 90000,
                                                  100000}
                                    << QList<int>{0};
        // An equal time goes behind the entry already there, so 10000 enters at index 1.
        QTest::newRow("equal stays ahead") << QList<int>{10000}
                                           << QList<int>{10000, 10000, 20000, 30000, 40000, 50000, 60000, 70000,
                                                         80000, 90000, 100000}
                                           << QList<int>{1};
        // A time equal to the tenth entry is not entered, and the table stays at ten.
        QTest::newRow("100000 nowhere") << QList<int>{100000}
                                        << QList<int>{10000, 20000, 30000, 40000, 50000, 60000, 70000, 80000, 90000,
                                                      100000}
                                        << QList<int>{};
        // 50 enters at index 0, then 40 goes before it, and the table grows to 12.
        QTest::newRow("50 then 40") << QList<int>{50, 40}
                                    << QList<int>{40, 50, 10000, 20000, 30000, 40000, 50000, 60000, 70000, 80000,
                                                  90000, 100000}
                                    << QList<int>{0, 1};
        // The entry pushed to position 10 is out of the table: no time is ranked against it.
        QTest::newRow("50 then 95000") << QList<int>{50, 95000}
                                       << QList<int>{50, 10000, 20000, 30000, 40000, 50000, 60000, 70000, 80000,
                                                     90000, 100000}
                                       << QList<int>{0};
    }

    void checkTop10Positions()
    {
        QFETCH(QList<int>, times);
        QFETCH(QList<int>, table);
        QFETCH(QList<int>, guestAt);
        settings_file store("game.dat");
        // With no data.dat present, ReadTop10 starts from the default tables.
        store.ReadTop10();
        // The added profile is current, so every entry made below carries its name.
        store.AddToProfile("Guest");
        for (int t : times)
            store.CheckTop10(t);
        QList<int> got;
        for (const auto& e : store.classicTop)
            got << e.time;
        QCOMPARE(got, table);
        // The names are checked across the whole in-memory table, 11 or 12 entries long.
        for (int i = 0; i < store.classicTop.size(); ++i)
            QCOMPARE(store.classicTop[i].name, QString(guestAt.contains(i) ? "Guest" : "user"));

        // Only the first ten reach the file.
        store.WriteTop10();
        settings_file again("game.dat");
        again.ReadTop10();
        for (int i = 0; i < 10; ++i)
            QCOMPARE(again.classicTop[i].time, table[i]);
        // The puzzle table is written back unchanged, so its tenth score is still the default 100.
        QCOMPARE(again.puzzleTop[9].score, 100);
    }

    void checkTop10WithoutCurrentProfileEntersNothing()
    {
        settings_file store("game.dat");
        store.ReadTop10();
        store.AddToProfile("A");
        // Index 5 names no profile when only one exists, and -1 names none; CheckTop10 enters
        // nothing in either case.
        settings_file::curr_player_idx = 5;
        store.CheckTop10(1);
        settings_file::curr_player_idx = -1;
        store.CheckTop10(1);
        QCOMPARE(store.classicTop.size(), 10);
        QCOMPARE(store.classicTop[0].time, 10000);
    }

    void unreadableFilesAreNeitherReadNorOverwritten()
    {
        QVERIFY(QDir().mkdir("profiles.dat"));
        QVERIFY(QDir().mkdir("data.dat"));
        settings_file store("game.dat");
        store.LoadProfile();
        store.ReadTop10();
        QCOMPARE(store.playersCount, 0);
        // An unreadable data.dat leaves the tables empty instead of filling them with defaults,
        // and CheckTop10 then has nothing to rank against.
        QVERIFY(store.classicTop.isEmpty());
        store.CheckTop10(5);
        QVERIFY(store.classicTop.isEmpty());
        // Both writes must leave the folders in place and create nothing in their stead.
        store.WriteProfile();
        store.WriteTop10();
        QVERIFY(QFileInfo("profiles.dat").isDir());
        QVERIFY(QFileInfo("data.dat").isDir());
    }

    // A named pipe or a device in place of a data file, itself or behind a symlink, would block
    // the start: it counts as a file that cannot be read, and a save never replaces it (for the
    // settings, a failed write). The other files are read and written as ever.
    void filesThatAreNotRegularAreNeitherReadNorReplaced_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<bool>("device");
        for (const char* file : {"game.dat", "profiles.dat", "data.dat"}) {
            QTest::addRow("%s a named pipe", file) << QString(file) << false << false;
            QTest::addRow("%s linked to a named pipe", file) << QString(file) << true << false;
        }
        QTest::newRow("game.dat linked to a device") << QString("game.dat") << true << true;
    }

    void filesThatAreNotRegularAreNeitherReadNorReplaced()
    {
        QFETCH(QString, file);
        QFETCH(bool, throughLink);
        QFETCH(bool, device);
        // With a link, the node lives in nodes/ and the data file name becomes a symlink to it.
        const QString node = throughLink ? "nodes/" + file : file;
        // nodes is made in every row, so the listing at the end is the same for all rows.
        QVERIFY(QDir().mkpath("nodes"));
        const QByteArray nodePath = QFile::encodeName(node);
        if (device) {
            // The null device's numbers: reads end at once, and a save that replaced it would show.
            if (::mknod(nodePath.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("a device node cannot be made here (needs CAP_MKNOD)");
        } else {
            QVERIFY(::mkfifo(nodePath.constData(), 0666) == 0);
        }
        if (throughLink)
            QVERIFY(QFile::link(node, file));
        // stat follows the link to the node; its inode, type and device numbers are compared again
        // after the saves.
        struct stat before {};
        QVERIFY(::stat(nodePath.constData(), &before) == 0);
        // A marker name shows below whether the settings were read.
        settings_file::LangFile = "before.qm";
        std::optional<PipeWatchdog> watchdog;
        // Only a pipe can leave a reader waiting, so the device row runs without a watchdog.
        if (!device)
            watchdog.emplace(file);

        // Asked before anything is loaded, getLangFile must not read the node either, and so
        // returns the marker.
        const QString lang = settings_file::getLangFile();
        settings_file store("game.dat");
        store.LoadSettings();
        store.LoadProfile();
        store.ReadTop10();
        store.WriteSettings();
        store.WriteProfile();
        store.WriteTop10();
        // stop() ends the watchdog before the checks; true from it means something sat blocked on
        // the pipe.
        QVERIFY2(!watchdog || !watchdog->stop(), "a read or a write blocked on the named pipe");

        // When game.dat is the node, the settings are not read: the marker and drawGrid 0 survive,
        // and WriteSettings reports its single error. Otherwise game.dat is absent and the
        // defaults are written.
        const bool settingsRead = file != "game.dat";
        QCOMPARE(lang, QString("before.qm"));
        QCOMPARE(settings_file::LangFile, QString(settingsRead ? "torvi_en.qm" : "before.qm"));
        QCOMPARE(settings_file::drawGrid, settingsRead ? 1 : 0);
        QCOMPARE(store.gameLevel, 1);
        QCOMPARE(settings_file::Gl, 1);
        QCOMPARE(store.playersCount, 0);
        // A data.dat node leaves the tables empty; in the other rows the ten defaults are loaded.
        QCOMPARE(store.classicTop.size(), file == "data.dat" ? 0 : 10);
        QCOMPARE(messages, settingsRead ? QStringList() : QStringList{"Torvi|Error write settings ."});

        const QHash<QString, QByteArray> defaults{{"game.dat", "1\n1\n1\n1\n128\ntorvi_en.qm\n"},
                                                  {"profiles.dat", QByteArray::fromHex("00000000FFFFFFFF")},
                                                  {"data.dat", defaultTop10File()}};
        // Every file other than the node must hold exactly what a first start writes.
        for (auto each = defaults.cbegin(); each != defaults.cend(); ++each) {
            if (each.key() != file)
                QCOMPARE(readAll(each.key()), each.value());
        }
        struct stat after {};
        QVERIFY2(::stat(nodePath.constData(), &after) == 0 && after.st_ino == before.st_ino &&
                     (after.st_mode & S_IFMT) == (before.st_mode & S_IFMT) && after.st_rdev == before.st_rdev,
                 "the node was replaced");
        QCOMPARE(QFileInfo(file).isSymLink(), throughLink);
        // System and Hidden make the listing include the pipe, the device and the links; no
        // temporary or replacement file may sit beside the four names.
        QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"data.dat", "game.dat", "nodes", "profiles.dat"}));
    }

    // A symlink to a regular file is read and written through, and stays a link.
    void symlinksToFilesAreReadAndWrittenThrough()
    {
        QVERIFY(QDir().mkpath("kept"));
        writeAll("kept/game.dat", "0\n3\n1\n1\n128\ntorvi_en.qm\n");
        writeAll("kept/profiles.dat", userProfileFile);
        writeAll("kept/data.dat", defaultTop10File());
        // Each data file name becomes a link to its copy in kept/.
        for (const QString file : {"game.dat", "profiles.dat", "data.dat"})
            QVERIFY(QFile::link("kept/" + file, file));

        settings_file store("game.dat");
        store.LoadSettings();
        store.LoadProfile();
        store.ReadTop10();
        QCOMPARE(store.gameLevel, 3);
        QCOMPARE(store.playersCount, 1);
        QCOMPARE(store.classicTop.size(), 10);
        store.gameLevel = 4;
        store.AddToProfile("Second");
        // "Second" is now the current profile, so time 1 goes to the top of the table.
        store.CheckTop10(1);
        store.WriteSettings();
        store.WriteProfile();
        store.WriteTop10();

        QVERIFY(messages.isEmpty());
        for (const QString file : {"game.dat", "profiles.dat", "data.dat"})
            QVERIFY2(QFileInfo(file).isSymLink(), qPrintable(file + " is no longer a link"));
        // The settings change must reach the target file, not a new file in the link's place.
        QCOMPARE(readAll("kept/game.dat"), QByteArray("0\n4\n1\n1\n128\ntorvi_en.qm\n"));
        settings_file reread("game.dat");
        reread.LoadProfile();
        reread.ReadTop10();
        QCOMPARE(reread.playersCount, 2);
        QCOMPARE(reread.players[1].name, QString("Second"));
        QCOMPARE(reread.classicTop[0].time, 1);
    }

    void settingsThatCannotBeOpenedAreReportedOnce()
    {
        // Root ignores permissions, so make the file unreachable: "blocked/..." where blocked is a file.
        writeAll("blocked", "x");
        // "blocked" is a regular file, so no path under it can be created.
        settings_file elsewhere("blocked/game.dat");
        elsewhere.gameLevel = 4;
        elsewhere.WriteSettings();
        // The failed write is reported exactly once.
        QCOMPARE(messages, QStringList{"Torvi|Error write settings ."});
        QCOMPARE(settings_file::Gl, 4);
    }

    void failedSavesKeepTheOldFilesWhole()
    {
        settings_file store("game.dat");
        store.LoadSettings();
        store.LoadProfile();
        store.ReadTop10();
        store.AddToProfile("Keep");
        // profiles.dat now holds the profile "Keep", which the failed saves below must leave
        // whole.
        store.WriteProfile();
        const QByteArray oldSettings = readAll("game.dat");
        const QByteArray oldProfiles = readAll("profiles.dat");
        const QByteArray oldTop = readAll("data.dat");

        // A file size limit cuts every write short, as a full disk would, for root as well.
        store.gameLevel = 5;
        // All three stores now differ from their files, so each save below would change its file
        // if it got through.
        store.AddToProfile("Lost");
        store.CheckTop10(1);
        rlimit previousLimit{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &previousLimit) == 0);
        // SIGXFSZ is ignored, so a write past the limit fails with an error instead of killing the
        // test process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previousLimit;
        // A 4-byte limit is shorter than any of the three files, so every save stops partway.
        small.rlim_cur = 4;
        const bool limited = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
        // The limit is lifted before any check, so QtTest's own output and later tests are not cut
        // short.
        if (limited) {
            store.WriteSettings();
            store.WriteProfile();
            store.WriteTop10();
            ::setrlimit(RLIMIT_FSIZE, &previousLimit);
        }
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(limited);

        // Only the settings save reports; the failed profile and top-ten saves stay silent.
        QCOMPARE(messages, QStringList{"Torvi|Error write settings ."});
        QCOMPARE(settings_file::Gl, 5);
        QCOMPARE(readAll("game.dat"), oldSettings);
        QCOMPARE(readAll("profiles.dat"), oldProfiles);
        QCOMPARE(readAll("data.dat"), oldTop);
        // No temporary or partial file is left beside the three data files.
        QCOMPARE(QDir().entryList(QDir::Files), (QStringList{"data.dat", "game.dat", "profiles.dat"}));
    }

    void playlistListsModulesOnly()
    {
        // A folder with a module's name is not listed.
        QVERIFY(QDir().mkpath("data/music/old.xm"));
        // Names not ending in .it, .mod, .s3m or .xm in any case are skipped, and so is the hidden
        // ".x.xm".
        for (const char* name : {"b.mod", "a.it", "C.XM", "notes.txt", ".x.xm", "D.S3m", "e.xml", "f.mod.bak", "it"})
            writeAll(QString("data/music/") + name, "x");
        settings_file store("game.dat");
        store.SetupPlayerList();
        // Sorted without regard to case: "C.XM" comes after "b.mod".
        QCOMPARE(store.playList, (std::vector<QString>{"a.it", "b.mod", "C.XM", "D.S3m"}));
        // With songs present, the current song starts at the first entry.
        QCOMPARE(settings_file::cur_song_idx, 0);
    }
};

QTEST_GUILESS_MAIN(StoreTest)
#include "tst_store.moc"
