// replay.cpp - a recording replayed by the game itself, in a child process
// that can do little else: the server starts this program again as
// "zephall --replay DIR" with an empty environment, resource limits, its
// own network namespace where the kernel lets it make one and, when the
// server runs as root, as nobody; the child then shuts itself in further
// (Landlock: no writes outside DIR; seccomp: no program started, no socket
// opened, no namespace or mount changed) before the game boots on the
// headless host.  The game's own recorder writes the replay's game lines.
#include "hall/hall.h"

#include "game/game.h"
#include "game/obj.h"
#include "platform/devices.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "platform/script.h"
#include "services/ab.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// AddressSanitizer reserves terabytes of address space: its builds go
// without the memory limit.
#if defined(__SANITIZE_ADDRESS__)
#define HALL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALL_ASAN 1
#endif
#endif
#ifndef HALL_ASAN
#define HALL_ASAN 0
#endif

namespace {

constexpr size_t DATA_FILES = sizeof script_data_files / sizeof *script_data_files;
constexpr int EXE_FD = 3; // the program, in the child between fork and exec

// What every replay shares, set once by replay_setup.
struct replay_state {
    std::string self;             // this program, which the child runs
    std::string build;            // the build line its data files make
    std::string data[DATA_FILES]; // their bytes, put in each replay's home
    bool have[DATA_FILES];        //   where found
    bool root;                    // the server runs as root: children run as nobody
    uid_t nobody_uid;             //   with that user's IDs
    gid_t nobody_gid;
};
replay_state RS;

std::string dir_of(const std::string &path)
{
    size_t s = path.rfind('/');
    return s == std::string::npos ? "." : s == 0 ? "/" : path.substr(0, s);
}

int remove_one(const char *path, const struct stat *, int, struct FTW *)
{
    return remove(path);
}

// Takes the replay's directory away with whatever the game left in it.
void remove_tree(const std::string &dir)
{
    nftw(dir.c_str(), remove_one, 16, FTW_DEPTH | FTW_PHYS);
}

bool write_file(const std::string &path, const std::string &text)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = write(fd, text.data(), text.size()) == (ssize_t)text.size();
    return close(fd) == 0 && ok;
}

std::string read_file(const std::string &path, size_t cap)
{
    std::string text;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return text;
    char buf[65536];
    for (size_t n; text.size() < cap && (n = fread(buf, 1, sizeof buf, f)) > 0;)
        text.append(buf, n);
    fclose(f);
    return text.substr(0, cap);
}

// Landlock: from here on nothing is written, made or removed outside dir.
// Without Landlock in the kernel the rlimits and the user stand alone.
void land_lock(const char *dir)
{
#ifdef SYS_landlock_create_ruleset
    landlock_ruleset_attr attr = {};
    attr.handled_access_fs = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                             LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                             LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK |
                             LANDLOCK_ACCESS_FS_MAKE_FIFO | LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    int rs = (int)syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0);
    if (rs < 0)
        return;
    landlock_path_beneath_attr beneath = {};
    beneath.allowed_access = attr.handled_access_fs;
    beneath.parent_fd = open(dir, O_PATH | O_CLOEXEC);
    bool ok = beneath.parent_fd >= 0 &&
              syscall(SYS_landlock_add_rule, rs, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0 &&
              syscall(SYS_landlock_restrict_self, rs, 0) == 0;
    if (!ok) {
        fprintf(stderr, "zephall: cannot shut the replay in its directory (%s)\n", strerror(errno));
        _exit(3);
    }
    close(beneath.parent_fd);
    close(rs);
#endif
}

