// lzss_cmd.cpp - zeptool lzss: packs and unpacks whole files with the
// game's own codec, so any file can be checked against the format by hand.
#include "tools/tool.h"

#include "art/lzss.h"

#include <cstdio>
#include <cstring>

namespace {

const char lzss_help[] = "usage: zeptool lzss encode IN OUT   pack IN into an LZSS stream\n"
                         "       zeptool lzss decode IN OUT   unpack an LZSS stream\n"
                         "The stream has no header: a 4096-byte window pre-filled with spaces,\n"
                         "matches of 3..18 bytes, one flag byte per eight items.\n";

} // namespace

int tool_lzss(int argc, char **argv)
{
    if (argc == 2 && !strcmp(argv[1], "--help")) {
        fputs(lzss_help, stdout);
        return 0;
    }
    if (argc != 4 || (strcmp(argv[1], "encode") && strcmp(argv[1], "decode"))) {
        fputs(lzss_help, stderr);
        return 2;
    }
    // One pass through the codec's file buffers: neither file is held
    // whole in memory.
    FILE *in = fopen(argv[2], "rb");
    if (!in) {
        perror(argv[2]);
        return 1;
    }
    FILE *out = fopen(argv[3], "wb");
    if (!out) {
        perror(argv[3]);
        fclose(in);
        return 1;
    }
    // The codec reads and writes 64 KB at a time: the C library's own
    // buffers would only copy each block once more.
    setvbuf(in, nullptr, _IONBF, 0);
    setvbuf(out, nullptr, _IONBF, 0);
    if (!strcmp(argv[1], "encode"))
        lzss_encode_file(in, out);
    else
        lzss_decode_file(in, out);
    bool read_ok = !ferror(in);
    fclose(in);
    if (fclose(out) != 0 || !read_ok) {
        fprintf(stderr, "zeptool lzss: %s failed\n", read_ok ? argv[3] : argv[2]);
        return 1;
    }
    return 0;
}
