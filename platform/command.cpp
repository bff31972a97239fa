// command.cpp - the command interpreter (pc_shell): the user's shell on
// the terminal the game was started from, with the DOS prompt PROMPT
// translated for it (prompt.cpp), while the machine's clock stands still.
// Windows' is platform/win/command.cpp.
#include "platform/devices.h"
#include "platform/envtable.h"
#include "platform/host.h"
#include "platform/machine.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr char DEFAULT_SHELL[] = "/bin/sh"; // when neither COMSPEC nor SHELL names one
constexpr uint64_t SHELL_POLL_US = 50000;   // how often the window looks whether the shell has ended

bool is_executable(const char *path)
{
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

// COMSPEC names DOS's interpreter; on the host it must name a program
// that can run, or the user's own shell takes its place.
const char *pick_interpreter()
{
    for (const char *v : {envtable_get("COMSPEC"), envtable_get("SHELL")})
        if (is_executable(v))
            return v;
    return is_executable(DEFAULT_SHELL) ? DEFAULT_SHELL : nullptr;
}

// The terminal's foreground belongs to this program's process group.
bool own_terminal()
{
    return isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// An interpreter that ended without handing the terminal back (killed, for
// one) would leave the program unable to open another.
void take_terminal_back()
{
    if (tcgetpgrp(STDIN_FILENO) == getpgrp())
        return;
    struct sigaction ign, was;
    memset(&ign, 0, sizeof ign);
    ign.sa_handler = SIG_IGN;
    sigaction(SIGTTOU, &ign, &was);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    sigaction(SIGTTOU, &was, nullptr);
}

} // namespace

int pc_shell(const char *dos_prompt)
{
    // Started from a desktop menu there is no terminal to type in; in the
    // background of one, the interpreter would be stopped at its first read.
    if (!own_terminal())
        return -1;
    const char *path = pick_interpreter();
    if (!path)
        return -1;
    const char *base = strrchr(path, '/');
    base = base ? base + 1 : path;
    bool bash = strcmp(base, "bash") == 0;

    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = 0;
    struct tm now = pc_localtime(pc_time());
    std::string ps1 = dos_prompt_for(dos_prompt, bash ? PROMPT_BASH : PROMPT_SH, cwd, now);
    std::string shown = dos_prompt_for(dos_prompt, PROMPT_TEXT, cwd, now);

    // The environment is built here, before the child exists: between fork
    // and exec nothing but async-signal-safe calls may run.
    std::vector<std::string> env;
    for (char **e = environ; *e; e++)
        if (strncmp(*e, "PROMPT=", 7) != 0 && strncmp(*e, "PS1=", 4) != 0)
            env.push_back(*e);
    env.push_back(std::string("PROMPT=") + dos_prompt);
    env.push_back("PS1=" + ps1);
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // A secondary DOS interpreter did not run the start-up batch file
    // either; bash's would set its own prompt over the one that says how
    // to come back.
    char norc[] = "--norc";
    std::vector<char *> argv = {const_cast<char *>(path)};
    if (bash)
        argv.push_back(norc);
    argv.push_back(nullptr);

    // Ctrl-C and Ctrl-Backslash in the terminal are the interpreter's; the
    // child starts with their default actions and nothing blocked.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t dflt, none;
    sigemptyset(&dflt);
    sigaddset(&dflt, SIGINT);
    sigaddset(&dflt, SIGQUIT);
    sigaddset(&dflt, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &dflt);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // The terminal is the one the program reads from, even when its output
    // goes elsewhere (bash writes its prompt to standard error).
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, STDIN_FILENO, STDERR_FILENO);
    machine_hold_terminal_breaks(true);
    fflush(nullptr);
    pid_t pid;
    int err = posix_spawn(&pid, path, &files, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
        machine_hold_terminal_breaks(false);
        return -1;
    }

    // The window shows what DOS would have printed, and stays live until
    // the interpreter ends; the keys typed into it meanwhile are not the
    // game's.  Headless there is nothing to show.  Either way the virtual
    // clock stands still meanwhile, so a replay runs the same game.
    if (pc_getmode() == MODE_TEXT)
        video_tty_write(shown.data(), shown.size());
    dos_shell_running(true);
    int status = 0;
    bool headless = machine_host()->headless;
    for (;;) {
        pid_t r = waitpid(pid, &status, headless ? 0 : WNOHANG);
        if (r == pid)
            break;
        if (r < 0 && errno != EINTR) {
            status = 0; // reaped elsewhere: it has ended all the same
            break;
        }
        if (r == 0)
            machine_wait_away(SHELL_POLL_US);
    }
    // Keys typed in the interpreter's last moments may still be waiting
    // in the window's queue: they were not the game's either.
    if (!headless)
        machine_wait_away(0);
    take_terminal_back();
    machine_hold_terminal_breaks(false);
    dos_shell_running(false);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
}
