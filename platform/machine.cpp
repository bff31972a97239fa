// machine.cpp - the bus of the virtual PC: the clock, the interrupt
// vectors, input delivery and the dispatch of ports and drivers to the
// devices plugged in at boot.
//
// Time is machine time in microseconds, the machine's own: it moves only
// in waits, and input reaches the program only at the starts of ticks, so
// a run is the same game on every host, under any load, and replays from
// a recording of its input.  Every poll that finds nothing new waits for
// the next thing that can change (a tick, a retrace edge), so polling
// loops sleep instead of spinning, and headless runs go as fast as the
// CPU allows.
#include "platform/machine.h"
#include "platform/host.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr int MAX_PORT_HANDLERS = 16;
constexpr int MAX_SEGMENTS = 8;
constexpr int BDA_WORDS = 128; // the BIOS data area at 0040h, as far as anyone reads it
constexpr uint8_t VEC_CTRL_C = 0x23;
constexpr uint64_t MAX_BEHIND_US = 55000; // machine time trails a slow host's clock by about a tick at most
constexpr uint8_t SCAN_E0 = 0xE0, SCAN_BREAK = 0x80;
constexpr int KEY_SLOTS = 256; // keys by scan code, the grey (E0) ones from 128

// The bus.
struct machine_state {
    const pc_host *host;                             // where time and input come from
    pc_isr vectors[256];                             // interrupt vector table
    const pc_driver *drivers[256];                   // drivers answering pc_int86, by vector
    const pc_port_handler *ports[MAX_PORT_HANDLERS]; // plugged port ranges
    int port_count;                                  //   and how many
    int (*input[EV_KINDS])(const pc_event &e);       // input handler per event kind
    uint16_t seg_of[MAX_SEGMENTS];                   // plugged memory: segment
    uint8_t *mem_of[MAX_SEGMENTS];                   //   and its bytes
    int seg_count;                                   //   and how many
    uint16_t bda[BDA_WORDS];                         // BIOS data area words
    int irq_off;                                     // cli nesting
    bool in_irq;                                     // an interrupt handler runs now
    uint8_t cbrk;                                    // DOS break checking
    uint64_t now;                                    // machine time
    std::atomic<uint64_t> lead;                      // host clock minus machine time (sound threads read it)
    pc_evqueue incoming;                             // input from the host and the script, until a tick starts
    pc_evqueue evq;                                  // input let in, waiting for the next poll point
    uint32_t let_in;                                 // 1 + the tick whose input was let in last
    uint32_t down_at[KEY_SLOTS];                     // 1 + the tick at which each key went down last, 0 never
    bool grey;                                       // the last scan byte let in was the E0 prefix
    const pc_input_source *source;                   // the script, or null
    uint32_t sleep_gen;                              // counts waits, for "nothing new" polls
    void (*tap)(const pc_event &e, uint64_t now_us); // sees input let in, or null
    uint32_t last_ticks;                             // value pc_ticks returned last
    bool ticks_read;                                 // pc_ticks has returned a value
    bool breaks_held;                                // SIGINT and SIGQUIT ignored for another program
#ifndef _WIN32
    struct sigaction held_int, held_quit; //   and what they did before
#endif
};

machine_state M;
#ifdef _WIN32
constexpr DWORD CLOSE_GRACE_MS = 5000; // what Windows gives a console program that is closed
#endif
volatile sig_atomic_t sigint_seen; // Ctrl-C from the terminal, not yet delivered
volatile sig_atomic_t close_seen;  // SIGTERM or SIGHUP, not yet delivered

void on_sigint(int)
{
    sigint_seen = 1;
}

// Asked to end from outside (a logout, kill): the program closes as when
// its window is closed.
void on_close_signal(int)
{
    close_seen = 1;
}

