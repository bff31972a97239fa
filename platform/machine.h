// machine.h - the bus of the virtual PC, shared by its devices and hosts.
// Nothing outside platform/ includes this.
//
// Layers, each calling only the ones below it:
//   start (pc_start)            picks a host, boots the machine
//   devices (video, keyboard,   keep their own state; reach the clock, the
//   speaker, mouse, dos, ...)   vectors and the host through the bus
//   machine (this header)       clock, interrupt vectors, the input queue,
//                               port and driver dispatch to plugged devices
//   host (host.h)               a struct of operations: its clock, sleeps,
//                               input, presenting the display, sound, quitting
// The machine never calls a device by name: devices plug their ports,
// their input handlers and their drivers into it at boot.
#pragma once
#include "platform/pc.h"

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- timing
constexpr double PC_TICK_HZ = 1193182.0 / 65536.0; // BIOS tick, ~18.2 Hz
constexpr uint64_t PC_RETRACE_US = 14268;          // mode 13h's 70.086 Hz
constexpr uint64_t PC_RETRACE_ON_US = 1100;        // length of the retrace pulse
constexpr unsigned PC_PIT_HZ = 1193182;            // the timer chip's input clock

// Microseconds of machine time at which BIOS tick n begins.
uint64_t pc_tick_start_us(uint64_t n);

// ---------------------------------------------------------------- display
constexpr size_t TEXT_BYTES = 4000; // an 80 x 25 screen: character, attribute
constexpr int TEXT_COLS = 80, TEXT_ROWS = 25;

// What a monitor shows: the video memory, the DAC and the text cursor.
// The video device owns it; hosts, screenshots and dumps read it.
struct pc_display {
    uint8_t mode;           // MODE_TEXT or MODE_VGA
    uint8_t vram[65536];    // A000h
    uint8_t text[32768];    // B800h, the colour text screen
    uint8_t mono[32768];    // B000h, the monochrome screen
    uint8_t dac[DAC_BYTES]; // 6-bit entries
    int cur_col, cur_row;   // text cursor, 0-based
    uint16_t cursor_shape;  // INT 10h/01h start and end lines; bit 13 hides it
};
inline bool display_cursor_visible(const pc_display &d)
{
    return (d.cursor_shape & 0x2000) == 0;
}

// ---------------------------------------------------------------- input
// Input from the host or a script.  It waits for the start of the next
// BIOS tick, the moment a recording names, and then reaches the program
// at its next poll point.
enum pc_evkind : uint8_t {
    EV_SCAN,   // a = a scan byte for port 60h; b = 1 when the host types the character itself (EV_TEXT)
    EV_TEXT,   // a = a character typed (host text input), for the BIOS buffer
    EV_MOUSE,  // mouse moved: a = x pixel, b = y pixel of the 320 x 200 screen
    EV_BUTTON, // a = button (0 left, 1 right), b = down
    EV_CLOSE,  // the window closed
    EV_KINDS
};
struct pc_event {
    pc_evkind kind;
    int a, b;
};

// A ring of input events; a flood beyond its size is dropped, as a
// keyboard controller would.
struct pc_evqueue {
    static constexpr int SIZE = 512;
    pc_event ev[SIZE];
    int head, tail;
    void push(pc_evkind kind, int a = 0, int b = 0)
    {
        // Moves one after another say no more than the last of them (the
        // pointer is absolute), and a window left alone under the pointer
        // while the clock stands still must not fill the ring.
        if (kind == EV_MOUSE && !empty() && ev[(tail + SIZE - 1) % SIZE].kind == EV_MOUSE) {
            ev[(tail + SIZE - 1) % SIZE] = {kind, a, b};
            return;
        }
        int next = (tail + 1) % SIZE;
        if (next == head)
            return;
        ev[tail] = {kind, a, b};
        tail = next;
    }
    bool empty() const
    {
        return head == tail;
    }
    pc_event pop()
    {
        pc_event e = ev[head];
        head = (head + 1) % SIZE;
        return e;
    }
    int size() const
    {
        return (tail - head + SIZE) % SIZE;
    }
    // The i-th event from the head, 0 <= i < size().
    const pc_event &at(int i) const
    {
        return ev[(head + i) % SIZE];
    }
};

