// lineinput.cpp - the blinking cursor and the one-line editor.
#include "input/lineinput.h"

#include "gfx/pal.h"
#include "gfx/vdr.h"
#include "gfx/vgaprn.h"
#include "input/kbd.h"
#include "platform/pc.h"

#include <cctype>
#include <cstring>

enum {
    CELL_SAVE = 64 * 64, // largest cell whose pixels the block cursor keeps
    FIELD_MAX = 58,      // longest text the editor shows (a 60-character line)
};

// Blinks a cursor at vgaprn_x, vgaprn_y until poll reports a key, and returns what poll returned.
// A nonzero c is printed as a character cell whose colours swap on each blink; c == 0 gives a
// block cursor that fills the cell with the foreground colour and, on the other phase, shows the
// saved pixels again. The printer's colours, colour map and position are back as they were on
// return.
int16_t vgaprn_cursor_wait(int16_t c, int16_t on, int16_t off, vgaprn_keyfn poll)
{
    const uint8_t opaque = vgaprn_opaque;
    vgaprn_opaque = 1;
    uint8_t cmap[16];
    memcpy(cmap, vgaprn_colormap, sizeof cmap);
    vgaprn_prop = 0;

    const int gw = vgaprn_cell_width(), gh = vgaprn_cell_height();
    const int16_t x0 = vgaprn_x, y0 = vgaprn_y;
    // The cell under a block cursor, so that the blink can show it again.
    static uint8_t cell[CELL_SAVE];
    // Null for a pixel outside the target or when there is no target, so a cell at the screen's
    // edge is only partly drawn.
    auto cell_at = [&](int i, int j) -> uint8_t * {
        int col = x0 + j, row = y0 + i;
        if (!vdr.vdr_target.pix || col < 0 || row < 0 || col >= vdr.vdr_target.width || row >= vdr.vdr_target.height)
            return nullptr;
        return vdr.vdr_target.pix + row * vdr.vdr_target.width + col;
    };
    // Cells larger than CELL_SAVE pixels are saved only up to that count; pixels past it keep
    // whatever the block last left in them.
    auto cell_fits = [&](int i, int j) { return i * gw + j < CELL_SAVE; };
    if (c == 0)
        for (int i = 0; i < gh; i++)
            for (int j = 0; j < gw; j++)
                if (uint8_t *t = cell_at(i, j); t && cell_fits(i, j))
                    cell[i * gw + j] = *t;

    const int16_t fg = vgaprn_fg, bg = vgaprn_bg;
    auto normal = [&]() {
        vgaprn_fg = fg;
        vgaprn_bg = bg;
        vgaprn_colormap[0] = cmap[0];
        vgaprn_colormap[1] = cmap[1];
    };
    // Starting at zero makes the first tick switch to the inverted phase, which then lasts on
    // ticks, the normal phase off ticks.
    int counter = 0;
    bool inverted = false;
    int16_t r;
    for (;;) {
        r = poll ? poll() : kbd_hit();
        // A key ends the blink in the normal colours, and the cell is drawn once more in that
        // state before the loop exits.
        if (r) {
            normal();
            inverted = false;
        }
        vgaprn_x = x0;
        vgaprn_y = y0;
        if (c) {
            vgaprn_printf("%c", c);
        } else {
            for (int i = 0; i < gh; i++)
                for (int j = 0; j < gw; j++)
                    if (uint8_t *t = cell_at(i, j))
                        *t = inverted ? (cell_fits(i, j) ? cell[i * gw + j] : *t) : (uint8_t)vgaprn_fg;
        }
        if (r)
            break;
        tick_wait();
        if (--counter <= 0) {
            if (!inverted) {
                vgaprn_bg = fg;
                vgaprn_fg = bg;
                vgaprn_colormap[0] = cmap[1];
                vgaprn_colormap[1] = cmap[0];
                inverted = true;
                counter = on;
            } else {
                normal();
                inverted = false;
                counter = off;
            }
        }
    }
    vgaprn_x = x0;
    vgaprn_y = y0;
    memcpy(vgaprn_colormap, cmap, sizeof cmap);
    vgaprn_opaque = opaque;
    return r;
}

namespace {

// Prints the field: the text (or its "*" form) over width blanks.  Codes
// the printer would take as commands show as blanks.
void draw_field(const char *buf, int width, bool password, int16_t x0, int16_t y0)
{
    // Room for FIELD_MAX characters, the one extra blank the first draw adds, and the terminating
    // zero.
    char line[FIELD_MAX + 2];
    memset(line, ' ', width);
    line[width] = 0;
    for (int i = 0; buf[i] && i < width; i++) {
        unsigned char ch = (unsigned char)buf[i];
        line[i] = password ? '*' : (ch >= 32 && ch < 127) ? (char)ch : ' ';
    }
    vgaprn_x = x0;
    vgaprn_y = y0;
    vgaprn_puts(line);
    vgaprn_x = x0;
    vgaprn_y = y0;
}

} // namespace

