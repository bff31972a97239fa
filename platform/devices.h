// devices.h - the devices of the virtual PC as the board sees them: each
// plugs itself into the bus at boot.  What one device offers another is
// declared here too, so the order of calls stays one way: dos may use
// video, the script may use dos, never the reverse.  Nothing outside
// platform/ includes this.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

struct pc_display;
struct pc_evqueue;

// video.cpp: memory, DAC, modes, text screens.
void video_boot();
const pc_display *video_display();
// Writes to the colour text screen as the BIOS teletype does (CR, LF,
// backspace, bell, wrap and scroll), with the attribute under the cursor.
void video_tty_write(const char *s, size_t n);

// keyboard.cpp: port 60h and the BIOS keyboard handler with its buffer.
void keyboard_boot();

// speaker.cpp: timer channel 2 and port 61h.
void speaker_boot();

// mousedrv.cpp: the mouse's position and buttons.
void mouse_boot();

// dos.cpp: files, heap, environment, exit list, console.
// tool: a tool's run, which takes file names as given and has no home.
void dos_boot(const char *argv0, bool tool);
// files.cpp: the home and the game's files.  Called by dos_boot.
void dos_files_boot(const char *argv0, bool tool);
// The directory of path p ("." for a bare name).
std::string dos_dir_of(const std::string &p);
// saves.cpp: whole saves under a lock, temporary files.  Called by
// dos_files_boot once the home is known.
void dos_saves_boot(bool tool);
// The command interpreter has the terminal (on) or gave it back: a close
// of the window meanwhile waits until it has.
void dos_shell_running(bool on);
// command.cpp: the command interpreter.
// The forms a DOS prompt (the codes $_, $p, $g, ... of PROMPT) is given in
// for pc_shell: the text DOS would print (for the window), or a PS1 that a
// POSIX sh or bash shows the same way, the current directory kept up to
// date.  cwd stands for $p and now for $t and $d where the form cannot
// leave them to the shell.
enum dos_prompt_form { PROMPT_TEXT, PROMPT_SH, PROMPT_BASH };
std::string dos_prompt_for(const char *prompt, dos_prompt_form form, const char *cwd, const struct tm &now);
// The calendar clock at machine time 0 (a replay brings its recording's).
time_t dos_clock_base();
void dos_set_clock_base(time_t t);
// Runs at the very end, after the program's exit list: devices close
// their host files here.
void dos_at_shutdown(void (*fn)());
// A device's output file on the host (the printer's, the speaker log),
// appended to: opened without waiting for a pipe's reader, and the first
// write that fails is said on stderr as "cannot write WHAT PATH".  Null
// with errno when it cannot be opened; dos_open_error says why in words.
FILE *dos_output(const char *path, const char *what);
const char *dos_open_error(int err);
// open() that never waits for the other end of a pipe; the descriptor
// blocks again afterwards.  -1 with errno.  The game's files and the
// devices' output files open through it.
int dos_open_at_once(const char *path, int flags);

// printer.cpp: PRN.
void printer_boot();

// serial.cpp: COM1 to COM4 on host lines.
void serial_boot();

// board.cpp: plugs every device into the bus and opens the host.
struct pc_host;
void board_boot(const pc_host *host, const char *argv0, bool tool);
