// Test helpers for the sound library on SDL's disk audio driver: start it, shut it down, measure the output.
#include "tests/support/disk_audio.h"

#include "sound/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <QFile>
#include <algorithm>
#include <cstdlib>

bool startAudioOn(const char* driver, const QString& diskFile)
{
    qputenv("SDL_AUDIODRIVER", driver);
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(diskFile));
    return FSOUND_Init(44100, 32, 1) != 0;
}

void closeAudio()
{
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    while (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0)
        Mix_CloseAudio();
    SDL_Quit();
}

int peakOf(const QString& rawFile)
{
    QFile file(rawFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray raw = file.readAll();
    const auto* values = reinterpret_cast<const qint16*>(raw.constData());
    int peak = 0;
    for (qsizetype i = 0; i < raw.size() / 2; ++i)
        peak = std::max(peak, std::abs(int(values[i])));
    return peak;
}
