// cfg_cmd.cpp - zeptool cfg dump: a settings file ("zep.ini") field by
// field, read by the game's own reader.
#include "tools/tool.h"

#include "services/cfg.h"

#include <cstdio>
#include <cstring>

namespace {

const char cfg_help[] = "usage: zeptool cfg dump FILE   print a settings file (\"zep.ini\") field by field\n"
                        "Reads the file as the game does (its first 698 bytes; a file without the \"KCFG\"\n"
                        "head and length 698 gives the defaults), then shows the chunk heads it holds and\n"
                        "the fields the game uses: sound, game mode, the A/B/C choice and the two key sets.\n";

// Each of the four tag bytes is shown as itself when printable, otherwise as '?'. out needs room
// for 5 chars, because of the NUL.
void tag_text(const uint8_t *p, char *out)
{
    for (int i = 0; i < 4; i++)
        out[i] = p[i] >= 32 && p[i] < 127 ? (char)p[i] : '?';
    out[4] = 0;
}

} // namespace

int tool_cfg(int argc, char **argv)
{
    long size;
    int status;
    FILE *f = tool_dump_file(argc, argv, cfg_help, &size, &status);
    if (!f)
        return status;
    // Nonzero means the file was taken as settings. Either way the summary below prints the fields
    // from cfg_st.
    int16_t taken = cfg_read_file(f);
    fclose(f);

    printf("%s: %ld bytes, %s\n", argv[2], size,
           taken ? "a settings file" : "not a settings file (no \"KCFG\" head of length 698): the defaults");
    if (taken) {
        // The chunks as the file chains them, each length counting its head.
        printf("chunks:");
        // The first chunk sits at offset 6. Each chunk has a 4-byte tag and a little-endian 16-bit
        // length at +4 that includes the head. For example, a chunk at 6 with length 20 puts the
        // next one at 26. The walk stops once fewer than 6 bytes remain before CFG_SIZE.
        for (int off = 6; off + 6 <= CFG_SIZE;) {
            char tag[5];
            tag_text(cfg_st.kcfg + off, tag);
            int len = cfg_st.kcfg[off + 4] | cfg_st.kcfg[off + 5] << 8;
            printf(" %s@%d+%d", tag, off, len);
            // A length below 6 would not move past the chunk's own head, and a length of 0 would
            // loop forever, so the chain stops there.
            if (len < 6) {
                printf(" (length too short, chain ends)");
                break;
            }
            off += len;
        }
        printf("\n");
    }
    printf("sound     %d (%s)\n", cfg_st.cfg_sound, cfg_st.cfg_sound ? "on" : "off");
    // Any nonzero mode is reported as Extended.
    printf("mode      %u (%s)\n", (unsigned)cfg_st.cfg_mode, cfg_st.cfg_mode ? "Extended" : "Classic");
    printf("abc       %d\n", cfg_st.cfg_abc);
    printf("keys      ");
    // Key codes are printed in array order, first set and then second set.
    for (int16_t k : cfg_st.cfg_keys)
        printf(" %d", k);
    printf("\nkeys2     ");
    for (int16_t k : cfg_st.cfg_keys2)
        printf(" %d", k);
    printf("\n");
    return 0;
}
