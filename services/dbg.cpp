// dbg.cpp - the debug console: a small text terminal on a second screen,
// a serial line, the printer or a file.
#include "services/dbg.h"

#include "platform/pc.h"
#include "services/ab.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The part that dbg_push and dbg_pop save and restore.
struct dbg_block {
    int16_t col, row;                 // cursor, 1-based
    uint16_t attr;                    // attribute of written characters
    uint16_t tab;                     // tab width
    int16_t type;                     // device 1..6
    int16_t left, top, right, bottom; // window, inclusive, 1-based
    uint16_t cursor_char;             // 219, or 0 for no cursor block
    uint8_t *screen;                  // where screen devices write
    uint8_t *memscreen;               // the in-memory screen, null until type 6
    uint16_t port;                    // serial port number, 1-based
    uint16_t uart;                    // its UART base
    uint32_t baud;                    // its speed
    uint8_t *saved;                   // monochrome screen copy of dbg_pushscreen
};

struct dbg_state {
    dbg_block b;        // the live console
    bool initialised;   // dbg_init ran
    bool enabled;       // "_DEBUG" was set
    char file[256];     // the log file's name (type 5)
    FILE *fp;           // the log file, opened at the first character
    int hide;           // cursor-hide counter
    uint8_t under;      // character under the cursor block
    int depth;          // dbg_push depth, 0..3
    dbg_block stack[3]; // pushed states
};

dbg_state D;

void dbg_init();

uint8_t *cell(int col, int row)
{
    return D.b.screen + (row - 1) * 160 + (col - 1) * 2;
}

bool screen_type()
{
    return D.b.type != 3 && D.b.type != 5;
}

// The port makes a reader of the line status wait while the line is
// busy, and frees it after a while, so this loop neither spins nor hangs.
void ser_putc(uint8_t c)
{
    while (!(pc_inp((uint16_t)(D.b.uart + 5)) & 0x20)) {}
    pc_outp(D.b.uart, c);
}

void ser_puts(const char *s)
{
    while (*s)
        ser_putc((uint8_t)*s++);
}

void send_cursor()
{
    if (D.b.type == 4) {
        char buf[32];
        snprintf(buf, sizeof buf, "\033[%u;%uH", (unsigned)D.b.row, (unsigned)D.b.col);
        ser_puts(buf);
    }
}

void cursor_hide()
{
    if (D.b.type == 4 || !screen_type())
        return;
    if (D.hide == 0 && D.b.cursor_char)
        *cell(D.b.col, D.b.row) = D.under;
    D.hide++;
}

void cursor_show()
{
    if (D.b.type == 4 || !screen_type())
        return;
    if (--D.hide == 0 && D.b.cursor_char) {
        D.under = *cell(D.b.col, D.b.row);
        *cell(D.b.col, D.b.row) = (uint8_t)D.b.cursor_char;
    }
}

void next_line()
{
    if (++D.b.row > D.b.bottom) {
        D.b.row = D.b.bottom;
        dbg_scroll();
    }
    send_cursor();
}

// A line feed on the screen and serial types: back to the window's left,
// the cursor position sent, then the next line.
void line_feed()
{
    D.b.col = D.b.left;
    send_cursor();
    next_line();
}

void ser_init()
{
    if (D.b.type != 4)
        return;
    D.b.uart = D.b.port >= 1 && D.b.port <= 4 ? pc_bda_word((uint16_t)((D.b.port - 1) * 2)) : 0;
    if (!D.b.uart || !D.b.baud) {
        D.b.type = 1; // no such port: the monochrome screen instead
        D.b.screen = pc_segment(PC_SEG_MONO_TEXT);
        return;
    }
    uint16_t div = (uint16_t)(115200u / D.b.baud);
    pc_outp((uint16_t)(D.b.uart + 3), 0x80);
    pc_outp(D.b.uart, (uint8_t)(div & 0xFF));
    pc_outp((uint16_t)(D.b.uart + 1), (uint8_t)(div >> 8));
    pc_outp((uint16_t)(D.b.uart + 3), 0x03);
    pc_outp((uint16_t)(D.b.uart + 4), 0x03);
    pc_inp((uint16_t)(D.b.uart + 6));
    pc_inp((uint16_t)(D.b.uart + 5));
    pc_inp(D.b.uart);
    pc_inp(D.b.uart);
    pc_inp((uint16_t)(D.b.uart + 2));
}

void dbg_atexit()
{
    if (!D.enabled)
        return;
    if (D.hide == 0)
        cursor_hide();
    if (D.b.type == 4 && D.b.uart)
        pc_outp((uint16_t)(D.b.uart + 4), 0);
    if (D.fp) {
        fclose(D.fp);
        D.fp = nullptr;
    }
}

