// hall.cpp - the hall of fame: the table on the screen with its browse
// loop, the end of a game (games counter, money-saved message, name entry
// for a ranking score), and the printed listing.
//
// Everything is drawn straight into VGA memory in the 6 x 8 font, 53
// columns by 25 rows, and keys come one by one through the BIOS (the mouse
// buttons stand in for Enter and Esc).  One routine takes an operation
// code and calls itself for the steps: the outermost call saves the screen
// and re-reads the file, the nested ones only draw.
#include "hiscore/hall.h"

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

hall_state hisc_hall_state;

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

hall_state &HS = hisc_hall_state;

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

// The code kbd_getkey gives for Ctrl and a letter.
constexpr int16_t key_ctrl(char letter)
{
    return (int16_t)(letter & 0x1F);
}

void speaker_off()
{
    pc_outp(PORT_SYSTEM, (uint8_t)(pc_inp(PORT_SYSTEM) & ~SPEAKER_GATE));
}

void rule(int16_t row)
{
    vgaprn_st.vgaprn_fg = C_RULE;
    vgaprn_locate(1, row);
    for (int i = 0; i < SCREEN_COLS; i++)
        vgaprn_putc('=');
}

void at(int16_t col, int16_t row, int16_t color)
{
    vgaprn_locate(col, row);
    vgaprn_st.vgaprn_fg = color;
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
    mouse_set_key_left(KEY_ENTER);
    mouse_set_key_right(KEY_ESC);
    kbd_flush();
}

int16_t wait_key()
{
    vgaprn_cursor_wait(' ', BLINK_ON, BLINK_OFF, pointer_poll);
    return kbd_getkey();
}

long qmb_value()
{
    if (!HS.qmb_read) {
        HS.qmb_read = true;
        const char *s = pc_getenv("QMB");
        HS.qmb = s ? strtol(s, nullptr, 10) : 0;
    }
    return HS.qmb;
}

void show_line(int e)
{
    const uint8_t *r = hisc_entry(e);
    int16_t row = (int16_t)(FIRST_ROW + e - HS.hisc_top);
    char place[8];
    snprintf(place, sizeof place, "%2u.", (unsigned)(e + 1));
    place[3] = 0; // place 100 shows without its point
    at(1, row, C_PLACE);
    vgaprn_puts(place);
    vgaprn_st.vgaprn_fg = C_SCORE;
    vgaprn_printf("%8lu ", (unsigned long)hisc_get32(r + HISC_SCORE));

    char name[HISC_NAME_SIZE], col[64];
    hisc_text(r + HISC_NAME, HISC_NAME_SIZE, name);
    if (HS.hisc_showwave)
        snprintf(col, sizeof col, "%-*.*s/%4u", NAME_SHORT, NAME_SHORT, name, (unsigned)hisc_get16(r + HISC_WAVE));
    else
        snprintf(col, sizeof col, "%-*.*s", NAME_COLS, NAME_COLS, name);
    if (HS.hisc_showid) {
        char id[HISC_USERID_SIZE];
        hisc_text(r + HISC_USERID, HISC_USERID_SIZE, id);
        size_t n = strnlen(id, NAME_SHORT);
        memcpy(col, id, n);
        col[n] = '-';
    }
    vgaprn_st.vgaprn_fg = C_NAME;
    vgaprn_printf("%-30.30s", col);

    struct tm t = pc_localtime((time_t)hisc_get32(r + HISC_TIME));
    at(DATE_COL, row, C_SCORE);
    if (HS.hisc_showtime)
        vgaprn_printf("%02u:%02u:%02u", (unsigned)t.tm_hour, (unsigned)t.tm_min, (unsigned)t.tm_sec);
    else
        vgaprn_printf("%02u/%02u/%02u", (unsigned)(t.tm_mon + 1), (unsigned)t.tm_mday, (unsigned)(t.tm_year % 100));
}

void op_browse();

