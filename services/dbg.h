// dbg.h - the developer's log channel, beside the game and off its screen.
//
// "_DEBUG" picks the device once per run: 1 the monochrome screen, 2 the
// colour screen, 3 the printer, 4[,port[,baud]] a serial terminal, 5[,file]
// a text file ("debug.out"), 6 an in-memory screen.  Without it every call
// returns at once.
#pragma once
#include <cstdint>

void dbg_printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void dbg_putc(int c);
void dbg_cls();
void dbg_home();
void dbg_scroll();
void dbg_locate(int16_t col, int16_t row);
void dbg_device(int16_t enable, int16_t type);
void dbg_color(uint16_t attr);
void dbg_bright(int16_t on);
void dbg_window(int16_t left, int16_t top, int16_t right, int16_t bottom);
void dbg_push();
void dbg_pop();
void dbg_pushscreen();
void dbg_popscreen();
int16_t dbg_pause();
void dbg_showfile(const char *name);
void dbg_banner();
// The state the tests look at.
uint16_t dbg_attr();
int16_t dbg_type();
int16_t dbg_col();
int16_t dbg_row();