void dbg_init()
{
    if (D.initialised)
        return;
    pc_atexit(dbg_atexit);
    D.initialised = true;
    D.depth = 0;
    D.b.attr = 7;
    D.b.tab = 4;
    D.b.cursor_char = 219;
    D.b.screen = pc_segment(PC_SEG_MONO_TEXT);
    D.b.col = D.b.row = 1;
    D.b.port = 1;
    D.b.baud = 115200;
    snprintf(D.file, sizeof D.file, "debug.out");
    const char *v = pc_getenv("_DEBUG");
    if (v) {
        char *end;
        long type = strtol(v, &end, 10);
        if (type == 4 && *end == ',') {
            D.b.port = (uint16_t)strtol(end + 1, &end, 10);
            if (*end == ',')
                D.b.baud = (uint32_t)strtoul(end + 1, &end, 10);
        } else if (type == 5 && *end == ',') {
            snprintf(D.file, sizeof D.file, "%s", end + 1);
        }
        dbg_device(1, (int16_t)type);
    }
    dbg_window(1, 1, 80, 25);
    dbg_cls();
}

} // namespace

void dbg_device(int16_t enable, int16_t type)
{
    dbg_init();
    D.enabled = enable != 0;
    D.b.type = type;
    switch (type) {
    case 2: D.b.screen = pc_segment(PC_SEG_COLOR_TEXT); break;
    case 6:
        if (!D.b.memscreen)
            D.b.memscreen = (uint8_t *)pc_calloc(1, 4000);
        if (D.b.memscreen)
            D.b.screen = D.b.memscreen;
        break;
    case 4:
    case 5: break;
    default: D.b.screen = pc_segment(PC_SEG_MONO_TEXT); break;
    }
    ser_init();
}

void dbg_putc(int ch)
{
    dbg_init();
    if (!D.enabled)
        return;
    uint8_t c = (uint8_t)ch;
    if (D.b.type == 5) {
        if (!D.fp) {
            D.fp = pc_fopen(D.file, "wt");
            // Line by line: whoever watches the file (a test waiting for a
            // line, a developer's tail -f) sees each line as it is logged.
            if (D.fp)
                setvbuf(D.fp, nullptr, _IOLBF, BUFSIZ);
        }
        if (D.fp)
            fputc(c, D.fp);
        return;
    }
    if (D.b.type == 3) {
        FILE *prn = pc_printer();
        if (c == 10 || (c == 13 && D.b.col > D.b.left)) {
            if (prn)
                fputc('\n', prn);
            D.b.col = D.b.left;
        } else if (c == 9) {
            // The printer's column is not tracked: a tab is one blank.
            if (prn)
                fputc(' ', prn);
        } else if (c != 13 && prn) {
            fputc(c, prn);
        }
        return;
    }
    cursor_hide();
    switch (c) {
    case 7: putchar(7); break;
    case 9:
        do
            dbg_putc(' ');
        while ((D.b.col - D.b.left - 1) % D.b.tab != 0);
        break;
    case 10: line_feed(); break;
    case 12: dbg_cls(); break;
    case 13:
        if (D.b.col > D.b.left)
            line_feed();
        send_cursor();
        break;
    default:
        if (D.b.type == 4) {
            ser_putc(c);
        } else {
            cell(D.b.col, D.b.row)[0] = c;
            cell(D.b.col, D.b.row)[1] = (uint8_t)D.b.attr;
        }
        if (++D.b.col > D.b.right) {
            D.b.col = D.b.left;
            next_line();
        }
        break;
    }
    cursor_show();
}

void dbg_printf(const char *fmt, ...)
{
    dbg_init();
    if (!D.enabled)
        return;
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap); // cut, never past the buffer
    va_end(ap);
    for (const char *p = buf; *p; p++)
        dbg_putc((unsigned char)*p);
}

void dbg_cls()
{
    dbg_init();
    if (!D.enabled)
        return;
    if (D.b.type == 5) {
        dbg_putc(12);
        return;
    }
    if (D.b.type == 4) {
        ser_puts("\033[2J\033[0;37;40m\033[?7h");
        return;
    }
    // The printer type still has the monochrome screen as its screen, and
    // clearing clears it.
    cursor_hide();
    for (int r = D.b.top; r <= D.b.bottom; r++)
        for (int c = D.b.left; c <= D.b.right; c++) {
            cell(c, r)[0] = ' ';
            cell(c, r)[1] = (uint8_t)D.b.attr;
        }
    D.b.col = D.b.left;
    D.b.row = D.b.top;
    cursor_show();
}

