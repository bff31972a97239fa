// printer.cpp - the printer on LPT1 (DOS's PRN).  What is printed is
// appended to the file named by ZEP_PRN, by default "prn.out" in the
// game's home, where a user can print or read it.
#include "platform/devices.h"
#include "platform/envtable.h"
#include "platform/machine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

constexpr uint16_t BDA_LPT1 = 8;      // the printer port table's first word
constexpr uint16_t LPT1_BASE = 0x378; // where LPT1 usually sits

// The printer.
struct printer_state {
    FILE *out;      // the file that stands in for the paper, once opened
    bool open_told; // that it cannot be opened has been said
};

printer_state P;

void close_printer()
{
    if (P.out)
        fclose(P.out);
    P.out = nullptr;
}

} // namespace

void printer_boot()
{
    machine_set_bda_word(BDA_LPT1, LPT1_BASE);
    dos_at_shutdown(close_printer);
}

FILE *pc_printer()
{
    if (!P.out) {
        const char *name = envtable_text("ZEP_PRN");
        char path[PATH_MAX];
        pc_path(name ? name : "prn.out", 1, path, sizeof path);
        P.out = dos_output(path, "the printer file");
        // A printer that is off line loses the page; the player hears of
        // it once.
        if (!P.out && !P.open_told) {
            P.open_told = true;
            fprintf(stderr, "zep: cannot write the printer file %s (%s): nothing is printed\n", path,
                    dos_open_error(errno));
        }
    }
    return P.out;
}
