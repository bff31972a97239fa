// zeptool - the tool for the game's files: fonts, the LZSS codec, shape
// archives, pictures, score and settings files.  Each subcommand lives in a
// file of its own and is listed in the table below.
#include "tools/tool.h"

#include "platform/pc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Subcommands (defined in their own files).
int tool_fontsheet(int argc, char **argv);
int tool_textsheet(int argc, char **argv);
int tool_lzss(int argc, char **argv);
int tool_gsk(int argc, char **argv);
int tool_lcr(int argc, char **argv);
int tool_hisc(int argc, char **argv);
int tool_cfg(int argc, char **argv);
int tool_screentext(int argc, char **argv);
int tool_icon(int argc, char **argv);
int tool_submit(int argc, char **argv);

namespace {

const tool_cmd tool_cmds[] = {
    {"fontsheet", "fontsheet FILE.png      both built-in fonts, enlarged", tool_fontsheet},
    {"textsheet", "textsheet FILE.png      the text screens' face, all of code page 437", tool_textsheet},
    {"lzss", "lzss encode|decode IN OUT   the LZSS codec on whole files", tool_lzss},
    {"gsk", "gsk build|list|extract|sheet ...   shape archives", tool_gsk},
    {"lcr", "lcr encode|decode IN OUT     LCR/RIX pictures and indexed PNGs", tool_lcr},
    {"hisc", "hisc dump FILE               a score file as a table", tool_hisc},
    {"cfg", "cfg dump FILE                a settings file field by field", tool_cfg},
    {"screentext", "screentext [--rozez] DUMP    the text on a machine dump's screen", tool_screentext},
    {"icon", "icon IN.png SIZE OUT.png     a desktop icon from a sprite, enlarged", tool_icon},
    {"submit", "submit URL RECORDING --name NAME   a recording to a world hall of fame", tool_submit},
};

void usage(FILE *to)
{
    fprintf(to, "usage: zeptool COMMAND [ARGS...]   (zeptool COMMAND --help for more)\n"
                "       zeptool --help | --version\n\ncommands:\n");
    for (const tool_cmd &c : tool_cmds)
        fprintf(to, "  %s\n", c.summary);
    fprintf(to, "\nMore in the manual: man 1 zeptool\n");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    if (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h")) {
        usage(stdout);
        return 0;
    }
    if (!strcmp(argv[1], "--version")) {
        printf("zeptool %s\n", ZEP_VERSION);
        return 0;
    }
    // The game's readers and writers allocate and open files through the
    // virtual PC; the tool's machine takes file names as given.
    pc_start_tool(argv[0]);
    for (const tool_cmd &c : tool_cmds)
        if (!strcmp(argv[1], c.name))
            return c.run(argc - 1, argv + 1);
    fprintf(stderr, argv[1][0] == '-' ? "zeptool: unknown option '%s'\n" : "zeptool: unknown command '%s'\n", argv[1]);
    usage(stderr);
    return 2;
}
