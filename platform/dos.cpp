// dos.cpp - what DOS and the C library give a program: files in the
// game's home, the far heap, the environment, the calendar clock, rand,
// the exit list, exec and the console that standard output writes to.  The
// command interpreter is command.cpp's.
#include "platform/devices.h"
#include "platform/envtable.h"
#include "platform/host.h"
#include "platform/machine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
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
constexpr time_t STALE_SECS = 60;            // a save or snapshot file older than this is a dead game's
constexpr char TMP_PREFIX[] = "zep";         // pc_tmpfile's names: the prefix and six characters
constexpr size_t TMP_RANDOM = 6;             // what mkstemp puts in place of XXXXXX
constexpr int LOCK_TRIES = 1000;             // a save holds its lock for moments: ten seconds is a stuck game's
constexpr useconds_t LOCK_POLL_US = 10000;

// A lock pc_lock holds: its descriptor and its file.
struct held_lock {
    int fd;
    std::string path;
};

// A device's output file (dos_output): its descriptor and what to call it
// when a write fails.
struct output_file {
    int fd = -1; // -1 while the slot is free
    std::string what, path;
    bool told; // the failure has been said
};
constexpr int OUTPUT_SLOTS = 4; // the printer, the speaker log, and room

// A read fault a test asks for: reads of the file name fail with err.
struct read_fault {
    std::string name;
    int err;
};

// DOS and the C library.
struct dos_state {
    bool tool;                              // names as given, no home
    std::string home;                       // the game's directory, absolute
    bool home_usable;                       // it is a directory the game may write in
    std::string exedir;                     // where the program lies
    std::string datadir;                    // where an install puts the data: ../share/zep from exedir
    std::string argv0;                      // the program's name as started
    std::string missing;                    // where the last file a read could not open was looked for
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
    FILE *save_file;                        // the save pc_save_open started, null none
    std::string save_tmp;                   // its fresh file,
    std::string save_name;                  //   and the file it will replace
    long long disk_free = -1;               // bytes left for saves (tests), -1 no limit
    bool shell_running;                     // the command interpreter has the terminal
    bool close_held;                        // a close waits until the game lets it (pc_close_hold)
    bool close_pending;                     // the window was closed meanwhile
    std::vector<read_fault> read_faults;    // ZEP_READ_FAULT, for tests
    std::vector<held_lock> locks;           // pc_lock's, until pc_unlock
    output_file outputs[OUTPUT_SLOTS];      // the devices' output files
};

dos_state D;

std::string dir_of(const std::string &p)
{
    size_t s = p.rfind('/');
    return s == std::string::npos ? std::string(".") : p.substr(0, s);
}

bool mkdirs(const std::string &p)
{
    for (size_t i = 1; i <= p.size(); i++)
        if (i == p.size() || p[i] == '/')
            if (mkdir(p.substr(0, i).c_str(), 0755) != 0 && errno != EEXIST)
                return false;
    return true;
}

