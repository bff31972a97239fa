// dos.cpp - what DOS and the C library give a program: the far heap, the
// environment, the calendar clock, rand, the exit list, exec and the
// console that standard output writes to.  The files in the game's home
// are files.cpp's, the command interpreter command.cpp's.
#include "platform/devices.h"
#include "platform/envtable.h"
#include "platform/host.h"
#include "platform/machine.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int EXIT_SLOTS = 32;            // the C library's atexit table
constexpr int SHUTDOWN_SLOTS = 8;         // devices closing host files
constexpr size_t HEAP_BUDGET = 16u << 20; // more than the game ever asks for
constexpr size_t MEM_HDR = 16;            // size kept in front of each block
constexpr size_t CONSOLE_KEEP = 1024;     // console text kept for a failure's message box
constexpr uint8_t VEC_CTRL_C = 0x23;
constexpr time_t HEADLESS_EPOCH = 946684800; // 2000-01-01 00:00 UTC: the same in every run

// A lock pc_lock holds: its descriptor and its file.
// DOS and the C library.
struct dos_state {
    time_t clock_base;                      // calendar seconds at machine time 0
    size_t mem_used;                        // heap in use
    size_t mem_budget = HEAP_BUDGET;        // the far heap's size
    long mem_fail_after = -1;               // allocations left before one fails, -1 off
    bool fail_unreached;                    // ZEP_FAIL_ALLOC named an allocation not yet made
    long allocations;                       // made so far, for that message
    uint32_t rand_seed = 1;                 // the C library's generator
    void (*exit_fns[EXIT_SLOTS])();         // the exit list
    int exit_count;                         //   and its length
    void (*shutdown_fns[SHUTDOWN_SLOTS])(); // devices' last words
    int shutdown_count;                     //   and how many
    void (*on_close)();                     // what closing the window does
    std::string console;                    // the last text written to standard output
    bool line_open;                         // standard output's last character was not a line end
    bool shell_running;                     // the command interpreter has the terminal
    bool close_held;                        // a close waits until the game lets it (pc_close_hold)
    bool close_pending;                     // the window was closed meanwhile
};

dos_state D;

bool mem_may(size_t n)
{
    D.allocations++;
    if (D.mem_fail_after == 0) {
        D.mem_fail_after = -1;
        D.fail_unreached = false;
        return false;
    }
    if (D.mem_fail_after > 0)
        D.mem_fail_after--;
    return n <= D.mem_budget && D.mem_used <= D.mem_budget - n;
}

void run_exit_list()
{
    // Each routine is taken off before it runs, so none runs twice even
    // when one of them ends the program again.
    while (D.exit_count > 0)
        D.exit_fns[--D.exit_count]();
    while (D.shutdown_count > 0)
        D.shutdown_fns[--D.shutdown_count]();
    if (D.line_open)
        pc_con_write("\n"); // the shell's prompt starts on a line of its own
    if (D.fail_unreached)
        fprintf(stderr, "zep: the run ended after %ld allocations, before the one ZEP_FAIL_ALLOC names\n",
                D.allocations);
    fflush(nullptr);
}

// The orderly end that closing the window or Ctrl-C asks for.
void close_program()
{
    if (D.on_close)
        D.on_close();
    pc_exit(0);
}

int on_close_event(const pc_event &)
{
    // Ending now would leave the interpreter behind in the terminal, with
    // the user's own shell reading from it as well: the close waits.
    if (D.shell_running || D.close_held)
        D.close_pending = true;
    else
        close_program();
    return -1;
}

} // namespace

void dos_boot(const char *argv0, bool tool)
{
    D.clock_base = (time_t)envtable_number("ZEP_CLOCK", machine_host()->headless ? HEADLESS_EPOCH : time(nullptr));
    // For tests: the allocation after this many fails, as on a full heap.
    if (long long fail = envtable_number("ZEP_FAIL_ALLOC", -1); fail >= 0) {
        D.mem_fail_after = fail > LONG_MAX ? LONG_MAX : (long)fail;
        D.fail_unreached = true;
    }
    dos_files_boot(argv0, tool);
    pc_setvect(VEC_CTRL_C, close_program);
    machine_plug_input(EV_CLOSE, on_close_event);
}

time_t dos_clock_base()
{
    return D.clock_base;
}

void dos_set_clock_base(time_t t)
{
    D.clock_base = t;
}

void dos_at_shutdown(void (*fn)())
{
    if (D.shutdown_count < SHUTDOWN_SLOTS)
        D.shutdown_fns[D.shutdown_count++] = fn;
}

