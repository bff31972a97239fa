// loadat.h - numbered shapes: the @-numbers of a shape archive, and the
// art lists loaded from them.
//
// An index line whose NAME holds "@" and a decimal number gives the shape
// that number (the text before the "@" is not looked at: "car@3:412" and
// "@3:412" both define number 3).  loadat opens one archive at a time for
// access by number; the art-list loader reads every numbered shape of an
// archive into an artlist (gfx/shape.h), slot n holding shape @n.
//
// Every failure ends the program through ab_exit with a clue: 30 for a
// missing file, 105 for an inconsistent one, 10 for memory.
#pragma once
#include <cstdint>

struct SHAPE;
struct artlist;

extern artlist gbl_art; // the game's sprites, loaded once at start-up

// Opens NAME.gso and NAME.gsk (anything from the first "." of name is cut
// off) and builds the table from @-number to offset; closes what was open.
void loadat(const char *name);
// Loads shape number (0 <= number < loadat_count(), defined) as stored,
// without its check word, into a new heap block stored through where.
void loadat_loadnum(int16_t number, SHAPE **where);
// Highest @-number plus 1; 0 when nothing is open.
int16_t loadat_count();
// 1 when an archive is open and number has a shape in it.
int16_t loadat_defined(int16_t number);
// Frees the table and closes the data file; harmless when closed.
void loadat_close();

// Fills an unloaded art list from an archive: every numbered shape, with
// its hot spot at its centre when the archive carries hot spots.
void artlist_load(const char *name, artlist *list);

// Called once by the program's start-up: "zep" into gbl_art, hot spots
// centred (shapes 10 and 11 at their top-left corner), borders trimmed.
void art_initonce();
