// speaker.cpp - the PC speaker: timer channel 2 (ports 42h and 43h) gives
// the pitch, bits 0 and 1 of port 61h open the gate.  What sounds goes to
// the host, and with ZEP_SPEAKER_LOG to a log of "tick frequency" lines.
#include "platform/devices.h"
#include "platform/envtable.h"
#include "platform/host.h"
#include "platform/machine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint16_t PORT_PIT2 = 0x42, PORT_PIT_MODE = 0x43;
constexpr uint8_t PIT_SELECT_MASK = 0xC0, PIT_SELECT_2 = 0x80; // mode byte: which channel
constexpr uint8_t PIT2_SQUARE_WAVE = 0xB6;                     // channel 2, low then high byte, mode 3
constexpr unsigned LOWEST_HZ = 19;                             // below this the divisor overflows 16 bits
constexpr unsigned SOUND_CLOCK = 1193180;                      // what the C library's sound() divides
constexpr uint64_t PIT_CLOCKS_PER_TICK = 65536;                // channel 0's count for the BIOS tick

// The timer channel and the gate.
struct speaker_state {
    uint8_t port61;        // speaker gate bits and the rest
    uint16_t pit2_divisor; // channel 2 reload value
    bool pit2_hi_next;     // next 42h write is the high byte
    unsigned speaker_hz;   // what sounds now
    uint16_t speaker_div;  // the divisor sounding now, 0 silence (what the host hears)
    unsigned sound_hz;     // frequency asked of pc_sound,
    uint16_t sound_div;    //   and the divisor it gave
    FILE *log;             // ZEP_SPEAKER_LOG, null when off
};

speaker_state S;

// Machine time in timer clocks.  The BIOS tick is the timer's channel 0
// counting 65536 clocks, so a change made at the start of a tick lands
// exactly on a multiple of 65536 and tones a whole number of frames long
// are exactly that long.
uint64_t pit_now()
{
    uint64_t us = machine_now_us();
    uint64_t tick = (uint64_t)((double)us * PC_TICK_HZ / 1e6);
    uint64_t into = (us - pc_tick_start_us(tick)) * PC_PIT_HZ / 1000000;
    return tick * PIT_CLOCKS_PER_TICK + std::min<uint64_t>(into, PIT_CLOCKS_PER_TICK - 1);
}

void update()
{
    bool open = (S.port61 & SPEAKER_GATE) == SPEAKER_GATE;
    uint16_t div = open ? S.pit2_divisor : 0;
    if (div != S.speaker_div) {
        S.speaker_div = div;
        machine_host()->speaker(pit_now(), div);
    }
    unsigned hz = 0;
    // The divisor cannot hit every pitch; report the one the game asked
    // for when the timer holds what pc_sound made of it.
    if (div)
        hz = div == S.sound_div ? S.sound_hz : PC_PIT_HZ / div;
    if (hz == S.speaker_hz)
        return;
    S.speaker_hz = hz;
    if (S.log) {
        fprintf(S.log, "%u %u\n", machine_ticks_now(), hz);
        fflush(S.log);
    }
}

uint8_t port_in(uint16_t port)
{
    return port == PORT_SYSTEM ? S.port61 : 0xFF;
}

void port_out(uint16_t port, uint8_t v)
{
    switch (port) {
    case PORT_SYSTEM:
        S.port61 = v;
        update();
        break;
    case PORT_PIT_MODE:
        if ((v & PIT_SELECT_MASK) == PIT_SELECT_2) // channel 2: the low byte comes first
            S.pit2_hi_next = false;
        break;
    case PORT_PIT2:
        if (S.pit2_hi_next)
            S.pit2_divisor = (uint16_t)((S.pit2_divisor & 0x00FF) | v << 8);
        else
            S.pit2_divisor = (uint16_t)((S.pit2_divisor & 0xFF00) | v);
        S.pit2_hi_next = !S.pit2_hi_next;
        if (!S.pit2_hi_next)
            update();
        break;
    default: break;
    }
}

const pc_port_handler timer_ports = {PORT_PIT2, PORT_PIT_MODE, port_in, port_out};
const pc_port_handler system_port = {PORT_SYSTEM, PORT_SYSTEM, port_in, port_out};

void close_log()
{
    if (S.log)
        fclose(S.log);
    S.log = nullptr;
}

} // namespace

void speaker_boot()
{
    machine_plug_ports(&timer_ports);
    machine_plug_ports(&system_port);
    const char *slog = envtable_text("ZEP_SPEAKER_LOG");
    if (slog) {
        char path[PATH_MAX];
        S.log = dos_output(pc_path(slog, 1, path, sizeof path), "the speaker log");
        if (!S.log) {
            fprintf(stderr, "zep: cannot write the speaker log %s: %s\n", path, dos_open_error(errno));
            exit(2);
        }
        dos_at_shutdown(close_log);
    }
}

void pc_sound(unsigned hz)
{
    if (hz < LOWEST_HZ)
        hz = LOWEST_HZ;
    uint16_t d = (uint16_t)(SOUND_CLOCK / hz);
    S.sound_hz = hz;
    S.sound_div = d;
    pc_outp(PORT_PIT_MODE, PIT2_SQUARE_WAVE);
    pc_outp(PORT_PIT2, (uint8_t)(d & 0xFF));
    pc_outp(PORT_PIT2, (uint8_t)(d >> 8));
    pc_outp(PORT_SYSTEM, pc_inp(PORT_SYSTEM) | SPEAKER_GATE);
}

void pc_nosound()
{
    pc_outp(PORT_SYSTEM, pc_inp(PORT_SYSTEM) & ~SPEAKER_GATE);
}

unsigned pc_speaker_hz()
{
    return S.speaker_hz;
}
