// tool.h - zeptool's subcommands and the PNG helpers they share.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

// A subcommand: argv[0] is its own name.  Returns the exit status.
struct tool_cmd {
    const char *name;
    const char *summary;
    int (*run)(int argc, char **argv);
};

// An indexed picture as a PNG holds it.
struct tool_image {
    int w = 0, h = 0;
    std::vector<uint8_t> pix; // w * h palette indexes
    std::vector<uint8_t> pal; // 768 bytes, 8-bit RGB
    int pal_count = 0;        // entries in the PNG's palette
};

// Reads an 8-bit (or smaller) palette PNG; false with a message on stderr
// when the file is not one.
bool png_read_indexed(const char *path, tool_image *img);
// Writes an indexed PNG with a 256-entry palette; false on failure.
bool png_write_indexed(const char *path, const tool_image &img);
// Writes a true-colour PNG with alpha from w * h RGBA pixels; false with a
// message on stderr on failure.
bool png_write_rgba(const char *path, int w, int h, const uint8_t *rgba);
// The arguments of a "NAME dump FILE" subcommand: prints the help and
// gives the exit status when they are not that (or --help), else opens
// FILE for reading with its size in *size; a file that cannot be opened
// is said on stderr.
//   returns: the open file, or null with *status to exit with
FILE *tool_dump_file(int argc, char **argv, const char *help, long *size, int *status);
// A 6-bit DAC palette to the 8-bit one of a PNG and back.
void pal6_to_8(const uint8_t *in6, uint8_t *out8);
void pal8_to_6(const uint8_t *in8, uint8_t *out6);
