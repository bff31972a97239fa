// artfail.cpp - the fatal end of the art readers.
#include "art/artfail.h"

#include "services/ab.h"

#include <cstdio>
#include <cstring>

std::jmp_buf *art_fail_trap;
int16_t art_fail_code;
char art_fail_text[256];

void art_fail(int16_t abcode, const char *text, int clue)
{
    if (art_fail_trap) {
        art_fail_code = abcode;
        snprintf(art_fail_text, sizeof art_fail_text, "%s", text ? text : "");
        std::jmp_buf *t = art_fail_trap;
        art_fail_trap = nullptr; // one shot: a failure while unwinding ends the program
        std::longjmp(*t, 1);
    }
    if (clue && text)
        ab_clue(text);
    ab_exit(abcode);
}
