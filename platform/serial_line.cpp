// serial_line.cpp - the host lines behind the COM ports on Linux: serial
// devices and pseudo-terminals through termios.  Windows' is
// platform/win/serial_line.cpp.
#include "platform/devices.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The highest standard speed not above baud, so odd rates round down: 115200/7 = 16457 gives
// B9600, and anything under 110 gets B110.
speed_t speed_of(uint32_t baud)
{
    static const struct {
        uint32_t baud;
        speed_t s;
    } speeds[] = {{115200, B115200}, {57600, B57600}, {38400, B38400}, {19200, B19200}, {9600, B9600}, {4800, B4800},
                  {2400, B2400},     {1200, B1200},   {600, B600},     {300, B300},     {150, B150},   {110, B110}};
    for (const auto &e : speeds)
        if (baud >= e.baud)
            return e.s;
    return B110;
}

} // namespace

serial_line line_open(const char *dev, std::string *why)
{
    // O_NONBLOCK keeps a read or write on an empty or full line from stopping the machine;
    // O_NOCTTY keeps the device from becoming the process's controlling terminal.
    int fd = open(dev, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        *why = strerror(errno);
    return fd < 0 ? NO_LINE : fd;
}

void line_close(serial_line l)
{
    close((int)l);
}

void line_set(serial_line l, uint32_t baud, int bits, bool two_stop, char parity)
{
    struct termios t;
    if (tcgetattr((int)l, &t) != 0)
        return; // not a terminal line: bytes pass as they are
    cfmakeraw(&t);
    speed_t s = speed_of(baud);
    cfsetispeed(&t, s);
    cfsetospeed(&t, s);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // (bits - 5) & 3 picks CS5 to CS8 for 5 to 8 data bits; CLOCAL ignores carrier detect and
    // CREAD lets bytes in.
    t.c_cflag = (t.c_cflag & ~(CSIZE | CSTOPB | PARENB | PARODD)) | sizes[(bits - 5) & 3] | CLOCAL | CREAD;
    if (two_stop)
        t.c_cflag |= CSTOPB;
    if (parity != 'N')
        t.c_cflag |= PARENB | (parity == 'E' ? 0 : PARODD);
    tcsetattr((int)l, TCSANOW, &t);
}

void line_modem(serial_line l, bool dtr, bool rts)
{
    // A pseudo-terminal has no modem lines: no matter.
    int bits = TIOCM_DTR | TIOCM_RTS;
    // Asked-for lines are raised with TIOCMBIS and the rest dropped with TIOCMBIC, so both end as
    // asked.
    int on = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    int off = bits & ~on;
    if (on)
        ioctl((int)l, TIOCMBIS, &on);
    if (off)
        ioctl((int)l, TIOCMBIC, &off);
}

bool line_readable(serial_line l)
{
    struct pollfd p = {(int)l, POLLIN, 0};
    // A zero timeout only looks and never waits.
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

bool line_writable(serial_line l, int ms)
{
    struct pollfd p = {(int)l, POLLOUT, 0};
    // Waits up to ms for room in the line; 0 only looks.
    return poll(&p, 1, ms) > 0 && (p.revents & POLLOUT);
}

bool line_read(serial_line l, uint8_t *b)
{
    // The descriptor is non-blocking, so an empty line gives false at once.
    return read((int)l, b, 1) == 1;
}

bool line_write(serial_line l, uint8_t b)
{
    return write((int)l, &b, 1) == 1;
}