// seccomp: the calls the game never makes, and that would reach past the
// child, fail with EPERM (the DOS shell then finds no interpreter).
void seccomp_lock()
{
#if defined(__x86_64__)
    constexpr uint32_t ARCH = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr uint32_t ARCH = AUDIT_ARCH_AARCH64;
#else
    return; // no filter for other machines: the rest still holds
#endif
    static const int denied[] = {
        SYS_execve,
        SYS_execveat,
        SYS_socket,
        SYS_socketpair,
        SYS_connect,
        SYS_bind,
        SYS_listen,
        SYS_accept4,
        SYS_ptrace,
        SYS_mount,
        SYS_umount2,
        SYS_unshare,
        SYS_setns,
        SYS_chroot,
        SYS_pivot_root,
        SYS_bpf,
        SYS_perf_event_open,
        SYS_keyctl,
        SYS_add_key,
        SYS_request_key,
        SYS_init_module,
        SYS_finit_module,
        SYS_kexec_load,
        SYS_userfaultfd,
        SYS_io_uring_setup,
        SYS_process_vm_writev,
        SYS_process_vm_readv,
    };
    std::vector<sock_filter> f;
    f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ARCH, 1, 0));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    for (int nr : denied) {
        f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (uint32_t)nr, 0, 1));
        f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
    }
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog prog = {(unsigned short)f.size(), f.data()};
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0) {
        fprintf(stderr, "zephall: cannot filter the replay's system calls (%s)\n", strerror(errno));
        _exit(3);
    }
}

void set_limit(int what, rlim_t v)
{
    struct rlimit r = {v, v};
    setrlimit(what, &r);
}

} // namespace

void replay_setup(const char *self)
{
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    RS.self = n > 0 ? std::string(exe, (size_t)n) : std::string(self);
    // The data files as the child's game finds them: its home is empty, so
    // beside the program, else in an install's data directory.
    std::string exedir = dir_of(RS.self), datadir = dir_of(exedir) + "/share/zep";
    std::string paths[DATA_FILES];
    for (size_t i = 0; i < DATA_FILES; i++) {
        paths[i] = exedir + "/" + script_data_files[i];
        if (access(paths[i].c_str(), R_OK) != 0)
            paths[i] = datadir + "/" + script_data_files[i];
    }
    RS.build = script_build(paths);
    // Each replay gets them in its home, where its game looks first: a
    // child that runs as nobody may be unable to reach the program's
    // folder (a build under /root).
    for (size_t i = 0; i < DATA_FILES; i++) {
        RS.have[i] = access(paths[i].c_str(), R_OK) == 0;
        if (RS.have[i])
            RS.data[i] = read_file(paths[i], (size_t)1 << 24);
    }
    RS.root = geteuid() == 0;
    if (struct passwd *pw = RS.root ? getpwnam("nobody") : nullptr) {
        RS.nobody_uid = pw->pw_uid;
        RS.nobody_gid = pw->pw_gid;
    } else {
        RS.root = false;
    }
}

const std::string &replay_build()
{
    return RS.build;
}

