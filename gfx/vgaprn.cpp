// vgaprn.cpp - the text printer: text state, commands, fonts.
#include "gfx/vgaprn.h"

#include "gfx/shape.h"
#include "gfx/vdr.h"
#include "platform/pc.h"
#include "services/ab.h"

#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

// The text state the printer draws with: pen position, colours, opacity, picture, and the
// proportional and upper-case flags. vgaprn_push saves most of it and vgaprn_pop writes it back.
vgaprn_state vgaprn_st;

enum { KIND_BUILTIN = 1, KIND_LOADED = 2, STACK_SLOTS = 5 };

// One saved text state of vgaprn_push.
struct saved_state {
    int16_t kind;
    char **builtin;
    vgaprn_font *loaded;
    int16_t x, y;
    uint16_t ctrl;
    int16_t fg2, fg, bg;
    uint8_t opaque;
    // Only the pointer is kept. The picture's bytes are not copied, so a pop brings back whatever
    // that memory holds by then.
    uint8_t *picture;
    uint8_t prop;
    int16_t rnd_lo, rnd_hi;
};

namespace {

// Font selection and command parsing, private to this file. gw, gh, first and count are copied
// from the font when it is chosen. Fields without an initializer start at zero, so the cell size
// reads 0 until a font is chosen.
struct {
    int16_t kind = KIND_BUILTIN; // 1 built-in font, 2 loaded font
    char **builtin;              // current built-in font table, or null
    vgaprn_font *loaded;         // current loaded font, or null
    int16_t gw, gh;              // cell size of the current font
    int16_t first, count;        // codes first .. first + count - 1
    int16_t pending;             // command waiting for its argument, 0 none
    // Starting at 32, which is at least 8, makes the very first character vgaprn_puts sees
    // eligible for backspace and line-end handling.
    int16_t last = 32;           // character vgaprn_puts handled last
    uint32_t serial = 0;         // font changes so far (vgaprn_font_serial)
    saved_state stack[STACK_SLOTS];
    int depth; // states pushed (may exceed the slots: see vgaprn_push)
} prn;

} // namespace

// Goes up by one at each font choice, load or free that gets past its argument checks, and at each
// vgaprn_pop that reselects a font. Two equal readings mean none of those ran in between.
uint32_t vgaprn_font_serial()
{
    return prn.serial;
}

// True between a command code and its argument, including between the two arguments of command 4.
bool vgaprn_pending()
{
    return prn.pending != 0;
}

int16_t vgaprn_last()
{
    return prn.last;
}

int16_t vgaprn_cell_width()
{
    return prn.gw;
}
int16_t vgaprn_cell_height()
{
    return prn.gh;
}

