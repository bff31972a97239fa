// art_io.cpp - whole files and failure traps for the art subcommands.
#include "tools/art_io.h"
#include "tools/tool.h"

#include "art/artfail.h"

#include <cstdio>
#include <cstring>

// Appends the file in 64 KiB chunks. The vector is cleared only after the open succeeds, so a file
// that cannot be opened leaves its old contents in place.
bool tool_read_file(const char *path, std::vector<uint8_t> *out)
{
    FILE *f = fopen(path, "rb");
    if (!f) {
        perror(path);
        return false;
    }
    out->clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out->insert(out->end(), buf, buf + n);
    // If a read error happens after some data has come in, the result is still false, and out
    // keeps whatever was read.
    bool ok = !ferror(f);
    fclose(f);
    if (!ok)
        fprintf(stderr, "%s: read error\n", path);
    return ok;
}

// Status is 0 for --help, 2 for wrong usage and 1 when the file cannot be opened. On success the
// caller owns the file and must close it.
FILE *tool_dump_file(int argc, char **argv, const char *help, long *size, int *status)
{
    if (argc == 2 && !strcmp(argv[1], "--help")) {
        fputs(help, stdout);
        *status = 0;
        return nullptr;
    }
    if (argc != 3 || strcmp(argv[1], "dump")) {
        fputs(help, stderr);
        *status = 2;
        return nullptr;
    }
    FILE *f = fopen(argv[2], "rb");
    if (!f) {
        perror(argv[2]);
        *status = 1;
        return nullptr;
    }
    // The size comes from seeking to the end; the file is then rewound so that reading starts at
    // byte 0.
    fseek(f, 0, SEEK_END);
    *size = ftell(f);
    rewind(f);
    return f;
}

// A failure in the art code longjmps back to jb, which makes setjmp return nonzero; the trap must
// be set before work runs.
bool tool_guarded(void (*work)(void *), void *arg)
{
    std::jmp_buf jb;
    art_fail_st.art_fail_trap = &jb;
    if (setjmp(jb)) {
        fprintf(stderr, "zeptool: %s (abcode %d)\n", art_fail_st.art_fail_text, art_fail_st.art_fail_code);
        return false;
    }
    work(arg);
    // Clearing the trap keeps later failures from jumping into this frame after it has returned.
    art_fail_st.art_fail_trap = nullptr;
    return true;
}
