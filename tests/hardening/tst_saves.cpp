// Saving the three data files loses nothing: not when the process is killed mid-write, not on a
// full disk, not over a size limit, not on a read-only file system; in a read-only folder the
// files are written in place, and a profiles file that cannot be read is not written over.
#include "save_versions.h"

#include "store/report.h"
#include "store/utils.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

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

// The step at which the unprivileged child gave up, as its exit code.
enum ChildFailure { ChownFailed = 10, SetgroupsFailed, SetgidFailed, SetuidFailed, ChdirFailed, ReportFailed };

QString describeChildFailure(int status, const QString& folder)
{
    switch (WIFEXITED(status) ? WEXITSTATUS(status) : -1) {
    case ChownFailed:
        return QStringLiteral("the child cannot give %1 and its files to nobody: chown needs CAP_CHOWN").arg(folder);
    case SetgroupsFailed:
        return QStringLiteral("the child cannot drop its supplementary groups: setgroups needs CAP_SETGID");
    case SetgidFailed:
        return QStringLiteral("the child cannot take the group nobody: setgid needs CAP_SETGID");
    case SetuidFailed:
        return QStringLiteral("the child cannot become nobody: setuid needs CAP_SETUID");
    case ChdirFailed:
        return QStringLiteral("the child cannot enter %1").arg(folder);
    case ReportFailed:
        return QStringLiteral("the child cannot hand back what its step returned");
    default:
        return QStringLiteral("the child failed (wait status %1)").arg(status);
    }
}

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
            if (!given)
                ::_exit(ChownFailed);
            if (::setgroups(0, nullptr) != 0)
                ::_exit(SetgroupsFailed);
            if (::setgid(nobody) != 0)
                ::_exit(SetgidFailed);
            if (::setuid(nobody) != 0)
                ::_exit(SetuidFailed);
        }
        if (::chdir(path.constData()) != 0)
            ::_exit(ChdirFailed);
        const QByteArray output = step();
        for (qsizetype done = 0; done < output.size();) {
            const ssize_t n = ::write(channel[1], output.constData() + done, size_t(output.size() - done));
            if (n <= 0)
                ::_exit(ReportFailed);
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
        *failure = describeChildFailure(status, folder);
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

// A call of the save writer that changed a file of its folder, as the preloaded kill library logged it.
struct FileCall {
    QString function;
    QString file;  // the file's name in the folder; an unnamed temporary file shows as "#inode (deleted)"
};

QStringList functionsOf(const QList<FileCall>& calls)
{
    QStringList functions;
    for (const FileCall& call : calls)
        functions << call.function;
    return functions;
}

// Runs the save writer in the current folder to save version 1, with the kill library preloaded, which
// kills it just before its call number killAt (0: never). Returns the calls it logged, the last of them
// the one it was killed before; *end tells how the writer ended.
QList<FileCall> runSaveWriter(int killAt, QString* end)
{
    QTemporaryDir logFolder;  // outside the working folder, so that the log's own writes never count
    const QString log = logFolder.filePath("calls");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", TORVI_KILL_AT_CALL_LIBRARY);
    environment.insert("TORVI_CALL_LOG", log);
    if (killAt > 0)
        environment.insert("TORVI_KILL_AT_CALL", QString::number(killAt));
    // A sanitizer build refuses a preloaded library ahead of its runtime unless told not to check.
    const QString asan = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", (asan.isEmpty() ? asan : asan + ':') + "verify_asan_link_order=0");

    QProcess writer;
    writer.setProcessEnvironment(environment);
    writer.setProcessChannelMode(QProcess::ForwardedChannels);
    writer.start(TORVI_SAVE_WRITER, {"1"});
    if (!writer.waitForFinished(60000)) {
        *end = writer.state() == QProcess::NotRunning ? "not started: " + writer.errorString()
                                                      : QStringLiteral("still running after 60 s");
        writer.kill();
        writer.waitForFinished();
    } else {
        *end = writer.exitStatus() == QProcess::CrashExit ? QStringLiteral("killed by signal %1").arg(writer.exitCode())
                                                          : QStringLiteral("exit code %1").arg(writer.exitCode());
    }

    QList<FileCall> calls;
    QFile lines(log);
    if (lines.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray& line : lines.readAll().split('\n')) {
            const QString text = QString::fromLocal8Bit(line);  // "N FUNCTION PATH"
            if (!text.isEmpty())
                calls.append({text.section(' ', 1, 1), QFileInfo(text.section(' ', 2)).fileName()});
        }
    }
    return calls;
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

    // The save writer is killed just before each of its calls that change a file of its folder in turn,
    // as a preloaded library counts them, so that the kills strike the same steps on any machine. Every
    // file is then its old or its new bytes, new once the last call on it has run: the files turn new in
    // the order they are saved. A kill may leave a temporary file, but only a complete copy of a new one.
    void killedMidSaveLeavesOldOrNewFiles()
    {
        const auto enterWithOldFiles = [](const QTemporaryDir& dir) {
            if (!dir.isValid() || !QDir::setCurrent(dir.path()))
                return false;
            settings_file old("game.dat");
            saves::fill(old, 0);
            saves::writeAll(old);
            return true;
        };

        // One whole save, not killed: its calls, and how many of them each file needs to be whole.
        QList<FileCall> save;
        {
            QTemporaryDir dir;
            QVERIFY(enterWithOldFiles(dir));
            QString end;
            save = runSaveWriter(0, &end);
            QCOMPARE(end, QString("exit code 0"));
            for (const QString& file : dataFiles)
                QVERIFY2(readAll(file) == written[1][file], qPrintable(file + " was not saved"));
        }
        QHash<QString, int> wholeAfter;
        for (int n = 1; n <= save.size(); ++n)
            if (dataFiles.contains(save[n - 1].file))
                wholeAfter[save[n - 1].file] = n;
        for (const QString& file : dataFiles)
            QVERIFY2(wholeAfter.contains(file),
                     qPrintable("no counted call changed " + file + "; calls: " + functionsOf(save).join(' ')));

        const QRegularExpression temporaryCopy(QStringLiteral(R"(^((?:game|profiles|data)\.dat)\.[A-Za-z0-9]{6}$)"));
        for (int killAt = 1; killAt <= save.size(); ++killAt) {
            const QString point = QStringLiteral("killed before call %1 of %2 (%3 %4)")
                                      .arg(killAt)
                                      .arg(save.size())
                                      .arg(save[killAt - 1].function, save[killAt - 1].file);
            QTemporaryDir dir;
            QVERIFY(enterWithOldFiles(dir));
            QString end;
            const QList<FileCall> calls = runSaveWriter(killAt, &end);
            QVERIFY2(end == QStringLiteral("killed by signal %1").arg(SIGKILL),
                     qPrintable(point + ": the writer ended with " + end));
            QVERIFY2(functionsOf(calls) == functionsOf(save.first(killAt)),
                     qPrintable(point + ": its calls were not those of the save not killed: " +
                                functionsOf(calls).join(' ')));

            for (const QString& file : dataFiles) {
                const bool expectNew = wholeAfter[file] < killAt;
                const QByteArray bytes = readAll(file);
                const int found = versionOf(file, bytes, written);
                const QString state = found < 0 ? QStringLiteral("neither old nor new (%1 bytes)").arg(bytes.size())
                                                : QString(found ? "the new file" : "the old file");
                QVERIFY2(found == int(expectNew), qPrintable(QStringLiteral("%1: %2 is %3, not the %4 file")
                                                                 .arg(point, file, state, expectNew ? "new" : "old")));
            }
            for (const QString& entry :
                 QDir(".").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
                if (dataFiles.contains(entry))
                    continue;
                const QRegularExpressionMatch match = temporaryCopy.match(entry);
                QVERIFY2(match.hasMatch() && readAll(entry) == written[1][match.captured(1)],
                         qPrintable(point + ": it left " + entry + ", which is no complete copy of a new data file"));
                qInfo("%s: left %s", qPrintable(point), qPrintable(entry));
            }

            // What the kill left behind still loads.
            settings_file reread("game.dat");
            reread.LoadSettings();
            reread.LoadProfile();
            reread.ReadTop10();
            const int profilesExpected = wholeAfter["profiles.dat"] < killAt ? 2000 : 1500;
            QVERIFY2(reread.playersCount == profilesExpected && reread.classicTop.size() == 10,
                     qPrintable(QStringLiteral("%1: the files left load %2 profiles (not %3) and %4 classic times")
                                    .arg(point)
                                    .arg(reread.playersCount)
                                    .arg(profilesExpected)
                                    .arg(reread.classicTop.size())));
        }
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