namespace {

// One pixel of a cell into the target; places outside it are dropped.
void put_pixel(int col, int row, uint8_t v)
{
    // The target is rows of width bytes; a target with no memory drops everything.
    if (!vdr_st.vdr_target.pix || col < 0 || row < 0 || col >= vdr_st.vdr_target.width ||
        row >= vdr_st.vdr_target.height)
        return;
    vdr_st.vdr_target.pix[row * vdr_st.vdr_target.width + col] = v;
}

// The picture always has rows of 320 bytes, whatever the target width; callers pass only places
// that on_target accepts.
uint8_t picture_pixel(int col, int row)
{
    return vgaprn_st.vgaprn_picture[row * VGA_W + col];
}

bool on_target(int col, int row)
{
    return col >= 0 && row >= 0 && col < vdr_st.vdr_target.width && row < vdr_st.vdr_target.height;
}

void draw_builtin(int16_t c)
{
    int color = vgaprn_st.vgaprn_fg;
    // Colour -1 picks a colour at random in rnd_lo..rnd_hi. For a pc_rand result in 0..32767 and
    // the default range 7..8, n is 2, results below 16384 give 7 and the rest give 8. A reversed
    // range gives n = 1, so rnd_lo.
    if (color == -1) {
        int n = vgaprn_st.vgaprn_rnd_hi - vgaprn_st.vgaprn_rnd_lo + 1;
        if (n < 1)
            n = 1;
        color = vgaprn_st.vgaprn_rnd_lo + (int32_t)pc_rand() * n / 32768;
    }
    // The table holds VGAPRN_BUILTIN_HEAD header entries, then one string per code from first on.
    // Each string is gw * gh cells row by row, already turned into 0, 1 and 2 by
    // vgaprn_font_builtin.
    const char *g = prn.builtin[VGAPRN_BUILTIN_HEAD + (c - prn.first)];
    // The part of the cell on the target, found once: the head-up display
    // prints every frame, and a test per pixel was most of its cost.
    const int x = vgaprn_st.vgaprn_x, y = vgaprn_st.vgaprn_y, width = vdr_st.vdr_target.width;
    // j0..j1 and i0..i1 are the columns and rows of the cell that land on the target. With an
    // 8-wide cell at x = -3 only columns 3..7 are drawn; at x = 316 only columns 0..3 are. A cell
    // wholly off the target gets an empty range.
    const int j0 = x < 0 ? -x : 0, j1 = prn.gw < width - x ? prn.gw : width - x;
    const int i0 = y < 0 ? -y : 0, i1 = prn.gh < vdr_st.vdr_target.height - y ? prn.gh : vdr_st.vdr_target.height - y;
    const uint8_t fg = (uint8_t)color, fg2 = (uint8_t)vgaprn_st.vgaprn_fg2, bg = (uint8_t)vgaprn_st.vgaprn_bg;
    const bool opaque = vgaprn_st.vgaprn_opaque != 0;
    // One loop per kind of cell, each pixel a select rather than a branch:
    // glyph pixels follow no pattern a branch predictor could learn.
    for (int i = i0; i < i1; i++) {
        const char *glyph = g + i * prn.gw;
        uint8_t *d = vdr_st.vdr_target.pix + (y + i) * width;
        const int c0 = x + j0, c1 = x + j1;
        // Transparent: cell 1 takes fg, cell 2 takes fg2, and cell 0 leaves the target pixel as it
        // was.
        if (!opaque) {
            for (int col = c0; col < c1; col++)
                d[col] = glyph[col - x] == 1 ? fg : glyph[col - x] == 2 ? fg2 : d[col];
        } else if (vgaprn_st.vgaprn_picture) {
            const uint8_t *pic = vgaprn_st.vgaprn_picture + (y + i) * VGA_W;
            for (int col = c0; col < c1; col++)
                d[col] = glyph[col - x] ? fg : pic[col];
        } else {
            // Opaque with no picture: fg2 is unused here too, and empty cells take bg.
            for (int col = c0; col < c1; col++)
                d[col] = glyph[col - x] ? fg : bg;
        }
    }
}

// Returns the advance of a loaded glyph.
int draw_loaded(int16_t c)
{
    // No glyph array, or no glyph for this code, draws nothing and advances a full cell.
    const VGASHAP *g = prn.loaded->shapes ? prn.loaded->shapes[c - prn.first] : nullptr;
    if (!g)
        return prn.gw;
    const uint8_t *p = vgashap_pixels(g);
    for (int i = 0; i < g->h; i++)
        for (int j = 0; j < g->w; j++) {
            int col = vgaprn_st.vgaprn_x + j, row = vgaprn_st.vgaprn_y + i;
            if (!on_target(col, row))
                continue;
            uint8_t v = p[i * g->w + j] & 15; // the colour map has 16 entries
            // Transparent mode skips colour 0. Opaque mode over a picture shows the picture where
            // the glyph is 0. Otherwise every pixel, 0 included, goes through the colour map.
            if (!vgaprn_st.vgaprn_opaque) {
                if (v)
                    put_pixel(col, row, vgaprn_st.vgaprn_colormap[v]);
            } else if (vgaprn_st.vgaprn_picture && !v) {
                put_pixel(col, row, picture_pixel(col, row));
            } else {
                put_pixel(col, row, vgaprn_st.vgaprn_colormap[v]);
            }
        }
    // Proportional spacing advances by the glyph's own width; fixed spacing advances by the cell
    // width whatever the glyph's size.
    return vgaprn_st.vgaprn_prop ? g->w : prn.gw;
}

} // namespace

