// video.cpp - the VGA card and the video BIOS: video memory, the DAC with
// its ports, mode changes, the retrace bit, and the text screen that the
// C library's console functions and the DOS teletype write.
#include "platform/devices.h"
#include "platform/machine.h"

#include <cstring>

namespace {

constexpr uint16_t PORT_DAC_READ_INDEX = 0x3C7, PORT_DAC_WRITE_INDEX = 0x3C8, PORT_DAC_DATA = 0x3C9;
constexpr uint16_t PORT_STATUS = 0x3DA;
constexpr uint8_t ATTR_NORMAL = 0x07;      // light grey on black
constexpr uint16_t CURSOR_NORMAL = 0x0607; // underline cursor of the colour card
constexpr int ROW_BYTES = TEXT_COLS * 2;

// The card.
struct video_state {
    pc_display d;                 // what the monitor shows
    uint8_t dac_windex, dac_wsub; // DAC write index and colour component
    uint8_t dac_rindex, dac_rsub; // DAC read index and colour component
    uint8_t textattr;             // conio's attribute
    int last_retrace;             // bit 3 of 3DAh as last read, -1 none
};

video_state V;

void default_palette()
{
    // The 16 text colours, then a grey ramp; enough for a fresh mode.
    static const uint8_t ega[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            V.d.dac[i * 3 + c] = i < 16 ? ega[i][c] : (uint8_t)((i - 16) * 63 / 239);
}

void blank_text(uint8_t *screen, uint8_t attr)
{
    for (size_t i = 0; i < TEXT_BYTES; i += 2) {
        screen[i] = ' ';
        screen[i + 1] = attr;
    }
}

// Moves the colour screen up a line when the cursor has gone past the end.
void scroll_if_needed(uint8_t attr)
{
    if (V.d.cur_row < TEXT_ROWS)
        return;
    memmove(V.d.text, V.d.text + ROW_BYTES, TEXT_BYTES - ROW_BYTES);
    for (size_t i = TEXT_BYTES - ROW_BYTES; i < TEXT_BYTES; i += 2) {
        V.d.text[i] = ' ';
        V.d.text[i + 1] = attr;
    }
    V.d.cur_row = TEXT_ROWS - 1;
}

uint8_t status_in()
{
    // Reading the same retrace bit twice in a row waits for the edge.
    machine_poll();
    uint64_t now = machine_now_us();
    int bit = machine_retrace_bit(now);
    if (bit == V.last_retrace) {
        uint64_t edge = machine_next_retrace(now);
        machine_wait_until(edge);
        // A host that oversleeps may wake after the short pulse has ended:
        // the edge has still happened, so report it.
        if (machine_now_us() >= edge)
            bit ^= 8;
    }
    V.last_retrace = bit;
    return (uint8_t)bit;
}

uint8_t video_in(uint16_t port)
{
    switch (port) {
    case PORT_DAC_DATA: {
        uint8_t v = V.d.dac[V.dac_rindex * 3 + V.dac_rsub];
        if (++V.dac_rsub == 3) {
            V.dac_rsub = 0;
            V.dac_rindex++;
        }
        return v;
    }
    case PORT_STATUS: return status_in();
    default: return 0xFF;
    }
}

void video_out(uint16_t port, uint8_t v)
{
    switch (port) {
    case PORT_DAC_READ_INDEX:
        V.dac_rindex = v;
        V.dac_rsub = 0;
        break;
    case PORT_DAC_WRITE_INDEX:
        V.dac_windex = v;
        V.dac_wsub = 0;
        break;
    case PORT_DAC_DATA:
        V.d.dac[V.dac_windex * 3 + V.dac_wsub] = v & 63;
        if (++V.dac_wsub == 3) {
            V.dac_wsub = 0;
            V.dac_windex++;
        }
        break;
    default: break;
    }
}

const pc_port_handler video_ports = {PORT_DAC_READ_INDEX, PORT_STATUS, video_in, video_out};

} // namespace

void video_boot()
{
    V.d.mode = MODE_TEXT;
    V.d.cursor_shape = CURSOR_NORMAL;
    V.textattr = ATTR_NORMAL;
    V.last_retrace = -1;
    default_palette();
    blank_text(V.d.text, ATTR_NORMAL);
    blank_text(V.d.mono, ATTR_NORMAL);
    machine_plug_memory(PC_SEG_VGA, V.d.vram);
    machine_plug_memory(PC_SEG_COLOR_TEXT, V.d.text);
    machine_plug_memory(PC_SEG_MONO_TEXT, V.d.mono);
    machine_plug_ports(&video_ports);
}

const pc_display *video_display()
{
    return &V.d;
}

void video_tty_write(const char *s, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        uint8_t c = (uint8_t)s[i];
        int at = (V.d.cur_row * TEXT_COLS + V.d.cur_col) * 2;
        switch (c) {
        case '\r': V.d.cur_col = 0; break;
        case '\n':
            // DOS writes a text stream's line end as CR LF.
            V.d.cur_col = 0;
            V.d.cur_row++;
            break;
        case '\b':
            if (V.d.cur_col > 0)
                V.d.cur_col--;
            break;
        case '\a': break; // the bell sounds on the host's terminal
        default:
            V.d.text[at] = c;
            if (++V.d.cur_col == TEXT_COLS) {
                V.d.cur_col = 0;
                V.d.cur_row++;
            }
        }
        scroll_if_needed(ATTR_NORMAL);
    }
}