// A tap sees every input event as the machine lets it in, at the start of
// a tick, with the machine time (a recorder of replays sets one; null for
// none).
void machine_set_tap(void (*tap)(const pc_event &e, uint64_t now_us));

// A source of input besides the host's (a script): the machine time of its
// next input (UINT64_MAX when it has no more), and its input due at now_us
// into q.  Asked at the start of each tick.
struct pc_input_source {
    uint64_t (*next_us)();
    void (*run)(uint64_t now_us, pc_evqueue *q);
};
void machine_plug_source(const pc_input_source *s);

// Queues an event for the program at its next poll point, at once (tests).
void pc_queue(pc_evkind kind, int a = 0, int b = 0);
// Queues the make (and prefix) bytes of a key given by its set-1 code
// (E0xx for grey keys), as a script or a test presses it.
void pc_queue_key(uint16_t code, bool down);

// ---------------------------------------------------------------- the bus
struct pc_host;
// Called once by pc_start before any device is plugged in.
void machine_boot(const pc_host *host);
const pc_host *machine_host();

// Machine time now, and the BIOS tick count of it without the poll rules.
// Machine time moves only while the program waits, and only to the times
// it waits for and to the starts of ticks, so whatever the program reads
// of it is the same on every host and under any load.
uint64_t machine_now_us();
uint32_t machine_ticks_now();
// A poll point: takes what the host has (it waits for the next tick's
// start) and delivers what has been let in.
void machine_poll();
// Lets machine time run to t: headless it jumps, a window sleeps until its
// own clock gets there.  On the way, at the start of each tick, the input
// that arrived meanwhile is let in and delivered.  A host that cannot keep
// up (a busy computer) makes the game slower, not different: machine time
// never trails the host's clock by more than about a tick.
void machine_wait_until(uint64_t t);
// Another program has the user (the DOS shell in the terminal): lets up
// to us microseconds of the host's time pass while machine time stands
// still.  Presses that reach the window meanwhile were not meant for the
// game and are dropped; releases and a close are kept for later.
void machine_wait_away(uint64_t us);
// The machine time that host time host_us stands for (a sound callback's
// clock); safe from any thread.
uint64_t machine_time_of_host(uint64_t host_us);
// Counts the waits, so that a poll that found nothing twice with no wait
// between can let time run.
uint32_t machine_sleep_gen();
// The next edge of the vertical retrace bit after t, and the bit at t.
uint64_t machine_next_retrace(uint64_t t);
int machine_retrace_bit(uint64_t t);

// While another program runs in the foreground of the terminal the game was
// started from, Ctrl-C and Ctrl-Backslash typed there are that program's: held,
// the machine ignores SIGINT and SIGQUIT; released, it takes them as before.
void machine_hold_terminal_breaks(bool hold);

// Runs the handler in vector n as an interrupt.
void machine_int(uint8_t n);

// Devices plug in at boot.  A port handler answers pc_inp/pc_outp of the
// ports first..last; an input handler takes one kind of event and returns
// the vector of the interrupt it raises, or -1; a driver answers pc_int86
// through vector n while the vector holds its entry, and shows the bytes
// of its code and its segment (DOS drivers are found by the name in their
// header) to a program that peeks.
struct pc_port_handler {
    uint16_t first, last;
    uint8_t (*in)(uint16_t port);
    void (*out)(uint16_t port, uint8_t v);
};
void machine_plug_ports(const pc_port_handler *h);
void machine_plug_input(pc_evkind kind, int (*on)(const pc_event &e));
struct pc_driver {
    pc_isr entry;                                             // what the vector holds while the driver is in
    void (*call)(pc_regs *r);                                 // the function the registers ask for
    uint8_t (*code_byte)(uint16_t off);                       // the byte at the driver's entry + off
    void (*segbytes)(uint16_t off, uint8_t *out, size_t len); // bytes of the driver's segment (its header)
};
// Puts the driver's entry into vector n; null takes the driver out again.
void machine_plug_driver(uint8_t vector, const pc_driver *d);

// The memory a program can address directly: segments plugged in by the
// devices that own them (video memory, a page frame; null takes one out
// again), and the BIOS data area's words that devices fill in (port
// tables).
void machine_plug_memory(uint16_t seg, uint8_t *mem);
void machine_set_bda_word(uint16_t off, uint16_t v);
