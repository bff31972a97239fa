// vgaprn.h - text on the graphics screen in bitmap fonts.
//
// Characters are printed cell after cell into the drawing target vdr_st.vdr_target
// (the frame or video memory) at the pixel cursor vgaprn_x, vgaprn_y.
// Callers set the cursor and the colours directly, in vgaprn_st.  Nothing
// printed is marked dirty: whoever prints into the frame marks the area.
// Pixels that would fall outside the target are dropped.
//
// With vgaprn_ctrl set, codes 1 to 8 inside a string are commands that take
// the next character as their argument: 1 foreground, 2 background,
// 3 opaque, 4 cursor cell column then row.  In vgaprn_puts, 8 is a
// backspace and 10 or 13 a line end.
//
// Two fonts are built in (vgaprn_font_rozez, vgaprn_font_trs80); others load
// from a ".fnt" file with its glyph archive, or from a ".ktf" text font.
#pragma once
#include <cstdint>
#include <cstdio>

struct VGASHAP;

// The text state, which callers set directly.
struct vgaprn_state {
    int16_t vgaprn_x = 0;              // left edge of the next cell, in pixels
    int16_t vgaprn_y = 0;              // top edge of the next cell
    int16_t vgaprn_fg = 0;             // foreground; -1 = a random colour per character
    int16_t vgaprn_bg = 0;             // background of opaque printing
    int16_t vgaprn_fg2 = 0;            // colour of the "." cells of built-in fonts
    uint8_t vgaprn_opaque = 0;         // 0 transparent background
    uint16_t vgaprn_ctrl = 1;          // non-zero: codes below 9 are commands
    int16_t vgaprn_rnd_lo = 0;         // range of the random foreground
    int16_t vgaprn_rnd_hi = 0;         //   lowest to highest, both taken
    uint16_t vgaprn_upper = 0;         // non-zero: a..z print as A..Z
    uint8_t vgaprn_prop = 0;           // loaded fonts advance by each glyph's width
    uint8_t *vgaprn_picture = nullptr; // 320-wide picture shown behind opaque text, or null
    uint8_t vgaprn_colormap[16] = {0, 1, 2,  3,  4,  5,  6,  7,
                                   8, 9, 10, 11, 12, 13, 14, 15}; // colour of each pixel value of loaded glyphs
};
extern vgaprn_state vgaprn_st;

// A built-in font: entries 0 state marker ("." text art, "I" converted),
// 1 width, 2 height, 3 first code, 4 count, 5 flags ("U" upper case),
// 6 name, 7..9 unused, then one glyph string per code.  Converted in place
// at the first selection, so a table is the module's, not constant.
constexpr int VGAPRN_BUILTIN_HEAD = 10, VGAPRN_BUILTIN_GLYPHS = 96;
// The tables, for vgaprn_font_builtin.
char **vgaprn_font_rozez(); // "ROZEZ", 8 x 8, capitals
char **vgaprn_font_trs80(); // "TRS-80 Model 100", 6 x 8

// A loaded font; the caller owns the record, the record its glyphs.
struct vgaprn_font {
    uint8_t loaded;   // non-zero once loaded
    int16_t width;    // cell width
    int16_t height;   // cell height
    int16_t count;    // slots in shapes
    int16_t first;    // code of slot 0
    int16_t upper;    // non-zero: letters print upper-case
    VGASHAP **shapes; // count glyphs, null where the font has none; pixels 0..15
};

void vgaprn_putc(int16_t c);
void vgaprn_puts(const char *s);
// Formats into 256 characters (longer text is cut) and prints.
void vgaprn_printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Cursor to the cell at column, row (from 1; below 1 counts as 1).
void vgaprn_locate(int16_t col, int16_t row);
void vgaprn_center(const char *s); // centred on vgaprn_x
void vgaprn_cls(int16_t color);    // clears video memory, homes the cursor
void vgaprn_fill(int16_t col, int16_t row, int16_t cols, int16_t rows, int16_t ch);

// A count that changes whenever the glyphs the printer draws may have
// changed (a font chosen, loaded or freed, a saved state back): the head-up
// display compares it to leave its text in place while nothing changed.
uint32_t vgaprn_font_serial();
// True while a command code waits for its argument (the next character).
bool vgaprn_pending();
// The character vgaprn_puts handled last (after one below 8, the next
// one is never a control code).
int16_t vgaprn_last();

// Cell size of the current font (line input and screen layouts need it).
int16_t vgaprn_cell_width();
int16_t vgaprn_cell_height();

// Font selection: colours become 15 on 0, transparent.
void vgaprn_font_builtin(char **table);
void vgaprn_font_use(vgaprn_font *f, const char *name);
// Loaders: a missing file ends with abcode 30 and its name as clue, a
// broken one with abcode 105 and a clue naming the file.
void vgaprn_font_load(vgaprn_font *f, const char *name); // name.fnt + name.gsk/.gso in QMBFONTS
void loadktf(vgaprn_font *f, const char *name);          // name.ktf, here or in QMBFONTS
void vgaprn_font_free(vgaprn_font *f);

// The readers under the two loaders, on open files.  They return 0, or the
// abcode the loader ends with after recording the clue (f is then freed).
// Only the loaders and the fuzz target call them: nothing else may go on
// after a failure.
int16_t vgaprn_fnt_read(vgaprn_font *f, FILE *fnt, FILE *gsk, FILE *gso, const char *stem);
int16_t vgaprn_ktf_read(vgaprn_font *f, FILE *ktf, const char *fname);

// A stack of five saved text states.
void vgaprn_push();
void vgaprn_pop();
