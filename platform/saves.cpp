// saves.cpp - the player's files written whole: a fresh file renamed over
// the old one, under a lock that other games wait for, the temporary files
// of a snapshot, and what a dead game left of them cleared away.
#include "platform/devices.h"
#include "platform/envtable.h"
#include "platform/machine.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/file.h>
#endif

namespace {

constexpr time_t STALE_SECS = 60;    // a save or snapshot file older than this is a dead game's
constexpr char TMP_PREFIX[] = "zep"; // pc_tmpfile's names: the prefix and six characters
constexpr size_t TMP_RANDOM = 6;     // what mkstemp puts in place of XXXXXX
constexpr int LOCK_TRIES = 1000;     // a save holds its lock for moments: ten seconds is a stuck game's
constexpr useconds_t LOCK_POLL_US = 10000;

struct held_lock {
    int fd;
    std::string path;
};

// The saves.
struct saves_state {
    FILE *save_file;              // the save pc_save_open started, null none
    std::string save_tmp;         // its fresh file,
    std::string save_name;        //   and the file it will replace
    long long disk_free = -1;     // bytes left for saves (tests), -1 no limit
    std::vector<held_lock> locks; // pc_lock's, until pc_unlock
};

saves_state S;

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
    DIR *d = opendir(pc_home());
    if (!d)
        return;
    time_t now = time(nullptr);
    while (struct dirent *e = readdir(d)) {
        if (!is_temp_of(e->d_name, prefix))
            continue;
        std::string path = std::string(pc_home()) + "/" + e->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > STALE_SECS) {
            unlink(path.c_str());
        }
    }
    closedir(d);
}

// Takes the lock on the open file fd without waiting: 0, or -1 with
// errno EWOULDBLOCK while another game holds it.
int try_lock(int fd)
{
#ifdef _WIN32
    OVERLAPPED at{};
    if (LockFileEx((HANDLE)_get_osfhandle(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return 0;
    errno = GetLastError() == ERROR_LOCK_VIOLATION ? EWOULDBLOCK : EIO;
    return -1;
#else
    return flock(fd, LOCK_EX | LOCK_NB);
#endif
}

// 1 when the lock file open as fd is still the one at path, 0 when the
// game that held it before has removed it since (pc_unlock), -1 when fd
// cannot tell.
int still_named(int fd, const std::string &path)
{
#ifdef _WIN32
    // Windows removes no file that is open: the one held is the one named
    // (and its stat has no inode number to compare).
    return 1;
#else
    struct stat held, now;
    if (fstat(fd, &held) != 0)
        return -1;
    return stat(path.c_str(), &now) == 0 && now.st_ino == held.st_ino && now.st_dev == held.st_dev;
#endif
}

// The fresh file takes the old one's place in one step.
int replace_file(const char *fresh, const char *old)
{
#ifdef _WIN32
    // Windows' rename() will not replace a file that exists.
    if (MoveFileExA(fresh, old, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return -1;
#else
    return rename(fresh, old);
#endif
}

} // namespace

void dos_saves_boot(bool tool)
{
    if (long long full = envtable_number("ZEP_DISK_FULL", -1); full >= 0)
        S.disk_free = full;
    if (!tool)
        remove_stale(TMP_PREFIX); // snapshots of a killed game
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
        while ((r = try_lock(fd)) != 0 && (errno == EWOULDBLOCK || errno == EINTR) && ++tries < LOCK_TRIES)
            usleep(LOCK_POLL_US);
        int named = r == 0 ? still_named(fd, lock) : -1;
        if (named < 0) {
            close(fd);
            return -1;
        }
        if (named) {
            S.locks.push_back({fd, lock});
            return fd;
        }
        close(fd);
    }
    return -1;
}

void pc_unlock(int handle)
{
    for (size_t i = 0; i < S.locks.size(); i++)
        if (S.locks[i].fd == handle) {
#ifdef _WIN32
            // Windows removes no file that is open, and none that another
            // game has opened meanwhile: that one's lock stays good.
            close(handle);
            unlink(S.locks[i].path.c_str());
#else
            unlink(S.locks[i].path.c_str()); // while still held: see pc_lock
            close(handle);
#endif
            S.locks.erase(S.locks.begin() + (long)i);
            return;
        }
}

void pc_remove_stale_saves(const char *name)
{
    if (name && *name && !strchr(name, '/'))
        remove_stale(std::string(name) + ".");
}

FILE *pc_tmpfile(char *buf, size_t n)
{
    // mkstemp picks and creates the name in one step, so no other process
    // can take it in between.
    std::string tmpl = std::string(pc_home()) + "/" + TMP_PREFIX + "XXXXXX";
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
    if (!name || !*name || S.save_file) {
        errno = EINVAL;
        return nullptr;
    }
    char path[PATH_MAX];
    S.save_name = pc_path(name, 1, path, sizeof path);
    // A file the player made read-only, or something else than a file,
    // stays as it is.
    struct stat old;
    if (stat(S.save_name.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            errno = PC_ENOTREG;
            return nullptr;
        }
        if ((old.st_mode & 0222) == 0 || access(S.save_name.c_str(), W_OK) != 0) {
            errno = EACCES;
            return nullptr;
        }
    }
    std::string tmpl = S.save_name + ".XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    int fd = mkstemp(buf.data());
    if (fd < 0)
        return nullptr;
    // mkstemp makes the file private; give it what the old file had, or
    // what a plain create would have given.
    struct stat st;
    mode_t mode;
    if (stat(S.save_name.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    S.save_file = fdopen(fd, "wb");
    if (!S.save_file) {
        int e = errno;
        close(fd);
        unlink(buf.data());
        errno = e;
        return nullptr;
    }
    S.save_tmp = buf.data();
    return S.save_file;
}

int pc_save_commit(FILE *f)
{
    if (!f || f != S.save_file) {
        errno = EINVAL;
        return -1;
    }
    S.save_file = nullptr;
    int err = 0;
    if (fflush(f) != 0 || ferror(f))
        err = errno ? errno : EIO;
    long size = ftell(f);
    if (!err && S.disk_free >= 0) {
        if (size > S.disk_free) {
            // What a full disk leaves: the file cut where the space ran out.
            err = ftruncate(fileno(f), (off_t)S.disk_free) == 0 ? ENOSPC : errno;
        } else {
            S.disk_free -= size;
        }
    }
    if (!err && fsync(fileno(f)) != 0)
        err = errno;
    if (fclose(f) != 0 && !err)
        err = errno;
    if (!err && replace_file(S.save_tmp.c_str(), S.save_name.c_str()) != 0)
        err = errno;
    if (err) {
        unlink(S.save_tmp.c_str());
        errno = err;
        return -1;
    }
    // The rename itself is on the disk only once the directory is.
    int dir = open(dos_dir_of(S.save_name).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}

void pc_disk_free(long long bytes)
{
    S.disk_free = bytes < 0 ? -1 : bytes;
}
