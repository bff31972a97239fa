// snd.cpp - the speaker effects and their sequencer.
#include "game/snd.h"

int16_t snd_on;

void snd_play(int16_t) {}
void snd_doframe() {}
void snd_stop() {}
void snd_toggle() {}
void snd_env() {}
