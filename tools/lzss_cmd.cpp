// lzss_cmd.cpp - zeptool lzss: packs and unpacks whole files with the
// game's own codec, so any file can be checked against the format by hand.
#include "tools/tool.h"

#include "art/lzss.h"
#include "tools/art_io.h"

#include <cstdio>
#include <cstring>
#include <vector>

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
    std::vector<uint8_t> in;
    if (!tool_read_file(argv[2], &in))
        return 1;
    if (in.size() > 0x7FFFFFF0u / 2) {
        fprintf(stderr, "%s: too large\n", argv[2]);
        return 1;
    }
    int32_t n = (int32_t)in.size();
    std::vector<uint8_t> out;
    int32_t count = 0;
    if (!strcmp(argv[1], "encode")) {
        out.resize((size_t)lzss_worst(n) + 1);
        lzss_encode_mem(in.data(), n, out.data(), (int32_t)out.size(), &count);
    } else {
        // First pass counts what the stream unpacks to.
        lzss_decode_mem(in.data(), n, nullptr, 0, &count);
        if (count < 0) {
            fprintf(stderr, "%s: unpacks to more than 2 GB\n", argv[2]);
            return 1;
        }
        out.resize((size_t)count + 1);
        lzss_decode_mem(in.data(), n, out.data(), (int32_t)out.size(), &count);
    }
    return tool_write_file(argv[3], out.data(), (size_t)count) ? 0 : 1;
}
