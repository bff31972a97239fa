#!/usr/bin/env python3
"""Runs a program in a terminal of its own, as a user sitting at it would.

    pty_run.py EXPECT REPLY LOG PROGRAM [ARG...]

The program gets a fresh pseudo-terminal as its controlling terminal and
standard input, output and error, with itself in the foreground.  When
what the terminal shows first contains EXPECT, REPLY is typed (once).
Everything shown goes into LOG.  The exit status is the program's, or 125
when EXPECT never showed, or 124 when the program did not end in time
(it is then killed).
"""
import os
import pty
import select
import signal
import sys
import time

TIME_LIMIT = 120  # seconds; a game waiting for a shell that never ends


def main():
    expect, reply, log = (a.encode() for a in sys.argv[1:4])
    program = sys.argv[4:]
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.execvp(program[0], program)
        finally:
            os._exit(127)
    shown = b""
    sent = False
    timed_out = False
    deadline = time.monotonic() + TIME_LIMIT
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            timed_out = True
            os.kill(pid, signal.SIGKILL)
            break
        ready, _, _ = select.select([fd], [], [], min(left, 0.5))
        if not ready:
            continue
        try:
            data = os.read(fd, 4096)
        except OSError:  # the last holder of the terminal has closed it
            data = b""
        if not data:
            break
        shown += data
        if not sent and expect in shown:
            os.write(fd, reply.replace(b"\\n", b"\n"))
            sent = True
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    with open(log, "wb") as f:
        f.write(shown)
    if timed_out:
        sys.exit(124)
    code = os.waitstatus_to_exitcode(status)
    if not sent and expect:
        sys.exit(125)
    sys.exit(code if code >= 0 else 128 - code)


if __name__ == "__main__":
    main()
