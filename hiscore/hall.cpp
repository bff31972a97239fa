// hall.cpp - the hall of fame: the table on the screen with its browse
// loop, the end of a game (games counter, money-saved message, name entry
// for a ranking score), and the printed listing.
//
// Everything is drawn straight into VGA memory in the 6 x 8 font, 53
// columns by 25 rows, and keys come one by one through the BIOS (the mouse
// buttons stand in for Enter and Esc).  One routine takes an operation
// code and calls itself for the steps: the outermost call saves the screen
// and re-reads the file, the nested ones only draw.
#include "hiscore/hisc.h"

#include "art/vgazip.h"
#include "gfx/pal.h"
#include "gfx/vgaprn.h"
#include "input/kbd.h"
#include "input/lineinput.h"
#include "input/mouse.h"
#include "platform/pc.h"
#include "services/dbg.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

int32_t hisc_lastscore;
uint16_t hisc_lastwave;
uint16_t hisc_rank;
int16_t hisc_top;
uint8_t hisc_showwave;
uint8_t hisc_showtime;
uint8_t hisc_showid;
uint16_t hisc_depth;

// Names for players who give none: made-up people and firms.
const char *const hisc_default_names[37] = {
    "Bartholomew Quince",  "Lilypad Logistics Ltd.",   "Hortense Feldspar",    "Croak & Sons Haulage",
    "Dr. Ottoline Marsh",  "Puddlejump Software",      "Wendell Tadpole III",  "Greenbank Ferry Co.",
    "Marigold Fenwick",    "Riverside Bakery",         "Cornelius Brackwater", "Hopscotch Industries",
    "Agatha Pennywhistle", "Bogwater Plumbing Inc.",   "Lionel Rushmore",      "Duckweed Data Systems",
    "Philippa Stonecress", "Mudflat Motor Works",      "Ignatius Reedbottom",  "Quagmire Quarterly",
    "Rosalind Tumbleweed", "Cattail Courier Service",  "Montgomery Fernsby",   "Spring Hollow Savings Bank",
    "Eudora Lockwood",     "Lowtide Trucking",         "Percival Snodgrass",   "Ribbit Records",
    "Gwendolyn Ashgrove",  "Brookside Hardware",       "Thaddeus Wimbleton",   "Silt & Sediment Partners",
    "Clementine Hobb",     "Frogmore Asphalt Company", "Barnaby Kettleworth",  "Willow Lane Laundromat",
    "Ms. Esmeralda Quill",
};

