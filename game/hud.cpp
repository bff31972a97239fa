// hud.cpp - score pop-ups and the head-up display.
#include "game/hud.h"

void popups_clear() {}
void popup_new(int16_t, int16_t, int16_t) {}
void popups_doframe() {}
void hud_draw() {}
void hud_mark(int16_t) {}