void vgaprn_putc(int16_t c)
{
    // With control codes on, a code below 9 starts a command and the next character is its
    // argument. 1 sets fg, 2 sets bg, 3 sets opacity, and 4 takes a column and then a row (state
    // 9). 0 does nothing, and 5..8 swallow their argument.
    if (vgaprn_st.vgaprn_ctrl) {
        if (prn.pending) {
            switch (prn.pending) {
            case 1: vgaprn_st.vgaprn_fg = c; break;
            case 2: vgaprn_st.vgaprn_bg = c; break;
            case 3: vgaprn_st.vgaprn_opaque = (uint8_t)c; break;
            case 4:
                // Example: the bytes 4, 3, 2 with an 8 x 10 cell put the pen at x = 24, y = 20.
                // Unlike vgaprn_locate, cell numbers here start at 0.
                vgaprn_st.vgaprn_x = (int16_t)(c * prn.gw);
                prn.pending = 9;
                return;
            case 9:
                vgaprn_st.vgaprn_y = (int16_t)(c * prn.gh);
                prn.pending = 0;
                return;
            default: break;
            }
            prn.pending = 0;
            return;
        }
        if (c < 9) {
            prn.pending = c;
            return;
        }
    }
    // Folding comes before the range test, so an upper-case font need not hold the lower-case
    // codes.
    if (vgaprn_st.vgaprn_upper && c >= 'a' && c <= 'z')
        c = (int16_t)(c - 'a' + 'A');
    // The pen moves by a cell even when nothing is drawn, including when the target has no memory.
    int advance = prn.gw;
    // A character the font lacks leaves a blank cell, so columns stay put.
    if (c >= prn.first && c < prn.first + prn.count && vdr_st.vdr_target.pix) {
        if (prn.kind == KIND_BUILTIN && prn.builtin)
            draw_builtin(c);
        else if (prn.kind == KIND_LOADED && prn.loaded)
            advance = draw_loaded(c);
    }
    vgaprn_st.vgaprn_x = (int16_t)(vgaprn_st.vgaprn_x + advance);
}

void vgaprn_puts(const char *s)
{
    if (!s)
        return;
    for (; *s; s++) {
        // Bytes are taken as signed, so codes 128..255 arrive as negative values.
        int16_t ch = (int8_t)*s;
        // Backspace and line ends act as such only when the character before was not a command
        // code (0..7). Right after one, they are its argument and go to vgaprn_putc.
        if (vgaprn_st.vgaprn_ctrl && prn.last >= 8) {
            if (ch == 8) {
                // Backspace at the left edge does nothing. Otherwise it steps back a cell, prints
                // a space there (which advances again) and steps back once more, leaving the pen
                // on the blanked cell.
                if (vgaprn_st.vgaprn_x != 0) {
                    vgaprn_st.vgaprn_x = (int16_t)(vgaprn_st.vgaprn_x - prn.gw);
                    vgaprn_putc(32);
                    vgaprn_st.vgaprn_x = (int16_t)(vgaprn_st.vgaprn_x - prn.gw);
                }
            } else if (ch == 10 || ch == 13) {
                // CR and LF each start a new line, so "\r\n" moves the pen down two lines.
                vgaprn_st.vgaprn_x = 0;
                vgaprn_st.vgaprn_y = (int16_t)(vgaprn_st.vgaprn_y + prn.gh);
            } else {
                vgaprn_putc(ch);
            }
        } else {
            vgaprn_putc(ch);
        }
        prn.last = ch;
    }
}

void vgaprn_printf(const char *fmt, ...)
{
    // At most 255 characters reach vgaprn_puts, as the buffer also keeps the terminator.
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap); // longer text is cut, never overflows
    va_end(ap);
    vgaprn_puts(buf);
}

void vgaprn_locate(int16_t col, int16_t row)
{
    // Columns and rows count from 1, and anything below 1 is taken as 1. Example: column 3, row 2
    // with an 8 x 10 cell gives x = 16, y = 10.
    if (col < 1)
        col = 1;
    if (row < 1)
        row = 1;
    vgaprn_st.vgaprn_x = (int16_t)((col - 1) * prn.gw);
    vgaprn_st.vgaprn_y = (int16_t)((row - 1) * prn.gh);
}

