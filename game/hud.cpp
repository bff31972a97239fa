// hud.cpp - the head-up display: timer, score, wave and lives.
//
// The display is drawn over the picture's top ten pixel rows, restored
// without marking their tiles: what is drawn marks only its own tiles, so a
// frame in which nothing in the strip changed copies nothing of it to the
// screen.  Its numbers change about once a second, so a frame whose display
// would draw exactly what the last one drew, over rows that nothing has
// written since, leaves the strip as it is: each of its draws sets the
// pixels it covers to values that do not depend on what was there, so
// drawing the same again changes nothing.
#include "game/hud.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "game/obj.h"
#include "gfx/shape.h"
#include "gfx/vdr.h"
#include "gfx/vgaprn.h"
#include "services/dbg.h"

namespace {
constexpr uint32_t HUD_SCORE_MAX = 999999; // six digits
constexpr int16_t HUD_ROWS = 10;           // the strip restored before drawing

// v in decimal, right-aligned in at least `width` characters padded with
// pad, as printf's %6u or %06u write it (out has room for width or ten
// characters and the 0).  printf's machinery cost more than the drawing of
// the digits.
void decimal(char *out, uint32_t v, int width, char pad)
{
    char rev[10];
    int n = 0;
    do {
        rev[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    for (int i = n; i < width; i++)
        *out++ = pad;
    while (n)
        *out++ = rev[--n];
    *out = 0;
}

// One shape the display draws (or erases: a life not held).
struct hud_shape {
    int16_t x, y;
    const SHAPE *s;
    bool erase;
    bool operator==(const hud_shape &) const = default;
};

// Everything a drawing of the display depends on: the timer's text and the
// printer's state it is printed with, the shapes in the order drawn, the
// clip they are drawn under.
struct hud_look {
    char text[8];                     // the timer's text
    int16_t fg, bg, fg2;              // the printer's colours
    uint16_t ctrl, upper;             // its command codes and capitals switches
    uint8_t prop;                     // its proportional spacing
    const uint8_t *picture;           // the picture behind its opaque text
    std::array<uint8_t, 16> colormap; // its colours of loaded glyphs
    uint32_t font;                    // vgaprn_font_serial
    RECT clip;                        // vdr_clip
    int count;                        // entries of shapes; -1: more than fit, never kept
    hud_shape shapes[48];             // digits, tally marks and lives, in order
    bool operator==(const hud_look &o) const
    {
        return memcmp(text, o.text, sizeof text) == 0 && fg == o.fg && bg == o.bg && fg2 == o.fg2 && ctrl == o.ctrl &&
               upper == o.upper && prop == o.prop && picture == o.picture && colormap == o.colormap && font == o.font &&
               clip.left == o.clip.left && clip.top == o.clip.top && clip.right == o.clip.right &&
               clip.bottom == o.clip.bottom && count == o.count && count >= 0 &&
               std::equal(shapes, shapes + count, o.shapes);
    }
};

// What the display drew last.
struct hud_state {
    hud_look look{};
    bool kept = false;            // look holds a drawing
    uint64_t drawn = 0;           // vdr_st.vdr_writes right after it
    int16_t top = 0, bottom = -1; // the pixel rows it covers
    int16_t end_x = 0;            // vgaprn_x after its timer
};

hud_state hud;

} // namespace

void hud_mark(int16_t n)
{
    vdr_dirty_rect(vgaprn_st.vgaprn_x, vgaprn_st.vgaprn_y, (int16_t)(vgaprn_st.vgaprn_x + 8 * n),
                   (int16_t)(vgaprn_st.vgaprn_y + 7));
}

namespace {

// Calls f(x, y, shape number, erase) for each shape of the display in the
// order drawn: the score's digits, the wave's tally, the reserve lives.
template <class F>
void each_shape(const game_state *G, F f)
{
    // The strip has room for six digits.  Past 999,999 it shows the last
    // six, zeros included, as a mechanical counter that has gone round
    // does: 1,000,005 reads 000005, never 5 or the misleading first six.
    char digits[16];
    uint32_t score = (uint32_t)G->gbl_score;
    if (score > HUD_SCORE_MAX)
        decimal(digits, score % (HUD_SCORE_MAX + 1), 6, '0');
    else
        decimal(digits, score, 6, ' ');
    for (int i = 0; i < 6 && digits[i]; i++) {
        if (digits[i] >= '0' && digits[i] <= '9')
            f((int16_t)(112 + 16 * i), (int16_t)6, (int16_t)(20 + digits[i] - '0'), false);
    }

    int16_t n = (int16_t)(G->gbl_level - 1);
    int16_t x = 10;
    while (n > 0) {
        if (n >= 10) {
            f(x, (int16_t)5, (int16_t)52, false);
            x = (int16_t)(x + 12);
            n = (int16_t)(n - 10);
        } else if (n >= 5) {
            f(x, (int16_t)5, (int16_t)51, false);
            x = (int16_t)(x + 10);
            n = (int16_t)(n - 5);
        } else {
            f(x, (int16_t)5, (int16_t)50, false);
            x = (int16_t)(x + 7);
            n = (int16_t)(n - 1);
        }
    }

    for (int16_t i = 0; i < 6; i++)
        f((int16_t)(315 - 10 * i), (int16_t)6, (int16_t)285, i >= G->gbl_lives - 1);
}

} // namespace

void hud_draw(game_state *G)
{
    vdr_to_buffer();
    hud_look now{};
    int16_t t = G->gbl_timer < 0 ? 0 : G->gbl_timer;
    if (t > 10) {
        now.bg = 9;
        now.fg = 0;
    } else {
        now.bg = 12;
        now.fg = (G->gbl_frame & 4) ? 14 : 0;
    }
    memcpy(now.text, "    ", 5); // blank while the player waits at the start
    if (G->player.mode != 2) {
        now.text[0] = 'T';
        now.text[1] = ':';
        decimal(now.text + 2, (uint32_t)t, 2, '0');
    }
    each_shape(G, [&](int16_t x, int16_t y, int16_t shape, bool erase) {
        if (now.count < 0)
            return;
        if (now.count == (int)std::size(now.shapes)) {
            now.count = -1; // a tally past the screen's edge: drawn every time
            return;
        }
        now.shapes[now.count++] = {x, y, obj_shape(shape), erase};
    });
    now.fg2 = vgaprn_st.vgaprn_fg2;
    now.ctrl = vgaprn_st.vgaprn_ctrl;
    now.upper = vgaprn_st.vgaprn_upper;
    now.prop = vgaprn_st.vgaprn_prop;
    now.picture = vgaprn_st.vgaprn_picture;
    std::copy(std::begin(vgaprn_st.vgaprn_colormap), std::end(vgaprn_st.vgaprn_colormap), now.colormap.begin());
    now.font = vgaprn_font_serial();
    now.clip = vdr_st.vdr_clip;
    // A command code waiting for its argument takes the timer's first
    // character: such a drawing is not kept.  A drawing left in place
    // leaves the printer as printing the timer would: where it would end,
    // and with its last character the timer's (which the text printed
    // since then may have changed).
    const bool keep = now.count >= 0 && !vgaprn_pending();
    if (keep && hud.kept && now == hud.look && vgaprn_last() == now.text[strlen(now.text) - 1] &&
        vdr_untouched_since(hud.top, hud.bottom, hud.drawn)) {
        vgaprn_st.vgaprn_x = hud.end_x;
        vgaprn_st.vgaprn_y = 2;
        vgaprn_st.vgaprn_opaque = 1;
        vgaprn_st.vgaprn_bg = now.bg;
        vgaprn_st.vgaprn_fg = now.fg;
        return;
    }

    vdr_restore_rows(0, HUD_ROWS - 1);
    vgaprn_st.vgaprn_x = 50;
    vgaprn_st.vgaprn_y = 2;
    vdr_dirty_rect(50, 2, 81, 9);
    vgaprn_st.vgaprn_opaque = 1;
    vgaprn_st.vgaprn_bg = now.bg;
    vgaprn_st.vgaprn_fg = now.fg;
    vgaprn_puts(now.text);
    hud.end_x = vgaprn_st.vgaprn_x;
    hud.top = 0;
    hud.bottom = (int16_t)std::max(HUD_ROWS - 1, 2 + vgaprn_cell_height() - 1);
    auto draw = [](int16_t x, int16_t y, const SHAPE *s, bool erase) {
        if (erase)
            vdr_erase_shape(x, y, s);
        else
            vdr_drawshape(x, y, s);
        if (s) {
            hud.top = std::min(hud.top, (int16_t)(y - s->hy));
            hud.bottom = std::max(hud.bottom, (int16_t)(y - s->hy + s->h - 1));
        }
    };
    if (now.count >= 0)
        for (int i = 0; i < now.count; i++)
            draw(now.shapes[i].x, now.shapes[i].y, now.shapes[i].s, now.shapes[i].erase);
    else
        each_shape(G, [&](int16_t x, int16_t y, int16_t shape, bool erase) { draw(x, y, obj_shape(shape), erase); });
    hud.look = now;
    hud.kept = keep;
    hud.drawn = vdr_st.vdr_writes;
}
