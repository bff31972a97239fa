// filevue.h - the text file viewer and the help screen.
//
// filevue reads a whole text file into memory, one heap string per line,
// and shows it in a window of W columns and H rows that the cursor keys
// scroll until a leaving key (Enter, Esc, Space, F1, F10).  Screen and
// keyboard go through callbacks; each one left null takes its default,
// which writes straight into the colour text screen (B800h) and reads the
// BIOS keyboard.  filevue_help wraps it for the game: it parks the graphics
// screen, shows the file in text mode, and puts the picture and palette
// back.
#pragma once
#include <cstdint>

// The help text beside the program.
inline constexpr const char *FILEVUE_HELPFILE = "readme.zep";

// The callbacks (any may be null for the default).
typedef int16_t (*filevue_getkey_fn)(); // next key: char, or 256 + scan code
typedef int16_t (*filevue_kbhit_fn)();  // non-zero when a key is waiting
typedef void (*filevue_puts_fn)(const char *text);
typedef void (*filevue_locate_fn)(int16_t col, int16_t row); // 1-based
typedef void (*filevue_hook_fn)();

// The file while filevue runs (one viewer at a time).
struct fv_state {
    char **fv_textstrs = nullptr; // fv_count heap lines; null when none are loaded
    int16_t fv_count = 0;         // number of lines
    int16_t fv_maxlen = 0;        // length of the longest line
    int16_t fv_top = 0;           // line on the first window row
    int16_t fv_left = 0;          // first character shown of every line
};
extern fv_state fv_st;

// Shows the file name in a w x h window (w above 256 is taken as 256) and
// returns on a leaving key.  getkey defaults to kbd_getkey, kbhit to
// kbd_hit, puts to filevue_puts, locate to filevue_locate; start (called
// once before the first screen), before_wait (once each time the viewer
// starts waiting for a key) and idle (repeatedly while it waits) default to
// nothing.  A file that cannot be opened gives a two-line message and waits
// for one key.  Called by filevue_text; a caller with its own screen passes
// its own puts and locate.
void filevue(const char *name, int16_t w, int16_t h, filevue_getkey_fn getkey, filevue_kbhit_fn kbhit,
             filevue_puts_fn puts, filevue_locate_fn locate, filevue_hook_fn start, filevue_hook_fn before_wait,
             filevue_hook_fn idle);

// Reads the file into fv_textstrs, fv_count and fv_maxlen: pieces of at
// most 255 characters (a longer line becomes several), each cut at its
// first line feed or carriage return.  A file that is missing or has no
// line leaves no lines (fv_textstrs null, fv_count 0).  Called by filevue
// after it found the file; filevue_free undoes it.  At most 32767 lines.
void filevue_load(const char *name);
// Frees the lines and their table; fv_textstrs null, fv_count 0.  Called
// by filevue before it returns.
void filevue_free();

// The default put text: writes at the cursor of filevue_locate into the
// colour text screen with attribute 1Eh (yellow on blue), a tab as four
// blanks, at most 80 cells; the cursor stays where it is.
void filevue_puts(const char *text);
// The default locate: records the cursor for filevue_puts.
void filevue_locate(int16_t col, int16_t row);

// filevue on the whole 80 x 25 text screen with every default.  The text
// mode must already be set (filevue_help does that).
void filevue_text(const char *name);

// The help screen: saves the 320 x 200 graphics screen with its palette,
// switches to text mode 3, runs filevue_text on name, sets mode 13h again
// and restores the screen.  Called by the title screen's and the game's help
// commands with the keyboard handler removed (the viewer reads keys through
// the BIOS).
void filevue_help(const char *name = FILEVUE_HELPFILE);
