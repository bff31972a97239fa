// artfail.h - what the art readers share: their fatal end (with a trap for
// tests) and the field readers of their files.
//
// Every reader of a user-replaceable file (shape archives, art lists,
// pictures) ends through art_fail when a file is missing or inconsistent.
// In the game that is ab_exit with the abcode.  The fuzz targets and some
// unit tests set art_fail_trap first: the failure then jumps back to the
// trap with the abcode in art_fail_code and the message in art_fail_text,
// and the caller frees what the reader held with the module's close call.
#pragma once
#include <csetjmp>
#include <cstdint>
#include <cstdio>

// The trap, and what a trapped failure left in it.
struct art_fail_state {
    std::jmp_buf *art_fail_trap = nullptr; // null: failures end the program
    int16_t art_fail_code = 0;             // abcode of the trapped failure
    char art_fail_text[256] = {};          // its clue or message
};
extern art_fail_state art_fail_st;

// Records text as the clue (when clue != 0) and ends with abcode, or jumps
// to the trap.
[[noreturn]] void art_fail(int16_t abcode, const char *text, int clue);

// A decimal number as the C library's atol reads it (blanks, a sign,
// digits), kept to 32 bits without overflow.
int32_t art_atol(const char *s);
// A little-endian 16-bit field; false at the end of the file.
bool art_read_u16(std::FILE *f, uint16_t *v);
