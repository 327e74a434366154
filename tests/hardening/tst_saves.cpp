// Saving the three data files loses nothing: not when the process is killed mid-write, not on a
// full disk, not over a size limit, not in a read-only folder.
#include "save_versions.h"

#include "store/report.h"
#include "store/utils.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QStringList dataFiles{"game.dat", "profiles.dat", "data.dat"};
// What the save writer prints before it writes each of the data files, and after the last.
const char saveMarks[] = "gpdE";

QByteArray readAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList messages;
void recordMessage(const QString& title, const QString& text)
{
    messages << title + "|" + text;
}

// What can stand in the way of a save.
enum class Obstacle { FullDisk, FileSizeLimit, ReadOnlyFolder };

// A small tmpfs, mounted for one test: as root, mounts are the only way to refuse a write.
class ScratchMount {
public:
    explicit ScratchMount(const QString& at)
        : path(QFile::encodeName(at))
    {
        mounted = ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=2m,mode=0700") == 0;
    }
    ~ScratchMount()
    {
        if (mounted)
            ::umount2(path.constData(), MNT_DETACH);
    }
    bool isMounted() const { return mounted; }
    bool setReadOnly(bool readOnly)
    {
        return ::mount("tmpfs", path.constData(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
    }

private:
    QByteArray path;
    bool mounted = false;
};

}  // namespace

Q_DECLARE_METATYPE(Obstacle)

class SavesTest : public QObject {
    Q_OBJECT

private:
    QString previousDir;
    // The bytes of each data file for version 0 and 1, as the store writes them.
    QHash<QString, QByteArray> written[2];

    static int versionOf(const QString& file, const QByteArray& bytes, const QHash<QString, QByteArray> (&w)[2])
    {
        for (int v = 0; v < 2; ++v)
            if (bytes == w[v][file])
                return v;
        return -1;
    }

private slots:
    void initTestCase()
    {
        previousDir = QDir::currentPath();
        report::setHandler(recordMessage);
        std::signal(SIGXFSZ, SIG_IGN);

        QTemporaryDir dir;
        QVERIFY(QDir::setCurrent(dir.path()));
        for (int v = 0; v < 2; ++v) {
            settings_file store("game.dat");
            saves::fill(store, v);
            saves::writeAll(store);
            for (const QString& file : dataFiles)
                written[v][file] = readAll(file);
        }
        QVERIFY(QDir::setCurrent(previousDir));
        for (const QString& file : dataFiles) {
            QVERIFY(written[0][file].size() > 8);
            QVERIFY(written[0][file].size() != written[1][file].size());
        }
        QVERIFY(messages.isEmpty());
    }

    void cleanup()
    {
        QDir::setCurrent(previousDir);
        messages.clear();
    }

    void killedMidSaveLeavesOldOrNewFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir::setCurrent(dir.path()));
        settings_file store("game.dat");
        saves::fill(store, 0);
        saves::writeAll(store);

        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("random seed %u", seed);
        QRandomGenerator random(seed);

        // Time the writing of each file, so that the kills can strike anywhere within it.
        qint64 fileMicroseconds[3] = {};
        {
            QProcess writer;
            writer.start(TORVI_SAVE_WRITER, {dir.path(), "1"});
            QElapsedTimer clock;
            clock.start();
            int current = -1;
            qint64 since = 0;
            int saves = 0;
            while (saves < 6 && writer.waitForReadyRead(10000)) {
                const qint64 now = clock.nsecsElapsed() / 1000;
                for (char c : writer.readAllStandardOutput()) {
                    if (current >= 0 && current < 3)
                        fileMicroseconds[current] += now - since;
                    current = QByteArray(saveMarks).indexOf(c);
                    since = now;
                    saves += c == 'E';
                }
            }
            writer.kill();
            QVERIFY(writer.waitForFinished(10000));
            QCOMPARE(saves, 6);
        }
        for (qint64& us : fileMicroseconds)
            us = std::max<qint64>(us / 6, 1);
        qInfo("writing game.dat, profiles.dat, data.dat takes about %lld, %lld, %lld us", fileMicroseconds[0],
              fileMicroseconds[1], fileMicroseconds[2]);