void vgaprn_center(const char *s)
{
    if (!s)
        return;
    // The width is the character count times the cell width, counting control bytes and ignoring
    // proportional widths. "HELLO" in 8-wide cells spans 40, so the pen moves 20 left.
    uint16_t span = (uint16_t)(strlen(s) * prn.gw);
    vgaprn_st.vgaprn_x = (int16_t)(vgaprn_st.vgaprn_x - (span >> 1));
    // Going through "%s" keeps a "%" in s from being read as a format; text past 255 characters is
    // cut.
    vgaprn_printf("%s", s);
}

void vgaprn_cls(int16_t color)
{
    // This clears video memory itself, not the drawing target, and marks no tiles.
    memset(pc_vram(), color & 0xFF, VGA_BYTES);
    vgaprn_st.vgaprn_x = vgaprn_st.vgaprn_y = 0;
    // The clear colour becomes the background of later opaque text.
    vgaprn_st.vgaprn_bg = color;
}

void vgaprn_fill(int16_t col, int16_t row, int16_t cols, int16_t rows, int16_t ch)
{
    // Each row starts with vgaprn_locate, so col and row count from 1. ch goes through
    // vgaprn_putc, with its command handling when control codes are on.
    for (int i = 0; i < rows; i++) {
        vgaprn_locate(col, (int16_t)(row + i));
        for (int j = 0; j < cols; j++)
            vgaprn_putc(ch);
    }
}

namespace {

// Every font choice calls this, so colours and opacity set before choosing a font are lost; set
// them afterwards.
void default_colours()
{
    vgaprn_st.vgaprn_bg = 0;
    vgaprn_st.vgaprn_fg = 15;
    vgaprn_st.vgaprn_fg2 = 8;
    vgaprn_st.vgaprn_rnd_lo = 7;
    vgaprn_st.vgaprn_rnd_hi = 8;
    vgaprn_st.vgaprn_opaque = 0;
}

} // namespace

// The table is changed in place and must be writable. Entry 0 is a marker; 1..4 give cell width,
// height, first code and code count; 5 holds flags, where 'U' folds lower case. A null table
// changes nothing.
void vgaprn_font_builtin(char **table)
{
    if (!table)
        return;
    prn.serial++;
    prn.kind = KIND_BUILTIN;
    prn.builtin = table;
    prn.loaded = nullptr;
    prn.gw = (int16_t)atoi(table[1]);
    prn.gh = (int16_t)atoi(table[2]);
    prn.first = (int16_t)atoi(table[3]);
    prn.count = (int16_t)atoi(table[4]);
    vgaprn_st.vgaprn_upper = strchr(table[5], 'U') != nullptr;
    default_colours();
    // The first use turns ' ', '*' and '.' in each glyph into cells 0, 1 and 2 and sets the marker
    // to 'I', so later choices of the same table skip the conversion.
    if (table[0][0] != 'I') {
        table[0][0] = 'I';
        for (int i = 0; i < prn.count; i++)
            for (char *p = table[VGAPRN_BUILTIN_HEAD + i]; *p; p++) {
                if (*p == ' ')
                    *p = 0;
                else if (*p == '*')
                    *p = 1;
                else if (*p == '.')
                    *p = 2;
            }
    }
}

void vgaprn_font_use(vgaprn_font *f, const char *name)
{
    if (!f)
        return;
    prn.serial++;
    // A font not loaded yet is read under the name given. A load that fails ends the program
    // through ab_exit.
    if (!f->loaded)
        vgaprn_font_load(f, name);
    prn.kind = KIND_LOADED;
    prn.builtin = nullptr;
    prn.loaded = f;
    prn.gw = f->width;
    prn.gh = f->height;
    prn.first = f->first;
    prn.count = f->count;
    vgaprn_st.vgaprn_upper = (uint16_t)f->upper;
    default_colours();
}

void vgaprn_font_free(vgaprn_font *f)
{
    if (!f || !f->loaded)
        return;
    prn.serial++;
    // The glyph array has count entries for both readers; .ktf fonts keep count at 256.
    if (f->shapes) {
        for (int i = 0; i < f->count; i++) {
            pc_free(f->shapes[i]);
            f->shapes[i] = nullptr;
        }
        pc_free(f->shapes);
        f->shapes = nullptr;
    }
    // With loaded back at 0, the next vgaprn_font_use or vgaprn_font_load reads the files again.
    f->loaded = 0;
    // The printer must not go on drawing from freed glyphs.
    if (prn.loaded == f)
        prn.count = 0;
}

