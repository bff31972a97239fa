// art_io.h - whole-file reads and writes shared by the art subcommands.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Reads a whole file; false with a message on stderr on failure.
bool tool_read_file(const char *path, std::vector<uint8_t> *out);

// Runs work(arg) with the art readers' failures trapped: a damaged or
// missing file prints its clue on stderr and gives false instead of ending
// the tool (and waiting for a key).
bool tool_guarded(void (*work)(void *), void *arg);
