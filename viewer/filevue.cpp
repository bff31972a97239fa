// filevue.cpp - the text file viewer and the help screen.
//
// The file is read twice: once to count its pieces, once to copy them, so
// that the line table is allocated once at its exact size.  Lines are read
// through a 256-byte area, so a line longer than 255 characters shows as
// several.
#include "viewer/filevue.h"

#include "art/vgazip.h"
#include "input/kbd.h"
#include "platform/pc.h"
#include "services/ab.h"
#include "services/dbg.h"

#include <cstdio>
#include <cstring>

fv_state fv_st;

namespace {

constexpr int FV_BUFSIZE = 257;    // line and output buffers
constexpr int FV_READSIZE = 256;   // one read: at most 255 characters
constexpr int FV_MAXWIDTH = 256;   // widest window the buffers can format
constexpr int FV_MAXLINES = 32767; // fv_count is a signed 16-bit number
constexpr uint8_t FV_ATTR = 0x1E;  // yellow on blue
constexpr int FV_COLS = 80;        // cells of a text row
constexpr int FV_ROWS = 25;        // rows of the text screen
constexpr int FV_TAB = 4;          // blanks a tab shows as
// The colour text segment holds eight 80 x 25 pages; the default output
// stays inside it whatever the cursor says.
constexpr int FV_SEG_CELLS = 32768 / 2;

struct fv_cursor {
    int16_t col; // cursor column of filevue_locate, 1-based
    int16_t row; // cursor row of filevue_locate, 1-based
};

fv_cursor F = {1, 1};

void fv_nothing() {}

int fv_max(int a, int b)
{
    return a > b ? a : b;
}

// Reads the next piece of at most 255 characters; null at the end.
char *fv_read(char *buf, FILE *f)
{
    return pc_fgets(buf, FV_READSIZE, f);
}

} // namespace

void filevue_load(const char *name)
{
    filevue_free();
    char *line = (char *)pc_malloc(FV_BUFSIZE);
    if (!line) {
        ab_clue("filevue: oneline");
        ab_exit(AB_NOMEM);
    }
    fv_st.fv_count = 0;
    fv_st.fv_maxlen = 0;
    FILE *f = pc_fopen(name, "rt");
    if (!f) {
        pc_free(line);
        return;
    }

    int count = 0;
    while (count < FV_MAXLINES && fv_read(line, f))
        count++;
    // A file without a single line shows as an empty viewer: a table of
    // no entries is no reason to give up.
    if (count == 0) {
        dbg_printf("filevue: '%s' has no lines\n", name);
        fclose(f);
        pc_free(line);
        return;
    }

    fv_st.fv_textstrs = (char **)pc_calloc((size_t)count, sizeof(char *));
    if (!fv_st.fv_textstrs) {
        fclose(f);
        pc_free(line);
        ab_clue("fv_textstrs");
        ab_exit(AB_NOMEM);
    }
    rewind(f);
    int n = 0;
    while (n < count && fv_read(line, f)) {
        line[strcspn(line, "\n")] = 0;
        line[strcspn(line, "\r")] = 0;
        size_t len = strlen(line);
        if ((int)len > fv_st.fv_maxlen)
            fv_st.fv_maxlen = (int16_t)len;
        char *copy = (char *)pc_malloc(len + 1);
        if (!copy) {
            fclose(f);
            pc_free(line);
            ab_clue("fv: textstrs");
            ab_exit(AB_NOMEM);
        }
        memcpy(copy, line, len + 1);
        fv_st.fv_textstrs[n++] = copy;
    }
    // A file that got shorter between the two reads leaves no empty slots
    // behind for the viewer to trip over.
    fv_st.fv_count = (int16_t)n;
    fclose(f);
    pc_free(line);
}

void filevue_free()
{
    if (fv_st.fv_textstrs) {
        for (int i = 0; i < fv_st.fv_count; i++)
            pc_free(fv_st.fv_textstrs[i]);
        pc_free(fv_st.fv_textstrs);
    }
    fv_st.fv_textstrs = nullptr;
    fv_st.fv_count = 0;
}

void filevue_locate(int16_t col, int16_t row)
{
    F.col = col;
    F.row = row;
}

void filevue_puts(const char *text)
{
    uint8_t *screen = pc_segment(0xB800);
    int cell = (F.row - 1) * FV_COLS + (F.col - 1);
    int cells = 0;
    auto put = [&](char c) {
        if (cell >= 0 && cell < FV_SEG_CELLS) {
            screen[cell * 2] = (uint8_t)c;
            screen[cell * 2 + 1] = FV_ATTR;
        }
        cell++;
        cells++;
    };
    for (; *text && cells < FV_COLS; text++) {
        if (*text == '\t') {
            for (int i = 0; i < FV_TAB && cells < FV_COLS; i++)
                put(' ');
        } else {
            put(*text);
        }
    }
}