void op_show()
{
    kbd_remove();
    vgaprn_push();
    if (HS.hisc_depth == 1)
        vgaprn_cls(C_BLACK);
    vgaprn_font_builtin(vgaprn_font_trs80());
    vgaprn_st.vgaprn_bg = C_BLACK;
    vgaprn_st.vgaprn_opaque = 1;

    rule(1);
    static const char title[] = "*** Hall Of Fame ***";
    at((int16_t)((SCREEN_COLS + 1) / 2 - (int)(sizeof title - 1) / 2), 2, C_TITLE); // centred: column 17
    vgaprn_puts(title);
    rule(3);
    for (int j = 0; j < PAGE_ROWS; j++)
        show_line(HS.hisc_top + j);
    rule(22);
    if (HS.hisc_lastscore > 0) {
        at(1, 23, C_LAST);
        vgaprn_printf("Last Game Score: %8lu", (unsigned long)HS.hisc_lastscore);
        // From the bottom: a new entry lands below older equal scores.
        for (int i = HISC_COUNT - 1; i >= 0; i--)
            if (hisc_score(i) == HS.hisc_lastscore) {
                vgaprn_printf(" [Ranked #%u]", (unsigned)(i + 1));
                break;
            }
    }
    rule(24);
    at(1, 25, C_TITLE);
    vgaprn_puts("Press any key to continue...");

    if (HS.hisc_depth == 1) {
        hisc_hall(HISC_OP_BROWSE);
        vgaprn_cls(C_BLACK);
    }
    vgaprn_pop();
}

// A redraw from inside the browse loop, under the pointer.
void redraw()
{
    mouse_vga_off();
    hisc_hall(HISC_OP_SHOW);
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
        int16_t top = HS.hisc_top;
        switch (k) {
        case key_ctrl('E'): without_pointer(HISC_OP_PRINT_EXTRA); continue;
        case key_ctrl('L'): without_pointer(HISC_OP_PRINT); continue;
        case key_ctrl('R'): hisc_read(); break;
        case key_ctrl('T'): without_pointer(HISC_OP_BLANK); continue;
        case key_ctrl('W'): hisc_write(); break;
        case 'I':
        case 'i':
            if (qmb_value() == 0)
                break;
            HS.hisc_showid = !HS.hisc_showid;
            redraw();
            continue;
        case 'T':
        case 't':
            HS.hisc_showtime = !HS.hisc_showtime;
            redraw();
            continue;
        case 'W':
        case 'w':
            HS.hisc_showwave = !HS.hisc_showwave;
            redraw();
            continue;
        case KEY_HOME: HS.hisc_top = 0; break;
        case KEY_UP:
            if (HS.hisc_top != 0)
                HS.hisc_top--;
            break;
        case KEY_PGUP: HS.hisc_top = (int16_t)(HS.hisc_top > PAGE_STEP ? HS.hisc_top - PAGE_STEP : 0); break;
        case KEY_END: HS.hisc_top = TOP_LAST; break;
        case KEY_DOWN:
            if (HS.hisc_top + PAGE_ROWS <= HISC_COUNT - 1)
                HS.hisc_top++;
            break;
        case KEY_PGDN:
            HS.hisc_top = (int16_t)(HS.hisc_top + PAGE_STEP < TOP_LAST ? HS.hisc_top + PAGE_STEP : TOP_LAST);
            break;
        default: break;
        }
        bool scroll = k == KEY_HOME || k == KEY_UP || k == KEY_PGUP || k == KEY_END || k == KEY_DOWN || k == KEY_PGDN;
        if (!scroll)
            break; // any other key leaves
        if (HS.hisc_top != top)
            redraw();
    }
    mouse_vga_off();
}

