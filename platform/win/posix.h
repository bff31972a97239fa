// posix.h - the few POSIX pieces of the C library that Windows' C runtime
// names differently or lacks, for the Windows build only: the build puts
// it in front of every source file (platform/win/win.cmake).  What works
// differently on Windows (the home, file locks, the shell, COM ports) is
// not here but in the device that needs it.
#pragma once
#ifdef _WIN32
#define _USE_MATH_DEFINES // M_PI
// windows.h, where a device includes it, without min and max as macros.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

// Every file opens in binary, as Linux knows no other kind: a text file's
// Ctrl+Z would end it, and CR LF would stand for LF.  The game's own
// fgets (pc_fgets) reads DOS's line ends.  Set before main, by whichever
// file of the program comes first.
inline const int zep_binary_files = (_fmode = _O_BINARY);

// Descriptors are not inherited by the shell the game starts.
#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif
// Files never block on Windows; a named pipe is not something the game
// opens there.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif

// Windows' open() refuses a directory, so the flush of one after a save
// is left out; a file's _commit is fsync.
#ifndef O_DIRECTORY
#define O_DIRECTORY 0
#endif
inline int fsync(int fd)
{
    return _commit(fd);
}
// Files on Windows have no mode bits but read-only, which a fresh file
// does not want.
inline int fchmod(int, int)
{
    return 0;
}
// No symbolic links for the game to meet.
inline int lstat(const char *path, struct stat *st)
{
    return stat(path, st);
}
// Windows' directories have no mode bits.
inline int mkdir(const char *path, int)
{
    return _mkdir(path);
}
inline struct tm *gmtime_r(const time_t *t, struct tm *out)
{
    return gmtime_s(out, t) == 0 ? out : nullptr;
}
inline struct tm *localtime_r(const time_t *t, struct tm *out)
{
    return localtime_s(out, t) == 0 ? out : nullptr;
}
inline int setenv(const char *name, const char *value, int overwrite)
{
    if (!overwrite && getenv(name))
        return 0;
    return _putenv_s(name, value) == 0 ? 0 : (errno = EINVAL, -1);
}
inline int unsetenv(const char *name)
{
    return _putenv_s(name, "") == 0 ? 0 : (errno = EINVAL, -1);
}
#endif
