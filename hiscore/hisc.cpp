// hisc.cpp - the score files and the hall of fame.
//
// Not written yet: the main loop and the title screen call these, and a
// game simply returns to the title.
#include "hiscore/hisc.h"

int32_t hisc_lastscore;
int16_t hisc_lastwave;
char hisc_path[81];
int32_t hisc_dflt_top, hisc_dflt_step, hisc_dflt_min;

void hisc_hall(int16_t) {}
void hisc_open() {}
