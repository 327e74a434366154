// Test helpers on SDL's disk audio driver: start and stop the sound library, write a sample of known peak, read the peak heard.
#pragma once

#include <QString>

// The rate the sound library mixes at here; the disk driver writes this many frames a second of play.
constexpr int mixRate = 44100;

// The frames of output in a stretch of play.
constexpr qint64 framesFor(int milliseconds)
{
    return qint64(mixRate) * milliseconds / 1000;
}

// How long a test waits for the disk driver's output before calling it a hang. The driver writes in step
// with the clock, so a wait for a second of output takes a second; the guard leaves room for slow machines.
constexpr int diskGuardMs = 60000;

// Starts the sound library on the named SDL audio driver; the disk driver writes what it mixes to diskFile.
bool startAudioOn(const char* driver, const QString& diskFile = {});

// The game never shuts the sound library down; a test does, for a fresh start and a complete disk file.
void closeAudio();

// Writes a WAV sample (16-bit mono, at the mix rate) of a square wave that swings between -peak and +peak for
// the given time; played at full volume, it shows up in the disk driver's output as that peak.
bool writeSquareWave(const QString& wavFile, int peak, int milliseconds);

// The frames (s16 stereo) the disk driver has written to its file so far. The driver writes through a stdio
// buffer and mixes a 1024-frame buffer ahead, so the file can lag the mixer by a few thousand frames.
qint64 framesWritten(const QString& rawFile);

// Waits, letting events flow, until the disk driver's file holds at least the given frames; false when
// diskGuardMs runs out first.
bool waitForFrames(const QString& rawFile, qint64 frames);

// The largest sample magnitude in the disk driver's output (s16 stereo) from frame `from` up to, not
// including, frame `to` (-1: the end of the file); -1 when the file cannot be read.
int peakOf(const QString& rawFile, qint64 from = 0, qint64 to = -1);
