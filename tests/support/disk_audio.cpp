// Test helpers on SDL's disk audio driver: start and stop the sound library, write a sample of known peak, read the peak heard.
#include "tests/support/disk_audio.h"

#include "sound/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <QDataStream>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <cstdlib>

bool startAudioOn(const char* driver, const QString& diskFile)
{
    // SDL reads these variables when audio starts, so they must be set before the sound library
    // starts.
    qputenv("SDL_AUDIODRIVER", driver);
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(diskFile));
    return FSOUND_Init(mixRate, 32, 1) != 0;
}

void closeAudio()
{
    // Mix_QuerySpec returns how many times audio is open; zero means nothing is playing, so
    // halting is skipped.
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    // Each Mix_CloseAudio drops the open count by one, so this loops until it reaches zero and
    // SDL_Quit finds audio closed.
    while (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0)
        Mix_CloseAudio();
    SDL_Quit();
}

bool writeSquareWave(const QString& wavFile, int peak, int milliseconds)
{
    const quint32 rate = mixRate;
    const auto frames = quint32(framesFor(milliseconds));
    // Mono 16-bit is two bytes a frame: 1000 ms gives 44100 frames and 88200 data bytes.
    const quint32 dataBytes = frames * 2;
    QFile file(wavFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts the 36 header bytes after this field plus the data.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // PCM format, one channel, byte rate rate*2, block align 2, 16 bits a sample.
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    // A period of 100 frames: about 441 Hz.
    for (quint32 i = 0; i < frames; ++i)
        out << qint16(i % 100 < 50 ? peak : -peak);
    return out.status() == QDataStream::Ok && file.flush();
}

qint64 framesWritten(const QString& rawFile)
{
    // Two channels of two bytes each.
    return QFile(rawFile).size() / 4;
}

bool waitForFrames(const QString& rawFile, qint64 frames)
{
    return QTest::qWaitFor([&] { return framesWritten(rawFile) >= frames; }, diskGuardMs);
}

int peakOf(const QString& rawFile, qint64 from, qint64 to)
{
    QFile file(rawFile);
    // Each stereo s16 frame is 4 bytes, so frame `from` starts at byte from*4.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from * 4))
        return -1;
    // When `to` is before `from`, nothing is read and the peak is 0.
    const QByteArray raw = file.read(to < 0 ? file.size() : std::max<qint64>(to - from, 0) * 4);
    const auto* values = reinterpret_cast<const qint16*>(raw.constData());
    int peak = 0;
    for (qsizetype i = 0; i < raw.size() / 2; ++i)
        peak = std::max(peak, std::abs(int(values[i])));
    return peak;
}
