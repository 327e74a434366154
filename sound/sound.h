// The game's small sound library: tracker-module music and sample effects, backed by SDL2_mixer.
#pragma once

// Opaque handles: a loaded song and a loaded sample. Null means none.
struct FMUSIC_MODULE;
struct FSOUND_SAMPLE;

// Error codes reported by FSOUND_GetError.
enum FSOUND_ERRORS {
    FSOUND_ERR_NONE = 0,
    FSOUND_ERR_INIT,          // the audio output could not be opened
    FSOUND_ERR_UNINITIALIZED, // a call needed a started library
    FSOUND_ERR_FILE_NOTFOUND, // the file could not be opened
    FSOUND_ERR_FILE_FORMAT,   // the file is not a module or sample that can be played
    FSOUND_ERR_PLAY,          // playback could not start
};

// The library's version; at least 3.75.
float FSOUND_GetVersion();

// Opens the audio output at mixrate Hz with maxchannels channels for effects; flags are not used.
// Returns non-zero on success; zero with an error code otherwise. Until it succeeds every other
// call refuses: no song, no sample, no sound.
signed char FSOUND_Init(int mixrate, int maxchannels, unsigned int flags);

// The code of the last error.
int FSOUND_GetError();

// A text for an error code, for the player to read; for a failed start it names SDL's reason.
const char* FMOD_ErrorString(int errcode);

// Loads a tracker module (.it, .s3m, .xm, .mod); null when it cannot be loaded.
FMUSIC_MODULE* FMUSIC_LoadSong(const char* name);
// Releases a song; stops it first when it is playing. Null is ignored.
signed char FMUSIC_FreeSong(FMUSIC_MODULE* mod);
// Plays the song once, replacing any other song on the music stream.
signed char FMUSIC_PlaySong(FMUSIC_MODULE* mod);
// Stops the song; the handle stays valid and can be played again.
signed char FMUSIC_StopSong(FMUSIC_MODULE* mod);
// Non-zero once the song has ended or was stopped.
signed char FMUSIC_IsFinished(FMUSIC_MODULE* mod);
// The music volume, 1 to 255 onto the mixer's 1 to 128; values outside are clamped.
signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* mod, int volume);

// Loads a WAV sample that plays once; index, mode, offset and length are not used. Null on failure.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int offset, int length);
// Plays a sample on a free channel (channel -1) or on the given one, while other sounds go on;
// returns the channel, or -1 when it cannot play.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
