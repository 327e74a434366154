// Reading and writing the settings, profiles and top-10 files, and listing the music folder.
#include "store/utils.h"

#include "store/report.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>
#include <algorithm>
#include <optional>

int settings_file::Gl = 0;
int settings_file::drawGrid = 0;
int settings_file::sound = 1;
int settings_file::music = 1;
int settings_file::musicLevel = 128;
QString settings_file::LangFile = QStringLiteral("torvi_en.qm");
QString settings_file::LangName;
int settings_file::curr_player_idx = -1;
int settings_file::cur_song_idx = -1;

namespace {

const QString settingsName = QStringLiteral("game.dat");
const QString profilesName = QStringLiteral("profiles.dat");
const QString top10Name = QStringLiteral("data.dat");

// The data files keep the byte layout of Qt 4.0's data stream.
void useFileFormat(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_4_0);
}

// The settings file is plain text in the locale's encoding.
void useFileFormat(QTextStream& stream)
{
    stream.setEncoding(QStringConverter::System);
    // A stray UTF-16 or UTF-32 byte-order mark must not switch the decoding: a name read that way
    // can hold what the locale's encoding cannot store again.
    stream.setAutoDetectUnicode(false);
}

// Opens a data file for reading, but only a regular file: a named pipe or a device would block
// the start or never end, so it counts as a file that cannot be read.
bool openForReading(QFile& file, QIODevice::OpenMode mode = {})
{
    return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly | mode);
}

// The whole content of a regular file; nothing when it cannot be read.
std::optional<QByteArray> readWhole(const QString& name)
{
    QFile file(name);
    if (!openForReading(file))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Puts the old bytes back over a file that a failed write in place left cut. They go where they
// stood before, without truncating first, so they fit where the new bytes did not.
void restoreInPlace(const QString& name, const QByteArray& old)
{
    QFile file(name);
    if (file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) && file.write(old) == old.size())
        file.resize(old.size());
}

// Replaces the file by the bytes, whole or not at all. A short write (a full disk, a size limit)
// passes unnoticed through the streams and through a buffered commit, so the bytes are built
// first and go to the file unbuffered, where their count can be checked.
// A folder that cannot hold the temporary file still takes the save, written in place: there a
// failed write puts the old bytes back, but a kill in the middle of it leaves the file cut.
bool saveWhole(const QString& name, const QByteArray& bytes, QIODevice::OpenMode mode = {})
{
    const QFileInfo target(name);
    // A named pipe or a device, even behind a symlink, is never replaced by a regular file, nor
    // opened, where it would block.
    if (target.exists() && !target.isFile())
        return false;
    const std::optional<QByteArray> old = target.isFile() ? readWhole(name) : std::nullopt;
    {
        QSaveFile file(name);
        file.setDirectWriteFallback(target.isFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | mode))
            return false;
        if (file.write(bytes) == bytes.size() && file.commit())
            return true;
        // Through a temporary file the old file is still untouched; in place it may be cut.
    }
    if (old && readWhole(name) != old)
        restoreInPlace(name, *old);
    return false;
}

}  // namespace

settings_file::settings_file(const QString& name)
    : fileName(name)
    // A game.dat that exists but cannot be read must still leave a playable level.
    , gameLevel(1)
    // profiles.dat that cannot be read leaves no profiles rather than a stray count.
    , playersCount(0)
    , playerIt()
{
    curr_player_idx = -1;
}

QString settings_file::getLangFile()
{
    QFile file(settingsName);
    if (openForReading(file, QIODevice::Text)) {
        QTextStream in(&file);
        useFileFormat(in);
        int skipped;
        for (int i = 0; i < 5; ++i)
            in >> skipped;
        QString name;
        in >> name;
        LangFile = name;
        file.close();
    }
    return LangFile;
}

void settings_file::LoadSettings()
{
    if (!QFile::exists(settingsName))
        WriteNullSettings();

    QFile file(fileName);
    if (!openForReading(file, QIODevice::Text)) {
        Gl = gameLevel;
        return;
    }
    QTextStream in(&file);
    useFileFormat(in);
    QString lang;
    in >> drawGrid >> gameLevel >> sound >> music >> musicLevel >> lang;
    LangFile = lang;
    Gl = gameLevel;
    file.close();
}

void settings_file::WriteNullSettings()
{
    QByteArray bytes;
    QTextStream out(&bytes, QIODevice::WriteOnly);
    useFileFormat(out);
    out << 1 << '\n' << 1 << '\n' << 1 << '\n' << 1 << '\n' << 128 << '\n' << "torvi_en.qm" << '\n';
    out.flush();
    saveWhole(settingsName, bytes, QIODevice::Text);
}

void settings_file::WriteSettings()
{
    Gl = gameLevel;

    QByteArray bytes;
    QTextStream out(&bytes, QIODevice::WriteOnly);
    useFileFormat(out);
    out << drawGrid << '\n'
        << gameLevel << '\n'
        << sound << '\n'
        << music << '\n'
        << musicLevel << '\n'
        << LangFile << '\n';
    out.flush();
    if (!saveWhole(fileName, bytes, QIODevice::Text))
        report::critical(QStringLiteral("Torvi"), QStringLiteral("Error write settings ."));
}

