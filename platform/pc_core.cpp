// pc_core.cpp - the virtual PC: memory, ports, vectors, BIOS, keyboard,
// speaker, clock and the C library's DOS facilities.
//
// Time is machine time in microseconds: the host's clock under SDL, a
// virtual clock in headless runs that jumps ahead whenever the program
// waits.  Every poll that finds nothing new waits for the next thing that
// can change (a tick, a retrace edge, an input event), so polling loops
// sleep instead of spinning, and headless runs go as fast as the CPU allows
// while staying deterministic.
#include "platform/machine.h"
#include "platform/mousedrv.h"
#include "platform/pc.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int EXIT_SLOTS = 32;
constexpr int KBBUF_SIZE = 16; // the BIOS buffer holds 15 keys
constexpr int EVQ_SIZE = 512;

struct pc_event {
    pc_evkind kind;
    int a, b;
};

// The whole machine.
struct machine_state {
    bool started;       // pc_start ran
    bool headless;      // no window: virtual clock
    bool keep_running;  // a finished script does not close
    uint64_t vclock_us; // headless machine time
    time_t clock_base;  // calendar seconds at machine time 0

    uint8_t vram[65536];          // A000h
    uint8_t text_color[32768];    // B800h
    uint8_t text_mono[32768];     // B000h
    uint8_t dac[768];             // 6-bit DAC entries
    uint8_t mode;                 // video mode, 03h at power-on
    uint8_t dac_windex, dac_wsub; // DAC write index and colour component
    uint8_t dac_rindex, dac_rsub; // DAC read index and colour component
    uint16_t cursor_shape;        // INT 10h/01h start and end lines
    int cur_col, cur_row;         // console cursor, 0-based
    uint8_t textattr;             // console attribute

    pc_isr vectors[256];   // interrupt vector table
    int irq_off;           // cli nesting
    bool in_irq;           // an interrupt handler runs now
    uint8_t cbrk;          // DOS break checking
    uint8_t port60;        // last scan byte
    uint8_t port61;        // speaker gate bits and the rest
    uint16_t pit2_divisor; // PIT channel 2 reload value
    bool pit2_hi_next;     // next 42h write is the high byte
    unsigned speaker_hz;   // what sounds now
    unsigned sound_hz;     // frequency asked of pc_sound,
    uint16_t sound_div;    //   and the divisor it gave
    FILE *speaker_log;     // ZEP_SPEAKER_LOG, null when off

    uint16_t kbbuf[KBBUF_SIZE]; // BIOS key buffer: scan << 8 | char
    int kb_head, kb_tail;
    int kb_second;                  // scan code getch returns next, -1 none
    bool sh_l, sh_r, ctrl, alt, e0; // what the BIOS handler knows
    int last_bios_make;             // scan of the last make, so text can follow

    pc_event evq[EVQ_SIZE]; // input waiting for the next poll point
    int evq_head, evq_tail;
    uint32_t sleep_gen;  // counts sleeps, for "nothing new" polls
    uint32_t kbhit_gen;  // sleep_gen when kbhit last found nothing
    uint32_t mouse_gen;  // the same for the mouse
    uint32_t last_ticks; // value pc_ticks returned last
    bool ticks_read;     // pc_ticks has returned a value
    int last_retrace;    // bit 3 of 3DAh as last read, -1 none

    int mouse_x, mouse_y; // pixel of the 320 x 200 screen
    int mouse_buttons;    // bit 0 left, bit 1 right

    void (*exit_fns[EXIT_SLOTS])(); // the exit list
    int exit_count;
    void (*on_close)(); // what closing the window does

    size_t mem_used, mem_limit; // heap in use, cap (0 none)
    long mem_fail_after;        // allocations left before one fails, -1 off

    uint32_t rand_seed; // the C library's generator
    std::string home, exedir, argv0;
    FILE *printer; // PRN
};

machine_state M;
volatile sig_atomic_t sigint_seen;

uint32_t ticks_now();

// ------------------------------------------------------------ clock
uint64_t now_us()
{
    return M.headless ? M.vclock_us : sdl_now_us();
}

void deliver();

