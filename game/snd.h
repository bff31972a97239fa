// snd.h - the speaker effects and their sequencer.
#pragma once
#include <cstdint>

// Effect numbers.
enum {
    SND_WARN = 0,   // timer warning, each second at 10 or less
    SND_HOP = 1,    // the player hops
    SND_DEATH = 2,  // the player dies
    SND_GOAL = 3,   // a goal slot reached
    SND_WAVE = 4,   // a wave starts
    SND_PICKUP = 5, // the passenger picked up
    SND_DONE = 6,   // a wave complete
    SND_FLY = 7,    // the bonus fly taken
    SND_LIFE = 8,   // an extra life
    SND_COUNT = 9,
};

void snd_play(int16_t n); // starts effect n, subject to priority
void snd_doframe();       // frame step 14: one step of the sequencer
void snd_stop();          // silence and clear the sequencer
void snd_toggle();        // F5: switch and save the setting
void snd_env();           // start-up (after the configuration): QMBSOUND or the configuration
void snd_set(int16_t on); // the sound switch (snd_on): nonzero on, 0 off
int16_t snd_is_on();      // and what it is

// The effect the sequencer plays, -1 when none (for tests and the debug log).
int16_t snd_playing();