        const int rounds = 135;
        int killedWhileWriting[3] = {};
        int leftNew[3] = {};
        for (int round = 0; round < rounds; ++round) {
            const int target = round % 3;
            const QString& file = dataFiles[target];
            const int oldVersion = versionOf(file, readAll(file), written);
            QProcess writer;
            writer.start(TORVI_SAVE_WRITER, {dir.path(), QString::number(1 - oldVersion)});
            QByteArray marks;
            while (!marks.contains(saveMarks[target]) && writer.waitForReadyRead(10000))
                marks += writer.readAllStandardOutput();
            QVERIFY2(marks.contains(saveMarks[target]), "the writer never began the file");
            // Every other round aims inside the file, the others past its end, whatever the timing does.
            const qint64 span = fileMicroseconds[target];
            QThread::usleep(round / 3 % 2 == 0 ? random.bounded(span) : span + random.bounded(2 * span));
            ::kill(writer.processId(), SIGKILL);
            QVERIFY(writer.waitForFinished(10000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            marks += writer.readAllStandardOutput();
            if (marks.endsWith(saveMarks[target]))
                ++killedWhileWriting[target];

            for (const QString& each : dataFiles) {
                const QByteArray bytes = readAll(each);
                QVERIFY2(versionOf(each, bytes, written) >= 0,
                         qPrintable(QStringLiteral("round %1: %2 is neither old nor new (%3 bytes)")
                                        .arg(round).arg(each).arg(bytes.size())));
            }
            leftNew[target] += versionOf(file, readAll(file), written) != oldVersion;
        }
        for (int f = 0; f < 3; ++f) {
            qInfo("%s: %d of %d kills struck while it was written, %d left the new file", qPrintable(dataFiles[f]),
                  killedWhileWriting[f], rounds / 3, leftNew[f]);
            QVERIFY(killedWhileWriting[f] >= 5);
            QVERIFY(leftNew[f] > 0 && leftNew[f] < rounds / 3);
        }

        // What the last kill left behind still loads.
        settings_file reread("game.dat");
        reread.LoadSettings();
        reread.LoadProfile();
        reread.ReadTop10();
        QCOMPARE(reread.playersCount, versionOf("profiles.dat", readAll("profiles.dat"), written) == 0 ? 1500 : 2000);
        QCOMPARE(reread.classicTop.size(), 10);
    }

    void blockedSaveKeepsOldFiles_data()
    {
        QTest::addColumn<Obstacle>("obstacle");
        // A large save reaches the file in big writes; a small one in a single write at the end.
        QTest::addColumn<bool>("large");
        QTest::newRow("disk full") << Obstacle::FullDisk << true;
        QTest::newRow("disk full, small save") << Obstacle::FullDisk << false;
        QTest::newRow("file size limit") << Obstacle::FileSizeLimit << true;
        QTest::newRow("file size limit, small save") << Obstacle::FileSizeLimit << false;
        QTest::newRow("read-only folder") << Obstacle::ReadOnlyFolder << true;
    }

    void blockedSaveKeepsOldFiles()
    {
        QFETCH(Obstacle, obstacle);
        QFETCH(bool, large);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath("work");
        QVERIFY(QDir().mkpath(folder));
        const bool asRoot = ::geteuid() == 0;
        std::optional<ScratchMount> scratch;
        if (obstacle == Obstacle::FullDisk || (obstacle == Obstacle::ReadOnlyFolder && asRoot)) {
            scratch.emplace(folder);
            if (!scratch->isMounted())
                QSKIP("a small tmpfs cannot be mounted here (needs root)");
        }
        QVERIFY(QDir::setCurrent(folder));
        // Leave the folder before the scratch mount goes, whatever the outcome.
        auto leave = qScopeGuard([this] { QDir::setCurrent(previousDir); });

        // The old files: a first start's defaults and one profile.
        {
            settings_file old("game.dat");
            old.LoadSettings();
            old.LoadProfile();
            old.ReadTop10();
            old.AddToProfile("Kept");
            old.WriteProfile();
        }
        QHash<QString, QByteArray> before;
        for (const QString& file : dataFiles)
            before[file] = readAll(file);
        QCOMPARE(before["game.dat"].size(), 24);

        rlimit previousLimit{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &previousLimit) == 0);
        switch (obstacle) {
        case Obstacle::FullDisk: {
            QFile filler("filler");
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size()) {
            }
            break;
        }
        case Obstacle::FileSizeLimit: {
            rlimit small = previousLimit;
            small.rlim_cur = large ? 4096 : 12;
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
            break;
        }
        case Obstacle::ReadOnlyFolder:
            if (scratch)
                QVERIFY(scratch->setReadOnly(true));
            else
                QVERIFY(QFile::setPermissions(".", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            break;
        }

        settings_file store("game.dat");
        if (large) {
            saves::fill(store, 1);
        } else {
            store.LoadSettings();
            store.LoadProfile();
            store.ReadTop10();
            store.gameLevel = 3;
            store.AddToProfile("New");
            store.classicTop[0].name = "best";
        }
        saves::writeAll(store);

        // Lift the obstacle before checking, so that a failed check leaves nothing in place.
        switch (obstacle) {
        case Obstacle::FullDisk:
            QVERIFY(QFile::remove("filler"));
            break;
        case Obstacle::FileSizeLimit:
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &previousLimit) == 0);
            break;
        case Obstacle::ReadOnlyFolder:
            if (scratch)
                QVERIFY(scratch->setReadOnly(false));
            else
                QVERIFY(QFile::setPermissions(".", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner));
            break;
        }

        for (const QString& file : dataFiles)
            QCOMPARE(readAll(file), before[file]);
        QCOMPARE(QDir(".").entryList(QDir::Files | QDir::Hidden), (QStringList{"data.dat", "game.dat", "profiles.dat"}));
        QCOMPARE(messages, QStringList{"Torvi|Error write settings ."});
        QCOMPARE(settings_file::Gl, 3);

        // With room again the same save goes through whole.
        saves::writeAll(store);
        QCOMPARE(messages.size(), 1);
        if (large) {
            for (const QString& file : dataFiles)
                QCOMPARE(readAll(file), written[1][file]);
        } else {
            settings_file reread("game.dat");
            reread.LoadSettings();
            reread.LoadProfile();
            reread.ReadTop10();
            QCOMPARE(reread.gameLevel, 3);
            QCOMPARE(reread.playersCount, 2);
            QCOMPARE(reread.players[1].name, QString("New"));
            QCOMPARE(reread.classicTop[0].name, QString("best"));
        }
    }
};

QTEST_GUILESS_MAIN(SavesTest)
#include "tst_saves.moc"