// Hands queued input to the devices, and raises the interrupts they ask
// for, unless interrupts are off.
void deliver()
{
    if (sigint_seen && !M.irq_off) {
        sigint_seen = 0;
        machine_int(VEC_CTRL_C);
    }
    if (close_seen) {
        close_seen = 0;
        M.evq.push(EV_CLOSE);
    }
    if (M.irq_off || M.in_irq)
        return;
    while (!M.evq.empty()) {
        pc_event e = M.evq.pop();
        int vec = M.input[e.kind] ? M.input[e.kind](e) : -1;
        if (vec >= 0)
            machine_int((uint8_t)vec);
        if (M.irq_off)
            return;
    }
}

// The key slot of a scan byte (grey after an E0 prefix).
int key_slot(int scan, bool grey)
{
    return (grey ? 128 : 0) | (scan & 0x7F);
}

// Whether the scan byte at i of q (or the byte an E0 prefix there stands
// before) is a release, and of which key.
bool scan_release(const pc_evqueue &q, int i, bool grey, int *slot)
{
    const pc_event *e = &q.at(i);
    if (e->a == SCAN_E0) {
        if (i + 1 >= q.size() || q.at(i + 1).kind != EV_SCAN || q.at(i + 1).a == SCAN_E0)
            return false;
        e = &q.at(i + 1);
        grey = true;
    }
    *slot = key_slot(e->a, grey);
    return (e->a & SCAN_BREAK) != 0;
}

// Lets in the input that arrived for the tick that starts now.  A key's
// release that comes at the tick the key went down waits for the next
// one: the game looks at its keys once a frame, and a tap shorter than a
// frame would otherwise come and go unseen between two looks.  What
// follows a release held back waits with it, so the order stays.
void let_in(uint32_t tick)
{
    if (M.source)
        M.source->run(M.now, &M.incoming);
    while (!M.incoming.empty()) {
        const pc_event &e = M.incoming.at(0);
        int slot;
        if (e.kind == EV_SCAN && scan_release(M.incoming, 0, M.grey, &slot) && M.down_at[slot] == tick + 1)
            break;
        pc_event in = M.incoming.pop();
        if (in.kind == EV_SCAN) {
            if (in.a != SCAN_E0 && !(in.a & SCAN_BREAK))
                M.down_at[key_slot(in.a, M.grey)] = tick + 1;
            M.grey = in.a == SCAN_E0;
        }
        if (M.tap)
            M.tap(in, M.now);
        M.evq.push(in.kind, in.a, in.b);
    }
    M.let_in = tick + 1;
}

// Where a wait for t stops next: at t, or earlier at the start of the next
// tick when input may be waiting for it (in a window at every tick), or at
// the script's next input.
uint64_t next_stop(uint64_t t)
{
    uint64_t to = t;
    if (!M.host->headless || !M.incoming.empty())
        to = std::min(to, pc_tick_start_us((uint64_t)machine_ticks_now() + 1));
    if (M.source)
        if (uint64_t s = M.source->next_us(); s < to)
            to = std::max(s, M.now);
    return to;
}

const pc_port_handler *port_handler(uint16_t port)
{
    for (int i = 0; i < M.port_count; i++)
        if (port >= M.ports[i]->first && port <= M.ports[i]->last)
            return M.ports[i];
    return nullptr;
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

void machine_boot(const pc_host *host)
{
    M.host = host;
    M.cbrk = 1;
#ifdef _WIN32
    // The console's Ctrl+C and Ctrl+Break, and its closing (or the user
    // logging off), as SIGINT and SIGTERM are on Linux.  Windows calls this
    // on a thread of its own, and ends the program once it returns from a
    // close: it waits meanwhile, for the game to close as from the window
    // (the program's exit ends the wait), until Windows' own time is up.
    SetConsoleCtrlHandler(
        [](DWORD event) -> BOOL {
            if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
                on_sigint(0);
            } else {
                on_close_signal(0);
                Sleep(CLOSE_GRACE_MS);
            }
            return TRUE;
        },
        TRUE);
#else
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_sigint;
    sigaction(SIGINT, &sa, nullptr);
    sa.sa_handler = on_close_signal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
#endif
}

