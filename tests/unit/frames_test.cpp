// frames_test.cpp - the fast drawing paths give exactly the pixels of the
// plain ones: every blit against a pixel-by-pixel reference, the tile copy
// against a tile-by-tile one, and a played stretch of the game against the
// hash of its frames as the plain code drew them.
#include <cstring>
#include <numeric>
#include <vector>

#include "game/game.h"
#include "game/lanes.h"
#include "gfx/vgaprn.h"
#include "platform/machine.h"
#include "play_fixture.h"

namespace {

// A small deterministic generator for the tables of cases.
struct lcg {
    uint32_t s;
    int next(int n) // 0 .. n-1
    {
        s = s * 1664525u + 1013904223u;
        return (int)((s >> 8) % (uint32_t)n);
    }
};

enum ref_op { R_DRAW, R_HITS, R_PUT, R_PUT_ROWS, R_COLOR, R_ERASE_MASK, R_ERASE, R_ERASE_RECT, R_OPS };

const char *const op_names[R_OPS] = {"drawshape",       "drawshape_hits", "putshape",    "putshape_rows",
                                     "drawshape_color", "erase_mask",     "erase_shape", "erase_rect"};

// What one blit does, pixel by pixel, each pixel clipped on its own.
void reference_blit(ref_op op, int x, int y, const SHAPE *s, uint8_t color, uint8_t *frame, uint8_t *dirty,
                    uint16_t *hits)
{
    const RECT &c = vdr.vdr_clip;
    const uint8_t *src = shape_pixels(s);
    int x0 = x - s->hx, y0 = y - s->hy;
    int lo_x = 1 << 20, lo_y = 1 << 20, hi_x = -1, hi_y = -1;
    for (int j = 0; j < s->h; j++)
        for (int i = 0; i < s->w; i++) {
            int px = x0 + i, py = y0 + j;
            if (px < c.left || px > c.right || py < c.top || py > c.bottom)
                continue;
            lo_x = std::min(lo_x, px), hi_x = std::max(hi_x, px);
            lo_y = std::min(lo_y, py), hi_y = std::max(hi_y, py);
            int off = py * VGA_W + px;
            uint8_t v = src[j * s->w + i];
            uint8_t bg = vdr.vdr_background ? vdr.vdr_background[off] : (uint8_t)vdr.vdr_bgcolor;
            switch (op) {
            case R_DRAW:
                if (v)
                    frame[off] = v;
                break;
            case R_HITS:
                if (v) {
                    *hits += frame[off] != 0;
                    frame[off] = v;
                }
                break;
            case R_PUT:
            case R_PUT_ROWS: frame[off] = v; break;
            case R_COLOR:
                if (v)
                    frame[off] = color;
                break;
            case R_ERASE_MASK:
                if (v)
                    frame[off] = bg;
                break;
            case R_ERASE:
            case R_ERASE_RECT: frame[off] = bg; break;
            case R_OPS: break;
            }
        }
    for (int ty = 0; hi_x >= 0 && ty < VDR_TILES_Y; ty++)
        for (int tx = 0; tx < VDR_TILES_X; tx++)
            if (tx * VDR_TILE_W <= hi_x && tx * VDR_TILE_W + VDR_TILE_W - 1 >= lo_x && ty * VDR_TILE_H <= hi_y &&
                ty * VDR_TILE_H + VDR_TILE_H - 1 >= lo_y)
                dirty[ty * VDR_TILES_X + tx] = 1;
}

void real_blit(ref_op op, int x, int y, const SHAPE *s, uint8_t color)
{
    switch (op) {
    case R_DRAW: vdr_drawshape((int16_t)x, (int16_t)y, s); break;
    case R_HITS: vdr_drawshape_hits((int16_t)x, (int16_t)y, s); break;
    case R_PUT: vdr_putshape((int16_t)x, (int16_t)y, s); break;
    case R_PUT_ROWS: vdr_putshape_rows((int16_t)x, (int16_t)y, s); break;
    case R_COLOR: vdr_drawshape_color((int16_t)x, (int16_t)y, s, (uint16_t)(0x300 | color)); break;
    case R_ERASE_MASK: vdr_erase_mask((int16_t)x, (int16_t)y, s); break;
    case R_ERASE: vdr_erase_shape((int16_t)x, (int16_t)y, s); break;
    case R_ERASE_RECT: {
        int l = x - s->hx, t = y - s->hy;
        vdr_erase_rect((int16_t)l, (int16_t)t, (int16_t)(l + s->w - 1), (int16_t)(t + s->h - 1));
        break;
    }
    case R_OPS: break;
    }
}

// A shape of w x h with a share of transparent pixels: none, some in runs,
// or nearly all, so that spans of every length meet the fast paths.
std::vector<uint8_t> random_shape(lcg &r, int w, int h)
{
    std::vector<uint8_t> b(8 + (size_t)w * h);
    SHAPE *s = reinterpret_cast<SHAPE *>(b.data());
    s->w = (uint16_t)w;
    s->h = (uint16_t)h;
    s->hx = (int16_t)(r.next(w + 20) - 10);
    s->hy = (int16_t)(r.next(h + 10) - 5);
    int holes = r.next(4); // 0 none, 1 few, 2 half, 3 most
    uint8_t *p = b.data() + 8;
    for (int i = 0; i < w * h; i++) {
        int k = r.next(100);
        bool hole = holes == 1 ? k < 10 : holes == 2 ? k < 50 : holes == 3 ? k < 90 : false;
        p[i] = hole ? 0 : (uint8_t)(1 + r.next(255));
    }
    // Runs of holes too, as sprites have round their outline.
    if (holes) {
        int y = r.next(h), a = r.next(w), n = r.next(w - a + 1);
        memset(p + y * w + a, 0, (size_t)n);
    }
    return b;
}

class Frames : public PlayTest {
  protected:
    void TearDown() override
    {
        vdr_background_free();
        vdr_clip_reset();
        vdr_clear(0);
        vdr_to_screen();
        PlayTest::TearDown();
    }
};

} // namespace