// ------------------------------------------------------------ .fnt

namespace {

int16_t fnt_fail(vgaprn_font *f, int16_t code)
{
    // vgaprn_font_free ignores a font whose loaded flag is clear. Setting the flag first lets the
    // free take the array and glyphs built so far and leave the font unloaded.
    f->loaded = 1; // so that the free below takes what was built
    vgaprn_font_free(f);
    return code;
}

uint16_t rd16(const uint8_t *b)
{
    // Two bytes, low first: 0x40 then 0x01 give 320.
    return (uint16_t)(b[0] | b[1] << 8);
}

} // namespace

int16_t vgaprn_fnt_read(vgaprn_font *f, FILE *fnt, FILE *gsk, FILE *gso, const char *stem)
{
    // These are the defaults for keys the .fnt file leaves out: an 8 x 10 cell and 96 codes from
    // 32.
    f->width = 8;
    f->height = 10;
    f->count = 96;
    f->first = 32;
    f->upper = 0;
    f->shapes = nullptr;
    char line[99];
    // Each .fnt line is a key letter, in either case, followed by a decimal. Unknown keys are
    // skipped, and a repeated key keeps its last value.
    while (pc_fgets(line, sizeof line, fnt)) {
        long v = strtol(line + 1, nullptr, 10);
        switch (line[0]) {
        case 'F':
        case 'f': f->first = (int16_t)v; break;
        case 'H':
        case 'h': f->height = (int16_t)v; break;
        case 'N':
        case 'n': f->count = (int16_t)v; break;
        case 'W':
        case 'w': f->width = (int16_t)v; break;
        default: break;
        }
    }
    // The limit on first + count keeps every code within int16_t.
    if (f->width <= 0 || f->height <= 0 || f->count <= 0 || f->first < 0 || f->first + f->count > 32768) {
        ab_cluef("vgaprn_font_load: %s.fnt: bad cell %dx%d or codes %d+%d", stem, f->width, f->height, f->first,
                 f->count);
        return AB_GENERIC;
    }
    f->loaded = 1;
    f->shapes = (VGASHAP **)pc_calloc((size_t)f->count, sizeof(VGASHAP *));
    if (!f->shapes) {
        ab_clue("vgaprn_font_load: can't alloc fontp->shapes");
        return fnt_fail(f, AB_NOMEM);
    }
    // Each .gsk line indexes one glyph: the number after its first '_' is the code, and the number
    // after its first ':' is the byte offset in .gso. The index ends at end of file, at an empty
    // line, or at a last line without a line end.
    for (;;) {
        if (!pc_fgets(line, sizeof line, gsk))
            break;
        size_t n = strlen(line);
        if (n == 0 || line[n - 1] != '\n')
            break; // a last line without a line end is not used
        if (line[0] == '\n')
            break;
        const char *us = strchr(line, '_'), *co = strchr(line, ':');
        if (!us || !co) {
            ab_cluef("vgaprn_font_load: %s.gsk: index line without '_' and ':'", stem);
            return fnt_fail(f, AB_GENERIC);
        }
        long code = strtol(us + 1, nullptr, 10), off = strtol(co + 1, nullptr, 10);
        if (code < f->first || code >= f->first + f->count) {
            ab_cluef("vgaprn_font_load: %s.gsk: code %ld outside the font", stem, code);
            return fnt_fail(f, AB_GENERIC);
        }
        uint8_t hdr[4];
        if (off < 0 || fseek(gso, off, SEEK_SET) != 0 || fread(hdr, 1, 4, gso) != 4) {
            ab_cluef("vgaprn_font_load: %s.gso: no glyph at offset %ld", stem, off);
            return fnt_fail(f, AB_GENERIC);
        }
        // Each .gso glyph is a 4-byte header, width then height, followed by width * height pixels
        // of 0..15.
        uint16_t w = rd16(hdr), h = rd16(hdr + 2);
        size_t size = (size_t)w * h;
        if (w == 0 || h == 0 || size + 4 > 65535) {
            ab_cluef("vgaprn_font_load: %s.gso: glyph %ld is %ux%u", stem, code, w, h);
            return fnt_fail(f, AB_GENERIC);
        }
        VGASHAP *g = (VGASHAP *)pc_calloc(size + 4, 1);
        if (!g)
            return fnt_fail(f, AB_NOMEM);
        g->w = w;
        g->h = h;
        uint8_t *px = vgashap_pixels(g);
        bool ok = fread(px, 1, size, gso) == size;
        for (size_t i = 0; ok && i < size; i++)
            ok = px[i] < 16;
        // The glyph goes into its slot before the pixel check, so a failure frees it with the
        // rest. A code listed twice keeps its later glyph.
        VGASHAP *&slot = f->shapes[code - f->first];
        pc_free(slot);
        slot = g;
        if (!ok) {
            ab_cluef("vgaprn_font_load: %s.gso: glyph %ld cut short or not 16 colours", stem, code);
            return fnt_fail(f, AB_GENERIC);
        }
    }
    return 0;
}

