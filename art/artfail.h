// artfail.h - the fatal end of the art readers, and a trap for tests.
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

extern std::jmp_buf *art_fail_trap; // null: failures end the program
extern int16_t art_fail_code;       // abcode of the trapped failure
extern char art_fail_text[256];     // its clue or message

// Records text as the clue (when clue != 0) and ends with abcode, or jumps
// to the trap.
[[noreturn]] void art_fail(int16_t abcode, const char *text, int clue);
