// Saving the three data files loses nothing: not when the process is killed mid-write, not on a
// full disk, not over a size limit, not on a read-only file system; in a read-only folder the
// files are written in place, and a profiles file that cannot be read is not written over.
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
#include <cerrno>
#include <csignal>
#include <functional>
#include <grp.h>
#include <optional>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
enum class Obstacle { FullDisk, FileSizeLimit, ReadOnlyFileSystem };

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

// Runs the step in a child process inside the folder, as the user nobody when the tests run as
// root (root ignores permissions): the child is given the folder and its files first. The parent
// must let nobody pass through the folders above. Returns what the step returned; on failure,
// nothing, with the reason in *failure. A child that hangs is killed after a while.
std::optional<QByteArray> runUnprivileged(const QString& folder, const std::function<QByteArray()>& step,
                                          QString* failure)
{
    const uid_t nobody = 65534;
    int channel[2];
    if (::pipe(channel) != 0) {
        *failure = "no pipe";
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        const QByteArray path = QFile::encodeName(folder);
        if (::geteuid() == 0) {
            bool given = ::chown(path.constData(), nobody, nobody) == 0;
            for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                              QDir::NoDotAndDotDot))
                given = given && ::lchown(QFile::encodeName(folder + '/' + name).constData(), nobody, nobody) == 0;
            if (!given || ::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(10);
        }
        if (::chdir(path.constData()) != 0)
            ::_exit(11);
        const QByteArray output = step();
        for (qsizetype done = 0; done < output.size();) {
            const ssize_t n = ::write(channel[1], output.constData() + done, size_t(output.size() - done));
            if (n <= 0)
                ::_exit(12);
            done += n;
        }
        // No exit handlers: they belong to the parent, and a leak checker would report the copy.
        ::_exit(0);
    }
    ::close(channel[1]);
    if (pid < 0) {
        ::close(channel[0]);
        *failure = "no child process";
        return std::nullopt;
    }

    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    const qint64 limitMs = 30000;
    bool ended = false;
    while (!ended && clock.elapsed() < limitMs) {
        pollfd ready{channel[0], POLLIN, 0};
        if (::poll(&ready, 1, int(limitMs - clock.elapsed())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n > 0)
            output.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            ended = true;
    }
    ::close(channel[0]);
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended) {
        *failure = "the child hung and was killed";
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        *failure = code == 10   ? QStringLiteral("the child cannot become nobody")
                   : code == 11 ? QStringLiteral("the child cannot enter %1").arg(folder)
                                : QStringLiteral("the child failed (status %1)").arg(status);
        return std::nullopt;
    }
    return output;
}

