/* runstat - runs one program and prints what it alone used: its exit
 * status, processor time and peak resident memory, from wait4 on it.
 *
 *   runstat [-q] PROGRAM [ARGS...]
 *
 * -q sends the program's output to /dev/null.  One line on standard
 * output: "status S user U sys Y maxrss K" (seconds, KB).
 *
 * The benches run programs from Python, and a child that Python forks
 * carries Python's own resident size across exec into its peak (Linux
 * keeps the larger of the two): /bin/true measured that way shows over
 * 13 MB.  This small program forks instead, so the floor is its own size,
 * about a megabyte; the benches print /bin/true measured through it as
 * the check. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    int quiet = argc > 1 && strcmp(argv[1], "-q") == 0;
    char **cmd = argv + 1 + quiet;
    if (!*cmd) {
        fprintf(stderr, "usage: runstat [-q] PROGRAM [ARGS...]\n");
        return 2;
    }
    fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) {
        perror("runstat: fork");
        return 1;
    }
    if (pid == 0) {
        if (quiet) {
            int fd = open("/dev/null", O_WRONLY);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
                close(fd);
            }
        }
        execvp(cmd[0], cmd);
        perror(cmd[0]);
        _exit(127);
    }
    int st;
    struct rusage ru;
    if (wait4(pid, &st, 0, &ru) != pid) {
        perror("runstat: wait4");
        return 1;
    }
    printf("status %d user %.6f sys %.6f maxrss %ld\n", WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st),
           (double)ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6,
           (double)ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6, ru.ru_maxrss);
    return 0;
}
