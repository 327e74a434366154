// What the file-reader fuzz targets share: a scratch working folder, the input as a data file,
// and a hard stop when an expectation fails.
#pragma once

#include <cstddef>
#include <cstdint>

class settings_file;

namespace fuzz {

// Moves into a new empty folder, removed at exit; libFuzzer's own paths must therefore be absolute.
// Any message for the player counts as a failure: with readable, writable files there is none.
void enterScratchFolder();

// Replaces the file by the fuzzer's bytes.
void writeInput(const char* name, const uint8_t* data, size_t size);

// Puts the store's process-wide settings back to their values at program start.
void resetSettings();

// Stops the run with a report that libFuzzer records as a crash.
[[noreturn]] void fail(const char* what);

inline void expect(bool holds, const char* what)
{
    if (!holds)
        fail(what);
}

}  // namespace fuzz