// Edits buf in place as a one-line field of at most len characters, starting at vgaprn_x,
// vgaprn_y. It returns 13 for Enter or any key that ends the field (function keys, Up, Down, PgUp,
// PgDn), 27 for Escape, or, with VIN_FULLEXIT, the printable key typed into a full field. A null
// hit, get or poll falls back to the BIOS keyboard.
int16_t vgaprn_input(char *buf, int16_t len, uint16_t flags, vgaprn_keyfn hit, vgaprn_keyfn get, vgaprn_keyfn poll)
{
    if (!hit)
        hit = kbd_hit;
    if (!get)
        get = kbd_getkey;
    if (!poll)
        poll = kbd_hit;
    // The display line holds 58 characters: a longer field would overrun it.
    if (len > FIELD_MAX)
        len = FIELD_MAX;
    if (len < 0)
        len = 0;
    vgaprn_prop = 0;
    const uint8_t opaque = vgaprn_opaque;
    vgaprn_opaque = 1;
    const int16_t x0 = vgaprn_x, y0 = vgaprn_y;
    const int gw = vgaprn_cell_width();
    const bool password = flags & VIN_PASSWORD;

    bool insert = !(flags & VIN_OVERWRITE);
    bool first = true;
    auto cut = [&]() {
        if ((int)strlen(buf) > len)
            buf[len] = 0;
    };
    // A text longer than the field is cut to len before it is shown.
    cut();
    int p = (flags & VIN_ATEND) ? (int)strlen(buf) : 0;
    // One blank past the field clears anything printed right after it.
    draw_field(buf, len + 1, password, x0, y0);

    int16_t result = 13;
    bool done = false;
    pc_typing(1); // a phone's keyboard comes up for it
    while (!done) {
        // Insert mode can push the string to len + 1 characters: with len 3, "abc" and 'x' typed
        // at 0 give "xabc", and this cut leaves "xab".
        cut();
        int n = (int)strlen(buf);
        if (p > n)
            p = n;
        // Columns are reckoned as p cell widths from x0, which holds because proportional printing
        // was turned off above.
        vgaprn_x = (int16_t)(x0 + p * gw);
        vgaprn_y = y0;
        int16_t cc = ' ';
        if (p < len && p < n) {
            unsigned char ch = (unsigned char)buf[p];
            cc = password ? '*' : (ch < 32 || ch >= 127) ? ' ' : ch;
        }
        // When poll returns the key code itself rather than a plain flag, Enter and Escape end the
        // field here, before get is called.
        int16_t r = vgaprn_cursor_wait(cc, 4, 2, poll);
        if (r == KEY_ENTER || r == KEY_ESC) {
            result = r;
            break;
        }
        // The key is read only if hit still reports one; otherwise k is 0 and the loop just draws
        // the cursor again.
        int16_t k = hit() ? get() : 0;
        switch (k) {
        case KEY_BACKSPACE:
            if (p > 0) {
                p--;
                // Moves the terminator too: "abc" with p = 2 gives p = 1, and copying "c" and the
                // zero from index 2 leaves "ac".
                memmove(buf + p, buf + p + 1, n - p);
                draw_field(buf, len, password, x0, y0);
            }
            break;
        case KEY_ENTER:
        case KEY_F1:
        case KEY_F2:
        case KEY_F3:
        case KEY_F4:
        case KEY_F5:
        case KEY_F6:
        case KEY_F7:
        case KEY_F8:
        case KEY_F9:
        case KEY_F10:
        case KEY_UP:
        case KEY_PGUP:
        case KEY_DOWN:
        case KEY_PGDN:
            result = KEY_ENTER;
            done = true;
            break;
        case KEY_ESC:
            result = KEY_ESC;
            done = true;
            break;
        case KEY_HOME: p = 0; break;
        case KEY_LEFT:
            if (p > 0)
                p--;
            break;
        case KEY_RIGHT:
            if (p < n)
                p++;
            break;
        case KEY_END: p = n; break;
        // 338 switches between insert and overwrite; 339 removes the character under the cursor,
        // the zero moving down with the text.
        case 338: insert = !insert; break;
        case 339:
            if (p < len && p < n) {
                memmove(buf + p, buf + p + 1, n - p);
                draw_field(buf, len, password, x0, y0);
            }
            break;
        default:
            if (k < 32 || k > 126)
                break;
            char ch = (char)k;
            if (p >= len) {
                if (flags & VIN_FULLEXIT) {
                    result = k;
                    done = true;
                }
                break;
            }
            bool ok;
            if (ch == ' ' && (flags & VIN_BLANK)) {
                ok = true;
            } else if (isalpha((unsigned char)ch)) {
                ok = flags & VIN_ALPHA;
                // With both VIN_UPPER and VIN_LOWER set, the lower case is applied last and wins.
                if (flags & VIN_UPPER)
                    ch = (char)toupper((unsigned char)ch);
                if (flags & VIN_LOWER)
                    ch = (char)tolower((unsigned char)ch);
            } else if (isdigit((unsigned char)ch)) {
                ok = flags & VIN_DIGIT;
            } else {
                ok = flags & VIN_PUNCT;
            }
            if (!ok)
                break;
            // With VIN_REPLACE, a character typed at the start before any other key clears the old
            // text instead of being inserted into it.
            if (p == 0 && first && (flags & VIN_REPLACE)) {
                buf[0] = 0;
                n = 0;
            }
            if (insert) {
                memmove(buf + p + 1, buf + p, n - p + 1);
                buf[p] = ch;
            } else {
                buf[p] = ch;
                // Overwriting at the end of the text lengthens it, so it needs a new terminator.
                if (p == n)
                    buf[p + 1] = 0;
            }
            p++;
            draw_field(buf, len, password, x0, y0);
            break;
        }
        // Any key, even a cursor move or a rejected character, ends the chance for VIN_REPLACE to
        // clear the text.
        first = false;
    }
    pc_typing(0);
    vgaprn_opaque = opaque;
    return result;
}
