// files.cpp - the game's files as DOS and the C library gave them: the
// home the game keeps its files in, where a file it reads is looked for,
// and the devices' output files on the host.  Whole saves under a lock and
// the temporary files are saves.cpp's.
#include "platform/devices.h"
#include "platform/envtable.h"
#include "platform/machine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#endif

namespace {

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

// The files.
struct files_state {
    bool tool;                           // names as given, no home
    std::string home;                    // the game's directory, absolute
    bool home_usable;                    // it is a directory the game may write in
    std::string exedir;                  // where the program lies
    std::string datadir;                 // where an install puts the data: ../share/zep from exedir
    std::string argv0;                   // the program's name as started
    std::string missing;                 // where the last file a read could not open was looked for
    std::vector<read_fault> read_faults; // ZEP_READ_FAULT, for tests
    output_file outputs[OUTPUT_SLOTS];   // the devices' output files
};

files_state F;

bool mkdirs(const std::string &p)
{
    // A drive's root ("C:/") is there.
    size_t root = p.size() > 2 && p[1] == ':' && p[2] == '/' ? 3 : 1;
    for (size_t i = root; i <= p.size(); i++)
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
#ifdef _WIN32
    // A Windows program keeps its user's files in the roaming application
    // data, %APPDATA%\Zep.
    const char *appdata = envtable_text("APPDATA");
    if (h)
        F.home = h;
    else if (appdata)
        F.home = std::string(appdata) + "/Zep";
    else
        F.home = ".";
    F.home = dos_host_path(F.home);
#else
    const char *xdg = envtable_text("XDG_DATA_HOME");
    const char *hm = envtable_text("HOME");
    if (h)
        F.home = h;
    else if (xdg)
        F.home = std::string(xdg) + "/zep";
    else if (hm)
        F.home = std::string(hm) + "/.local/share/zep";
    else if (const struct passwd *pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        F.home = std::string(pw->pw_dir) + "/.local/share/zep"; // no HOME: the user's own all the same
    else
        F.home = ".";
#endif
    // Absolute, so that a name the game builds from pc_home() is not put
    // under the home a second time when it is opened.
    if (!dos_is_absolute(F.home.c_str())) {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd)) {
            std::string here = dos_host_path(cwd);
            F.home = F.home == "." ? here : here + "/" + F.home;
        }
    }
    struct stat st;
    const char *why = nullptr;
    if (!mkdirs(F.home))
        why = strerror(errno);
    else if (stat(F.home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        why = "not a directory";
    else if (access(F.home.c_str(), W_OK | X_OK) != 0)
        why = "not writable";
    F.home_usable = !why;
    if (why)
        fprintf(stderr, "zep: cannot keep files in %s (%s): scores and settings will not be saved\n", F.home.c_str(),
                why);
}
// ZEP_READ_FAULT: NAME=EIO or NAME=EACCES, comma-separated.
void parse_read_faults(const char *text)
{
    static const struct {
        const char *name;
        int err;
    } errs[] = {{"EIO", EIO}, {"EACCES", EACCES}};
    std::string all = text;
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
            envtable_refuse("ZEP_READ_FAULT", text);
        }
        F.read_faults.push_back({item.substr(0, eq), err});
        at = end + 1;
    }
}

int read_fault_of(const char *name)
{
    for (const read_fault &f : F.read_faults)
        if (f.name == name)
            return f.err;
    return 0;
}

// open() that never waits for the other end of a pipe; the descriptor
// blocks again afterwards.  -1 with errno.
int open_at_once(const char *path, int flags)
{
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
#ifndef _WIN32 // where nothing waits for a pipe's reader
    if (fd >= 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#endif
    return fd;
}

} // namespace

bool dos_is_absolute(const char *path)
{
#ifdef _WIN32
    // \\server\share, \dir on the current drive, or C: and a drive's path.
    if (path[0] == '\\' || (path[0] && path[1] == ':'))
        return true;
#endif
    return path[0] == '/';
}

