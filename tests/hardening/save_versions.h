// Two distinct contents of the whole store that the save tests write over one another.
#pragma once

class settings_file;

namespace saves {

// Fills the store and the process-wide settings with version 0 or 1. The versions differ in
// every file and in every file's length, and are large enough that a write takes a while.
void fill(settings_file& store, int version);

// Saves the three data files into the current folder, as the game does when it closes.
void writeAll(settings_file& store);

}  // namespace saves