// ============================================================ video BIOS
void pc_setmode(uint8_t mode)
{
    if (mode == MODE_VGA) {
        V.d.mode = MODE_VGA;
        memset(V.d.vram, 0, sizeof V.d.vram);
    } else {
        V.d.mode = MODE_TEXT;
        blank_text(V.d.text, ATTR_NORMAL);
        V.d.cur_col = V.d.cur_row = 0;
        V.d.cursor_shape = CURSOR_NORMAL;
    }
    default_palette();
    machine_poll();
}

uint8_t pc_getmode()
{
    return V.d.mode;
}

void pc_cursor_shape(uint16_t cx)
{
    V.d.cursor_shape = cx;
}

void pc_dac_setblock(const uint8_t *t, uint16_t first, uint16_t count)
{
    for (unsigned i = 0; i < count && first + i < 256; i++)
        for (int c = 0; c < 3; c++)
            V.d.dac[(first + i) * 3 + c] = t[i * 3 + c] & 63;
}

void pc_dac_getblock(uint8_t *t, uint16_t first, uint16_t count)
{
    for (unsigned i = 0; i < count && first + i < 256; i++)
        for (int c = 0; c < 3; c++)
            t[i * 3 + c] = V.d.dac[(first + i) * 3 + c];
}

const uint8_t *pc_dac()
{
    return V.d.dac;
}

// ============================================================ conio
void pc_textattr(uint8_t attr)
{
    V.textattr = attr;
}

void pc_clrscr()
{
    blank_text(V.d.text, V.textattr);
    V.d.cur_col = V.d.cur_row = 0;
}

void pc_gotoxy(int col, int row)
{
    if (col >= 1 && col <= TEXT_COLS && row >= 1 && row <= TEXT_ROWS) {
        V.d.cur_col = col - 1;
        V.d.cur_row = row - 1;
    }
}

void pc_cputs(const char *s)
{
    for (; *s; s++) {
        if (*s == '\n') {
            V.d.cur_row++;
        } else if (*s == '\r') {
            V.d.cur_col = 0;
        } else {
            int at = (V.d.cur_row * TEXT_COLS + V.d.cur_col) * 2;
            V.d.text[at] = (uint8_t)*s;
            V.d.text[at + 1] = V.textattr;
            if (++V.d.cur_col == TEXT_COLS) {
                V.d.cur_col = 0;
                V.d.cur_row++;
            }
        }
        scroll_if_needed(V.textattr);
    }
}
