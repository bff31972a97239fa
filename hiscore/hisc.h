// hisc.h - the score files and the hall of fame.
#pragma once
#include <cstdint>

extern int32_t hisc_lastscore;                               // the last game's score, set by the main loop
extern int16_t hisc_lastwave;                                // and its wave
extern char hisc_path[81];                                   // the current score file
extern int32_t hisc_dflt_top, hisc_dflt_step, hisc_dflt_min; // default table

// 50: count the last game and take a name when it ranks; 40: show and
// browse the table.
void hisc_hall(int16_t op);
// Reads the current score file (or builds the default table).
void hisc_open();
