// ab.cpp - the one way out of the program.
#include "services/ab.h"

#include "platform/pc.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

ab_state ab_st;

namespace {

struct ab_message {
    int16_t code;
    const char *text; // null: nothing printed, status 0
};

const ab_message ab_messages[] = {
    {0, nullptr},
    {10, "\nno mem"},
    {15, "\nno mouse"},
    {20, nullptr},
    {30, "\nfile not found"},
    {31, "\nno match"},
    {40, "\nfile err"},
    {50, "\nscrn err"},
    {100, "\nLBM err"},
    {105, "\ngeneric err"},
    {111, "\nsvcs bad op"},
    {112, "\nsvcs inval struct"},
    {113, "\nsvcs misc err"},
    {120, "\nAIL error"},
    {130, "\nEMS error"},
    {255, "\nlog off (esc)"},
};

// The C library's atoi with its DOS rules: blanks, a sign, digits, and 0
// when there are none.
long env_number(const char *s)
{
    return strtol(s, nullptr, 10);
}

// The keyboard module's functions, once it has handed them in (ab_keyboard).
struct ab_keyboard_hooks {
    void (*release)();   // takes the keyboard handler out; null: none was ever in
    int16_t (*getkey)(); // kbd_getkey; null: read the BIOS
};

ab_keyboard_hooks kb;

} // namespace

void ab_keyboard(void (*release)(), int16_t (*getkey)())
{
    kb.release = release;
    kb.getkey = getkey;
}

int16_t ab_getkey()
{
    if (kb.getkey)
        return kb.getkey();
    int c = pc_getch();
    if ((c == 0 || c == 224) && pc_kbhit())
        return (int16_t)(pc_getch() + 256);
    return (int16_t)c;
}

void ab_close()
{
    ab_exit(AB_OK);
}

void ab_clue(const char *text)
{
    size_t n = strlen(text) + 1;
    char *copy = (char *)pc_malloc(n);
    if (copy) {
        memcpy(copy, text, n);
        ab_st.ab_clue_text = copy;
    } else {
        ab_st.ab_clue_text = text;
    }
}

void ab_cluef(const char *fmt, ...)
{
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // The buffer dies with this frame, so a failed copy must not leave a
    // pointer to it: fall back to a fixed text.
    size_t n = strlen(buf) + 1;
    char *copy = (char *)pc_malloc(n);
    if (copy) {
        memcpy(copy, buf, n);
        ab_st.ab_clue_text = copy;
    } else {
        ab_st.ab_clue_text = "(clue lost: no memory)";
    }
}

void ab_exit(int16_t abcode)
{
    // A second call (from an exit routine, or the window closed while the
    // first one waits for Esc) must not run it all again, nor turn a
    // failure into a normal end.
    static bool running;
    static int first_status;
    if (running)
        pc_exit(first_status ? first_status : abcode == AB_OK || abcode == AB_QUIT ? 0 : (uint8_t)abcode);
    running = true;
    first_status = abcode == AB_OK || abcode == AB_QUIT ? 0 : (uint8_t)abcode;

    if (pc_getmode() != 3)
        pc_setmode(3);
    if (const char *c = pc_getenv("QMBCURSOR"))
        pc_cursor_shape((uint16_t)env_number(c));
    if (const char *c = pc_getenv("QMBCOLOR")) {
        pc_textattr((uint8_t)env_number(c));
        pc_clrscr();
    }
    if (kb.release)
        kb.release();
    pc_outp(PORT_SYSTEM, (uint8_t)(pc_inp(PORT_SYSTEM) & ~SPEAKER_GATE));

    int status = abcode;
    const ab_message *m = nullptr;
    for (const ab_message &e : ab_messages)
        if (e.code == abcode)
            m = &e;
    if (m && !m->text) {
        status = 0;
    } else if (m) {
        pc_con_write(m->text);
        if (abcode == AB_LOGOFF) {
            while (pc_getch() != 27) {}
        }
    } else {
        pc_con_printf("\nunkn abcode = %d", abcode);
    }
    if (ab_st.ab_clue_text)
        pc_con_printf("\nclue:'%s'", ab_st.ab_clue_text);
    if (ab_st.ab_clue_num)
        pc_con_printf("\nclue:%lu", (unsigned long)ab_st.ab_clue_num);
    if (abcode == AB_NOFILE)
        pc_tell_missing();

    if (status == 0) {
        if (const char *d = pc_getenv("AB_CHDIR"))
            pc_chdir(d);
        if (const char *p = pc_getenv("AB_CHAIN"))
            pc_exec_chain(p);
    }
    // The process status is a byte; DOS took the abcode's low byte too.
    pc_exit(status & 0xFF);
}
