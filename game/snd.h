// snd.h - the speaker effects and their sequencer.
#pragma once
#include <cstdint>

extern int16_t snd_on; // the sound switch, nonzero = on

void snd_play(int16_t n);   // starts effect n, subject to priority
void snd_doframe();         // frame step 14: one step of the sequencer
void snd_stop();            // silence and clear the sequencer
void snd_toggle();          // F5: switch and save the setting
void snd_env();             // start-up: QMBSOUND or the configuration