// The home: where the game keeps its files, as the DOS program had its
// own directory.  One that cannot be used is said once; the game goes on
// and only what it saves is lost.
void find_home()
{
    const char *h = envtable_text("ZEP_HOME");
    const char *xdg = envtable_text("XDG_DATA_HOME");
    const char *hm = envtable_text("HOME");
    if (h)
        D.home = h;
    else if (xdg)
        D.home = std::string(xdg) + "/zep";
    else if (hm)
        D.home = std::string(hm) + "/.local/share/zep";
    else if (const struct passwd *pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        D.home = std::string(pw->pw_dir) + "/.local/share/zep"; // no HOME: the user's own all the same
    else
        D.home = ".";
    // Absolute, so that a name the game builds from pc_home() is not put
    // under the home a second time when it is opened.
    if (D.home[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd))
            D.home = D.home == "." ? std::string(cwd) : std::string(cwd) + "/" + D.home;
    }
    struct stat st;
    const char *why = nullptr;
    if (!mkdirs(D.home))
        why = strerror(errno);
    else if (stat(D.home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        why = "not a directory";
    else if (access(D.home.c_str(), W_OK | X_OK) != 0)
        why = "not writable";
    D.home_usable = !why;
    if (why)
        fprintf(stderr, "zep: cannot keep files in %s (%s): scores and settings will not be saved\n", D.home.c_str(),
                why);
}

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

// True when name is mkstemp's making from the template prefix + XXXXXX.
bool is_temp_of(const char *name, const std::string &prefix)
{
    if (strncmp(name, prefix.c_str(), prefix.size()) != 0 || strlen(name) != prefix.size() + TMP_RANDOM)
        return false;
    for (const char *p = name + prefix.size(); *p; p++)
        if (!isalnum((unsigned char)*p))
            return false;
    return true;
}

// Removes the home's regular files that mkstemp made from prefix + XXXXXX
// and nobody has touched for a minute.
void remove_stale(const std::string &prefix)
{
    DIR *d = opendir(D.home.c_str());
    if (!d)
        return;
    time_t now = time(nullptr);
    while (struct dirent *e = readdir(d)) {
        if (!is_temp_of(e->d_name, prefix))
            continue;
        std::string path = D.home + "/" + e->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > STALE_SECS) {
            unlink(path.c_str());
        }
    }
    closedir(d);
}

// ZEP_READ_FAULT: NAME=EIO or NAME=EACCES, comma-separated.
void parse_read_faults(const char *spec)
{
    static const struct {
        const char *name;
        int err;
    } errs[] = {{"EIO", EIO}, {"EACCES", EACCES}};
    std::string all = spec;
    for (size_t at = 0; at <= all.size();) {
        size_t end = all.find(',', at);
        if (end == std::string::npos)
            end = all.size();
        std::string item = all.substr(at, end - at);
        size_t eq = item.find('=');
        int err = 0;
        for (const auto &e : errs)
            if (eq != std::string::npos && item.substr(eq + 1) == e.name)
                err = e.err;
        if (!err || eq == 0) {
            envtable_refuse("ZEP_READ_FAULT", spec);
        }
        D.read_faults.push_back({item.substr(0, eq), err});
        at = end + 1;
    }
}

int read_fault_of(const char *name)
{
    for (const read_fault &f : D.read_faults)
        if (f.name == name)
            return f.err;
    return 0;
}

// open() that never waits for the other end of a pipe; the descriptor
// blocks again afterwards.  -1 with errno.
int open_at_once(const char *path, int flags)
{
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

void dos_boot(const char *argv0, bool tool)
{
    D.tool = tool;
    D.argv0 = argv0 && *argv0 ? argv0 : "zep";
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = 0;
        D.exedir = dir_of(exe);
    } else {
        D.exedir = dir_of(D.argv0);
    }
    D.datadir = dir_of(D.exedir) + "/share/zep";
    if (tool) {
        D.home = ".";
        D.home_usable = true; // the tool writes where it is told
    } else {
        find_home();
    }

    D.clock_base = (time_t)envtable_number("ZEP_CLOCK", machine_host()->headless ? HEADLESS_EPOCH : time(nullptr));
    // For tests: the allocation after this many fails, as on a full heap.
    if (long long fail = envtable_number("ZEP_FAIL_ALLOC", -1); fail >= 0) {
        D.mem_fail_after = fail > LONG_MAX ? LONG_MAX : (long)fail;
        D.fail_unreached = true;
    }
    if (long long full = envtable_number("ZEP_DISK_FULL", -1); full >= 0)
        D.disk_free = full;
    if (const char *faults = envtable_text("ZEP_READ_FAULT"))
        parse_read_faults(faults);
    if (!tool)
        remove_stale(TMP_PREFIX); // snapshots of a killed game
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

// ============================================================ files
namespace {

// Where a file the game reads is looked for, in order: the home, then
// beside the program (a build), then the data directory of an install
// (PREFIX/bin/zep reads PREFIX/share/zep).  None for a name taken as given.
std::vector<const std::string *> search_dirs(const char *name)
{
    if (name[0] == '/' || D.tool)
        return {};
    return {&D.home, &D.exedir, &D.datadir};
}

// A read of name (at path) failed with err: what pc_tell_missing says.
void note_missing(const char *name, const char *path, int err)
{
    if (err != ENOENT) {
        D.missing = std::string(path) + " cannot be read (" + strerror(err) + ")";
        return;
    }
    D.missing = std::string(name) + " was looked for in ";
    std::vector<const std::string *> dirs = search_dirs(name);
    if (dirs.empty()) {
        D.missing += dir_of(path);
        return;
    }
    std::vector<std::string> said;
    for (const std::string *d : dirs) {
        std::string dir = dir_of(*d + "/" + name);
        if (std::find(said.begin(), said.end(), dir) == said.end()) {
            D.missing += (said.empty() ? "" : ", then ") + dir;
            said.push_back(dir);
        }
    }
}

} // namespace

const char *pc_path(const char *name, int for_write, char *buf, size_t n)
{
    std::vector<const std::string *> dirs = search_dirs(name);
    if (dirs.empty()) {
        snprintf(buf, n, "%s", name);
        return buf;
    }
    snprintf(buf, n, "%s/%s", dirs[0]->c_str(), name);
    if (for_write || access(buf, F_OK) == 0)
        return buf;
    char alt[PATH_MAX];
    for (size_t i = 1; i < dirs.size(); i++) {
        snprintf(alt, sizeof alt, "%s/%s", dirs[i]->c_str(), name);
        if (access(alt, F_OK) == 0) {
            snprintf(buf, n, "%s", alt);
            break;
        }
    }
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
    pc_path(name, writes, path, sizeof path);
    int rw = strchr(m, '+') ? O_RDWR : m[0] == 'r' ? O_RDONLY : O_WRONLY;
    int create = m[0] == 'w' ? O_CREAT | O_TRUNC : m[0] == 'a' ? O_CREAT | O_APPEND : 0;
    int fd = open_at_once(path, rw | create);
    if (fd < 0) {
        int e = errno;
        if (!writes)
            note_missing(name, path, e);
        errno = e;
        return nullptr;
    }
    // Data read from a pipe or a device could block the game or never end.
    struct stat st;
    if (!writes && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        fprintf(stderr, "zep: %s is not a regular file: not read\n", path);
        D.missing.clear(); // said already, and no folder is to blame
        errno = PC_ENOTREG;
        return nullptr;
    }
    FILE *f = fdopen(fd, m);
    if (!f) {
        int e = errno;
        close(fd);
        errno = e;
    }
    return f;
}

const char *pc_strerror(int err)
{
    return err == PC_ENOTREG ? "not a regular file" : strerror(err);
}

int pc_read_file(const char *name, uint8_t *buf, size_t cap, size_t *len)
{
    *len = 0;
    if (!name || !*name)
        return ENOENT;
    char path[PATH_MAX];
    int fd = open_at_once(pc_path(name, 0, path, sizeof path), O_RDONLY);
    if (fd < 0)
        return errno == ENOTDIR ? ENOENT : errno; // under a file: there is no such file
    struct stat st;
    int err = 0;
    if (fstat(fd, &st) != 0)
        err = errno;
    else if (!S_ISREG(st.st_mode))
        err = PC_ENOTREG;
    else
        err = read_fault_of(name);
    while (!err && *len < cap) {
        ssize_t n = read(fd, buf + *len, cap - *len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        if (n <= 0)
            break;
        *len += (size_t)n;
    }
    close(fd);
    return err;
}

int pc_lock(const char *name)
{
    char path[PATH_MAX];
    std::string lock = std::string(pc_path(name, 1, path, sizeof path)) + ".lock";
    // The lock file goes away with the lock, so another game may find the
    // one it waited on gone: it then takes the new one.  A game stopped
    // while it holds the lock must not hang every other one: the wait is
    // bounded, and the save then goes on without.
    for (int tries = 0; tries < LOCK_TRIES;) {
        int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return -1;
        int r;
        while ((r = flock(fd, LOCK_EX | LOCK_NB)) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
               ++tries < LOCK_TRIES)
            usleep(LOCK_POLL_US);
        struct stat held, now;
        if (r != 0 || fstat(fd, &held) != 0) {
            close(fd);
            return -1;
        }
        if (stat(lock.c_str(), &now) == 0 && now.st_ino == held.st_ino && now.st_dev == held.st_dev) {
            D.locks.push_back({fd, lock});
            return fd;
        }
        close(fd);
    }
    return -1;
}

void pc_unlock(int handle)
{
    for (size_t i = 0; i < D.locks.size(); i++)
        if (D.locks[i].fd == handle) {
            unlink(D.locks[i].path.c_str()); // while still held: see pc_lock
            close(handle);
            D.locks.erase(D.locks.begin() + (long)i);
            return;
        }
}

void pc_remove_stale_saves(const char *name)
{
    if (name && *name && !strchr(name, '/'))
        remove_stale(std::string(name) + ".");
}

void pc_tell_missing()
{
    if (!D.missing.empty())
        fprintf(stderr, "zep: %s\n", D.missing.c_str());
}

char *pc_fgets(char *buf, int n, FILE *f)
{
    // As DOS's text mode reads: a CR LF is one LF before the line's limit
    // counts it, so a line that fits with its LF fits with CR LF as well.
    if (n < 1)
        return nullptr;
    int len = 0;
    while (len < n - 1) {
        int c = getc(f);
        if (c == EOF)
            break;
        if (c == '\r') {
            int next = getc(f);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                ungetc(next, f);
        }
        buf[len++] = (char)c;
        if (c == '\n')
            break;
    }
    buf[len] = 0;
    return len > 0 || n == 1 ? buf : nullptr;
}

int pc_remove(const char *name)
{
    char path[PATH_MAX];
    return remove(pc_path(name, 1, path, sizeof path));
}

const char *pc_home()
{
    return D.home.c_str();
}

int pc_home_usable()
{
    return D.home_usable;
}

void pc_tell_unsaved(const char *what, const char *name, int err)
{
    if (!D.home_usable)
        return; // said as the game started
    char path[PATH_MAX];
    pc_path(name, 1, path, sizeof path);
    struct stat st;
    fprintf(stderr, "zep: cannot save the %s in %s (%s)%s\n", what, path, pc_strerror(err),
            stat(path, &st) == 0 ? "; the old file is kept" : "");
}

const char *pc_argv0()
{
    return D.argv0.c_str();
}

int pc_chdir(const char *dir)
{
    return chdir(dir) == 0 ? 0 : -1;
}

int pc_getdisk()
{
    return PC_DRIVE_C;
}

void pc_setdisk(int) {}

char *pc_getcwd(char *buf, size_t n)
{
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return nullptr;
    int len = snprintf(buf, n, "%c:%s", 'A' + PC_DRIVE_C, cwd);
    return len >= 0 && (size_t)len < n ? buf : nullptr;
}

int pc_putenv(const char *entry)
{
    const char *eq = strchr(entry, '=');
    if (!eq || eq == entry)
        return -1;
    std::string name(entry, (size_t)(eq - entry));
    return setenv(name.c_str(), eq + 1, 1) == 0 ? 0 : -1;
}

FILE *pc_tmpfile(char *buf, size_t n)
{
    // mkstemp picks and creates the name in one step, so no other process
    // can take it in between.
    std::string tmpl = D.home + "/" + TMP_PREFIX + "XXXXXX";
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

FILE *pc_save_open(const char *name)
{
    if (!name || !*name || D.save_file) {
        errno = EINVAL;
        return nullptr;
    }
    char path[PATH_MAX];
    D.save_name = pc_path(name, 1, path, sizeof path);
    // A file the player made read-only, or something else than a file,
    // stays as it is.
    struct stat old;
    if (stat(D.save_name.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            errno = PC_ENOTREG;
            return nullptr;
        }
        if ((old.st_mode & 0222) == 0 || access(D.save_name.c_str(), W_OK) != 0) {
            errno = EACCES;
            return nullptr;
        }
    }
    std::string tmpl = D.save_name + ".XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    int fd = mkstemp(buf.data());
    if (fd < 0)
        return nullptr;
    // mkstemp makes the file private; give it what the old file had, or
    // what a plain create would have given.
    struct stat st;
    mode_t mode;
    if (stat(D.save_name.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    D.save_file = fdopen(fd, "wb");
    if (!D.save_file) {
        int e = errno;
        close(fd);
        unlink(buf.data());
        errno = e;
        return nullptr;
    }
    D.save_tmp = buf.data();
    return D.save_file;
}

int pc_save_commit(FILE *f)
{
    if (!f || f != D.save_file) {
        errno = EINVAL;
        return -1;
    }
    D.save_file = nullptr;
    int err = 0;
    if (fflush(f) != 0 || ferror(f))
        err = errno ? errno : EIO;
    long size = ftell(f);
    if (!err && D.disk_free >= 0) {
        if (size > D.disk_free) {
            // What a full disk leaves: the file cut where the space ran out.
            err = ftruncate(fileno(f), (off_t)D.disk_free) == 0 ? ENOSPC : errno;
        } else {
            D.disk_free -= size;
        }
    }
    if (!err && fsync(fileno(f)) != 0)
        err = errno;
    if (fclose(f) != 0 && !err)
        err = errno;
    if (!err && rename(D.save_tmp.c_str(), D.save_name.c_str()) != 0)
        err = errno;
    if (err) {
        unlink(D.save_tmp.c_str());
        errno = err;
        return -1;
    }
    // The rename itself is on the disk only once the directory is.
    int dir = open(dir_of(D.save_name).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}

void pc_disk_free(long long bytes)
{
    D.disk_free = bytes < 0 ? -1 : bytes;
}

// ============================================================ output files of the devices
namespace {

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

} // namespace

FILE *dos_output(const char *path, const char *what)
{
    output_file *o = nullptr;
    for (output_file &slot : D.outputs)
        if (slot.fd < 0 && !o)
            o = &slot;
    if (!o) {
        errno = EMFILE;
        return nullptr;
    }
    int fd = open_at_once(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd < 0)
        return nullptr;
    *o = {fd, what, path, false};
    cookie_io_functions_t io = {nullptr, output_write, nullptr, output_close};
    FILE *f = fopencookie(o, "a", io);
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