void money_message()
{
    uint8_t *saved = vgazip_fast(0, 0, 320, 200);
    vgaprn_push();
    vgaprn_cls(C_BLACK);
    vgaprn_font_builtin(vgaprn_font_trs80());
    at(10, 8, C_TITLE);
    vgaprn_puts("*** HEY!!!  Guess what??? ***");
    at(10, 12, C_TEXT);
    vgaprn_printf("You have now saved $%lu.00 in", (unsigned long)(hisc_file.hisc_plays / QUARTER));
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

// Operation 50 with the last game's score and wave.
void op_game(int32_t score)
{
    kbd_remove();
    hisc_file.hisc_plays++;
    dbg_printf("hisc_hall(50): game %lu, score %ld\n", (unsigned long)hisc_file.hisc_plays, (long)score);
    if (hisc_file.hisc_plays % MONEY_EVERY == 0)
        money_message();
    HS.hisc_top = 0;
    // Closing the window while the name is typed must not cost the game:
    // the close waits until the entry is saved.
    pc_close_hold(1);
    if (score > hisc_score(HISC_COUNT - 1)) {
        int i = 0;
        while (hisc_score(i) >= score)
            i++;
        HS.hisc_rank = (uint16_t)(i + 1);
        hisc_hall(HISC_OP_ENTER);
    }
    hisc_write();
    pc_close_hold(0); // a close asked for meanwhile ends the program now
}

// The name editor's poll: a close ends the name as Enter does, keeping
// what is typed so far.
int16_t name_poll()
{
    return pc_close_pending() ? (int16_t)KEY_ENTER : kbd_hit();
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

// Operation 60 for a score that ranks: its name, then the new entry.
void op_enter(int32_t score, uint16_t wave, uint16_t rank)
{
    kbd_remove();
    vgaprn_push();
    vgaprn_cls(C_BLACK);
    vgaprn_font_builtin(vgaprn_font_trs80());
    rule(1);
    at(10, 2, C_TITLE);
    vgaprn_st.vgaprn_bg = C_BLACK;
    vgaprn_st.vgaprn_opaque = 0;
    vgaprn_puts("Congratulations");
    vgaprn_puts("!!!");
    rule(3);
    at(4, 5, C_NAME);
    vgaprn_printf("Your score of %lu ranks #%u among the top %u!\n\n\n", (unsigned long)score, (unsigned)rank,
                  (unsigned)HISC_COUNT);
    if (rank == 1) {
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
    if (hisc_file.hisc_plays % QUARTER == 0) {
        rule(23);
        at(1, 24, C_SCORE);
        vgaprn_printf("Total of %lu games played which equals $%lu.00 saved.", (unsigned long)hisc_file.hisc_plays,
                      (unsigned long)(hisc_file.hisc_plays / QUARTER));
    }
    at(8, 12, C_PLACE);
    vgaprn_puts("Please enter your name:");
    vgaprn_st.vgaprn_bg = C_INPUT_BG;
    vgaprn_st.vgaprn_opaque = 1;
    vgaprn_locate(8, 14);
    kbd_flush();
    char name[NAME_LEN + 8] = "";
    if (vgaprn_input(name, NAME_LEN, INPUT_ALL, kbd_hit, kbd_getkey, name_poll) == KEY_ESC)
        name[0] = 0;
    const char *given = name + strspn(name, " ");
    if (!*given)
        given = default_name();
    dbg_printf("hisc_hall(60): rank %u, name '%s'\n", (unsigned)rank, given);
    hisc_enter(given, score, wave);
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
    fprintf(p, "High score listing from file:  %s\n\n", hisc_file.hisc_path);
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
    hisc_hall(HISC_OP_BROWSE);
    pc_setmode(0x13);
    vgazip_restore(saved);
    vgaprn_pop();
}

} // namespace

void hisc_hall(int16_t op)
{
    speaker_off();
    if (HS.hisc_depth == 0)
        HS.screen = vgazip_fast(0, 0, 320, 200);
    HS.hisc_depth++;
    if (HS.hisc_lastscore > LAST_SCORE_MAX)
        HS.hisc_lastscore = LAST_SCORE_MAX;
    if (!hisc_file.hiscs)
        hisc_open();
    if (HS.hisc_depth == 1)
        hisc_read();

    switch (op) {
    case HISC_OP_SHOW: op_show(); break;
    case HISC_OP_GAME: op_game(HS.hisc_lastscore); break;
    case HISC_OP_ENTER: op_enter(HS.hisc_lastscore, HS.hisc_lastwave, HS.hisc_rank); break;
    case HISC_OP_BROWSE: op_browse(); break;
    case HISC_OP_PRINT: op_print(false); break;
    case HISC_OP_PRINT_EXTRA: op_print(true); break;
    case HISC_OP_BLANK: op_blank(); break;
    default: break;
    }

    HS.hisc_depth--;
    if (HS.hisc_depth == 0) {
        uint8_t *s = HS.screen;
        HS.screen = nullptr;
        vgazip_restore(s);
    }
}

void hisc_game_over(int32_t score, uint16_t wave)
{
    HS.hisc_lastscore = score;
    HS.hisc_lastwave = wave;
    hisc_hall(HISC_OP_GAME);
}