void dbg_home()
{
    dbg_init();
    if (!D.enabled)
        return;
    if (D.b.type == 5) {
        dbg_putc(11);
        return;
    }
    cursor_hide();
    D.b.col = D.b.left;
    D.b.row = D.b.top;
    send_cursor();
    cursor_show();
}

void dbg_scroll()
{
    dbg_init();
    if (!D.enabled)
        return;
    if (D.b.type == 4) {
        ser_putc(10);
        return;
    }
    if (!screen_type())
        return;
    for (int r = D.b.top; r < D.b.bottom; r++)
        memmove(cell(D.b.left, r), cell(D.b.left, r + 1), (size_t)(D.b.right - D.b.left + 1) * 2);
    for (int c = D.b.left; c <= D.b.right; c++) {
        cell(c, D.b.bottom)[0] = ' ';
        cell(c, D.b.bottom)[1] = (uint8_t)D.b.attr;
    }
}

void dbg_locate(int16_t col, int16_t row)
{
    dbg_init();
    if (!D.enabled || col < 1 || col > 80 || row < 1 || row > 25)
        return;
    cursor_hide();
    D.b.col = col;
    D.b.row = row;
    send_cursor();
    cursor_show();
}

void dbg_color(uint16_t attr)
{
    dbg_init();
    if (!D.enabled)
        return;
    if ((attr & 7) == 0)
        attr |= 7;
    D.b.attr = attr;
}

void dbg_bright(int16_t on)
{
    if (on)
        D.b.attr |= 8;
    else
        D.b.attr &= (uint16_t)~8u;
}

void dbg_window(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    auto clamp = [](int16_t v, int16_t hi) { return (int16_t)(v < 1 ? 1 : v > hi ? hi : v); };
    D.b.left = clamp(left, 80);
    D.b.right = clamp(right, 80);
    D.b.top = clamp(top, 25);
    D.b.bottom = clamp(bottom, 25);
    if (D.b.right < D.b.left)
        D.b.right = D.b.left;
    if (D.b.bottom < D.b.top)
        D.b.bottom = D.b.top;
}

void dbg_push()
{
    dbg_init();
    if (!D.enabled || D.depth >= 3)
        return;
    D.stack[D.depth] = D.b;
    D.stack[D.depth].saved = nullptr;
    D.depth++;
}

void dbg_pop()
{
    dbg_init();
    if (!D.enabled || D.depth == 0)
        return;
    cursor_hide();
    D.b = D.stack[--D.depth];
    cursor_show();
}

void dbg_pushscreen()
{
    dbg_init();
    if (!D.enabled || D.depth >= 3)
        return;
    dbg_push();
    if (D.b.type == 1) {
        uint8_t *copy = (uint8_t *)pc_malloc(4000);
        if (copy) {
            memcpy(copy, pc_segment(PC_SEG_MONO_TEXT), PC_TEXT_SCREEN_BYTES);
            D.stack[D.depth - 1].saved = copy;
        }
    }
}

void dbg_popscreen()
{
    dbg_init();
    if (!D.enabled || D.depth == 0)
        return;
    uint8_t *copy = D.stack[D.depth - 1].saved;
    if (copy) {
        memcpy(pc_segment(PC_SEG_MONO_TEXT), copy, PC_TEXT_SCREEN_BYTES);
        pc_free(copy);
        D.stack[D.depth - 1].saved = nullptr;
    }
    dbg_pop();
}

int16_t dbg_pause()
{
    dbg_init();
    if (!D.enabled)
        return 0;
    uint8_t *copy = screen_type() && D.b.type != 4 ? (uint8_t *)pc_malloc(4000) : nullptr;
    if (copy) {
        memcpy(copy, D.b.screen, 4000);
        for (int i = 0; i < 4000; i += 2)
            if (D.b.screen[i] == ' ' || D.b.screen[i] == 0)
                D.b.screen[i] = 0xFA;
    }
    int16_t k = ab_getkey();
    if (copy) {
        memcpy(D.b.screen, copy, 4000);
        pc_free(copy);
    }
    return k;
}

void dbg_showfile(const char *name)
{
    dbg_init();
    if (!D.enabled)
        return;
    FILE *f = pc_fopen(name, "rt");
    if (!f) {
        dbg_printf("can't show file '%s'\n", name);
        return;
    }
    int c;
    while ((c = fgetc(f)) != EOF)
        dbg_putc(c);
    fclose(f);
}

void dbg_banner()
{
    dbg_printf("%s\n\n", pc_argv0());
}

uint16_t dbg_attr()
{
    return D.b.attr;
}
int16_t dbg_type()
{
    return D.b.type;
}
int16_t dbg_col()
{
    return D.b.col;
}
int16_t dbg_row()
{
    return D.b.row;
}
