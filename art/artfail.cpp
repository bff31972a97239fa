// artfail.cpp - the fatal end of the art readers.
#include "art/artfail.h"

#include "services/ab.h"

#include <cstdio>
#include <cstring>

// The one trap all art readers share; with art_fail_trap null, every failure ends the program
// through ab_exit.
art_fail_state art_fail_st;

void art_fail(int16_t abcode, const char *text, int clue)
{
    if (art_fail_st.art_fail_trap) {
        art_fail_st.art_fail_code = abcode;
        snprintf(art_fail_st.art_fail_text, sizeof art_fail_st.art_fail_text, "%s", text ? text : "");
        // The target is taken before the trap is cleared, so the jump still lands where the caller
        // set it.
        std::jmp_buf *t = art_fail_st.art_fail_trap;
        art_fail_st.art_fail_trap = nullptr; // one shot: a failure while unwinding ends the program
        std::longjmp(*t, 1);
    }
    if (clue && text)
        ab_clue(text);
    ab_exit(abcode);
}

int32_t art_atol(const char *s)
{
    while (*s == ' ' || *s == '\t')
        s++;
    bool neg = false;
    if (*s == '+' || *s == '-')
        neg = *s++ == '-';
    uint32_t v = 0;
    while (*s >= '0' && *s <= '9')
        v = v * 10u + (uint32_t)(*s++ - '0');
    return (int32_t)(neg ? 0u - v : v);
}

bool art_read_u16(std::FILE *f, uint16_t *v)
{
    int a = getc(f);
    int b = getc(f);
    if (a == EOF || b == EOF)
        return false;
    *v = (uint16_t)(a | b << 8);
    return true;
}
