// vgaprn.h - text on the graphics screen in bitmap fonts.
//
// Characters are printed cell after cell into the drawing target vdr.vdr_target
// (the frame or video memory) at the pixel cursor vgaprn_x, vgaprn_y.
// Callers set the cursor and the colours directly.  Nothing printed is
// marked dirty: whoever prints into the frame marks the area.  Pixels that
// would fall outside the target are dropped.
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

// The text state.
extern int16_t vgaprn_x;      // left edge of the next cell, in pixels
extern int16_t vgaprn_y;      // top edge of the next cell
extern int16_t vgaprn_fg;     // foreground; -1 = a random colour per character
extern int16_t vgaprn_bg;     // background of opaque printing
extern int16_t vgaprn_fg2;    // colour of the "." cells of built-in fonts
extern uint8_t vgaprn_opaque; // 0 transparent background
extern uint16_t vgaprn_ctrl;  // non-zero: codes below 9 are commands
extern int16_t vgaprn_rnd_lo; // range of the random foreground
extern int16_t vgaprn_rnd_hi;
extern uint16_t vgaprn_upper;       // non-zero: a..z print as A..Z
extern uint8_t vgaprn_prop;         // loaded fonts advance by each glyph's width
extern uint8_t *vgaprn_picture;     // 320-wide picture shown behind opaque text, or null
extern uint8_t vgaprn_colormap[16]; // colour of each pixel value of loaded glyphs

// A built-in font: entries 0 state marker ("." text art, "I" converted),
// 1 width, 2 height, 3 first code, 4 count, 5 flags ("U" upper case),
// 6 name, 7..9 unused, then one glyph string per code.  Converted in place
// at the first selection.
constexpr int VGAPRN_BUILTIN_HEAD = 10, VGAPRN_BUILTIN_GLYPHS = 96;
extern char *vgaprn_font_rozez[VGAPRN_BUILTIN_HEAD + VGAPRN_BUILTIN_GLYPHS]; // "ROZEZ", 8 x 8, capitals
extern char *vgaprn_font_trs80[VGAPRN_BUILTIN_HEAD + VGAPRN_BUILTIN_GLYPHS]; // "TRS-80 Model 100", 6 x 8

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
