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
// Whether a host path is absolute (on Windows also C:... and \...).
bool dos_is_absolute(const char *path);
// A path from the host (Windows' own, with \) as the game builds its
// names: / between the parts.
std::string dos_host_path(std::string path);
// saves.cpp: whole saves under a lock, temporary files.  Called by
// dos_files_boot once the home is known.
void dos_saves_boot(bool tool);
// The command interpreter has the terminal (on) or gave it back: a close
// of the window meanwhile waits until it has.
void dos_shell_running(bool on);
// prompt.cpp: the prompt for the command interpreters (command.cpp, and
// Windows' platform/win/command.cpp).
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

// printer.cpp: PRN.
void printer_boot();

// serial.cpp: COM1 to COM4 on host lines.
void serial_boot();
// serial_line.cpp (Windows': platform/win/serial_line.cpp): a host line
// behind a COM port, for serial.cpp.  A line is a descriptor on Linux, a
// handle on Windows; NO_LINE is none.
using serial_line = intptr_t;
constexpr serial_line NO_LINE = -1;
// Opens the device named (a serial device, a pseudo-terminal; on Windows
// COM1 or \\.\COM10), or NO_LINE with a message in *why.
serial_line line_open(const char *dev, std::string *why);
void line_close(serial_line l);
// Speed (the nearest standard one at or below baud), data bits (5-8), two
// stop bits, parity ('N', 'O' or 'E'); raw bytes.  A line that is no
// serial port takes no settings and passes bytes as they are.
void line_set(serial_line l, uint32_t baud, int bits, bool two_stop, char parity);
// DTR and RTS.
void line_modem(serial_line l, bool dtr, bool rts);
// Whether a byte waits to be read; whether one can be written within ms.
bool line_readable(serial_line l);
bool line_writable(serial_line l, int ms);
// One byte, without waiting: false when there is none, or the line will
// not take it.
bool line_read(serial_line l, uint8_t *b);
bool line_write(serial_line l, uint8_t b);

// board.cpp: plugs every device into the bus and opens the host.
struct pc_host;
void board_boot(const pc_host *host, const char *argv0, bool tool);
