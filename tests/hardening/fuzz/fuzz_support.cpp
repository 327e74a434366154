// What the file-reader fuzz targets share: a scratch working folder, the input as a data file,
// and a hard stop when an expectation fails.
#include "fuzz_support.h"

#include "store/report.h"
#include "store/utils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

// Installed as the report handler, so any message meant for the player prints to stderr and then
// stops the run.
void messageForThePlayer(const QString& title, const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), qUtf8Printable(text));
    fail("a message for the player");
}

}  // namespace

void enterScratchFolder()
{
    // Static, so the folder is made on the first call, kept for the whole process and removed at
    // exit. An invalid folder or a failed change of directory ends the run.
    static QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path()))
        fail("no scratch folder");
    report::setHandler(messageForThePlayer);
}

void writeInput(const char* name, const uint8_t* data, size_t size)
{
    QFile file(QString::fromLatin1(name));
    // A failed open or a short write stops the run, so a target never reads a file that differs
    // from the fuzzer's bytes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        fail("cannot write the input file");
}

void resetSettings()
{
    settings_file::Gl = 0;
    settings_file::drawGrid = 0;
    settings_file::sound = 1;
    settings_file::music = 1;
    settings_file::musicLevel = 128;
    settings_file::LangFile = QStringLiteral("torvi_en.qm");
    settings_file::LangName.clear();
    settings_file::curr_player_idx = -1;
    settings_file::cur_song_idx = -1;
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz expectation failed: %s\n", what);
    // abort raises SIGABRT, which libFuzzer records as a crash and saves with the input that
    // caused it.
    std::abort();
}

}  // namespace fuzz
