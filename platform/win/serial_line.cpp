// serial_line.cpp - the host lines behind the COM ports on Windows: COM1
// to COM4 (or any port Windows names, \\.\COM10) through the
// communications API.  Reads and writes never wait: the port's time-outs
// say so, and the line's queue tells what is waiting.  Linux's is
// platform/serial_line.cpp.
#include "platform/devices.h"

#include <windows.h>

namespace {

// A time-out of this length in each of a write's slices, as the Linux
// line polls.
constexpr DWORD WRITE_SLICE_MS = 10;

HANDLE handle_of(serial_line l)
{
    return (HANDLE)l;
}

// Windows' message for the last error, one line.
std::string last_error()
{
    char text[256];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0,
                             text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == '.'))
        n--;
    return n ? std::string(text, n) : std::string("error ") + std::to_string(GetLastError());
}

// Bytes waiting in the line's input and output queues.
bool queues(serial_line l, DWORD *in, DWORD *out)
{
    COMSTAT st;
    DWORD errors;
    if (!ClearCommError(handle_of(l), &errors, &st))
        return false;
    *in = st.cbInQue;
    *out = st.cbOutQue;
    return true;
}

} // namespace

serial_line line_open(const char *dev, std::string *why)
{
    // COM1 to COM9 open as they are named; a longer name needs the device
    // path, which any name may be given as.
    std::string path = dev;
    if (path.rfind("\\\\.\\", 0) != 0 && path.find_first_of("\\/:") == std::string::npos)
        path = "\\\\.\\" + path;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *why = last_error();
        return NO_LINE;
    }
    // A read returns at once with what is there; a write waits a slice.
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = MAXDWORD;
    t.WriteTotalTimeoutConstant = WRITE_SLICE_MS;
    SetCommTimeouts(h, &t);
    return (serial_line)h;
}

void line_close(serial_line l)
{
    CloseHandle(handle_of(l));
}

void line_set(serial_line l, uint32_t baud, int bits, bool two_stop, char parity)
{
    static const DWORD speeds[] = {115200, 57600, 38400, 19200, 9600, 4800, 2400, 1200, 600, 300, 150, 110};
    DCB d{};
    d.DCBlength = sizeof d;
    if (!GetCommState(handle_of(l), &d))
        return; // not a serial port: bytes pass as they are
    d.BaudRate = CBR_110;
    for (DWORD s : speeds)
        if (baud >= s) {
            d.BaudRate = s;
            break;
        }
    d.fBinary = TRUE;
    d.ByteSize = (BYTE)bits;
    d.StopBits = two_stop ? TWOSTOPBITS : ONESTOPBIT;
    d.fParity = parity != 'N';
    d.Parity = parity == 'E' ? EVENPARITY : parity == 'O' ? ODDPARITY : NOPARITY;
    d.fOutxCtsFlow = d.fOutxDsrFlow = FALSE;
    d.fOutX = d.fInX = FALSE;
    d.fDtrControl = DTR_CONTROL_ENABLE;
    d.fRtsControl = RTS_CONTROL_ENABLE;
    SetCommState(handle_of(l), &d);
}

void line_modem(serial_line l, bool dtr, bool rts)
{
    EscapeCommFunction(handle_of(l), dtr ? SETDTR : CLRDTR);
    EscapeCommFunction(handle_of(l), rts ? SETRTS : CLRRTS);
}

bool line_readable(serial_line l)
{
    DWORD in, out;
    return queues(l, &in, &out) && in > 0;
}

bool line_writable(serial_line l, int ms)
{
    // The driver queues what is written: the line is free while its
    // output queue is empty, and one that stays full is waited for in
    // slices.
    DWORD in, out;
    for (int waited = 0;; waited += (int)WRITE_SLICE_MS) {
        if (!queues(l, &in, &out))
            return true; // not a serial port: a write goes through at once
        if (out == 0 || waited >= ms)
            return out == 0;
        Sleep(WRITE_SLICE_MS);
    }
}

bool line_read(serial_line l, uint8_t *b)
{
    DWORD n = 0;
    return ReadFile(handle_of(l), b, 1, &n, nullptr) && n == 1;
}

bool line_write(serial_line l, uint8_t b)
{
    DWORD n = 0;
    return WriteFile(handle_of(l), &b, 1, &n, nullptr) && n == 1;
}
