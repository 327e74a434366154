// Test helpers for the sound library on SDL's disk audio driver: start it, shut it down, measure the output.
#pragma once

#include <QString>

// Starts the sound library on the named SDL audio driver; the disk driver writes what it mixes to diskFile.
bool startAudioOn(const char* driver, const QString& diskFile = {});

// The game never shuts the sound library down; a test does, for a fresh start and a complete disk file.
void closeAudio();

// The largest sample magnitude in the disk driver's output (s16 stereo); -1 when the file cannot be read.
int peakOf(const QString& rawFile);