// ============================================================ heap
void *pc_malloc(size_t n)
{
    if (!mem_may(n))
        return nullptr;
    uint8_t *p = (uint8_t *)malloc(n + MEM_HDR);
    if (!p)
        return nullptr;
    memcpy(p, &n, sizeof n);
    D.mem_used += n;
    return p + MEM_HDR;
}

void *pc_calloc(size_t count, size_t size)
{
    if (size && count > (SIZE_MAX - MEM_HDR) / size)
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
    D.mem_used -= n;
    free(b);
}

uint32_t pc_coreleft()
{
    size_t left = D.mem_used >= D.mem_budget ? 0 : D.mem_budget - D.mem_used;
    return left > UINT32_MAX ? UINT32_MAX : (uint32_t)left;
}

uint32_t pc_farcoreleft()
{
    return pc_coreleft(); // one heap: the program is built for the large model
}

void pc_mem_limit(size_t bytes)
{
    D.mem_budget = bytes ? bytes : HEAP_BUDGET;
}

void pc_mem_fail_after(long n)
{
    D.mem_fail_after = n;
}

// ============================================================ C library
const char *pc_getenv(const char *name)
{
    return envtable_get(name);
}

void pc_srand(uint32_t seed)
{
    D.rand_seed = seed;
}

int pc_rand()
{
    // A 32-bit LCG whose high bits give the 15-bit result.
    D.rand_seed = D.rand_seed * 22695477u + 1u;
    return (int)((D.rand_seed >> 16) & 0x7FFF);
}

int16_t pc_random(int16_t n)
{
    return (int16_t)(((int32_t)pc_rand() * n) / 32768);
}

time_t pc_time()
{
    // DOS keeps the time of day as the BIOS tick count: the seconds go on
    // with the ticks, whenever in a tick the program looks.
    return D.clock_base + (time_t)((uint64_t)machine_ticks_now() * 65536u / PC_PIT_HZ);
}

struct tm pc_localtime(time_t t)
{
    struct tm r;
    // Headless runs must replay the same whatever the host's zone.
    if (machine_host()->headless)
        gmtime_r(&t, &r);
    else
        localtime_r(&t, &r);
    return r;
}

int pc_putenv(const char *entry)
{
    const char *eq = strchr(entry, '=');
    if (!eq || eq == entry)
        return -1;
    std::string name(entry, (size_t)(eq - entry));
    return setenv(name.c_str(), eq + 1, 1) == 0 ? 0 : -1;
}

// ============================================================ console
void pc_con_write(const char *s)
{
    size_t n = strlen(s);
    if (!n)
        return;
    fwrite(s, 1, n, stdout);
    fflush(stdout); // a console shows at once what it is given
    if (pc_getmode() == MODE_TEXT)
        video_tty_write(s, n);
    D.console.append(s, n);
    if (D.console.size() > CONSOLE_KEEP)
        D.console.erase(0, D.console.size() - CONSOLE_KEEP);
    D.line_open = s[n - 1] != '\n';
}

void pc_con_printf(const char *fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    pc_con_write(buf);
}

// ============================================================ exit and exec
void pc_atexit(void (*fn)())
{
    if (D.exit_count < EXIT_SLOTS)
        D.exit_fns[D.exit_count++] = fn;
}

void pc_exit(int status)
{
    static bool exiting;
    if (exiting)
        _exit(status);
    exiting = true;
    run_exit_list();
    size_t start = D.console.find_first_not_of("\r\n");
    machine_host()->quit(status, start == std::string::npos ? "" : D.console.c_str() + start);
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
        const char *path = envtable_get("PATH");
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
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    bool has_ext = dot != std::string::npos && dot > (slash == std::string::npos ? 0 : slash);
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
            machine_host()->quit(0, "");
            char *args[] = {const_cast<char *>(t.c_str()), nullptr};
            execve(t.c_str(), args, environ);
            return; // could not be started: the normal exit goes on
        }
    }
}

void pc_on_close(void (*fn)())
{
    D.on_close = fn;
}

void pc_close_hold(int on)
{
    D.close_held = on != 0;
    if (!D.close_held && D.close_pending && !D.shell_running) {
        D.close_pending = false;
        close_program();
    }
}

int pc_close_pending()
{
    return D.close_pending;
}

void dos_shell_running(bool on)
{
    D.shell_running = on;
    if (!on && D.close_pending && !D.close_held) {
        D.close_pending = false;
        close_program();
    }
}
