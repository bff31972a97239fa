// serial.cpp - COM1 to COM4: 8250-style UARTs whose lines are host serial
// devices or pseudo-terminals (Windows' COM ports) named by ZEP_COM1 ..
// ZEP_COM4, through serial_line.cpp.  A port that is not named, or cannot
// be opened, is not there: its BIOS data area word stays 0.  The divisor
// and line control the program writes set the host line's speed and
// framing.
#include "platform/devices.h"
#include "platform/envtable.h"
#include "platform/machine.h"

#include <cstdio>
#include <string>

namespace {

constexpr int PORTS = 4;
constexpr uint16_t BASE[PORTS] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr uint32_t UART_CLOCK = 115200; // divisor 1
// Registers, as offsets from the base.
constexpr uint16_t R_DATA = 0, R_IER = 1, R_IIR = 2, R_LCR = 3, R_MCR = 4, R_LSR = 5, R_MSR = 6, R_SCRATCH = 7;
constexpr uint8_t LCR_DLAB = 0x80, LCR_STOP2 = 0x04, LCR_PARITY = 0x08, LCR_EVEN = 0x10;
constexpr uint8_t LSR_DATA_READY = 0x01, LSR_THR_EMPTY = 0x20, LSR_IDLE = 0x40;
constexpr uint8_t MCR_DTR = 0x01, MCR_RTS = 0x02;
constexpr uint8_t IIR_NONE = 0x01;
constexpr uint8_t MSR_CTS_DSR_DCD = 0xB0; // a terminal at the other end, ready
// A line that takes nothing for this long is given up on: the byte waiting
// is dropped, so a program waiting for the transmitter never waits for ever.
constexpr int STALL_MS = 1000;
constexpr int WAIT_SLICE_MS = 10;

// One port.
struct uart {
    serial_line line; // the host line, NO_LINE when the port is absent
    uint16_t divisor; // baud divisor latch
    uint8_t ier, lcr; // interrupt enable and line control
    uint8_t mcr;      // modem control
    uint8_t scratch;  // the scratch register
    int stalled_ms;   // how long the line has refused a byte
};

// The four ports.
struct serial_state {
    uart port[PORTS];
};

serial_state C;

uart *port_of(uint16_t p, uint16_t *reg)
{
    for (int i = 0; i < PORTS; i++)
        if (C.port[i].line != NO_LINE && p >= BASE[i] && p <= BASE[i] + R_SCRATCH) {
            *reg = (uint16_t)(p - BASE[i]);
            return &C.port[i];
        }
    return nullptr;
}

// The host line follows what the program set: speed, data bits, parity,
// stop bits.
void apply_line(uart &u)
{
    char parity = u.lcr & LCR_PARITY ? (u.lcr & LCR_EVEN ? 'E' : 'O') : 'N';
    line_set(u.line, UART_CLOCK / (u.divisor ? u.divisor : 1), 5 + (u.lcr & 3), u.lcr & LCR_STOP2, parity);
}

uint8_t line_status(uart &u)
{
    uint8_t lsr = 0;
    if (line_readable(u.line))
        lsr |= LSR_DATA_READY;
    // A full line makes the program wait here, as a slow UART would: in
    // slices, and after a while the line counts as free again.
    if (line_writable(u.line, u.stalled_ms < STALL_MS ? WAIT_SLICE_MS : 0) || u.stalled_ms >= STALL_MS)
        lsr |= LSR_THR_EMPTY | LSR_IDLE;
    else
        u.stalled_ms += WAIT_SLICE_MS;
    return lsr;
}

uint8_t serial_in(uint16_t p)
{
    uint16_t reg;
    uart *u = port_of(p, &reg);
    if (!u)
        return 0xFF;
    switch (reg) {
    case R_DATA: {
        if (u->lcr & LCR_DLAB)
            return (uint8_t)u->divisor;
        uint8_t b = 0;
        return line_read(u->line, &b) ? b : 0;
    }
    case R_IER: return u->lcr & LCR_DLAB ? (uint8_t)(u->divisor >> 8) : u->ier;
    case R_IIR: return IIR_NONE;
    case R_LCR: return u->lcr;
    case R_MCR: return u->mcr;
    case R_LSR: return line_status(*u);
    case R_MSR: return MSR_CTS_DSR_DCD;
    default: return u->scratch;
    }
}

void serial_out(uint16_t p, uint8_t v)
{
    uint16_t reg;
    uart *u = port_of(p, &reg);
    if (!u)
        return;
    switch (reg) {
    case R_DATA:
        if (u->lcr & LCR_DLAB) {
            u->divisor = (uint16_t)((u->divisor & 0xFF00) | v);
        } else if (line_write(u->line, v)) {
            u->stalled_ms = 0;
        } // a byte the line will not take is lost, as on an overrun
        break;
    case R_IER:
        if (u->lcr & LCR_DLAB)
            u->divisor = (uint16_t)((u->divisor & 0x00FF) | v << 8);
        else
            u->ier = v;
        break;
    case R_LCR: {
        bool was_latch = u->lcr & LCR_DLAB;
        u->lcr = v;
        if (was_latch || !(v & LCR_DLAB))
            apply_line(*u);
        break;
    }
    case R_MCR:
        u->mcr = v;
        line_modem(u->line, v & MCR_DTR, v & MCR_RTS);
        break;
    case R_SCRATCH: u->scratch = v; break;
    default: break;
    }
}

const pc_port_handler com_ports[PORTS] = {
    {BASE[0], (uint16_t)(BASE[0] + R_SCRATCH), serial_in, serial_out},
    {BASE[1], (uint16_t)(BASE[1] + R_SCRATCH), serial_in, serial_out},
    {BASE[2], (uint16_t)(BASE[2] + R_SCRATCH), serial_in, serial_out},
    {BASE[3], (uint16_t)(BASE[3] + R_SCRATCH), serial_in, serial_out},
};

void close_ports()
{
    for (uart &u : C.port)
        if (u.line != NO_LINE) {
            line_close(u.line);
            u.line = NO_LINE;
        }
}

} // namespace

void serial_boot()
{
    for (int i = 0; i < PORTS; i++) {
        uart &u = C.port[i];
        u = uart{};
        u.line = NO_LINE;
        char var[] = "ZEP_COM1";
        var[7] = (char)('1' + i);
        const char *dev = envtable_text(var);
        if (!dev)
            continue;
        std::string why;
        u.line = line_open(dev, &why);
        if (u.line == NO_LINE) {
            fprintf(stderr, "zep: COM%d: cannot open %s: %s\n", i + 1, dev, why.c_str());
            continue;
        }
        u.divisor = 1;
        u.lcr = 0x03;
        machine_set_bda_word((uint16_t)(i * 2), BASE[i]);
        machine_plug_ports(&com_ports[i]);
    }
    dos_at_shutdown(close_ports);
}