namespace {

// The directory separator of this host: DOS names use "\".
void host_slashes(char *s)
{
    for (; *s; s++)
        if (*s == '\\')
            *s = '/';
}

} // namespace

void vgaprn_font_load(vgaprn_font *f, const char *name)
{
    if (!f || f->loaded)
        return;
    prn.serial++;
    if (!name)
        name = "";
    // Fonts come from the directory in QMBFONTS, else from the current one. A path too long for
    // stem is cut.
    const char *dir = pc_getenv("QMBFONTS");
    if (!dir)
        dir = ".";
    char stem[200], fn[210];
    snprintf(stem, sizeof stem, "%s/%s", dir, name);
    host_slashes(stem);
    FILE *files[3] = {};
    static const char *const ext[3] = {".fnt", ".gsk", ".gso"};
    for (int i = 0; i < 3; i++) {
        snprintf(fn, sizeof fn, "%s%s", stem, ext[i]);
        files[i] = pc_fopen(fn, i == 2 ? "rb" : "rt");
        // All three files must open. The first one missing ends the program, and its name is given
        // as the clue.
        if (!files[i]) {
            ab_clue(fn);
            ab_exit(AB_NOFILE);
        }
    }
    int16_t rc = vgaprn_fnt_read(f, files[0], files[1], files[2], stem);
    for (FILE *fp : files)
        fclose(fp);
    if (rc)
        ab_exit(rc);
}

// ------------------------------------------------------------ .ktf

// A reader over the font file, one character at a time.
struct ktf_in {
    FILE *fp;
    int get()
    {
        return getc(fp);
    }
    void unget(int c)
    {
        if (c != EOF)
            ungetc(c, fp);
    }
    void skip_line()
    {
        int c;
        while ((c = get()) != EOF && c != '\n') {}
    }
    // A decimal field, atoi rules, ending at "," or the line end (consumed).
    long field()
    {
        // Only the first 23 characters of a field are kept; the rest up to the separator are read
        // and dropped.
        char buf[24];
        size_t n = 0;
        int c;
        while ((c = get()) != EOF && c != ',' && c != '\n')
            if (n < sizeof buf - 1)
                buf[n++] = (char)c;
        buf[n] = 0;
        return strtol(buf, nullptr, 10); // saturates where atol would overflow
    }
};

