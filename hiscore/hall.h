// hall.h - the hall of fame: counts each game, takes a ranking player's
// name, shows and scrolls the table of the score file (hisc.h) and prints
// it.
//
// A score's way to the file: the main loop hands the game's score and wave
// to hisc_game_over, which keeps them as hisc_lastscore / hisc_lastwave and
// runs operation 50; that counts the game and, when the score ranks, runs
// the name entry (60), which hands name, score and wave to hisc_enter; then
// hisc_write sorts the table and saves the file.
#pragma once
#include <cstdint>

#include "hiscore/hisc.h"

// The operations of hisc_hall.
enum {
    HISC_OP_SHOW = 40,        // the table; at the outermost level also browse (70)
    HISC_OP_GAME = 50,        // count the last game, take its name when it ranks, save
    HISC_OP_ENTER = 60,       // the congratulations screen and name entry
    HISC_OP_BROWSE = 70,      // the browse loop, until a leaving key
    HISC_OP_PRINT = 80,       // the listing on the printer
    HISC_OP_PRINT_EXTRA = 81, // the extended listing
    HISC_OP_BLANK = 90,       // a blank screen until the browse loop ends
};

// What the hall of fame keeps for the run.
struct hall_state {
    int32_t hisc_lastscore = 0; // the last game's score, from hisc_game_over; cut to 99999999
    uint16_t hisc_lastwave = 0; // and the wave it reached
    uint16_t hisc_rank = 0;     // 1..100, the place the last game earned (operation 50)
    int16_t hisc_top = 0;       // first entry on the screen, 0..82
    uint8_t hisc_showwave = 0;  // wave in the name column; every hisc_open turns it on
    uint8_t hisc_showtime = 0;  // time of day instead of the date
    uint8_t hisc_showid = 0;    // user ID over the name
    uint16_t hisc_depth = 0;    // nesting of hisc_hall calls
    uint8_t *screen = nullptr;  // the outermost call's snapshot of the screen
    bool qmb_read = false;      // "QMB" has been looked at
    long qmb = 0;               //   and its decimal value, 0 when missing
};
// The hall's state for the run, kept between the screens the title, the
// game and the main loop open (and looked at by the tests).
extern hall_state hisc_hall_state;

// Names drawn for a player who gives none.
extern const char *const hisc_default_names[37];

// The hall of fame, by operation (HISC_OP_*).  The title screen and the
// command keys call HISC_OP_SHOW; operation 50 comes through
// hisc_game_over.  Callers make VGA memory the drawing target first.
void hisc_hall(int16_t op);
// The main loop, after each game: the game's result into the hall
// (hisc_lastscore, hisc_lastwave), then operation 50.
void hisc_game_over(int32_t score, uint16_t wave);
