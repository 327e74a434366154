"""Plays a module or WAV through SDL2_mixer's disk audio driver and reports what came out:
duration from the first to the last audible frame, loudness, and the peak. A check that the content really
plays with the game's own mixer; uses only the standard library (ctypes).

    python3 tools/soundgen/render_check.py data/music/*.xm data/sound/*.wav
With KEEP_RENDER=<folder> the output (s16le stereo, 44100 Hz) is kept there as <name>.raw.
"""
import ctypes
import math
import os
import struct
import sys
import tempfile
import time

RATE = 44100


def render(path, sdl, mixer, out_file):
    os.environ["SDL_AUDIODRIVER"] = "disk"
    os.environ["SDL_DISKAUDIOFILE"] = out_file
    os.environ["SDL_DISKAUDIODELAY"] = "0"  # mix as fast as possible instead of in real time
    assert sdl.SDL_Init(0x10) == 0, sdl.SDL_GetError()
    assert mixer.Mix_OpenAudio(RATE, 0x8010, 2, 1024) == 0, sdl.SDL_GetError()
    try:
        if path.lower().endswith(".wav"):
            rw = sdl.SDL_RWFromFile(path.encode(), b"rb")
            chunk = mixer.Mix_LoadWAV_RW(rw, 1)
            assert chunk, sdl.SDL_GetError()
            assert mixer.Mix_PlayChannelTimed(-1, chunk, 0, -1) >= 0, sdl.SDL_GetError()
            while mixer.Mix_Playing(-1):
                time.sleep(0.001)
        else:
            music = mixer.Mix_LoadMUS(path.encode())
            assert music, sdl.SDL_GetError()
            assert mixer.Mix_PlayMusic(music, 0) == 0, sdl.SDL_GetError()
            while mixer.Mix_PlayingMusic():
                time.sleep(0.001)
    finally:
        mixer.Mix_CloseAudio()
        sdl.SDL_Quit()


def analyse(raw):
    values = struct.unpack(f"<{len(raw) // 2}h", raw[: len(raw) // 2 * 2])
    peak = max(abs(v) for v in values)
    loud = [i for i, v in enumerate(values) if abs(v) > 64]
    if not loud:
        return 0.0, 0.0, peak
    audible = values[loud[0]: loud[-1] + 1]
    rms = math.sqrt(sum(v * v for v in audible) / len(audible))
    return len(audible) / 2 / RATE, rms, peak


def main():
    sdl = ctypes.CDLL("libSDL2-2.0.so.0")
    mixer = ctypes.CDLL("libSDL2_mixer-2.0.so.0")
    sdl.SDL_GetError.restype = ctypes.c_char_p
    for f in (sdl.SDL_RWFromFile, mixer.Mix_LoadMUS, mixer.Mix_LoadWAV_RW):
        f.restype = ctypes.c_void_p
    mixer.Mix_LoadWAV_RW.argtypes = [ctypes.c_void_p, ctypes.c_int]
    mixer.Mix_PlayChannelTimed.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    mixer.Mix_PlayMusic.argtypes = [ctypes.c_void_p, ctypes.c_int]
    with tempfile.TemporaryDirectory() as folder:
        for path in sys.argv[1:]:
            out_file = os.path.join(folder, "out.raw")
            render(path, sdl, mixer, out_file)
            with open(out_file, "rb") as raw:
                seconds, rms, peak = analyse(raw.read())
            if os.environ.get("KEEP_RENDER"):
                os.replace(out_file, os.path.join(os.environ["KEEP_RENDER"], os.path.basename(path) + ".raw"))
            print(f"{path}: {seconds:.2f} s audible, rms {rms:.0f}, peak {peak}")


if __name__ == "__main__":
    main()