// Makes the folder "work" inside the test's temporary folder, which the unprivileged child can
// reach, and enters it. Returns its path, or an empty string when any step fails.
QString enterFolderOpenToOthers(const QTemporaryDir& dir)
{
    const QString folder = dir.filePath("work");
    const bool entered = dir.isValid() &&
                         QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                               QFileDevice::ExeOther) &&
                         QDir().mkpath(folder) && QDir::setCurrent(folder);
    return entered ? folder : QString();
}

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
        QTest::newRow("read-only file system") << Obstacle::ReadOnlyFileSystem << true;
    }

    void blockedSaveKeepsOldFiles()
    {
        QFETCH(Obstacle, obstacle);
        QFETCH(bool, large);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath("work");
        QVERIFY(QDir().mkpath(folder));
        std::optional<ScratchMount> scratch;
        if (obstacle == Obstacle::FullDisk || obstacle == Obstacle::ReadOnlyFileSystem) {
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
        case Obstacle::ReadOnlyFileSystem:
            QVERIFY(scratch->setReadOnly(true));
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
        case Obstacle::ReadOnlyFileSystem:
            QVERIFY(scratch->setReadOnly(false));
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

    // A folder that cannot hold a temporary file: a file that can be written is saved in place;
    // one that cannot keeps its old bytes, and only the settings report it; one cut short in place
    // gets its old bytes back. A named pipe is never opened in place, where it would block the save
    // until someone read it.
    void readOnlyFolderSavesInPlace_data()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("settingsPipe");
        QTest::addColumn<QStringList>("saved");  // the files expected to hold the new save
        QTest::addColumn<QStringList>("reported");
        QTest::addColumn<qint64>("sizeLimit");  // 0 for none

        QTest::newRow("writable files") << 0666 << false << dataFiles << QStringList() << qint64(0);
        QTest::newRow("read-only files") << 0444 << false << QStringList()
                                         << QStringList{"Torvi|Error write settings ."} << qint64(0);
        QTest::newRow("game.dat a named pipe") << 0666 << true << QStringList{"profiles.dat", "data.dat"}
                                               << QStringList{"Torvi|Error write settings ."} << qint64(0);
        // The old files fit under the limit, the new data.dat does not: written in place, it is cut
        // at the limit and must get its old bytes back.
        QTest::newRow("writable files, size limit under the new data.dat")
            << 0666 << false << QStringList{"game.dat", "profiles.dat"} << QStringList()
            << qint64(written[0]["data.dat"].size());
    }

    void readOnlyFolderSavesInPlace()
    {
        QFETCH(int, fileMode);
        QFETCH(bool, settingsPipe);
        QFETCH(QStringList, saved);
        QFETCH(QStringList, reported);
        QFETCH(qint64, sizeLimit);
        for (const QString& file : dataFiles) {
            if (sizeLimit > 0)
                QVERIFY2((written[1][file].size() <= sizeLimit) == saved.contains(file),
                         qPrintable(file + " does not fit the row's size limit as meant"));
        }
        QTemporaryDir dir;
        const QString folder = enterFolderOpenToOthers(dir);
        QVERIFY(!folder.isEmpty());
        {
            settings_file old("game.dat");
            saves::fill(old, 0);
            saves::writeAll(old);
        }
        if (settingsPipe)
            QVERIFY(QFile::remove("game.dat") && ::mkfifo("game.dat", 0666) == 0);
        for (const QString& file : dataFiles)
            QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(fileMode)) == 0);
        QVERIFY(::chmod(".", 0555) == 0);

        QString failure;
        const std::optional<QByteArray> messagesShown = runUnprivileged(folder, [sizeLimit] {
            const rlimit limit{rlim_t(sizeLimit), rlim_t(sizeLimit)};
            if (sizeLimit > 0 && ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return QByteArray("the size limit could not be set");
            settings_file store("game.dat");
            saves::fill(store, 1);
            saves::writeAll(store);
            return messages.join('\n').toUtf8();
        }, &failure);
        QVERIFY(::chmod(".", 0700) == 0);
        QVERIFY2(messagesShown, qPrintable(failure));

        QCOMPARE(QString::fromUtf8(*messagesShown), reported.join('\n'));
        for (const QString& file : dataFiles) {
            if (settingsPipe && file == "game.dat")
                QVERIFY(QFileInfo(file).exists() && !QFileInfo(file).isFile());
            else
                QCOMPARE(readAll(file), written[saved.contains(file) ? 1 : 0][file]);
        }
        QCOMPARE(QDir(".").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{"data.dat", "game.dat", "profiles.dat"}));
    }

    // A profiles file that can be written but not read: its profiles were never loaded, so the
    // save at close must leave it alone, although the folder would take a new file.
    void unreadableProfilesAreNotWrittenOver()
    {
        QTemporaryDir dir;
        const QString folder = enterFolderOpenToOthers(dir);
        QVERIFY(!folder.isEmpty());
        {
            settings_file old("game.dat");
            old.LoadProfile();
            old.AddToProfile("Kept");
            old.WriteProfile();
        }
        const QByteArray before = readAll("profiles.dat");
        QVERIFY(::chmod("profiles.dat", 0200) == 0);

        QString failure;
        const std::optional<QByteArray> countRead = runUnprivileged(folder, [] {
            settings_file store("game.dat");
            store.LoadProfile();
            const QByteArray count = QByteArray::number(store.playersCount);
            store.AddToProfile("New");
            store.WriteProfile();
            return count;
        }, &failure);
        QVERIFY(::chmod("profiles.dat", 0600) == 0);
        QVERIFY2(countRead, qPrintable(failure));

        QCOMPARE(*countRead, QByteArray("0"));
        QCOMPARE(readAll("profiles.dat"), before);
        QCOMPARE(QDir(".").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"profiles.dat"});
    }
};

QTEST_GUILESS_MAIN(SavesTest)
#include "tst_saves.moc"
