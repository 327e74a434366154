// The game's sound library on top of SDL2_mixer: one music stream for songs, mixer channels for effects.
#include "sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>
#include <vector>

struct FMUSIC_MODULE {
    Mix_Music* music;
};

struct FSOUND_SAMPLE {
    Mix_Chunk* chunk;
};

namespace {

int lastError = FSOUND_ERR_NONE;
// SDL's reason for the last failed start, shown with the error text.
std::string startFailure;
// The song last handed to the mixer's music stream; only it can be playing.
FMUSIC_MODULE* currentSong = nullptr;
// Every sample loaded: samples stay for the rest of the process, as there is no call to free one.
// The list is never destroyed, so they stay reachable to the end and no leak check counts them.
std::vector<FSOUND_SAMPLE*>& loadedSamples()
{
    static auto* samples = new std::vector<FSOUND_SAMPLE*>;
    return *samples;
}

// The output counts as started while the mixer holds an open device, so a closed device
// (never opened, failed, or closed from outside) makes every call refuse.
bool started()
{
    return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

signed char fail(int code)
{
    lastError = code;
    return 0;
}

// Opens a file for reading, telling a missing file apart from an unreadable format.
SDL_RWops* openForLoad(const char* name)
{
    if (!started()) {
        lastError = FSOUND_ERR_UNINITIALIZED;
        return nullptr;
    }
    SDL_RWops* file = name ? SDL_RWFromFile(name, "rb") : nullptr;
    if (!file)
        lastError = FSOUND_ERR_FILE_NOTFOUND;
    return file;
}

} // namespace

float FSOUND_GetVersion()
{
    return 3.75f;
}

signed char FSOUND_Init(int mixrate, int maxchannels, unsigned int)
{
    if (started())
        return 1;
    // Without this SDL takes over SIGINT and SIGTERM, and the game could no longer be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        startFailure = SDL_GetError();
        return fail(FSOUND_ERR_INIT);
    }
    Mix_Init(MIX_INIT_MOD);
    // 1024 frames keep the effects close to the moves (about 23 ms at 44100 Hz).
    if (Mix_OpenAudio(mixrate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        startFailure = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(FSOUND_ERR_INIT);
    }
    Mix_AllocateChannels(std::max(maxchannels, 1));
    lastError = FSOUND_ERR_NONE;
    startFailure.clear();
    return 1;
}

int FSOUND_GetError()
{
    return lastError;
}

const char* FMOD_ErrorString(int errcode)
{
    static std::string text;
    switch (errcode) {
    case FSOUND_ERR_NONE:
        return "No error.";
    case FSOUND_ERR_INIT:
        text = "The sound output could not be opened.";
        if (!startFailure.empty())
            text += "\n(" + startFailure + ")";
        return text.c_str();
    case FSOUND_ERR_UNINITIALIZED:
        return "The sound output has not been started.";
    case FSOUND_ERR_FILE_NOTFOUND:
        return "The sound file could not be opened.";
    case FSOUND_ERR_FILE_FORMAT:
        return "The sound file is not in a format that can be played.";
    case FSOUND_ERR_PLAY:
        return "The sound could not be played.";
    default:
        return "Unknown sound error.";
    }
}

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name)
{
    SDL_RWops* file = openForLoad(name);
    if (!file)
        return nullptr;
    Mix_Music* music = Mix_LoadMUS_RW(file, 1);
    if (!music) {
        fail(FSOUND_ERR_FILE_FORMAT);
        return nullptr;
    }
    return new FMUSIC_MODULE{music};
}

signed char FMUSIC_FreeSong(FMUSIC_MODULE* mod)
{
    if (!mod)
        return 0;
    if (mod == currentSong)
        currentSong = nullptr;
    Mix_FreeMusic(mod->music); // halts it first when it is playing
    delete mod;
    return 1;
}

signed char FMUSIC_PlaySong(FMUSIC_MODULE* mod)
{
    if (!mod)
        return 0;
    if (!started())
        return fail(FSOUND_ERR_UNINITIALIZED);
    // Play once: the playlist moves on when the song has ended.
    if (Mix_PlayMusic(mod->music, 0) != 0)
        return fail(FSOUND_ERR_PLAY);
    currentSong = mod;
    return 1;
}

signed char FMUSIC_StopSong(FMUSIC_MODULE* mod)
{
    if (!mod || mod != currentSong)
        return 0;
    Mix_HaltMusic();
    currentSong = nullptr;
    return 1;
}

signed char FMUSIC_IsFinished(FMUSIC_MODULE* mod)
{
    // A stopped song counts as finished, so the playlist moves on once music is switched on again.
    const bool playing = mod && mod == currentSong && Mix_PlayingMusic();
    return playing ? 0 : 1;
}

signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* mod, int volume)
{
    if (!mod)
        return 0;
    // 1..255 onto the mixer's 1..128, rounded; a stored value out of range is clamped, never silencing.
    const int clamped = std::clamp(volume, 1, 255);
    Mix_VolumeMusic((clamped * MIX_MAX_VOLUME + 127) / 255);
    return 1;
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char* name, unsigned int, int, int)
{
    SDL_RWops* file = openForLoad(name);
    if (!file)
        return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 1);
    if (!chunk) {
        fail(FSOUND_ERR_FILE_FORMAT);
        return nullptr;
    }
    loadedSamples().push_back(new FSOUND_SAMPLE{chunk});
    return loadedSamples().back();
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample)
{
    if (!sample || !started())
        return -1;
    const int played = Mix_PlayChannel(channel < 0 ? -1 : channel, sample->chunk, 0);
    if (played < 0)
        lastError = FSOUND_ERR_PLAY;
    return played;
}
