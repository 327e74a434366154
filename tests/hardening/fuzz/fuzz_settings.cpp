// Fuzz target: any bytes as game.dat, read at start-up and by the store, then saved and read back.
#include "fuzz_support.h"

#include "store/utils.h"

// Runs once per process, so every input's game.dat is written into the same scratch folder.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeInput("game.dat", data, size);
    // The process-wide settings go back to fixed values before each read, so nothing left by the
    // previous input can make a check pass or fail.
    fuzz::resetSettings();

    // The start-up reader and LoadSettings must agree on the language file name, as checked just
    // below.
    const QString startupLang = settings_file::getLangFile();
    settings_file store(QStringLiteral("game.dat"));
    store.LoadSettings();
    fuzz::expect(settings_file::LangFile == startupLang, "start-up and store read different file names");
    fuzz::expect(settings_file::Gl == store.gameLevel, "Gl is not the game level read");

    const int read[] = {settings_file::drawGrid, store.gameLevel, settings_file::sound, settings_file::music,
                        settings_file::musicLevel};
    const QString lang = settings_file::LangFile;
    store.WriteSettings();

    // Resetting again before the reread means the values compared below come from the saved file,
    // not from what is still in memory.
    fuzz::resetSettings();
    settings_file reread(QStringLiteral("game.dat"));
    reread.LoadSettings();
    const int back[] = {settings_file::drawGrid, reread.gameLevel, settings_file::sound, settings_file::music,
                        settings_file::musicLevel};
    for (int i = 0; i < 5; ++i)
        fuzz::expect(read[i] == back[i], "a number changed on its way through the file");
    fuzz::expect(settings_file::LangFile == lang, "the file name changed on its way through the file");
    return 0;
}