void machine_hold_terminal_breaks(bool hold)
{
    if (hold == M.breaks_held)
        return;
    M.breaks_held = hold;
#ifndef _WIN32 // Windows' shell has a console of its own
    if (hold) {
        struct sigaction ign;
        memset(&ign, 0, sizeof ign);
        ign.sa_handler = SIG_IGN;
        sigaction(SIGINT, &ign, &M.held_int);
        sigaction(SIGQUIT, &ign, &M.held_quit);
    } else {
        sigaction(SIGINT, &M.held_int, nullptr);
        sigaction(SIGQUIT, &M.held_quit, nullptr);
    }
#endif
}

const pc_host *machine_host()
{
    return M.host;
}

uint64_t machine_now_us()
{
    return M.now;
}

uint32_t machine_ticks_now()
{
    return (uint32_t)((double)machine_now_us() * PC_TICK_HZ / 1e6);
}

void machine_poll()
{
    M.host->poll(&M.incoming);
    deliver();
}

void machine_wait_until(uint64_t t)
{
    M.sleep_gen++;
    for (;;) {
        uint64_t to = next_stop(t);
        if (to > M.now) {
            uint64_t lead = M.lead, host_to = to + lead;
            M.host->wait_until(host_to, &M.incoming);
            uint64_t h = M.host->now_us();
            if (h < host_to) {
                deliver(); // woke early (a window's pause): a Ctrl-C still goes through
                continue;
            }
            if (h - host_to > MAX_BEHIND_US)
                M.lead = h - to - MAX_BEHIND_US;
            M.now = to;
        }
        // A script given while the program already ran may be due before
        // now: it goes in at once.
        uint32_t tick = machine_ticks_now();
        if ((pc_tick_start_us(tick) == M.now && tick + 1 > M.let_in) || (M.source && M.source->next_us() <= M.now))
            let_in(tick);
        deliver();
        if (M.now >= t)
            return;
    }
}

void machine_wait_away(uint64_t us)
{
    uint64_t from = M.host->now_us();
    M.host->wait_until(from + us, &M.incoming);
    M.lead += M.host->now_us() - from;
    pc_evqueue kept{};
    for (int i = 0; i < M.incoming.size(); i++) {
        const pc_event &e = M.incoming.at(i);
        int slot;
        bool keep = e.kind == EV_CLOSE || (e.kind == EV_BUTTON && !e.b) ||
                    (e.kind == EV_SCAN && scan_release(M.incoming, i, false, &slot));
        if (keep)
            kept.push(e.kind, e.a, e.b);
    }
    M.incoming = kept;
}

uint64_t machine_time_of_host(uint64_t host_us)
{
    uint64_t lead = M.lead;
    return host_us > lead ? host_us - lead : 0;
}

uint32_t machine_sleep_gen()
{
    return M.sleep_gen;
}

uint64_t machine_next_retrace(uint64_t t)
{
    uint64_t base = t - t % PC_RETRACE_US;
    uint64_t on_end = base + PC_RETRACE_ON_US;
    return t < on_end ? on_end : base + PC_RETRACE_US;
}

int machine_retrace_bit(uint64_t t)
{
    return t % PC_RETRACE_US < PC_RETRACE_ON_US ? 8 : 0;
}

void machine_int(uint8_t n)
{
    pc_isr f = M.vectors[n];
    if (!f)
        return;
    bool was = M.in_irq;
    M.in_irq = true;
    f();
    M.in_irq = was;
}

void machine_plug_ports(const pc_port_handler *h)
{
    if (M.port_count < MAX_PORT_HANDLERS)
        M.ports[M.port_count++] = h;
}

void machine_plug_input(pc_evkind kind, int (*on)(const pc_event &e))
{
    M.input[kind] = on;
}