// Lets machine time run to t: headless jumps there, running the script
// commands due on the way; SDL sleeps (or until input comes).
void wait_until(uint64_t t)
{
    M.sleep_gen++;
    if (M.headless) {
        for (;;) {
            uint64_t next = pc_script_next_us();
            if (next > t)
                break;
            if (next > M.vclock_us)
                M.vclock_us = next;
            pc_script_run(M.vclock_us);
            deliver();
        }
        if (t > M.vclock_us)
            M.vclock_us = t;
        if (!pc_script_active() && !M.keep_running)
            pc_queue(EV_CLOSE);
    } else {
        sdl_wait(t);
        pc_script_run(now_us());
    }
    deliver();
}

// A poll point that does not wait: takes what the host has.
void poll()
{
    if (!M.headless) {
        sdl_poll();
        pc_script_run(now_us());
    }
    deliver();
}

uint64_t next_retrace_edge(uint64_t t)
{
    uint64_t base = t - t % PC_RETRACE_US;
    uint64_t on_end = base + PC_RETRACE_ON_US;
    return t < on_end ? on_end : base + PC_RETRACE_US;
}

int retrace_bit(uint64_t t)
{
    return t % PC_RETRACE_US < PC_RETRACE_ON_US ? 8 : 0;
}

// ------------------------------------------------------------ interrupts
void call_vector(uint8_t n)
{
    pc_isr f = M.vectors[n];
    if (f) {
        bool was = M.in_irq;
        M.in_irq = true;
        f();
        M.in_irq = was;
    }
}

void bios_push(uint16_t code)
{
    int next = (M.kb_tail + 1) % KBBUF_SIZE;
    if (next == M.kb_head)
        return; // full: the BIOS beeps and drops it
    M.kbbuf[M.kb_tail] = code;
    M.kb_tail = next;
}

void speaker_update()
{
    unsigned hz = 0;
    // The divisor cannot hit every pitch; report the one the game asked
    // for when the timer holds what pc_sound made of it.
    if ((M.port61 & 3) == 3 && M.pit2_divisor)
        hz = M.pit2_divisor == M.sound_div ? M.sound_hz : (unsigned)(1193182u / M.pit2_divisor);
    if (hz == M.speaker_hz)
        return;
    M.speaker_hz = hz;
    if (M.speaker_log) {
        fprintf(M.speaker_log, "%u %u\n", ticks_now(), hz);
        fflush(M.speaker_log);
    }
    if (!M.headless)
        sdl_speaker(hz);
}

// Hands queued input to the program: scan bytes through vector 9, typed
// characters into the BIOS buffer when the BIOS handler is in place.
void deliver()
{
    if (sigint_seen) {
        sigint_seen = 0;
        call_vector(0x23);
    }
    if (M.irq_off || M.in_irq)
        return;
    while (M.evq_head != M.evq_tail) {
        pc_event e = M.evq[M.evq_head];
        M.evq_head = (M.evq_head + 1) % EVQ_SIZE;
        switch (e.kind) {
        case EV_SCAN:
            M.port60 = (uint8_t)e.a;
            call_vector(0x09);
            break;
        case EV_TEXT:
            if (M.vectors[0x09] == pc_bios_kbd_isr && !M.ctrl && !M.alt)
                bios_push((uint16_t)(M.last_bios_make << 8 | (e.a & 0xFF)));
            break;
        case EV_MOUSE:
            M.mouse_x = e.a < 0 ? 0 : e.a > 319 ? 319 : e.a;
            M.mouse_y = e.b < 0 ? 0 : e.b > 199 ? 199 : e.b;
            mousedrv_motion_event(M.mouse_x, M.mouse_y);
            break;
        case EV_BUTTON:
            if (e.b)
                M.mouse_buttons |= 1 << e.a;
            else
                M.mouse_buttons &= ~(1 << e.a);
            mousedrv_button_event(e.a, e.b != 0);
            break;
        case EV_CLOSE:
            M.evq_head = M.evq_tail;
            if (M.on_close)
                M.on_close();
            pc_exit(0);
        }
        if (M.irq_off)
            return;
    }
}

void on_sigint(int)
{
    sigint_seen = 1;
}

// The default Ctrl-C handler: end the program the orderly way.
void dos_ctrlc()
{
    if (M.on_close)
        M.on_close();
    pc_exit(0);
}