void settings_file::LoadProfile()
{
    if (!QFile::exists(profilesName))
        WriteNullProfile();

    QFile file(profilesName);
    if (!openForReading(file)) {
        // Its profiles are still on disk: keep them there rather than overwrite them at close.
        profilesWritable = !QFile::exists(profilesName);
        return;
    }
    profilesWritable = true;

    QDataStream in(&file);
    useFileFormat(in);
    qint32 count = 0;
    qint32 current = 0;
    in >> count >> current;
    curr_player_idx = current;

    // A count outside 0 to the ceiling cannot be meant: then only the whole records present are
    // read. Otherwise records missing at the end of the file read as empty, as the stream yields them.
    const bool trusted = count >= 0 && count <= maxTrustedProfileCount;
    players.clear();
    while (trusted ? players.size() < static_cast<size_t>(count) : !in.atEnd()) {
        QString name;
        qint32 stage = 0, level = 0, reserved = 0;
        in >> name >> stage >> level >> reserved;
        if (!trusted && in.status() != QDataStream::Ok)
            break;
        players.push_back(player{name, stage, level, reserved});
    }
    playersCount = static_cast<int>(players.size());
    file.close();
}

void settings_file::WriteProfile()
{
    if (!profilesWritable)
        return;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    useFileFormat(out);
    out << qint32(playersCount) << qint32(curr_player_idx);
    const int count = std::min<int>(playersCount, static_cast<int>(players.size()));
    for (int i = 0; i < count; ++i) {
        const player& p = players[static_cast<size_t>(i)];
        out << p.name << qint32(p.stage) << qint32(p.level) << qint32(p.reserved);
    }
    saveWhole(profilesName, bytes);
}

void settings_file::WriteNullProfile()
{
    playersCount = 0;
    curr_player_idx = -1;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    useFileFormat(out);
    out << qint32(playersCount) << qint32(curr_player_idx);
    saveWhole(profilesName, bytes);
}

void settings_file::AddToProfile(QString name)
{
    players.push_back(player{name, 1, 1, 0});
    ++playersCount;
    curr_player_idx = playersCount - 1;
}

void settings_file::ReadTop10()
{
    if (!QFile::exists(top10Name))
        WriteNullTop10();

    QFile file(top10Name);
    if (!openForReading(file))
        return;
    QDataStream in(&file);
    useFileFormat(in);
    for (int i = 0; i < 10; ++i) {
        top10players entry{QString(), 0, 0};
        qint32 time = 0;
        in >> entry.name >> time;
        entry.time = time;
        classicTop.append(entry);
    }
    for (int i = 0; i < 10; ++i) {
        top10players entry{QString(), 0, 0};
        qint32 score = 0;
        in >> entry.name >> score;
        entry.score = score;
        puzzleTop.append(entry);
    }
    file.close();
}

void settings_file::WriteTop10()
{
    // Short tables mean data.dat could not be read: leave it as it is.
    if (classicTop.size() < 10 || puzzleTop.size() < 10)
        return;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    useFileFormat(out);
    for (int i = 0; i < 10; ++i)
        out << classicTop[i].name << qint32(classicTop[i].time);
    for (int i = 0; i < 10; ++i)
        out << puzzleTop[i].name << qint32(puzzleTop[i].score);
    saveWhole(top10Name, bytes);
}

void settings_file::WriteNullTop10()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    useFileFormat(out);
    const QString name = QStringLiteral("user");
    for (qint32 pos = 1; pos <= 10; ++pos)
        out << name << qint32(10000 * pos);
    for (qint32 pos = 1; pos <= 10; ++pos)
        out << name << qint32(10 * pos);
    saveWhole(top10Name, bytes);
}

void settings_file::CheckTop10(int time)
{
    if (classicTop.isEmpty())
        return;
    // Without a current profile there is no name to enter.
    if (curr_player_idx < 0 || curr_player_idx >= static_cast<int>(players.size()))
        return;
    const int ranked = std::min<int>(10, static_cast<int>(classicTop.size()));
    for (int j = 0; j < ranked; ++j) {
        if (classicTop[j].time > time) {
            const QString name = players[static_cast<size_t>(curr_player_idx)].name;
            classicTop.insert(j, top10players{name, 0, time});
            return;
        }
    }
}

void settings_file::SetupPlayerList()
{
    QDir dir(QStringLiteral("data/music"));
    const QStringList names = dir.entryList(
        {QStringLiteral("*.it"), QStringLiteral("*.s3m"), QStringLiteral("*.xm"), QStringLiteral("*.mod")},
        QDir::Files, QDir::Name | QDir::IgnoreCase);
    playList.assign(names.begin(), names.end());
    cur_song_idx = 0;
}
