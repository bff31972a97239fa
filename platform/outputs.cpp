// outputs.cpp - the devices' output files on the host (the printer's, the
// speaker log): appended to, never waiting for a pipe's reader, and a
// write that fails said once.
#include "platform/devices.h"
#include "platform/pc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// A device's output file (dos_output): its descriptor and what to call it
// when a write fails.
struct output_file {
    int fd = -1; // -1 while the slot is free
    std::string what, path;
    bool told; // the failure has been said
};
constexpr int OUTPUT_SLOTS = 4; // the printer, the speaker log, and room

// The open output files.
struct outputs_state {
    output_file slots[OUTPUT_SLOTS];
};

outputs_state O;

#ifndef _WIN32 // fopencookie's

ssize_t output_write(void *cookie, const char *buf, size_t n)
{
    output_file *o = (output_file *)cookie;
    for (size_t done = 0; done < n;) {
        ssize_t w = write(o->fd, buf + done, n - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (!o->told)
                fprintf(stderr, "zep: cannot write %s %s (%s): its output is lost\n", o->what.c_str(), o->path.c_str(),
                        strerror(w < 0 ? errno : ENOSPC));
            o->told = true;
            return -1;
        }
        done += (size_t)w;
    }
    return (ssize_t)n;
}

int output_close(void *cookie)
{
    output_file *o = (output_file *)cookie;
    int r = close(o->fd);
    o->fd = -1;
    return r;
}
#endif

} // namespace

FILE *dos_output(const char *path, const char *what)
{
    output_file *o = nullptr;
    for (output_file &slot : O.slots)
        if (slot.fd < 0 && !o)
            o = &slot;
    if (!o) {
        errno = EMFILE;
        return nullptr;
    }
    int fd = dos_open_at_once(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0)
        return nullptr;
    *o = {fd, what, path, false};
#ifdef _WIN32
    // Windows' C library has no stream of the program's own functions: the
    // file's stream, whose failing writes go unsaid.
    FILE *f = fdopen(fd, "ab");
    o->fd = -1; // the slot is the stream's only where it can see the close
#else
    cookie_io_functions_t io = {nullptr, output_write, nullptr, output_close};
    FILE *f = fopencookie(o, "a", io);
#endif
    if (!f) {
        int e = errno;
        close(fd);
        o->fd = -1;
        errno = e;
    }
    return f;
}

const char *dos_open_error(int err)
{
    return err == ENXIO ? "a pipe that no program reads" : pc_strerror(err);
}
