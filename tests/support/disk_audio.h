// Test helpers on SDL's disk audio driver: start and stop the sound library, write a sample of known peak, read the peak heard.
#pragma once

#include <QString>

// Starts the sound library on the named SDL audio driver; the disk driver writes what it mixes to diskFile.
bool startAudioOn(const char* driver, const QString& diskFile = {});

// The game never shuts the sound library down; a test does, for a fresh start and a complete disk file.
void closeAudio();

// Writes a WAV sample (16-bit mono, 44100 Hz) of a square wave that swings between -peak and +peak for the
// given time; played at full volume, it shows up in the disk driver's output as that peak.
bool writeSquareWave(const QString& wavFile, int peak, int milliseconds);

// The largest sample magnitude in the disk driver's output (s16 stereo); -1 when the file cannot be read.
int peakOf(const QString& rawFile);
