// play_fixture.h - a playfield for the gameplay tests: the object tables,
// a made-up art list whose sprite n is a solid block of colour n & 255
// (never 0), a clean frame and a quiet game state.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "art/loadat.h"
#include "game/game.h"
#include "game/obj.h"
#include "game/snd.h"
#include "gfx/shape.h"
#include "gfx/vdr.h"
#include "hermetic.h"
#include "input/kbd.h"
#include "platform/pc.h"
#include "services/cfg.h"

// An OBJ from its first fields in record order: active, type, variant,
// state, x16, x, y, speed, dy, dir, shape, lane; the rest zero.
inline OBJ mkobj(std::initializer_list<int> f)
{
    static int16_t OBJ::*const order[] = {&OBJ::active, &OBJ::type, &OBJ::variant, &OBJ::state,
                                          &OBJ::x16,    &OBJ::x,    &OBJ::y,       &OBJ::speed,
                                          &OBJ::dy,     &OBJ::dir,  &OBJ::shape,   &OBJ::lane};
    OBJ o{};
    size_t i = 0;
    for (int v : f)
        o.*order[i++] = (int16_t)v;
    return o;
}

class PlayTest : public ::testing::Test {
  protected:
    enum { ART_COUNT = 900 };

    OBJ aliens[MAX_ALIENS] = {}, goals[MAX_GOALS] = {}, lanes[MAX_LANES] = {}, scores[MAX_SCORES] = {};
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<SHAPE *> slots;
    artlist saved_art{};
    game_state state{};
    game_state *G = &state; // the game the test plays, on the tables above
    saved_drawing drawing;
    saved_settings settings;

    // Sprite n: w x h, hot spot (hx, hy), solid colour n & 255 (1 for 0).
    void set_shape(int16_t n, uint16_t w, uint16_t h, int16_t hx, int16_t hy)
    {
        std::vector<uint8_t> b(8u + (size_t)w * h);
        SHAPE *s = reinterpret_cast<SHAPE *>(b.data());
        s->hx = hx;
        s->hy = hy;
        s->w = w;
        s->h = h;
        memset(b.data() + 8, (n & 255) ? (n & 255) : 1, (size_t)w * h);
        blocks.push_back(std::move(b));
        slots[n] = reinterpret_cast<SHAPE *>(blocks.back().data());
        gbl_art.shapes = slots.data();
    }

    void SetUp() override
    {
        G->gbl_aliens = aliens;
        G->gbl_goals = goals;
        G->gbl_lanes = lanes;
        G->gbl_scores = scores;
        saved_art = gbl_art;
        blocks.reserve(ART_COUNT + 16);
        slots.assign(ART_COUNT, nullptr);
        gbl_art.loaded = 1;
        gbl_art.has_hotspot = 1;
        gbl_art.count = ART_COUNT;
        gbl_art.shapes = slots.data();
        // Default sprites: 16 x 16 with the hot spot in the middle.
        for (int16_t n = 0; n < ART_COUNT; n++)
            set_shape(n, 16, 16, 8, 8);
        // Vehicles 32 wide, logs of four lengths, the second kind 48.
        for (int16_t n = 200; n < 264; n++)
            set_shape(n, 32, 14, 16, 0);
        for (int16_t n = 400; n < 404; n++)
            set_shape(n, (uint16_t)(96 - 16 * (n - 400)), 14, (int16_t)(48 - 8 * (n - 400)), 0);
        set_shape(700, 48, 14, 24, 0);
        set_shape(710, 48, 14, 24, 0);

        // A Classic game in play in level 1: the wave built, the pass
        // under way with the timer running.
        cfg_mode = 0;
        game_reset(G, cfg_mode);
        G->gbl_level = 1;
        G->gbl_mult = 1;
        G->gbl_timer = 40;
        G->gbl_wavestate = 1;
        G->gbl_pass = 1;
        G->gbl_best_y = START_Y;
        snd_set(1);
        snd_stop();
        vdr_init();
        vdr_to_buffer();
        if (vdr.vdr_background)
            vdr_background_fill(0);
        vdr_clear(0);
        memset((void *)kbd_table, 0, sizeof kbd_table);
        pc_srand(12345);
    }

    void TearDown() override
    {
        snd_stop();
        memset((void *)kbd_table, 0, sizeof kbd_table);
        gbl_art = saved_art;
    }

    uint8_t pixel(int x, int y) const
    {
        return vdr.vdr_frame[y * 320 + x];
    }
};