void machine_plug_driver(uint8_t vector, const pc_driver *d)
{
    if (!d && M.drivers[vector] && M.vectors[vector] == M.drivers[vector]->entry)
        M.vectors[vector] = nullptr;
    M.drivers[vector] = d;
    if (d)
        M.vectors[vector] = d->entry;
}

namespace {
// The driver behind vector n, while the vector still holds its entry.
const pc_driver *driver_in(uint8_t n)
{
    const pc_driver *d = M.drivers[n];
    return d && M.vectors[n] == d->entry ? d : nullptr;
}
} // namespace

void machine_plug_memory(uint16_t seg, uint8_t *mem)
{
    for (int i = 0; i < M.seg_count; i++)
        if (M.seg_of[i] == seg) {
            M.mem_of[i] = mem;
            return;
        }
    if (M.seg_count < MAX_SEGMENTS) {
        M.seg_of[M.seg_count] = seg;
        M.mem_of[M.seg_count++] = mem;
    }
}

void machine_set_bda_word(uint16_t off, uint16_t v)
{
    if (off / 2 < BDA_WORDS)
        M.bda[off / 2] = v;
}

uint8_t *pc_segment(uint16_t seg)
{
    for (int i = 0; i < M.seg_count; i++)
        if (M.seg_of[i] == seg)
            return M.mem_of[i];
    return nullptr;
}

uint16_t pc_bda_word(uint16_t off)
{
    return off / 2 < BDA_WORDS ? M.bda[off / 2] : 0;
}

void machine_set_tap(void (*tap)(const pc_event &e, uint64_t now_us))
{
    M.tap = tap;
}

void machine_plug_source(const pc_input_source *s)
{
    M.source = s;
}

void pc_queue(pc_evkind kind, int a, int b)
{
    M.evq.push(kind, a, b);
}

void pc_queue_key(uint16_t code, bool down)
{
    if (code > 0xFF)
        pc_queue(EV_SCAN, 0xE0);
    pc_queue(EV_SCAN, (code & 0x7F) | (down ? 0 : 0x80));
}

// ============================================================ ports
uint8_t pc_inp(uint16_t port)
{
    const pc_port_handler *h = port_handler(port);
    return h && h->in ? h->in(port) : 0xFF; // nothing answers: the bus floats high
}

void pc_outp(uint16_t port, uint8_t v)
{
    if (const pc_port_handler *h = port_handler(port); h && h->out)
        h->out(port, v);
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

void pc_int86(uint8_t n, pc_regs *r)
{
    if (const pc_driver *d = driver_in(n))
        d->call(r);
}

int pc_vect_present(uint8_t n)
{
    return M.vectors[n] != nullptr;
}

uint8_t pc_vect_byte(uint8_t n, uint16_t off)
{
    // Whatever else a vector of a driver's number holds does not answer
    // calls: it stands for an IRET.
    constexpr uint8_t IRET = 0xCF;
    const pc_driver *d = driver_in(n);
    return d ? d->code_byte(off) : IRET;
}

void pc_vect_segbytes(uint8_t n, uint16_t off, uint8_t *out, size_t len)
{
    memset(out, 0, len);
    if (const pc_driver *d = driver_in(n))
        d->segbytes(off, out, len);
}

// ============================================================ time
uint32_t pc_ticks()
{
    // Reading the same count twice in a row waits for the next tick.
    machine_poll();
    uint32_t t = machine_ticks_now();
    if (M.ticks_read && t == M.last_ticks) {
        machine_wait_until(pc_tick_start_us((uint64_t)t + 1));
        t = machine_ticks_now();
    }
    M.ticks_read = true;
    M.last_ticks = t;
    return t;
}

uint32_t pc_ticks_peek()
{
    machine_poll();
    return machine_ticks_now();
}

void pc_sleep_ticks(uint32_t n)
{
    uint64_t until = machine_now_us() + (uint64_t)((double)n * 1e6 / PC_TICK_HZ);
    while (machine_now_us() < until)
        machine_wait_until(until);
}

int pc_headless()
{
    return M.host->headless;
}