void filevue(const char *name, int16_t w, int16_t h, filevue_getkey_fn getkey, filevue_kbhit_fn kbhit,
             filevue_puts_fn puts, filevue_locate_fn locate, filevue_hook_fn start, filevue_hook_fn before_wait,
             filevue_hook_fn idle)
{
    if (!getkey)
        getkey = kbd_getkey;
    if (!kbhit)
        kbhit = kbd_hit;
    if (!puts)
        puts = filevue_puts;
    if (!locate)
        locate = filevue_locate;
    if (!start)
        start = fv_nothing;
    if (!before_wait)
        before_wait = fv_nothing;
    if (!idle)
        idle = fv_nothing;
    char *line = (char *)pc_malloc(FV_BUFSIZE);
    char *out = (char *)pc_malloc(FV_BUFSIZE);
    if (!line || !out) {
        pc_free(line);
        pc_free(out);
        ab_clue("fv:tmp");
        ab_exit(AB_NOMEM);
    }
    // A negative width would make the row format unbounded.
    int width = w > FV_MAXWIDTH ? FV_MAXWIDTH : w < 0 ? 0 : w;
    int height = h;

    FILE *f = pc_fopen(name, "rt");
    if (!f) {
        snprintf(out, FV_BUFSIZE, "filevue: file '%s' not found", name);
        locate(1, 1);
        puts(out);
        locate(1, 2);
        puts("Press any key...");
        getkey();
        pc_free(line);
        pc_free(out);
        return;
    }
    fclose(f);
    filevue_load(name);

    // Sideways by a third of the window, keeping one column in view; a
    // window too narrow for that still moves by one, and the right way.
    int side = fv_max(width / 3 - 1, 1);

    start();
    fv_st.fv_top = 0;
    fv_st.fv_left = 0;
    bool redraw = true;
    for (bool leave = false; !leave;) {
        if (redraw) {
            bool cut = false;
            for (int r = 0; r < height && !cut; r++) {
                locate(1, (int16_t)(r + 1));
                int i = fv_st.fv_top + r;
                const char *text = "<<EOF>>";
                if (i >= 0 && i < fv_st.fv_count) {
                    const char *s = fv_st.fv_textstrs[i];
                    text = (int)strlen(s) > fv_st.fv_left ? s + fv_st.fv_left : "";
                }
                snprintf(line, FV_BUFSIZE, "%.*s", width, text);
                snprintf(out, FV_BUFSIZE, "%-*.*s", width, width, line);
                puts(out);
                // A key cuts the redraw short; it starts over after the key.
                cut = r + 1 < height && kbhit();
            }
            redraw = cut;
        }
        if (!kbhit()) {
            before_wait();
            while (!kbhit())
                idle();
        }
        int top = fv_st.fv_top, left = fv_st.fv_left;
        int bottom = fv_max(fv_st.fv_count - height, 0); // fv_top of the last page
        switch (getkey()) {
        case KEY_ENTER:
        case KEY_ESC:
        case KEY_SPACE:
        case KEY_F1:
        case KEY_F10: leave = true; break;
        case KEY_HOME:
            if (left > 0)
                left = 0;
            else
                top = 0;
            redraw = true;
            break;
        case KEY_UP:
            if (top > 0) {
                top--;
                redraw = true;
            }
            break;
        case KEY_PGUP:
            top = fv_max(top - (height - 1), 0);
            redraw = true;
            break;
        case KEY_LEFT:
            if (left > 0) {
                left--;
                redraw = true;
            }
            break;
        case KEY_RIGHT:
            if (left + width < fv_st.fv_maxlen) {
                left++;
                redraw = true;
            }
            break;
        case KEY_END:
            top = bottom;
            redraw = true;
            break;
        case KEY_DOWN:
            if (top + height < fv_st.fv_count) {
                top++;
                redraw = true;
            }
            break;
        case KEY_PGDN:
            top += height - 1;
            if (top >= fv_st.fv_count - height)
                top = bottom;
            redraw = true;
            break;
        case KEY_CTRL_LEFT:
            left = fv_max(left - side, 0);
            redraw = true;
            break;
        case KEY_CTRL_RIGHT:
            left += side;
            if (left > fv_st.fv_maxlen - width)
                left = fv_max(fv_st.fv_maxlen - width, 0);
            redraw = true;
            break;
        default: break;
        }
        fv_st.fv_top = (int16_t)top;
        fv_st.fv_left = (int16_t)left;
    }
    filevue_free();
    pc_free(line);
    pc_free(out);
}

void filevue_text(const char *name)
{
    filevue(name, FV_COLS, FV_ROWS, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void filevue_help(const char *name)
{
    uint8_t *saved = vgazip_fast(0, 0, VGA_W, VGA_H);
    pc_setmode(MODE_TEXT);
    filevue_text(name);
    pc_setmode(MODE_VGA);
    vgazip_restore(saved);
}