std::string dir_of(const std::string &p)
{
    size_t s = p.rfind('/');
    return s == std::string::npos ? std::string(".") : p.substr(0, s);
}

bool mkdirs(const std::string &p)
{
    std::string cur;
    for (size_t i = 0; i <= p.size(); i++) {
        if (i == p.size() || (p[i] == '/' && i > 0)) {
            cur = p.substr(0, i);
            if (mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

[[noreturn]] void start_fail(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void start_fail(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    fputs("zep: ", stderr);
    vfprintf(stderr, fmt, ap);
    fputc('\n', stderr);
    va_end(ap);
    exit(2);
}

void default_palette()
{
    // The 16 text colours, then a grey ramp; enough for a fresh mode.
    static const uint8_t ega[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            M.dac[i * 3 + c] = i < 16 ? ega[i][c] : (uint8_t)((i - 16) * 63 / 239);
}

} // namespace

namespace {
// Ticks of machine time now, without the poll rules.
uint32_t ticks_now()
{
    return (uint32_t)((double)now_us() * PC_TICK_HZ / 1e6);
}
} // namespace

uint64_t pc_tick_start_us(uint64_t n)
{
    // The first microsecond at which the count reads n.
    uint64_t t = (uint64_t)((double)n * 1e6 / PC_TICK_HZ);
    while ((uint64_t)((double)t * PC_TICK_HZ / 1e6) < n)
        t++;
    return t;
}

// ============================================================ start-up
void pc_start(int argc, char **argv)
{
    if (M.started)
        return;
    M.started = true;
    M.argv0 = argc > 0 && argv && argv[0] ? argv[0] : "zep";

    const char *video = getenv("ZEP_VIDEO");
    if (!video || !*video || !strcmp(video, "sdl"))
        M.headless = false;
    else if (!strcmp(video, "headless"))
        M.headless = true;
    else
        start_fail("ZEP_VIDEO must be 'sdl' or 'headless', not '%s'", video);

    const char *clk = getenv("ZEP_CLOCK");
    if (clk && *clk) {
        char *end;
        errno = 0;
        long long v = strtoll(clk, &end, 10);
        if (*end || errno || v < 0 || v > (long long)INT32_MAX * 2)
            start_fail("ZEP_CLOCK must be seconds since 1970, not '%s'", clk);
        M.clock_base = (time_t)v;
    } else {
        M.clock_base = M.headless ? (time_t)946684800 : time(nullptr); // 2000-01-01 00:00 UTC
    }

    // The home: the game's own directory, as the DOS program had one.
    const char *h = getenv("ZEP_HOME");
    if (h && *h)
        M.home = h;
    else {
        const char *xdg = getenv("XDG_DATA_HOME");
        const char *hm = getenv("HOME");
        if (xdg && *xdg)
            M.home = std::string(xdg) + "/zep";
        else if (hm && *hm)
            M.home = std::string(hm) + "/.local/share/zep";
        else
            M.home = ".";
    }
    if (!mkdirs(M.home))
        start_fail("cannot create the home directory %s: %s", M.home.c_str(), strerror(errno));

    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = 0;
        M.exedir = dir_of(exe);
    } else {
        M.exedir = dir_of(M.argv0);
    }

    M.mode = 3;
    M.textattr = 7;
    M.cursor_shape = 0x0607;
    M.kb_second = -1;
    M.last_retrace = -1;
    M.mem_fail_after = -1;
    M.rand_seed = 1;
    M.cbrk = 1;
    default_palette();
    for (int i = 0; i < 4000; i += 2) {
        M.text_color[i] = M.text_mono[i] = ' ';
        M.text_color[i + 1] = M.text_mono[i + 1] = 7;
    }
    M.vectors[0x09] = pc_bios_kbd_isr;
    M.vectors[0x23] = dos_ctrlc;
    mousedrv_install();

    const char *slog = getenv("ZEP_SPEAKER_LOG");
    if (slog && *slog) {
        char path[PATH_MAX];
        M.speaker_log = fopen(pc_path(slog, 1, path, sizeof path), "a");
        if (!M.speaker_log)
            start_fail("cannot write the speaker log %s: %s", path, strerror(errno));
    }

    const char *script = getenv("ZEP_SCRIPT");
    if (script && *script)
        pc_script_load(script);

    if (!M.headless && !sdl_init())
        exit(1);

    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_sigint;
    sigaction(SIGINT, &sa, nullptr);
}

int pc_headless()
{
    return M.headless;
}

void pc_keep_running()
{
    M.keep_running = true;
}

// ============================================================ memory
uint8_t *pc_segment(uint16_t seg)
{
    switch (seg) {
    case 0xA000: return M.vram;
    case 0xB800: return M.text_color;
    case 0xB000: return M.text_mono;
    default: return nullptr;
    }
}

uint16_t pc_bda_word(uint16_t off)
{
    (void)off;
    return 0; // no serial ports or printer ports on this machine
}

namespace {
// Each block carries its size in front so that the cap can be kept.
constexpr size_t MEM_HDR = 16;
bool mem_may(size_t n)
{
    if (M.mem_fail_after == 0) {
        M.mem_fail_after = -1;
        return false;
    }
    if (M.mem_fail_after > 0)
        M.mem_fail_after--;
    if (M.mem_limit && M.mem_used + n > M.mem_limit)
        return false;
    return true;
}
} // namespace

void *pc_malloc(size_t n)
{
    if (!mem_may(n))
        return nullptr;
    uint8_t *p = (uint8_t *)malloc(n + MEM_HDR);
    if (!p)
        return nullptr;
    memcpy(p, &n, sizeof n);
    M.mem_used += n;
    return p + MEM_HDR;
}

void *pc_calloc(size_t count, size_t size)
{
    if (size && count > SIZE_MAX / size - MEM_HDR)
        return nullptr;
    void *p = pc_malloc(count * size);
    if (p)
        memset(p, 0, count * size);
    return p;
}

void pc_free(void *p)
{
    if (!p)
        return;
    uint8_t *b = (uint8_t *)p - MEM_HDR;
    size_t n;
    memcpy(&n, b, sizeof n);
    M.mem_used -= n;
    free(b);
}

uint32_t pc_coreleft()
{
    if (!M.mem_limit)
        return 0x7FFFFFFFu;
    return M.mem_used >= M.mem_limit ? 0 : (uint32_t)(M.mem_limit - M.mem_used);
}

void pc_mem_limit(size_t bytes)
{
    M.mem_limit = bytes;
}

void pc_mem_fail_after(long n)
{
    M.mem_fail_after = n;
}

// ============================================================ ports
uint8_t pc_inp(uint16_t port)
{
    switch (port) {
    case 0x60: return M.port60;
    case 0x61: return M.port61;
    case 0x3C9: {
        uint8_t v = M.dac[M.dac_rindex * 3 + M.dac_rsub];
        if (++M.dac_rsub == 3) {
            M.dac_rsub = 0;
            M.dac_rindex++;
        }
        return v;
    }
    case 0x3DA: {
        // Reading the same retrace bit twice in a row waits for the edge.
        poll();
        int bit = retrace_bit(now_us());
        if (bit == M.last_retrace) {
            uint64_t edge = next_retrace_edge(now_us());
            wait_until(edge);
            // A host that oversleeps may wake after the short pulse has
            // ended: the edge has still happened, so report it.
            if (now_us() >= edge)
                bit ^= 8;
        }
        M.last_retrace = bit;
        return (uint8_t)bit;
    }
    default: return 0xFF;
    }
}

void pc_outp(uint16_t port, uint8_t v)
{
    switch (port) {
    case 0x20: // end of interrupt: nothing to do
        break;
    case 0x61:
        M.port61 = v;
        speaker_update();
        break;
    case 0x43:
        if ((v & 0xC0) == 0x80) // channel 2: low byte comes first
            M.pit2_hi_next = false;
        break;
    case 0x42:
        if (M.pit2_hi_next)
            M.pit2_divisor = (uint16_t)((M.pit2_divisor & 0x00FF) | v << 8);
        else
            M.pit2_divisor = (uint16_t)((M.pit2_divisor & 0xFF00) | v);
        M.pit2_hi_next = !M.pit2_hi_next;
        if (!M.pit2_hi_next)
            speaker_update();
        break;
    case 0x3C7:
        M.dac_rindex = v;
        M.dac_rsub = 0;
        break;
    case 0x3C8:
        M.dac_windex = v;
        M.dac_wsub = 0;
        break;
    case 0x3C9:
        M.dac[M.dac_windex * 3 + M.dac_wsub] = v & 63;
        if (++M.dac_wsub == 3) {
            M.dac_wsub = 0;
            M.dac_windex++;
        }
        break;
    default: break;
    }
}

// ============================================================ interrupts
pc_isr pc_getvect(uint8_t n)
{
    return M.vectors[n];
}

void pc_setvect(uint8_t n, pc_isr f)
{
    M.vectors[n] = f;
}

void pc_disable()
{
    M.irq_off++;
}

void pc_enable()
{
    if (M.irq_off > 0)
        M.irq_off--;
}

uint8_t pc_getcbrk()
{
    return M.cbrk;
}

void pc_setcbrk(uint8_t on)
{
    M.cbrk = on ? 1 : 0;
}

// ============================================================ video BIOS
void pc_setmode(uint8_t mode)
{
    if (mode == 0x13) {
        M.mode = 0x13;
        memset(M.vram, 0, sizeof M.vram);
    } else {
        M.mode = 3;
        for (int i = 0; i < 4000; i += 2) {
            M.text_color[i] = ' ';
            M.text_color[i + 1] = 7;
        }
        M.cur_col = M.cur_row = 0;
        M.cursor_shape = 0x0607;
    }
    default_palette();
    poll();
}

uint8_t pc_getmode()
{
    return M.mode;
}

void pc_cursor_shape(uint16_t cx)
{
    M.cursor_shape = cx;
}

void pc_dac_setblock(const uint8_t *t, uint16_t first, uint16_t count)
{
    for (unsigned i = 0; i < count && first + i < 256; i++)
        for (int c = 0; c < 3; c++)
            M.dac[(first + i) * 3 + c] = t[i * 3 + c] & 63;
}

void pc_dac_getblock(uint8_t *t, uint16_t first, uint16_t count)
{
    for (unsigned i = 0; i < count && first + i < 256; i++)
        for (int c = 0; c < 3; c++)
            t[i * 3 + c] = M.dac[(first + i) * 3 + c];
}

const uint8_t *pc_dac()
{
    return M.dac;
}

void pc_textattr(uint8_t attr)
{
    M.textattr = attr;
}

void pc_clrscr()
{
    for (int i = 0; i < 4000; i += 2) {
        M.text_color[i] = ' ';
        M.text_color[i + 1] = M.textattr;
    }
    M.cur_col = M.cur_row = 0;
}

void pc_gotoxy(int col, int row)
{
    if (col >= 1 && col <= 80 && row >= 1 && row <= 25) {
        M.cur_col = col - 1;
        M.cur_row = row - 1;
    }
}

void pc_cputs(const char *s)
{
    for (; *s; s++) {
        if (*s == '\n') {
            M.cur_row++;
        } else if (*s == '\r') {
            M.cur_col = 0;
        } else {
            int at = (M.cur_row * 80 + M.cur_col) * 2;
            M.text_color[at] = (uint8_t)*s;
            M.text_color[at + 1] = M.textattr;
            if (++M.cur_col == 80) {
                M.cur_col = 0;
                M.cur_row++;
            }
        }
        if (M.cur_row == 25) {
            memmove(M.text_color, M.text_color + 160, 3840);
            for (int i = 3840; i < 4000; i += 2) {
                M.text_color[i] = ' ';
                M.text_color[i + 1] = M.textattr;
            }
            M.cur_row = 24;
        }
    }
}

pc_view pc_get_view()
{
    pc_view v;
    v.mode = M.mode;
    v.vram = M.vram;
    v.text = M.text_color;
    v.dac = M.dac;
    v.cur_col = M.cur_col;
    v.cur_row = M.cur_row;
    v.cur_visible = (M.cursor_shape & 0x2000) == 0;
    return v;
}

// ============================================================ time
uint32_t pc_ticks()
{
    // Reading the same count twice in a row waits for the next tick.
    poll();
    uint32_t t = ticks_now();
    if (M.ticks_read && t == M.last_ticks) {
        wait_until(pc_tick_start_us((uint64_t)t + 1));
        t = ticks_now();
    }
    M.ticks_read = true;
    M.last_ticks = t;
    return t;
}

uint32_t pc_ticks_peek()
{
    poll();
    return ticks_now();
}

time_t pc_time()
{
    return M.clock_base + (time_t)(now_us() / 1000000u);
}

struct tm pc_localtime(time_t t)
{
    struct tm r;
    // Headless runs must replay the same whatever the host's zone.
    if (M.headless)
        gmtime_r(&t, &r);
    else
        localtime_r(&t, &r);
    return r;
}

void pc_sleep_ticks(uint32_t n)
{
    uint64_t until = now_us() + (uint64_t)((double)n * 1e6 / PC_TICK_HZ);
    while (now_us() < until)
        wait_until(until);
}

// ============================================================ keyboard
int pc_kbhit()
{
    poll();
    if (M.kb_second >= 0 || M.kb_head != M.kb_tail)
        return 1;
    // Nothing twice with no sleep between: let time run a little.
    if (M.kbhit_gen == M.sleep_gen)
        wait_until(next_retrace_edge(now_us()));
    M.kbhit_gen = M.sleep_gen;
    return M.kb_second >= 0 || M.kb_head != M.kb_tail;
}

int pc_getch()
{
    if (M.kb_second >= 0) {
        int c = M.kb_second;
        M.kb_second = -1;
        return c;
    }
    poll();
    while (M.kb_head == M.kb_tail)
        wait_until(now_us() + 50000);
    uint16_t k = M.kbbuf[M.kb_head];
    M.kb_head = (M.kb_head + 1) % KBBUF_SIZE;
    int c = k & 0xFF;
    if (c == 0 || c == 0xE0)
        M.kb_second = k >> 8;
    return c;
}

void pc_bios_kbd_isr()
{
    uint8_t c = M.port60;
    if (c == 0xE0) {
        M.e0 = true;
        pc_outp(0x20, 0x20);
        return;
    }
    bool grey = M.e0;
    M.e0 = false;
    bool up = c & 0x80;
    uint8_t sc = c & 0x7F;
    switch (sc) {
    case 0x2A: M.sh_l = !up; break;
    case 0x36: M.sh_r = !up; break;
    case 0x1D: M.ctrl = !up; break;
    case 0x38: M.alt = !up; break;
    default: break;
    }
    if (up) {
        pc_outp(0x20, 0x20);
        return;
    }
    M.last_bios_make = sc;
    static const char letters[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm"; // from scan 10h
    char letter = sc >= 0x10 && sc < 0x10 + (int)sizeof letters - 1 ? letters[sc - 0x10] : 0;
    uint16_t code = 0xFFFF;
    if (M.ctrl && sc == 0x46) {
        call_vector(0x1B); // Ctrl-Break
    } else if (M.ctrl && letter) {
        code = (uint16_t)(sc << 8 | (letter - 'a' + 1));
    } else if (M.alt && letter) {
        code = (uint16_t)(sc << 8);
    } else if (sc == 0x01 || sc == 0x0E || sc == 0x0F || sc == 0x1C) {
        static const uint8_t chars[] = {27, 8, 9, 13};
        int i = sc == 0x01 ? 0 : sc == 0x0E ? 1 : sc == 0x0F ? 2 : 3;
        code = (uint16_t)(sc << 8 | chars[i]);
    } else if ((sc >= 0x3B && sc <= 0x44) || sc == 0x57 || sc == 0x58) {
        uint8_t s = sc;
        if (M.sh_l || M.sh_r) // Shift+F1..F10 are 54h..5Dh
            s = sc <= 0x44 ? (uint8_t)(sc + 0x19) : (uint8_t)(sc + 0x30);
        code = (uint16_t)(s << 8);
    } else if (sc >= 0x47 && sc <= 0x53 && sc != 0x4A && sc != 0x4E) {
        // Cursor keys: the grey ones mark themselves with E0h.
        code = (uint16_t)(sc << 8 | (grey ? 0xE0 : 0));
    }
    if (code != 0xFFFF)
        bios_push(code);
    pc_outp(0x20, 0x20);
}

void pc_queue(pc_evkind kind, int a, int b)
{
    int next = (M.evq_tail + 1) % EVQ_SIZE;
    if (next == M.evq_head)
        return; // a flood of input: drop it, as a keyboard controller would
    M.evq[M.evq_tail] = {kind, a, b};
    M.evq_tail = next;
}

void pc_queue_key(uint16_t code, bool down)
{
    if (code > 0xFF)
        pc_queue(EV_SCAN, 0xE0);
    pc_queue(EV_SCAN, (code & 0x7F) | (down ? 0 : 0x80));
}

// ============================================================ mouse
int pc_mouse_present()
{
    return mousedrv_installed();
}

void pc_mouse_state(int *x, int *y, int *buttons)
{
    poll();
    if (M.mouse_gen == M.sleep_gen)
        wait_until(next_retrace_edge(now_us()));
    M.mouse_gen = M.sleep_gen;
    *x = M.mouse_x * 2;
    *y = M.mouse_y;
    *buttons = M.mouse_buttons;
}

void pc_mouse_move(int x, int y)
{
    M.mouse_x = x / 2 < 0 ? 0 : x / 2 > 319 ? 319 : x / 2;
    M.mouse_y = y < 0 ? 0 : y > 199 ? 199 : y;
}

// ============================================================ speaker
void pc_sound(unsigned hz)
{
    if (hz < 19)
        hz = 19; // the divisor must fit in 16 bits
    uint16_t d = (uint16_t)(1193180u / hz);
    M.sound_hz = hz;
    M.sound_div = d;
    pc_outp(0x43, 0xB6);
    pc_outp(0x42, (uint8_t)(d & 0xFF));
    pc_outp(0x42, (uint8_t)(d >> 8));
    pc_outp(0x61, pc_inp(0x61) | 3);
}

void pc_nosound()
{
    pc_outp(0x61, pc_inp(0x61) & 0xFC);
}

unsigned pc_speaker_hz()
{
    return M.speaker_hz;
}

// ============================================================ C library
const char *pc_getenv(const char *name)
{
    return getenv(name);
}

void pc_srand(uint32_t seed)
{
    M.rand_seed = seed;
}

int pc_rand()
{
    // A 32-bit LCG whose high bits give the 15-bit result.
    M.rand_seed = M.rand_seed * 22695477u + 1u;
    return (int)((M.rand_seed >> 16) & 0x7FFF);
}

int16_t pc_random(int16_t n)
{
    return (int16_t)(((int32_t)pc_rand() * n) / 32768);
}

const char *pc_path(const char *name, int for_write, char *buf, size_t n)
{
    if (name[0] == '/') {
        snprintf(buf, n, "%s", name);
        return buf;
    }
    snprintf(buf, n, "%s/%s", M.home.c_str(), name);
    if (for_write || access(buf, F_OK) == 0)
        return buf;
    char alt[PATH_MAX];
    snprintf(alt, sizeof alt, "%s/%s", M.exedir.c_str(), name);
    if (access(alt, F_OK) == 0)
        snprintf(buf, n, "%s", alt);
    return buf;
}

FILE *pc_fopen(const char *name, const char *mode)
{
    if (!name || !*name)
        return nullptr;
    char path[PATH_MAX];
    bool writes = strpbrk(mode, "wa+") != nullptr;
    // The C library on Linux knows no text mode: drop the t.
    char m[8];
    size_t j = 0;
    for (size_t i = 0; mode[i] && j < sizeof m - 1; i++)
        if (mode[i] != 't')
            m[j++] = mode[i];
    m[j] = 0;
    return fopen(pc_path(name, writes, path, sizeof path), m);
}

char *pc_fgets(char *buf, int n, FILE *f)
{
    if (!fgets(buf, n, f))
        return nullptr;
    size_t len = strlen(buf);
    if (len >= 2 && buf[len - 2] == '\r' && buf[len - 1] == '\n') {
        buf[len - 2] = '\n';
        buf[len - 1] = 0;
    }
    return buf;
}

int pc_remove(const char *name)
{
    char path[PATH_MAX];
    return remove(pc_path(name, 1, path, sizeof path));
}

const char *pc_home()
{
    return M.home.c_str();
}

const char *pc_argv0()
{
    return M.argv0.c_str();
}

int pc_chdir(const char *dir)
{
    return chdir(dir) == 0 ? 0 : -1;
}

FILE *pc_tmpfile(char *buf, size_t n)
{
    // mkstemp picks and creates the name in one step, so no other process
    // can take it in between.
    std::string tmpl = M.home + "/zepXXXXXX";
    if (tmpl.size() + 1 > n)
        return nullptr;
    memcpy(buf, tmpl.c_str(), tmpl.size() + 1);
    int fd = mkstemp(buf);
    if (fd < 0)
        return nullptr;
    FILE *f = fdopen(fd, "w+b");
    if (!f)
        close(fd);
    return f;
}

void pc_atexit(void (*fn)())
{
    if (M.exit_count < EXIT_SLOTS)
        M.exit_fns[M.exit_count++] = fn;
}

namespace {
void run_exit_list()
{
    // Each routine is taken off before it runs, so none runs twice even
    // when one of them ends the program again.
    while (M.exit_count > 0) {
        void (*fn)() = M.exit_fns[--M.exit_count];
        fn();
    }
    if (M.printer) {
        fclose(M.printer);
        M.printer = nullptr;
    }
    if (M.speaker_log) {
        fclose(M.speaker_log);
        M.speaker_log = nullptr;
    }
    fflush(nullptr);
}
} // namespace

void pc_exit(int status)
{
    static bool exiting;
    if (exiting)
        _exit(status);
    exiting = true;
    run_exit_list();
    if (!M.headless && M.started)
        sdl_quit();
    exit(status);
}

void pc_exec_chain(const char *prog)
{
    if (!prog || !*prog)
        return;
    std::string name = prog;
    std::vector<std::string> dirs;
    if (name.find('/') != std::string::npos) {
        dirs.push_back("");
    } else {
        dirs.push_back("./");
        const char *path = getenv("PATH");
        std::string p = path ? path : "";
        size_t s = 0;
        while (s <= p.size()) {
            size_t e = p.find(':', s);
            if (e == std::string::npos)
                e = p.size();
            std::string d = p.substr(s, e - s);
            dirs.push_back(d.empty() ? "./" : d + "/");
            s = e + 1;
        }
    }
    bool has_ext = name.rfind('.') != std::string::npos &&
                   name.rfind('.') > (name.rfind('/') == std::string::npos ? 0 : name.rfind('/'));
    std::vector<std::string> tries;
    for (const std::string &d : dirs) {
        tries.push_back(d + name);
        if (!has_ext) {
            tries.push_back(d + name + ".COM");
            tries.push_back(d + name + ".EXE");
        }
    }
    for (const std::string &t : tries) {
        struct stat st;
        if (stat(t.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(t.c_str(), X_OK) == 0) {
            run_exit_list();
            if (!M.headless && M.started)
                sdl_quit();
            char *args[] = {const_cast<char *>(t.c_str()), nullptr};
            execve(t.c_str(), args, environ);
            return; // could not be started: the normal exit goes on
        }
    }
}

void pc_on_close(void (*fn)())
{
    M.on_close = fn;
}

FILE *pc_printer()
{
    if (!M.printer)
        M.printer = pc_fopen("prn.out", "ab");
    return M.printer;
}

// ============================================================ dumps
bool pc_write_dump(const char *path)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    bool ok = fwrite(M.vram, 1, 64000, f) == 64000 && fwrite(M.dac, 1, 768, f) == 768 &&
              fwrite(M.text_color, 1, 4000, f) == 4000 && fputc(M.mode, f) != EOF;
    return fclose(f) == 0 && ok;
}

// ============================================================ software interrupts
// The mouse driver answers vector 33h; nothing answers 67h yet.
void pc_int86(uint8_t n, pc_regs *r)
{
    if (n == 0x33 && mousedrv_installed())
        mousedrv_int33(r);
}

int pc_vect_present(uint8_t n)
{
    return M.vectors[n] != nullptr;
}

uint8_t pc_vect_byte(uint8_t n, uint16_t off)
{
    if (n == 0x33 && mousedrv_installed())
        return mousedrv_entry_byte(off);
    return 0xCF;
}

void pc_vect_segbytes(uint8_t n, uint16_t off, uint8_t *out, size_t len)
{
    memset(out, 0, len);
}