int16_t vgaprn_ktf_read(vgaprn_font *f, FILE *fp, const char *fname)
{
    f->width = 8;
    f->height = 10;
    f->count = 256;
    f->first = 0;
    f->upper = 0;
    f->shapes = nullptr;
    ktf_in in{fp};
    long maxcode = -1;
    // Pass 1 only finds the largest 'C' code, so a file with no glyph records fails before
    // anything is allocated; pass 2 builds the glyphs. 'S', 'U' and 'P' records take effect in
    // both passes, and the last of a repeated one wins.
    for (int pass = 1; pass <= 2; pass++) {
        rewind(fp);
        int c;
        while ((c = in.get()) != EOF) {
            switch (c) {
            case 'C': {
                long code = in.field(), w = in.field(), h = in.field();
                if (pass == 1) {
                    if (code > maxcode)
                        maxcode = code;
                    break;
                }
                // Codes outside 0..255 have no slot; only the rest of their header line is
                // skipped.
                if (code < 0 || code > 255) {
                    in.skip_line();
                    break;
                }
                // The glyph plus 8 spare bytes must fit in 65535 bytes.
                if (w <= 0 || h <= 0 || w > 65535 || h > 65535 || w * h + 8 > 65535) {
                    ab_cluef("loadktf: %s: glyph %ld is %ldx%ld", fname, code, w, h);
                    return fnt_fail(f, AB_GENERIC);
                }
                VGASHAP *g = (VGASHAP *)pc_calloc((size_t)(w * h + 8), 1);
                if (!g) {
                    ab_clue("loadktf");
                    return fnt_fail(f, AB_NOMEM);
                }
                g->w = (uint16_t)w;
                g->h = (uint16_t)h;
                VGASHAP *&slot = f->shapes[code];
                pc_free(slot);
                slot = g;
                uint8_t *px = vgashap_pixels(g);
                // Pixels are the characters '0' to '0' + 15, read across line ends. Spaces, tabs,
                // quotes, backslashes and line ends between them are skipped, and the file must
                // not end before w * h of them.
                for (long i = 0; i < w * h;) {
                    int p = in.get();
                    if (p == EOF) {
                        ab_cluef("loadktf: %s: glyph %ld cut short", fname, code);
                        return fnt_fail(f, AB_GENERIC);
                    }
                    if (strchr("\n\r\\'\"\t ", p))
                        continue;
                    if (p < '0' || p > '0' + 15) {
                        ab_cluef("loadktf: %s: glyph %ld: pixel '%c' is not 0..15", fname, code, p);
                        return fnt_fail(f, AB_GENERIC);
                    }
                    px[i++] = (uint8_t)(p - '0');
                }
                in.skip_line();
                break;
            }
            case 'S': {
                long w = in.field(), h = in.field();
                if (w <= 0 || h <= 0 || w > 320 || h > 200) {
                    ab_cluef("loadktf: %s: cell size %ldx%ld", fname, w, h);
                    return fnt_fail(f, AB_GENERIC);
                }
                f->width = (int16_t)w;
                f->height = (int16_t)h;
                break;
            }
            case 'U': f->upper = (int16_t)in.field(); break;
            // The proportional flag goes straight into the printer's state, not into the font, so
            // it holds for whatever font is used afterwards.
            case 'P': vgaprn_st.vgaprn_prop = (uint8_t)in.field(); break;
            case '\n': break;
            default: // "E" and anything else: the rest of the line goes
                in.skip_line();
                break;
            }
        }
        if (pass == 1) {
            // Nothing has been allocated yet, so this failure returns without fnt_fail.
            if (maxcode < 0) {
                ab_clue("loadktf: no 'C' records");
                return AB_GENERIC;
            }
            f->loaded = 1;
            // The array has 256 slots whatever codes appear, matching count 256, so
            // vgaprn_font_free walks them all.
            f->shapes = (VGASHAP **)pc_calloc(256, sizeof(VGASHAP *));
            if (!f->shapes) {
                ab_clue("fontp->shapes");
                return fnt_fail(f, AB_NOMEM);
            }
        }
    }
    return 0;
}

namespace {

// Tries one directory of the font path: "/" and "\" both separate, doubled
// separators collapse; DOS names have no case, so the lower-case spelling
// is tried after the name as given.
FILE *ktf_try(const char *dir, const char *name, char *out, size_t n)
{
    // Example: dir "fonts\" and name "Big" give "fonts//Big.ktf", collapsed to "fonts/Big.ktf",
    // then tried as "fonts/big.ktf". The whole path is lower-cased, directory included, and a path
    // with no upper-case letter is not tried twice.
    char raw[300];
    snprintf(raw, sizeof raw, "%s/%s.ktf", dir, name);
    host_slashes(raw);
    size_t j = 0;
    for (size_t i = 0; raw[i] && j < n - 1; i++)
        if (!(raw[i] == '/' && j > 0 && out[j - 1] == '/'))
            out[j++] = raw[i];
    out[j] = 0;
    FILE *fp = pc_fopen(out, "rt");
    if (fp)
        return fp;
    bool changed = false;
    for (char *p = out; *p; p++)
        if (isupper((unsigned char)*p)) {
            *p = (char)tolower((unsigned char)*p);
            changed = true;
        }
    return changed ? pc_fopen(out, "rt") : nullptr;
}

} // namespace

