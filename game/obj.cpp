// obj.cpp - the object tables and the game-wide state.
#include "game/obj.h"

#include <cstring>

OBJ *gbl_aliens;
OBJ *gbl_goals;
OBJ *gbl_lanes;
OBJ *gbl_scores;
OBJ player;
OBJ gbl_passenger;

int16_t gbl_level;
int16_t gbl_lives;
int32_t gbl_score;
int32_t gbl_life_next;
int32_t gbl_life_step;
int16_t gbl_mult;
int16_t gbl_timer;
int16_t gbl_bonus_secs;
int16_t gbl_wavestate;
int16_t gbl_gameover;
int16_t gbl_pass;
int16_t gbl_best_y;
int16_t gbl_frame;
int16_t gbl_banner;
char gbl_message[41];
int16_t gbl_width = 320;
int16_t gbl_speed_min;
int16_t gbl_speed_max;
int16_t gbl_speedup_acc;
int16_t gbl_goal_interval;
int16_t gbl_goal_clock;
int16_t gbl_fly_due;
int16_t gbl_fly_secs;
int32_t gbl_last_second;

namespace {

OBJ *first_free(OBJ *table, int n)
{
    if (!table)
        return nullptr;
    for (int i = 0; i < n; i++)
        if (!table[i].active) {
            memset(&table[i], 0, sizeof table[i]);
            return &table[i];
        }
    return nullptr;
}

} // namespace

OBJ *alien_new()
{
    return first_free(gbl_aliens, MAX_ALIENS);
}

OBJ *goal_new()
{
    return first_free(gbl_goals, MAX_GOALS);
}

int16_t obj_wrap16(int16_t x16)
{
    int32_t w = (int32_t)gbl_width * 16;
    int32_t v = x16;
    if (v < 0)
        v += w;
    else if (v >= w)
        v -= w;
    return (int16_t)v;
}
