// sdl_audio.cpp - the PC speaker through SDL's audio: the changes come
// from the program's thread, the audio callback renders them (synth.h).
#include "platform/host_sdl.h"
#include "platform/machine.h"
#include "platform/synth.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The sound.
struct audio_state {
    SDL_AudioDeviceID device; // 0 when silent
    synth sy;                 // the speaker's sound
    uint64_t (*now_us)();     // the host's clock, for the machine's time
};

audio_state A;

void fill(void *, Uint8 *stream, int len)
{
    uint64_t now = (uint64_t)((double)machine_time_of_host(A.now_us()) * PC_PIT_HZ / 1e6);
    synth_fill(&A.sy, now, (float *)stream, len / (int)sizeof(float));
}

} // namespace

void sdl_audio_open(int volume, uint64_t (*now_us)())
{
    // The speaker; without a sound device the game plays silent.  Sound
    // drivers explain such a failure at length on standard error (ALSA
    // through a handler of its own), so standard error is shut while SDL
    // looks for a device, and the player gets one line instead.
    fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && devnull >= 0)
        dup2(devnull, STDERR_FILENO);
    if (devnull >= 0)
        close(devnull);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want, have;
        SDL_zero(want);
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 256; // 5.3 ms: a tone change is heard within about 15 ms
        want.callback = fill;
        A.now_us = now_us;
        synth_init(&A.sy, want.freq);
        A.sy.volume = (float)volume / 100.0f; // before the device runs: no lock needed
        A.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (!A.device) {
        fprintf(stderr, "zep: no sound device; playing silently\n");
        return;
    }
    SDL_PauseAudioDevice(A.device, 0);
}

void sdl_audio_speaker(uint64_t at, uint16_t divisor)
{
    if (A.device)
        synth_change(&A.sy, at, divisor);
}

void sdl_audio_pause(bool paused)
{
    if (A.device)
        SDL_PauseAudioDevice(A.device, paused ? 1 : 0);
}

void sdl_audio_close()
{
    if (A.device)
        SDL_CloseAudioDevice(A.device);
    A.device = 0;
}