namespace {

enum {
    OP_SHOW = 40,
    OP_GAME = 50,
    OP_ENTER = 60,
    OP_BROWSE = 70,
    OP_PRINT = 80,
    OP_PRINT_EXTRA = 81,
    OP_BLANK = 90,
};

enum {
    SCREEN_COLS = 53,
    PAGE_ROWS = 18,                    // entries on the screen, rows 4..21
    PAGE_STEP = 17,                    // PgUp and PgDn
    TOP_LAST = HISC_COUNT - PAGE_ROWS, // hisc_top of the last page
    FIRST_ROW = 4,
    DATE_COL = 45,
    NAME_COLS = 30,   // the name column
    NAME_SHORT = 25,  // the name beside a wave, and a user ID over it
    NAME_LEN = 30,    // longest name the editor takes
    NAME_PICKS = 75,  // tries at a default name not on the first page
    MONEY_EVERY = 40, // games between money-saved messages
    QUARTER = 4,      // games per dollar
    LAST_SCORE_MAX = 99999999,
    MOUSE_HOME_X = 160,
    MOUSE_HOME_Y = 100,
    BLINK_ON = 4,
    BLINK_OFF = 2,
    MONEY_DELAY = 18, // ticks before the money message takes a key
    INPUT_ALL = 0x00FF,
};

// Colours of the 16-entry text palette.
enum {
    C_BLACK = 0,
    C_RULE = 7,
    C_INPUT_BG = 8,
    C_PLACE = 10,
    C_NAME = 11,
    C_TITLE = 12,
    C_LAST = 13,
    C_SCORE = 14,
    C_TEXT = 15
};

// Keys of the browse loop.
enum {
    K_CTRL_E = 5,
    K_CTRL_L = 12,
    K_CTRL_R = 18,
    K_CTRL_T = 20,
    K_CTRL_W = 23,
    K_ENTER = 13,
    K_ESC = 27,
    K_HOME = 327,
    K_UP = 328,
    K_PGUP = 329,
    K_END = 335,
    K_DOWN = 336,
    K_PGDN = 337,
};

struct hall_state {
    uint8_t *screen; // the outermost call's snapshot of the screen
    bool qmb_read;   // "QMB" has been looked at
    long qmb;        // its decimal value, 0 when missing
};
hall_state L;

void speaker_off()
{
    pc_outp(PORT_SYSTEM, (uint8_t)(pc_inp(PORT_SYSTEM) & ~SPEAKER_GATE));
}

void rule(int16_t row)
{
    vgaprn_fg = C_RULE;
    vgaprn_locate(1, row);
    for (int i = 0; i < SCREEN_COLS; i++)
        vgaprn_putc('=');
}

void at(int16_t col, int16_t row, int16_t color)
{
    vgaprn_locate(col, row);
    vgaprn_fg = color;
}

// The key wait's poll: the pointer follows the mouse and a button press
// becomes a key.  The BIOS buffer is asked as well, so a key is never
// missed whatever the mouse does.
int16_t pointer_poll()
{
    return (int16_t)(mouse_vga_keypoll() || kbd_hit());
}

// The mouse pointer at the middle of the screen, the buttons as Enter and
// Esc, and no key left over from before.
void pointer_start()
{
    mouse_vga_on(0, 0);
    mouse_vga_moveto(MOUSE_HOME_X, MOUSE_HOME_Y);
    mouse_set_key_left(K_ENTER);
    mouse_set_key_right(K_ESC);
    kbd_flush();
}

int16_t wait_key()
{
    vgaprn_cursor_wait(' ', BLINK_ON, BLINK_OFF, pointer_poll);
    return kbd_getkey();
}

long qmb_value()
{
    if (!L.qmb_read) {
        L.qmb_read = true;
        const char *s = pc_getenv("QMB");
        L.qmb = s ? strtol(s, nullptr, 10) : 0;
    }
    return L.qmb;
}

void show_line(int e)
{
    const uint8_t *r = hisc_entry(e);
    int16_t row = (int16_t)(FIRST_ROW + e - hisc_top);
    char place[8];
    snprintf(place, sizeof place, "%2u.", (unsigned)(e + 1));
    place[3] = 0; // place 100 shows without its point
    at(1, row, C_PLACE);
    vgaprn_puts(place);
    vgaprn_fg = C_SCORE;
    vgaprn_printf("%8lu ", (unsigned long)hisc_get32(r + HISC_SCORE));

    char name[HISC_NAME_SIZE], col[64];
    hisc_text(r + HISC_NAME, HISC_NAME_SIZE, name);
    if (hisc_showwave)
        snprintf(col, sizeof col, "%-*.*s/%4u", NAME_SHORT, NAME_SHORT, name, (unsigned)hisc_get16(r + HISC_WAVE));
    else
        snprintf(col, sizeof col, "%-*.*s", NAME_COLS, NAME_COLS, name);
    if (hisc_showid) {
        char id[HISC_USERID_SIZE];
        hisc_text(r + HISC_USERID, HISC_USERID_SIZE, id);
        size_t n = strnlen(id, NAME_SHORT);
        memcpy(col, id, n);
        col[n] = '-';
    }
    vgaprn_fg = C_NAME;
    vgaprn_printf("%-30.30s", col);

    struct tm t = pc_localtime((time_t)hisc_get32(r + HISC_TIME));
    at(DATE_COL, row, C_SCORE);
    if (hisc_showtime)
        vgaprn_printf("%02u:%02u:%02u", (unsigned)t.tm_hour, (unsigned)t.tm_min, (unsigned)t.tm_sec);
    else
        vgaprn_printf("%02u/%02u/%02u", (unsigned)(t.tm_mon + 1), (unsigned)t.tm_mday, (unsigned)(t.tm_year % 100));
}

void op_browse();

void op_show()
{
    kbd_remove();
    vgaprn_push();
    if (hisc_depth == 1)
        vgaprn_cls(C_BLACK);
    vgaprn_font_builtin(vgaprn_font_trs80);
    vgaprn_bg = C_BLACK;
    vgaprn_opaque = 1;

    rule(1);
    static const char title[] = "*** Hall Of Fame ***";
    at((int16_t)(27 - (int)(sizeof title - 1) / 2), 2, C_TITLE);
    vgaprn_puts(title);
    rule(3);
    for (int j = 0; j < PAGE_ROWS; j++)
        show_line(hisc_top + j);
    rule(22);
    if (hisc_lastscore > 0) {
        at(1, 23, C_LAST);
        vgaprn_printf("Last Game Score: %8lu", (unsigned long)hisc_lastscore);
        // From the bottom: a new entry lands below older equal scores.
        for (int i = HISC_COUNT - 1; i >= 0; i--)
            if (hisc_score(i) == hisc_lastscore) {
                vgaprn_printf(" [Ranked #%u]", (unsigned)(i + 1));
                break;
            }
    }
    rule(24);
    at(1, 25, C_TITLE);
    vgaprn_puts("Press any key to continue...");

    if (hisc_depth == 1) {
        hisc_hall(OP_BROWSE);
        vgaprn_cls(C_BLACK);
    }
    vgaprn_pop();
}

// A redraw from inside the browse loop, under the pointer.
void redraw()
{
    mouse_vga_off();
    hisc_hall(OP_SHOW);
    mouse_vga();
}

// Runs op with the pointer out of the way.
void without_pointer(int16_t op)
{
    mouse_vga_off();
    hisc_hall(op);
    mouse_vga();
}

void op_browse()
{
    pointer_start();
    for (;;) {
        int16_t k = wait_key();
        int16_t top = hisc_top;
        switch (k) {
        case K_CTRL_E: without_pointer(OP_PRINT_EXTRA); continue;
        case K_CTRL_L: without_pointer(OP_PRINT); continue;
        case K_CTRL_R: hisc_read(); break;
        case K_CTRL_T: without_pointer(OP_BLANK); continue;
        case K_CTRL_W: hisc_write(); break;
        case 'I':
        case 'i':
            if (qmb_value() == 0)
                break;
            hisc_showid = !hisc_showid;
            redraw();
            continue;
        case 'T':
        case 't':
            hisc_showtime = !hisc_showtime;
            redraw();
            continue;
        case 'W':
        case 'w':
            hisc_showwave = !hisc_showwave;
            redraw();
            continue;
        case K_HOME: hisc_top = 0; break;
        case K_UP:
            if (hisc_top != 0)
                hisc_top--;
            break;
        case K_PGUP: hisc_top = (int16_t)(hisc_top > PAGE_STEP ? hisc_top - PAGE_STEP : 0); break;
        case K_END: hisc_top = TOP_LAST; break;
        case K_DOWN:
            if (hisc_top + PAGE_ROWS <= HISC_COUNT - 1)
                hisc_top++;
            break;
        case K_PGDN: hisc_top = (int16_t)(hisc_top + PAGE_STEP < TOP_LAST ? hisc_top + PAGE_STEP : TOP_LAST); break;
        default: break;
        }
        bool scroll = k == K_HOME || k == K_UP || k == K_PGUP || k == K_END || k == K_DOWN || k == K_PGDN;
        if (!scroll)
            break; // any other key leaves
        if (hisc_top != top)
            redraw();
    }
    mouse_vga_off();
}

void money_message()
{
    uint8_t *saved = vgazip_fast(0, 0, 320, 200);
    vgaprn_push();
    vgaprn_cls(C_BLACK);
    vgaprn_font_builtin(vgaprn_font_trs80);
    at(10, 8, C_TITLE);
    vgaprn_puts("*** HEY!!!  Guess what??? ***");
    at(10, 12, C_TEXT);
    vgaprn_printf("You have now saved $%lu.00 in", (unsigned long)(hisc_plays / QUARTER));
    at(10, 13, C_TEXT);
    vgaprn_puts("quarters by playing this game!");
    at(10, 20, C_NAME);
    vgaprn_puts("Press any key...");
    tick_delay(MONEY_DELAY);
    pointer_start();
    wait_key();
    mouse_vga_off();
    vgaprn_pop();
    vgazip_restore(saved);
}

void op_game()
{
    kbd_remove();
    hisc_plays++;
    dbg_printf("hisc_hall(50): game %lu, score %ld\n", (unsigned long)hisc_plays, (long)hisc_lastscore);
    if (hisc_plays % MONEY_EVERY == 0)
        money_message();
    hisc_top = 0;
    // Closing the window while the name is typed must not cost the game:
    // the close waits until the entry is saved.
    pc_close_hold(1);
    if (hisc_lastscore > hisc_score(HISC_COUNT - 1)) {
        int i = 0;
        while (hisc_score(i) >= hisc_lastscore)
            i++;
        hisc_rank = (uint16_t)(i + 1);
        hisc_hall(OP_ENTER);
    }
    hisc_write();
    pc_close_hold(0); // a close asked for meanwhile ends the program now
}

// The name editor's poll: a close ends the name as Enter does, keeping
// what is typed so far.
int16_t name_poll()
{
    return pc_close_pending() ? (int16_t)K_ENTER : kbd_hit();
}

// A name that does not show on the first page, if one comes up in time.
const char *default_name()
{
    const char *pick = hisc_default_names[0];
    for (int n = 0; n < NAME_PICKS; n++) {
        pick = hisc_default_names[pc_random(37)];
        bool shown = false;
        for (int i = 0; i < PAGE_ROWS && !shown; i++)
            shown = strncasecmp(pick, (const char *)hisc_entry(i) + HISC_NAME, HISC_NAME_SIZE) == 0;
        if (!shown)
            break;
    }
    return pick;
}

void op_enter()
{
    kbd_remove();
    vgaprn_push();
    vgaprn_cls(C_BLACK);
    vgaprn_font_builtin(vgaprn_font_trs80);
    rule(1);
    at(10, 2, C_TITLE);
    vgaprn_bg = C_BLACK;
    vgaprn_opaque = 0;
    vgaprn_puts("Congratulations");
    vgaprn_puts("!!!");
    rule(3);
    at(4, 5, C_NAME);
    vgaprn_printf("Your score of %lu ranks #%u among the top %u!\n\n\n", (unsigned long)hisc_lastscore,
                  (unsigned)hisc_rank, (unsigned)HISC_COUNT);
    if (hisc_rank == 1) {
        at(4, 7, C_PLACE);
        switch (pc_random(6)) {
        case 0: vgaprn_puts("Can you beat that score again?"); break;
        case 1: vgaprn_puts("New top scorer on the charts!"); break;
        default: {
            char old[HISC_NAME_SIZE];
            hisc_text(hisc_entry(0) + HISC_NAME, HISC_NAME_SIZE, old);
            if (old[0])
                vgaprn_printf("'%s' is beaten!", old);
            else
                vgaprn_puts("The old top scorer falls at last!");
        }
        }
    }
    rule(9);
    if (hisc_plays % QUARTER == 0) {
        rule(23);
        at(1, 24, C_SCORE);
        vgaprn_printf("Total of %lu games played which equals $%lu.00 saved.", (unsigned long)hisc_plays,
                      (unsigned long)(hisc_plays / QUARTER));
    }
    at(8, 12, C_PLACE);
    vgaprn_puts("Please enter your name:");
    vgaprn_bg = C_INPUT_BG;
    vgaprn_opaque = 1;
    vgaprn_locate(8, 14);
    kbd_flush();
    char name[NAME_LEN + 8] = "";
    if (vgaprn_input(name, NAME_LEN, INPUT_ALL, kbd_hit, kbd_getkey, name_poll) == K_ESC)
        name[0] = 0;
    const char *given = name + strspn(name, " ");
    if (!*given)
        given = default_name();
    dbg_printf("hisc_hall(60): rank %u, name '%s'\n", (unsigned)hisc_rank, given);

    uint8_t *e = hisc_entry(HISC_COUNT - 1);
    hisc_putstr(e + HISC_NAME, given, HISC_NAME_SIZE);
    hisc_putstr(e + HISC_EXTRA, "", HISC_EXTRA_SIZE);
    hisc_put32(e + HISC_SCORE, (uint32_t)hisc_lastscore);
    hisc_put16(e + HISC_WAVE, hisc_lastwave);
    hisc_putstr(e + HISC_USERID, hisc_userid(), HISC_USERID_SIZE);
    hisc_putstr(e + HISC_RESERVED, "", HISC_RESERVED_SIZE);
    hisc_put32(e + HISC_TIME, (uint32_t)pc_time());
    hisc_new_entry = 1;
    vgaprn_cls(C_BLACK);
    vgaprn_pop();
}

void op_print(bool extra)
{
    FILE *p = pc_printer();
    if (extra && p)
        fputs("\x0F\x1B\x30", p); // condensed print, 1/8-inch lines
    hisc_read();
    if (!p)
        return;
    if (extra)
        fputs("[Extra] ", p);
    fprintf(p, "High score listing from file:  %s\n\n", hisc_path);
    struct tm now = pc_localtime(pc_time());
    fprintf(p, "Printout dated:  %02u/%02u/%02u\n", (unsigned)(now.tm_mon + 1), (unsigned)now.tm_mday,
            (unsigned)(now.tm_year % 100));
    fprintf(p, "\nNo.   Score         Name/Description         Wave       Date/Time     %s",
            extra ? "  Extra Information" : "");
    fprintf(p, "\n==== ======= ============================== ====== ===================%s",
            extra ? " ==========================" : "");
    for (int i = 0; i < HISC_COUNT; i++) {
        const uint8_t *r = hisc_entry(i);
        char name[HISC_NAME_SIZE];
        hisc_text(r + HISC_NAME, HISC_NAME_SIZE, name);
        struct tm t = pc_localtime((time_t)hisc_get32(r + HISC_TIME));
        fprintf(p, "\n%2u: %8lu %-30.30s  %4u  %02u/%02u/%02u - %02u:%02u:%02u", (unsigned)(i + 1),
                (unsigned long)hisc_get32(r + HISC_SCORE), name, (unsigned)hisc_get16(r + HISC_WAVE),
                (unsigned)(t.tm_mon + 1), (unsigned)t.tm_mday, (unsigned)(t.tm_year % 100), (unsigned)t.tm_hour,
                (unsigned)t.tm_min, (unsigned)t.tm_sec);
        if (extra) {
            char x[HISC_EXTRA_SIZE];
            hisc_text(r + HISC_EXTRA, HISC_EXTRA_SIZE, x);
            fprintf(p, " %s", x);
        }
    }
    fputs("\n\n**** End Of High Score List.\n", p);
    fflush(p);
}

void op_blank()
{
    kbd_remove();
    vgaprn_push();
    uint8_t *saved = vgazip_fast(0, 0, 320, 200);
    pc_setmode(0x03);
    pc_textattr(0);
    pc_clrscr();
    hisc_hall(OP_BROWSE);
    pc_setmode(0x13);
    vgazip_restore(saved);
    vgaprn_pop();
}

} // namespace

void hisc_hall(int16_t op)
{
    speaker_off();
    if (hisc_depth == 0)
        L.screen = vgazip_fast(0, 0, 320, 200);
    hisc_depth++;
    if (hisc_lastscore > LAST_SCORE_MAX)
        hisc_lastscore = LAST_SCORE_MAX;
    if (!hiscs)
        hisc_open();
    if (hisc_depth == 1)
        hisc_read();

    switch (op) {
    case OP_SHOW: op_show(); break;
    case OP_GAME: op_game(); break;
    case OP_ENTER: op_enter(); break;
    case OP_BROWSE: op_browse(); break;
    case OP_PRINT: op_print(false); break;
    case OP_PRINT_EXTRA: op_print(true); break;
    case OP_BLANK: op_blank(); break;
    default: break;
    }

    hisc_depth--;
    if (hisc_depth == 0) {
        uint8_t *s = L.screen;
        L.screen = nullptr;
        vgazip_restore(s);
    }
}
