// fontsheet.cpp - zeptool fontsheet: both built-in fonts on one sheet.
#include "tools/tool.h"

#include <cstdio>
#include <cstring>

int tool_fontsheet(int argc, char **argv)
{
    if (argc != 2 || !strcmp(argv[1], "--help")) {
        printf("usage: zeptool fontsheet FILE.png\n"
               "Renders every cell of both built-in fonts, enlarged, into an indexed PNG.\n");
        return argc == 2 ? 0 : 2;
    }
    fprintf(stderr, "zeptool fontsheet: not written yet\n");
    return 1;
}