bool replay_run(const std::string &text, const replay_limits &lim, std::vector<hall_game> *games, std::string *why)
{
    const char *tmp = getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/zep-hall-XXXXXX";
    if (!mkdtemp(dir.data())) {
        *why = "the server cannot make a directory for the replay";
        return false;
    }
    struct cleanup {
        std::string d;
        ~cleanup()
        {
            remove_tree(d);
        }
    } cleanup{dir};
    if (!write_file(dir + "/run.rec", text)) {
        *why = "the server cannot write the recording for its replay";
        return false;
    }
    for (size_t i = 0; i < DATA_FILES; i++)
        if (RS.have[i] && !write_file(dir + "/" + script_data_files[i], RS.data[i])) {
            *why = "the server cannot write the game's data files for its replay";
            return false;
        }
    if (RS.root && chown(dir.c_str(), RS.nobody_uid, RS.nobody_gid) != 0) {
        *why = "the server cannot hand the replay's directory to nobody";
        return false;
    }

    // Everything the child needs is made before the fork: between fork and
    // exec a threaded server may only make async-signal-safe calls.
    std::string out = dir + "/out";
    int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // The program is opened here, so that a child that runs as nobody
    // starts it through the descriptor, whatever folders lead to it.
    int exe_fd = open(RS.self.c_str(), O_RDONLY | O_CLOEXEC);
    if (null_fd < 0 || out_fd < 0 || exe_fd < 0 || (RS.root && fchown(out_fd, RS.nobody_uid, RS.nobody_gid) != 0)) {
        for (int fd : {null_fd, out_fd, exe_fd})
            if (fd >= 0)
                close(fd);
        *why = "the server cannot open the replay's output";
        return false;
    }
    char arg0[] = "zephall", arg1[] = "--replay";
    char *argv[] = {arg0, arg1, dir.data(), nullptr};
#if HALL_ASAN
    // The leak check at a sanitizer build's exit stops the process's
    // threads with ptrace, which the child may not use.
    char no_leaks[] = "ASAN_OPTIONS=detect_leaks=0";
    char *envp[] = {no_leaks, nullptr};
#else
    char *envp[] = {nullptr};
#endif
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(null_fd, STDIN_FILENO);
        dup2(out_fd, STDOUT_FILENO);
        dup2(out_fd, STDERR_FILENO);
        dup2(exe_fd, EXE_FD);
        fcntl(EXE_FD, F_SETFD, FD_CLOEXEC);
        // Nothing of the server's goes along: not its database, not another
        // client's connection.
        if (syscall(SYS_close_range, EXE_FD + 1u, ~0u, 0u) != 0)
            for (int fd = EXE_FD + 1; fd < 65536; fd++)
                close(fd);
        setpgid(0, 0);
        set_limit(RLIMIT_CPU, (rlim_t)lim.cpu_seconds);
        set_limit(RLIMIT_FSIZE, (rlim_t)lim.file_bytes);
        set_limit(RLIMIT_NOFILE, 64);
        set_limit(RLIMIT_CORE, 0);
#if !HALL_ASAN
        set_limit(RLIMIT_AS, (rlim_t)lim.memory_bytes);
#endif
        unshare(CLONE_NEWNET); // no network at all, where allowed (root)
        if (chdir(argv[2]) != 0)
            _exit(3);
        if (RS.root && (setgroups(0, nullptr) != 0 || setgid(RS.nobody_gid) != 0 || setuid(RS.nobody_uid) != 0))
            _exit(3);
        fexecve(EXE_FD, argv, envp);
        _exit(127);
    }
    close(null_fd);
    close(out_fd);
    close(exe_fd);
    if (pid < 0) {
        *why = "the server cannot start a replay";
        return false;
    }
    // Waits in short sleeps up to the wall limit (a child's end wakes no
    // one here), then kills the child's whole group.
    int status = 0;
    bool late = false;
    for (long sleep_us = 500;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR))
            break;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        long ms = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (ms > lim.wall_ms) {
            late = true;
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        usleep((useconds_t)sleep_us);
        sleep_us = sleep_us < 20000 ? sleep_us * 2 : sleep_us;
    }
    if (late) {
        *why = "the replay took longer than " + std::to_string(lim.wall_ms) + " ms";
        return false;
    }
    if (WIFSIGNALED(status)) {
        int sig = WTERMSIG(status);
        *why = sig == SIGXCPU || sig == SIGKILL
                   ? "the replay used more than " + std::to_string(lim.cpu_seconds) + " s of processor time"
               : sig == SIGXFSZ ? std::string("the replay wrote more than its files may hold")
                                : "the replay died of signal " + std::to_string(sig);
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string said = read_file(out, 400);
        while (!said.empty() && (said.back() == '\n' || said.back() == '\r'))
            said.pop_back();
        *why = "the replay failed (status " + std::to_string(WEXITSTATUS(status)) + ")" +
               (said.empty() ? "" : ": " + said.substr(0, said.find('\n')));
        return false;
    }
    *games = rec_games(read_file(dir + "/replay.rec", 64 << 20));
    return true;
}

[[noreturn]] void replay_child(const char *dir)
{
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    land_lock(dir);
    seccomp_lock();
    // The game's whole environment: nothing of the server's.
    std::string home = dir;
    setenv("ZEP_VIDEO", "headless", 1);
    setenv("ZEP_HOME", home.c_str(), 1);
    setenv("ZEP_SCRIPT", (home + "/run.rec").c_str(), 1);
    setenv("ZEP_RECORD", "replay.rec", 1);
    static char name[] = "zephall";
    char *argv[] = {name, nullptr};
    pc_start(1, argv);
    pc_on_close(ab_close);
    static game_state game;
    init_initonce(&game);
    game_mainloop(&game);
    exit(0); // the loop ends the program itself
}

// The child's start: the game's, on the headless host alone.
void pc_start(int argc, char **argv)
{
    static bool started;
    if (started)
        return;
    started = true;
    board_boot(&host_headless, argc > 0 ? argv[0] : nullptr, false);
}