TEST_F(Frames, EveryBlitGivesThePixelsAndTilesOfThePlainReference)
{
    lcg r{2024};
    std::vector<uint8_t> want(VDR_SIZE), want_dirty(VDR_TILES);
    const RECT clips[] = {{0, 0, 319, 199}, {37, 21, 250, 170}, {100, 100, 100, 100}};
    for (int picture = 0; picture < 2; picture++) {
        if (picture) {
            vdr_background_new();
            for (int i = 0; i < VDR_SIZE; i++)
                vdr.vdr_background[i] = (uint8_t)r.next(256);
        } else {
            vdr_background_free();
            vdr.vdr_bgcolor = 0x1D7;
        }
        for (const RECT &clip : clips)
            for (int op = 0; op < R_OPS; op++)
                for (int k = 0; k < 60; k++) {
                    int w = 1 + r.next(k % 3 ? 40 : 110), h = 1 + r.next(24);
                    std::vector<uint8_t> b = random_shape(r, w, h);
                    const SHAPE *s = reinterpret_cast<const SHAPE *>(b.data());
                    int x = r.next(440) - 60, y = r.next(250) - 25;
                    uint8_t color = (uint8_t)r.next(256);
                    vdr.vdr_clip = clip;
                    for (int i = 0; i < VDR_SIZE; i++)
                        vdr.vdr_frame[i] = (uint8_t)(r.next(5) ? r.next(256) : 0);
                    memset(vdr.vdr_dirty, 0, VDR_TILES);
                    memcpy(want.data(), vdr.vdr_frame, VDR_SIZE);
                    memset(want_dirty.data(), 0, VDR_TILES);
                    uint16_t want_hits = 7;
                    reference_blit((ref_op)op, x, y, s, color, want.data(), want_dirty.data(), &want_hits);
                    vdr.vdr_hits = 7;
                    real_blit((ref_op)op, x, y, s, color);
                    SCOPED_TRACE(testing::Message()
                                 << op_names[op] << " of " << w << " x " << h << " at " << x << "," << y << " hot spot "
                                 << s->hx << "," << s->hy << (picture ? ", picture" : ", colour") << ", clip "
                                 << clip.left << "," << clip.top);
                    ASSERT_EQ(memcmp(vdr.vdr_frame, want.data(), VDR_SIZE), 0);
                    ASSERT_EQ(memcmp(vdr.vdr_dirty, want_dirty.data(), VDR_TILES), 0);
                    ASSERT_EQ(vdr.vdr_hits, want_hits);
                }
    }
}

