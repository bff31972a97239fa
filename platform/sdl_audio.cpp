// sdl_audio.cpp - the PC speaker through SDL's audio: the changes come
// from the program's thread, the audio callback renders them (synth.h).
//
// The speaker is silent most of the time (all the time at the title, or
// with the sound off), and SDL's audio thread would still wake for every
// buffer, some 190 times a second.  So once the callback finds the synth at
// rest with every change played, the device is parked: paused, and where
// the driver's thread is SDL's own, held at the device's lock, where it
// sleeps.  The next change lets it go at once; it renders its next buffer
// straight away, so a tone starts within a buffer as it would have.
#include "platform/host_sdl.h"
#include "platform/machine.h"
#include "platform/synth.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The drivers whose buffers SDL's own audio thread fills, so that holding
// the device's lock stops its wake-ups; the others (PipeWire, JACK) call
// the callback from their own threads, and pausing is all there is.
const char *const THREAD_DRIVERS[] = {"dummy", "disk", "alsa", "pulseaudio", "dsp", "sndio", "nas", "arts", "esd"};

// The sound.
struct audio_state {
    SDL_AudioDeviceID device;        // 0 when silent
    synth sy;                        // the speaker's sound
    uint64_t (*now_us)();            // the host's clock, for the machine's time
    bool hold_thread;                // parking holds the lock SDL's audio thread takes (THREAD_DRIVERS)
    bool clock_paused;               // the host clock stands still: no sound
    bool parked;                     // the device is paused (and its thread held)
    std::atomic<int64_t> rest_after; // the callback's: changes taken when it last found the synth at rest, or -1
    std::atomic<uint64_t> woken_at;  // host time the device was last let go, until its callback ran (else 0)
    std::atomic<int64_t> wake_us;    // from there to that callback, until sdl_audio_wake_us takes it (else -1)
};

audio_state A;

void fill(void *, Uint8 *stream, int len)
{
    uint64_t now = (uint64_t)((double)machine_time_of_host(A.now_us()) * PC_PIT_HZ / 1e6);
    if (uint64_t woken = A.woken_at.exchange(0, std::memory_order_relaxed)) {
        A.wake_us.store((int64_t)(A.now_us() - woken), std::memory_order_relaxed);
        // No buffer was asked for while parked: line the output up with the
        // machine's clock afresh rather than slew to it.
        A.sy.aligned = false;
    }
    synth_fill(&A.sy, now, (float *)stream, len / (int)sizeof(float));
    A.rest_after.store(A.sy.resting ? (int64_t)A.sy.q_head.load(std::memory_order_relaxed) : -1,
                       std::memory_order_release);
}

// The synth was at rest after taking every change given: nothing more to
// play until the next one.
bool resting()
{
    return A.rest_after.load(std::memory_order_acquire) == (int64_t)A.sy.q_tail.load(std::memory_order_relaxed);
}

// Parks or lets go the device as the clock and the speaker ask.  Volume 0
// plays nothing at all.
void update()
{
    if (!A.device)
        return;
    bool park = A.clock_paused || resting() || A.sy.volume == 0;
    if (park == A.parked)
        return;
    A.parked = park;
    if (park) {
        SDL_PauseAudioDevice(A.device, 1);
        if (A.hold_thread)
            SDL_LockAudioDevice(A.device);
    } else {
        A.rest_after.store(-1, std::memory_order_relaxed); // until the callback has seen what comes
        A.woken_at.store(A.now_us() | 1, std::memory_order_relaxed);
        SDL_PauseAudioDevice(A.device, 0);
        if (A.hold_thread)
            SDL_UnlockAudioDevice(A.device);
    }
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
    const char *driver = SDL_GetCurrentAudioDriver();
    A.hold_thread = false;
    for (const char *d : THREAD_DRIVERS)
        A.hold_thread = A.hold_thread || (driver && !strcmp(driver, d));
    // It runs until its callback first finds the synth at rest.
    A.rest_after.store(-1);
    A.woken_at.store(0);
    A.wake_us.store(-1);
    A.parked = A.clock_paused = false;
    SDL_PauseAudioDevice(A.device, 0);
}

void sdl_audio_speaker(uint64_t at, uint16_t divisor)
{
    if (!A.device)
        return;
    // Parked at rest, a stop stops nothing: it need not wake the device.
    if (divisor == 0 && A.parked && resting())
        return;
    synth_change(&A.sy, at, divisor);
    update(); // a parked device goes at once
}

void sdl_audio_poll()
{
    update();
}

int64_t sdl_audio_wake_us()
{
    return A.wake_us.exchange(-1, std::memory_order_relaxed);
}

void sdl_audio_pause(bool paused)
{
    A.clock_paused = paused;
    update();
}

void sdl_audio_close()
{
    if (!A.device)
        return;
    // SDL's close waits for the audio thread, which must not be held.
    A.clock_paused = false;
    if (A.parked && A.hold_thread)
        SDL_UnlockAudioDevice(A.device);
    A.parked = false;
    SDL_CloseAudioDevice(A.device);
    A.device = 0;
}