std::string dos_host_path(std::string path)
{
#ifdef _WIN32
    // Windows takes / as well as \; the game's names are put together with /.
    std::replace(path.begin(), path.end(), '\\', '/');
#endif
    return path;
}

std::string dos_dir_of(const std::string &p)
{
    size_t s = p.rfind('/');
    return s == std::string::npos ? std::string(".") : p.substr(0, s);
}

void dos_files_boot(const char *argv0, bool tool)
{
    F.tool = tool;
    F.argv0 = argv0 && *argv0 ? argv0 : "zep";
    char exe[PATH_MAX];
#ifdef _WIN32
    DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
    if (n > 0 && n < sizeof exe) {
        F.exedir = dos_dir_of(dos_host_path(exe));
#else
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = 0;
        F.exedir = dos_dir_of(exe);
#endif
    } else {
        F.exedir = dos_dir_of(F.argv0);
    }
    F.datadir = dos_dir_of(F.exedir) + "/share/zep";
    if (tool) {
        F.home = ".";
        F.home_usable = true; // the tool writes where it is told
    } else {
        find_home();
    }
    dos_saves_boot(tool);
    if (const char *faults = envtable_text("ZEP_READ_FAULT"))
        parse_read_faults(faults);
}

// ============================================================ files
namespace {

// Where a file the game reads is looked for, in order: the home, then
// beside the program (a build), then the data directory of an install
// (PREFIX/bin/zep reads PREFIX/share/zep).  None for a name taken as given.
std::vector<const std::string *> search_dirs(const char *name)
{
    if (dos_is_absolute(name) || F.tool)
        return {};
    return {&F.home, &F.exedir, &F.datadir};
}

// A read of name (at path) failed with err: what pc_tell_missing says.
void note_missing(const char *name, const char *path, int err)
{
    if (err != ENOENT) {
        F.missing = std::string(path) + " cannot be read (" + strerror(err) + ")";
        return;
    }
    F.missing = std::string(name) + " was looked for in ";
    std::vector<const std::string *> dirs = search_dirs(name);
    if (dirs.empty()) {
        F.missing += dos_dir_of(path);
        return;
    }
    std::vector<std::string> said;
    for (const std::string *d : dirs) {
        std::string dir = dos_dir_of(*d + "/" + name);
        if (std::find(said.begin(), said.end(), dir) == said.end()) {
            F.missing += (said.empty() ? "" : ", then ") + dir;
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
        F.missing.clear(); // said already, and no folder is to blame
        errno = PC_ENOTREG;
        return nullptr;
    }
    if (!writes)
        F.missing.clear(); // the last file looked for was found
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

void pc_tell_missing()
{
    if (!F.missing.empty())
        fprintf(stderr, "zep: %s\n", F.missing.c_str());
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
    return F.home.c_str();
}

int pc_home_usable()
{
    return F.home_usable;
}

void pc_tell_unsaved(const char *what, const char *name, int err)
{
    if (!F.home_usable)
        return; // said as the game started
    char path[PATH_MAX];
    pc_path(name, 1, path, sizeof path);
    struct stat st;
    fprintf(stderr, "zep: cannot save the %s in %s (%s)%s\n", what, path, pc_strerror(err),
            stat(path, &st) == 0 ? "; the old file is kept" : "");
}

const char *pc_argv0()
{
    return F.argv0.c_str();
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
#ifdef _WIN32
    if (cwd[0] && cwd[1] == ':') { // Windows' own is DOS's, drive and all
        int len = snprintf(buf, n, "%s", cwd);
        return len >= 0 && (size_t)len < n ? buf : nullptr;
    }
#endif
    int len = snprintf(buf, n, "%c:%s", 'A' + PC_DRIVE_C, cwd);
    return len >= 0 && (size_t)len < n ? buf : nullptr;
}

// ============================================================ output files of the devices
namespace {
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
    for (output_file &slot : F.outputs)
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
