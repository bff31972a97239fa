// snd.cpp - the speaker effects and their sequencer.
//
// Every effect is a list of tones, one per frame; the frame loop steps the
// sequencer once a frame.  Only one effect plays at a time: a new one takes
// over unless the one playing ranks higher, so the cheap hop chirp never
// cuts into a death or the extra-life fanfare.
#include "game/snd.h"

#include <cstdlib>

#include "gfx/pal.h"
#include "platform/pc.h"
#include "services/cfg.h"

namespace {

// Tone lists: >0 a frequency for one frame, 0 a silent frame, -1 the end.
const int16_t fx_warn[] = {4000, 3000, -1};
const int16_t fx_hop[] = {1000, 1500, 2000, -1};
const int16_t fx_death[] = {1500, 1400, 1300, 1200, 1210, 1220, 1230, 1260, 1280, 1200, 1100, 1000, 900, 800,
                            850,  890,  900,  910,  920,  930,  950,  930,  920,  870,  800,  700,  600, 500,
                            400,  400,  380,  380,  400,  400,  380,  380,  400,  400,  400,  400,  -1};
const int16_t fx_goal[] = {1000, 1200, 1400, 1600, 1800, 1200, 1400, 1600,
                           1800, 2000, 1400, 1600, 1800, 2000, 2200, -1};
const int16_t fx_wave[] = {1000, 0,    0,    0,    1000, 0,    1000, 1000, 1000, 1000, 1000, 0,
                           1080, 0,    0,    0,    1080, 0,    1080, 1080, 1080, 1080, 1080, 0,
                           1160, 0,    0,    0,    1160, 0,    1160, 1160, 1160, 1160, 1160, 0,
                           1240, 1240, 1240, 1240, 1240, 1240, 1240, 1240, 1240, 1240, -1};
const int16_t fx_pickup[] = {1000, 1000, 0, 1000, 0,    1100, 1100, 0,    1100, 1100, 0, 1000, 1000,
                             0,    1000, 0, 1200, 1200, 0,    1200, 1200, 1200, 1200, 0, -1};
const int16_t fx_done[] = {500,  550,  600,  650,  700,  750,  800,  850,  900,  950,  1000, 1050, 1100,
                           1150, 1140, 1130, 1120, 1110, 1100, 1150, 1200, 1250, 1300, 1350, 1400, 1450,
                           1500, 1550, 1600, 1650, 1700, 1750, 1740, 1730, 1720, 1710, 1700, 1750, 1800,
                           1850, 1900, 1950, 2000, 2000, 2000, 2000, 2000, 2000, 0,    2000, 2000, 2000,
                           0,    2000, 0,    2000, 2000, 2000, 2000, 2000, 2000, 2000, -1};
const int16_t fx_fly[] = {1000, 1000, 1300, 1300, 1200, 1200, 1500, 1500, 1300, 1300, 1600, 1600, 1400,
                          1400, 1700, 1700, 1700, 1700, 1700, 2300, 2300, 2300, 1700, 1700, 1700, -1};
const int16_t fx_life[] = {250, 250, 312, 312, 384, 384, 500,  500,  500,  500,  384, 384, 500,  500,  500,  500,  0,
                           500, 500, 625, 625, 769, 769, 1000, 1000, 1000, 1000, 769, 769, 1000, 1000, 1000, 1000, -1};

struct snd_effect {
    const int16_t *list; // the tones, -1 terminated
    int16_t prio;        // a playing effect yields only to an equal or higher one
};

const snd_effect effects[SND_COUNT] = {
    {fx_warn, 100},  {fx_hop, 10},  {fx_death, 50}, {fx_goal, 40},  {fx_wave, 40},
    {fx_pickup, 40}, {fx_done, 40}, {fx_fly, 40},   {fx_life, 110},
};

struct snd_sequencer {
    int16_t snd_on;      // the sound switch, nonzero = on
    const int16_t *list; // the effect playing, null when none
    int16_t index;       // its next tone
    int16_t prio;        // its priority
    int16_t was_on;      // snd_on at the previous step, to hush on a switch-off
    int16_t playing;     // its effect number, -1 when none
};
snd_sequencer seq = {0, nullptr, 0, 0, 0, -1};

void seq_clear()
{
    seq.list = nullptr;
    seq.index = 0;
    seq.prio = 0;
    seq.playing = -1;
}

} // namespace

void snd_play(int16_t n)
{
    // Callers pass the numbers of the table; anything else is ignored
    // rather than read past it.
    if (n < 0 || n >= SND_COUNT)
        return;
    const snd_effect &e = effects[n];
    if (!e.list)
        return;
    if (seq.list && e.prio < seq.prio)
        return;
    seq.list = e.list;
    seq.index = 0;
    seq.prio = e.prio;
    seq.playing = n;
}

void snd_doframe()
{
    if (seq.snd_on == 0) {
        if (seq.was_on != 0)
            pc_nosound();
        seq_clear();
    } else if (seq.list) {
        int16_t v = seq.list[seq.index];
        if (v == -1) {
            pc_nosound();
            seq_clear();
        } else if (v <= 0) {
            pc_nosound();
            seq.index++;
        } else {
            pc_sound((unsigned)v);
            seq.index++;
        }
    }
    seq.was_on = seq.snd_on;
}

void snd_stop()
{
    pc_nosound();
    seq_clear();
}

void snd_toggle()
{
    seq.snd_on = seq.snd_on == 0 ? 1 : 0;
    if (seq.snd_on == 1) {
        tick_wait();
        pc_sound(5000);
        tick_wait();
        pc_sound(2000);
        tick_wait();
        pc_sound(4000);
        tick_wait();
    }
    pc_nosound();
    cfg_st.cfg_sound = seq.snd_on;
    cfg_save();
}

void snd_env()
{
    seq.snd_on = 1;
    const char *s = pc_getenv("QMBSOUND");
    if (s)
        // strtol rather than atol: the same reading, but a number too long
        // for a long saturates instead of being undefined.
        seq.snd_on = (int16_t)(uint16_t)(unsigned long)strtol(s, nullptr, 10);
    else
        seq.snd_on = (int16_t)cfg_st.cfg_sound;
}

int16_t snd_playing()
{
    return seq.playing;
}

void snd_set(int16_t on)
{
    seq.snd_on = on;
}

int16_t snd_is_on()
{
    return seq.snd_on;
}