void loadktf(vgaprn_font *f, const char *name)
{
    if (!f)
        return;
    prn.serial++;
    if (!name)
        name = "";
    // The font's previous glyphs are released before reading, whether or not the new file is
    // found.
    vgaprn_font_free(f);
    char fname[300];
    snprintf(fname, sizeof fname, "%s.ktf", name);
    // The name is tried as given, relative to the current directory, before the font path.
    FILE *fp = pc_fopen(fname, "rt");
    if (!fp) {
        const char *env = pc_getenv("QMBFONTS");
        // QMBFONTS holds directories separated by ';', possibly wrapped in one pair of double
        // quotes. It is copied into a 130-byte buffer, so a longer value is cut.
        char list[130];
        snprintf(list, sizeof list, "%s", env ? env : ".");
        char *p = list;
        if (*p == '"') {
            p++;
            size_t n = strlen(p);
            if (n && p[n - 1] == '"')
                p[n - 1] = 0;
        }
        for (char *dir = p; !fp && dir;) {
            char *semi = strchr(dir, ';');
            if (semi)
                *semi = 0;
            // fname ends up holding the path that opened, which the reader's messages show.
            fp = ktf_try(dir, name, fname, sizeof fname);
            dir = semi ? semi + 1 : nullptr;
        }
        if (!fp) {
            ab_clue(name);
            ab_exit(AB_NOFILE);
        }
    }
    int16_t rc = vgaprn_ktf_read(f, fp, fname);
    fclose(fp);
    if (rc)
        ab_exit(rc);
}

// ------------------------------------------------------------ state stack

void vgaprn_push()
{
    // Past the five slots a push is counted but not stored, so that pushes
    // and pops stay paired; the pops of those levels restore nothing.
    if (prn.depth < STACK_SLOTS) {
        // A saved level keeps the font by pointer, so the table or font object must still be valid
        // at its pop. prn.pending and prn.last are not saved.
        saved_state &s = prn.stack[prn.depth];
        s.kind = prn.kind;
        s.builtin = prn.builtin;
        s.loaded = prn.loaded;
        s.x = vgaprn_st.vgaprn_x;
        s.y = vgaprn_st.vgaprn_y;
        s.ctrl = vgaprn_st.vgaprn_ctrl;
        s.fg2 = vgaprn_st.vgaprn_fg2;
        s.fg = vgaprn_st.vgaprn_fg;
        s.bg = vgaprn_st.vgaprn_bg;
        s.opaque = vgaprn_st.vgaprn_opaque;
        s.picture = vgaprn_st.vgaprn_picture;
        s.prop = vgaprn_st.vgaprn_prop;
        s.rnd_lo = vgaprn_st.vgaprn_rnd_lo;
        s.rnd_hi = vgaprn_st.vgaprn_rnd_hi;
    }
    prn.depth++;
}

void vgaprn_pop()
{
    // A pop with nothing pushed leaves the depth at 0 and changes nothing. Pops of levels past the
    // slots only decrement.
    prn.depth--;
    if (prn.depth < 0) {
        prn.depth = 0;
        return;
    }
    if (prn.depth >= STACK_SLOTS)
        return;
    const saved_state &s = prn.stack[prn.depth];
    // The font is chosen again first because choosing it resets the colours, which the lines below
    // then overwrite with the saved ones. The upper-case flag comes from the font, not from the
    // saved state.
    if (s.kind == KIND_BUILTIN)
        vgaprn_font_builtin(s.builtin);
    else if (s.kind == KIND_LOADED)
        vgaprn_font_use(s.loaded, nullptr);
    vgaprn_st.vgaprn_x = s.x;
    vgaprn_st.vgaprn_y = s.y;
    vgaprn_st.vgaprn_ctrl = s.ctrl;
    vgaprn_st.vgaprn_fg2 = s.fg2;
    vgaprn_st.vgaprn_fg = s.fg;
    vgaprn_st.vgaprn_bg = s.bg;
    vgaprn_st.vgaprn_opaque = s.opaque;
    vgaprn_st.vgaprn_picture = s.picture;
    vgaprn_st.vgaprn_prop = s.prop;
    vgaprn_st.vgaprn_rnd_lo = s.rnd_lo;
    vgaprn_st.vgaprn_rnd_hi = s.rnd_hi;
}
