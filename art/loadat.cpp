// loadat.cpp - numbered shapes and art lists.  Placeholder: nothing loads
// yet, so every number draws as shape 0.
#include "art/loadat.h"

#include "gfx/shape.h"

artlist gbl_art;

void loadat(const char *) {}
void loadat_loadnum(int16_t, SHAPE **where) { *where = nullptr; }
int16_t loadat_count() { return 0; }
int16_t loadat_defined(int16_t) { return 0; }
void loadat_close() {}
void artlist_load(const char *, artlist *) {}
void art_initonce() {}
