// script.h - an input script (ZEP_SCRIPT): a source of input that the
// machine asks at the start of each tick, whatever the host, for headless
// runs and for reproducing a player's report.
// Nothing outside platform/ includes this.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

struct pc_display;
struct pc_evqueue;

// Reads and checks the whole script; an error ends the process with a
// message naming the line.  Dumps and shots are taken of d.
void script_load(const char *path, const pc_display *d);
// Parses a whole script into the commands to run (the script's parser,
// for tests and fuzzing); false with the first bad line and what is wrong.
bool script_parse(const char *text, size_t len, int *bad_line, std::string *why);
// The calendar clock the script sets (a recording's), if it sets one.
bool script_clock(time_t *t);
// Starts recording every input the program receives into path (in the
// home), with the calendar clock at the start; false when it cannot be
// written.
bool script_record(const char *path, time_t clock);
// The recording's build line and each finished game's line, which a
// server that replays recordings reads (hall/):
//   # build zep VERSION data HASH
//   # game classic|extended score S wave W check C
//   # name NAME      (the name entered for that game, when it ranked here)
// HASH is script_data_hash of the data files the game reads; C is
// script_hash of every byte of the recording before that line, so a line
// changed after play no longer matches.  Both are comments to the parser.
// The checksum (FNV-1a, 64 bits) of n bytes, going on from h.
constexpr uint64_t SCRIPT_HASH_START = 14695981039346656037ull;
uint64_t script_hash(uint64_t h, const void *p, size_t n);
// The data files that make a build's game, by name.
extern const char *const script_data_files[5];
// The hash of those files at the given paths (in script_data_files' order):
// each one's name, size and bytes, or its name alone when it cannot be read.
uint64_t script_data_hash(const std::string *paths);
// "zep VERSION data HASH" of this program with the data at those paths.
std::string script_build(const std::string *paths);
// Whether a script was given.
bool script_loaded();
// Machine time of the next command, or UINT64_MAX when done.
uint64_t script_next_us();
// Runs every command due at now_us; input goes into q.
void script_run(uint64_t now_us, pc_evqueue *q);
bool script_active();
// The program ends: the script's exit dumps are taken of the last
// display, so a test sees how it ended.
void script_finish();
