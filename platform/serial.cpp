// serial.cpp - COM1 to COM4: 8250-style UARTs whose lines are host serial
// devices or pseudo-terminals named by ZEP_COM1 .. ZEP_COM4.  A port that
// is not named, or cannot be opened, is not there: its BIOS data area word
// stays 0.  The divisor and line control the program writes set the host
// line's speed and framing.
#include "platform/devices.h"
#include "platform/envtable.h"
#include "platform/machine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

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
    int fd;           // the host line, -1 when the port is absent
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
        if (C.port[i].fd >= 0 && p >= BASE[i] && p <= BASE[i] + R_SCRATCH) {
            *reg = (uint16_t)(p - BASE[i]);
            return &C.port[i];
        }
    return nullptr;
}

speed_t speed_of(uint16_t divisor)
{
    static const struct {
        uint32_t baud;
        speed_t s;
    } speeds[] = {{115200, B115200}, {57600, B57600}, {38400, B38400}, {19200, B19200}, {9600, B9600}, {4800, B4800},
                  {2400, B2400},     {1200, B1200},   {600, B600},     {300, B300},     {150, B150},   {110, B110}};
    uint32_t baud = UART_CLOCK / (divisor ? divisor : 1);
    for (const auto &e : speeds)
        if (baud >= e.baud)
            return e.s;
    return B110;
}

// The host line follows what the program set: speed, data bits, parity,
// stop bits; raw bytes, no translation.
void apply_line(uart &u)
{
    struct termios t;
    if (tcgetattr(u.fd, &t) != 0)
        return; // not a terminal line: bytes pass as they are
    cfmakeraw(&t);
    speed_t s = speed_of(u.divisor);
    cfsetispeed(&t, s);
    cfsetospeed(&t, s);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag = (t.c_cflag & ~(CSIZE | CSTOPB | PARENB | PARODD)) | sizes[u.lcr & 3] | CLOCAL | CREAD;
    if (u.lcr & LCR_STOP2)
        t.c_cflag |= CSTOPB;
    if (u.lcr & LCR_PARITY)
        t.c_cflag |= PARENB | ((u.lcr & LCR_EVEN) ? 0 : PARODD);
    tcsetattr(u.fd, TCSANOW, &t);
}

// DTR and RTS on the host line (a pseudo-terminal has none: no matter).
void apply_modem(uart &u)
{
    int bits = TIOCM_DTR | TIOCM_RTS;
    int on = (u.mcr & MCR_DTR ? TIOCM_DTR : 0) | (u.mcr & MCR_RTS ? TIOCM_RTS : 0);
    int off = bits & ~on;
    if (on)
        ioctl(u.fd, TIOCMBIS, &on);
    if (off)
        ioctl(u.fd, TIOCMBIC, &off);
}

bool writable(uart &u, int ms)
{
    struct pollfd p = {u.fd, POLLOUT, 0};
    return poll(&p, 1, ms) > 0 && (p.revents & POLLOUT);
}

uint8_t line_status(uart &u)
{
    uint8_t lsr = 0;
    struct pollfd p = {u.fd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & POLLIN))
        lsr |= LSR_DATA_READY;
    // A full line makes the program wait here, as a slow UART would: in
    // slices, and after a while the line counts as free again.
    if (writable(u, u.stalled_ms < STALL_MS ? WAIT_SLICE_MS : 0) || u.stalled_ms >= STALL_MS)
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
        return read(u->fd, &b, 1) == 1 ? b : 0;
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
        } else if (write(u->fd, &v, 1) == 1) {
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
        apply_modem(*u);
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
        if (u.fd >= 0) {
            close(u.fd);
            u.fd = -1;
        }
}

} // namespace

void serial_boot()
{
    for (int i = 0; i < PORTS; i++) {
        uart &u = C.port[i];
        u = uart{};
        u.fd = -1;
        char var[] = "ZEP_COM1";
        var[7] = (char)('1' + i);
        const char *dev = envtable_text(var);
        if (!dev)
            continue;
        u.fd = open(dev, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (u.fd < 0) {
            fprintf(stderr, "zep: COM%d: cannot open %s: %s\n", i + 1, dev, strerror(errno));
            continue;
        }
        u.divisor = 1;
        u.lcr = 0x03;
        machine_set_bda_word((uint16_t)(i * 2), BASE[i]);
        machine_plug_ports(&com_ports[i]);
    }
    dos_at_shutdown(close_ports);
}