TEST_F(Frames, ShowCopiesExactlyTheDirtyTiles)
{
    lcg r{99};
    uint8_t *vga = pc_vram();
    std::vector<uint8_t> want(VDR_SIZE);
    // Maps of single tiles, runs along a row, whole rows, whole blocks of
    // rows, everything and nothing.
    for (int k = 0; k < 200; k++) {
        for (int i = 0; i < VDR_SIZE; i++)
            vdr.vdr_frame[i] = (uint8_t)r.next(256), vga[i] = (uint8_t)r.next(256);
        memcpy(want.data(), vga, VDR_SIZE);
        int kind = k % 5;
        for (int t = 0; t < VDR_TILES; t++) {
            int row = t / VDR_TILES_X;
            vdr.vdr_dirty[t] = kind == 0   ? r.next(4) == 0
                               : kind == 1 ? (t % VDR_TILES_X) / 3 % 2 == r.next(2)
                               : kind == 2 ? row % 3 != 1 || r.next(8) == 0
                               : kind == 3 ? k % 2
                                           : (uint8_t)r.next(2) * (uint8_t)(1 + r.next(200));
        }
        uint16_t tiles = 0;
        for (int t = 0; t < VDR_TILES; t++) {
            if (!vdr.vdr_dirty[t])
                continue;
            tiles++;
            int off = t / VDR_TILES_X * VDR_TILE_H * VGA_W + t % VDR_TILES_X * VDR_TILE_W;
            for (int j = 0; j < VDR_TILE_H; j++)
                memcpy(want.data() + off + j * VGA_W, vdr.vdr_frame + off + j * VGA_W, VDR_TILE_W);
        }
        vdr_show(1);
        SCOPED_TRACE(testing::Message() << "map " << k);
        ASSERT_EQ(memcmp(vga, want.data(), VDR_SIZE), 0);
        ASSERT_EQ(vdr.vdr_shown, tiles);
        for (int t = 0; t < VDR_TILES; t++)
            ASSERT_EQ(vdr.vdr_dirty[t], 0) << t;
    }
}

// A pin on today's pixels, not a proof of them: the two tests above hold
// every blit and the tile copy to plain pixel-by-pixel references, and this
// one notices any change at all in a stretch of busy play (waves 1 and 5,
// the player hopping and dying under a fixed pattern of keys, sprites with
// transparent pixels over a patterned picture), through the hash of every
// frame video memory showed.  A change of the game's rules or drawing order
// changes the hash too; then, with the reference tests passing, the new
// value (the test prints it) is taken as the pin.
TEST_F(Frames, APlayedStretchKeepsItsPinnedFrames)
{
    for (size_t n = 0; n < slots.size(); n++) {
        SHAPE *s = slots[n];
        for (int i = 0; i < s->w * s->h; i++)
            if ((i * 7 + i / s->w) % 5 == 0)
                shape_pixels(s)[i] = 0;
            else
                shape_pixels(s)[i] = (uint8_t)(shape_pixels(s)[i] + i % 3);
    }
    vgaprn_font_builtin(vgaprn_font_rozez);
    snd_set(0);
    cfg_mode = 1;
    vdr_background_new();
    for (int i = 0; i < VDR_SIZE; i++)
        vdr.vdr_background[i] = (uint8_t)(i / 320 / 16 + 1 + (i % 320) / 40);
    vdr_clear(0);
    memset(pc_vram(), 0, VDR_SIZE);
    pc_srand(1234);
    // The game reads the calendar second and the retrace bit: the stretch
    // starts at a moment where both begin together, with the bit last read
    // low, whatever earlier tests left of the machine's clock.
    uint64_t period = std::lcm<uint64_t>(1000000, PC_RETRACE_US);
    uint64_t start = (machine_now_us() + 2 * PC_RETRACE_US) / period * period + period;
    machine_wait_until(start - PC_RETRACE_US + PC_RETRACE_ON_US / 2);
    while (pc_inp(0x3DA) & 8) { // in the pulse before: read it low at its end
    }
    machine_wait_until(start);

    auto start_wave = [this](int16_t wave) {
        G->gbl_level = (int16_t)(wave - 1);
        G->gbl_wavestate = 0;
        G->gbl_lives = 50;
        G->gbl_gameover = 0;
        initwave(G);
        for (int16_t row = 8; row <= 11; row++)
            for (int tries = 0; tries < 10; tries++) {
                int n = 0;
                for (int i = 0; i < MAX_ALIENS; i++)
                    n += G->gbl_aliens[i].active && G->gbl_aliens[i].lane == row;
                if (n >= 4)
                    break;
                fabricate_vehicle_lane(G, &G->gbl_lanes[row], row);
            }
        G->gbl_banner = 1;
        init_initpass(G);
        G->player.mode = 0;
    };
    uint64_t h = 0xCBF29CE484222325ull;
    for (int16_t wave : {1, 5}) {
        start_wave(wave);
        for (long f = 0; f < 300; f++) {
            memset((void *)kbd_table, 0, 128);
            long p = f % 64;
            kbd_table[p < 40 ? SC_UP : p < 48 ? SC_LEFT : SC_RIGHT] = p < 56 ? KBD_DOWN : 0;
            if (G->gbl_lives < 10)
                G->gbl_lives = 50;
            if (G->gbl_wavestate != 1)
                start_wave(wave);
            game_frame(G);
            if (G->player.mode == 2)
                G->player.count = 3;
            const uint8_t *v = pc_vram();
            for (int i = 0; i < VDR_SIZE; i += 8) {
                uint64_t w;
                memcpy(&w, v + i, 8);
                h = (h ^ w) * 0x100000001B3ull;
            }
        }
    }
    EXPECT_EQ(h, 0x0386DB1012F8CA53ull) << std::hex << "hash " << h;
}
