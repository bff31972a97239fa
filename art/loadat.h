// loadat.h - numbered shapes: the @-numbers of a shape archive, and the
// art lists loaded from them.
#pragma once
#include <cstdint>

struct SHAPE;
struct artlist;

extern artlist gbl_art; // the game's sprites, loaded at start-up

void loadat(const char *name);
void loadat_loadnum(int16_t number, SHAPE **where);
int16_t loadat_count();
int16_t loadat_defined(int16_t number);
void loadat_close();
void artlist_load(const char *name, artlist *list);
// Start-up: "zep" into gbl_art, hot spots centred, borders trimmed.
void art_initonce();
