// ab.h - the one way out of the program.
//
// Every end, normal or fatal, goes through ab_exit: it puts the display back
// into text mode, takes the keyboard handler out, silences the speaker,
// prints the abcode's message and the clue, and ends the process.  A module
// that cannot go on records a clue (ab_clue, or the fields of ab_st
// directly) and calls ab_exit; nothing is returned to its caller.
#pragma once
#include <cstdint>

// abcodes raised by this program
enum {
    AB_OK = 0,        // normal end (quit from the pause or the title screen)
    AB_NOMEM = 10,    // an allocation failed
    AB_QUIT = 20,     // normal end (Esc during play, the quit button)
    AB_NOFILE = 30,   // a required data file is missing
    AB_GENERIC = 105, // inconsistent data or a broken internal limit
    AB_EMS = 130,     // the EMS manager failed
    AB_LOGOFF = 255,  // "log off": waits for Esc before it ends
};

// The clue ab_exit prints with its message.
struct ab_state {
    const char *ab_clue_text = nullptr; // what failed, printed at exit; null when none
    uint32_t ab_clue_num = 0;           // a number that goes with it; 0 when none
};
extern ab_state ab_st;

// Records a copy of text as the clue (the caller's pointer if no copy fits).
void ab_clue(const char *text);
// printf-style clue, cut at 255 characters.
void ab_cluef(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

[[noreturn]] void ab_exit(int16_t abcode);

// The keyboard's part in the exit path.  The keyboard module sits above
// this one, so it hands its functions in when it first takes the keyboard
// (kbd_install, kbd_setkey), as it puts its removal on the exit list:
// release takes its handler out of vector 9 before the message is printed,
// getkey is kbd_getkey.
void ab_keyboard(void (*release)(), int16_t (*getkey)());
// One key (char code, or 256 + scan code) for the modules below the
// keyboard that wait for one: a shape archive that failed to load, the debug
// console's pause.  Before the keyboard module has taken the keyboard no
// handler is in and no key is queued, and the key comes from the BIOS.
int16_t ab_getkey();

// What closing the window does: the normal end, abcode 0.  main() hands it
// to the platform.
[[noreturn]] void ab_close();
