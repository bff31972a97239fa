// pc.h - the virtual PC that the game runs on.
//
// The game was written against DOS, the BIOS and a VGA card.  This layer is
// that machine: video memory at A000h with its DAC, the text screens, the
// BIOS tick, interrupt vectors with the keyboard IRQ, the speaker, the C
// library's DOS facilities (files in the game's home, environment, calendar
// clock, rand, heap, exit list, exec).  Game code reaches the host only
// through the functions declared here; the host side is either an SDL2
// window or a headless machine with a virtual clock.
//
// Every poll of the machine that finds nothing new (tick count, retrace bit,
// key buffer, mouse) sleeps on the host until something can have changed, so
// a polling loop never spins a core.  Interrupts (the keyboard IRQ, the
// break vectors) are delivered at those poll points.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

// ---------------------------------------------------------------- start-up
// Called first thing by main(): picks the host from ZEP_VIDEO, finds the
// home directory, opens the window and the script.  Bad settings end the
// process with a message on stderr and status 2, no display with status 1.
void pc_start(int argc, char **argv);
// Called first thing by a tool: a headless machine without a home, whose
// file names are taken as given (relative to the current directory).
void pc_start_tool(const char *argv0);

// Non-zero when the headless backend runs.
int pc_headless();
// For unit tests: a headless machine whose script has run out keeps going
// instead of closing.
void pc_keep_running();

// ---------------------------------------------------------------- memory
// The video segments: A000h (65536 bytes), B800h and B000h (32768 bytes
// each, the 80 x 25 text screens in their first 4000 bytes).  Any other
// segment gives null, and so does every one before pc_start.
constexpr uint16_t PC_SEG_VGA = 0xA000;        // mode 13h's pixels
constexpr uint16_t PC_SEG_COLOR_TEXT = 0xB800; // the colour text screen
constexpr uint16_t PC_SEG_MONO_TEXT = 0xB000;  // the monochrome screen
constexpr size_t PC_TEXT_SCREEN_BYTES = 4000;  // 80 x 25 cells: character, attribute
uint8_t *pc_segment(uint16_t seg);
inline uint8_t *pc_vram()
{
    return pc_segment(PC_SEG_VGA);
}

// The BIOS data area word at 0040h:off (only the COM port table 0..7 and
// the printer table 8..13 are kept; other offsets read 0).
uint16_t pc_bda_word(uint16_t off);

// The heap: every allocation of the program goes through these, so that a
// test can make the n-th allocation fail or cap the heap like a 640K box.
void *pc_malloc(size_t n);
void *pc_calloc(size_t count, size_t size);
void pc_free(void *p);
uint32_t pc_coreleft();          // bytes left of the far heap
uint32_t pc_farcoreleft();       // the same: the program uses the large model
void pc_mem_limit(size_t bytes); // the far heap's size; 0 = the default, ample for the game
void pc_mem_fail_after(long n);  // the allocation after n more fails; -1 off

// ---------------------------------------------------------------- ports
uint8_t pc_inp(uint16_t port);
void pc_outp(uint16_t port, uint8_t value);
// Port 61h, the system control port, and the bits the program writes.
constexpr uint16_t PORT_SYSTEM = 0x61;
constexpr uint8_t SPEAKER_GATE = 0x03; // timer 2 gate and speaker data: both set, the speaker sounds
constexpr uint8_t KBD_XT_ACK = 0x80;   // an XT's keyboard takes a pulse of it as the byte's acknowledgement

// ---------------------------------------------------------------- interrupts
typedef void (*pc_isr)();
pc_isr pc_getvect(uint8_t n);         // INT 21h/35h
void pc_setvect(uint8_t n, pc_isr f); // INT 21h/25h
void pc_disable();                    // cli
void pc_enable();                     // sti
// DOS break checking (INT 21h/33h).
uint8_t pc_getcbrk();
void pc_setcbrk(uint8_t on);

// Software interrupts into the drivers of the machine: INT 33h the mouse
// driver, INT 67h the expanded-memory driver.  ptr stands for the far
// buffer a function reads or fills (DS:SI or ES:DI, as the function says).
struct pc_regs {
    uint16_t ax, bx, cx, dx, si, di, ds, es;
    void *ptr;
    void *ptr2; // ES:DI of a function that takes DS:SI in ptr as well
};
// Runs the driver behind vector n; without one the registers come back
// unchanged.
void pc_int86(uint8_t n, pc_regs *r);
// What a DOS program sees when it peeks at vector n before calling it:
// whether the vector is set at all, the byte at the handler's entry plus
// off (CFh for a vector that points at an IRET), and len bytes at offset
// off of the handler's segment (a driver's device header).
int pc_vect_present(uint8_t n);
uint8_t pc_vect_byte(uint8_t n, uint16_t off);
void pc_vect_segbytes(uint8_t n, uint16_t off, uint8_t *out, size_t len);

// ---------------------------------------------------------------- video BIOS
void pc_setmode(uint8_t mode);                                          // INT 10h/00h: 13h or 03h
uint8_t pc_getmode();                                                   // INT 10h/0Fh
void pc_cursor_shape(uint16_t cx);                                      // INT 10h/01h
void pc_dac_setblock(const uint8_t *t, uint16_t first, uint16_t count); // 1012h
void pc_dac_getblock(uint8_t *t, uint16_t first, uint16_t count);       // 1017h
const uint8_t *pc_dac();                                                // the DAC_BYTES of the DAC, read only
// The two modes: 80 x 25 colour text, and mode 13h's 320 x 200 pixels of
// 256 colours, one byte each at A000h.
constexpr uint8_t MODE_TEXT = 0x03, MODE_VGA = 0x13;
constexpr int VGA_W = 320, VGA_H = 200;
constexpr int VGA_BYTES = VGA_W * VGA_H; // a mode 13h screen, and every frame the game composes
constexpr int DAC_BYTES = 3 * 256;       // the colour table: 256 entries of 6-bit red, green, blue

// Console text output of the C library (conio): attribute and clear of the
// colour text screen, and the cursor.
void pc_textattr(uint8_t attr);
void pc_clrscr();
void pc_gotoxy(int col, int row); // 1-based
void pc_cputs(const char *s);     // writes at the cursor with the attribute

// ---------------------------------------------------------------- time
// INT 1Ah/00h, the BIOS tick count at 1193182/65536 Hz.  A read that gives
// the same count as the read before it waits for the next tick, so a loop
// polling the count sleeps.
uint32_t pc_ticks();
uint32_t pc_ticks_peek(); // the count, never waiting
time_t pc_time();         // calendar seconds
struct tm pc_localtime(time_t t);
void pc_sleep_ticks(uint32_t n); // DOS delay without polling the game

// ---------------------------------------------------------------- keyboard
int pc_kbhit(); // BIOS buffer not empty
int pc_getch(); // waits, no echo; 0 or 224 prefix extended keys
// Default vector 9: the BIOS keyboard handler that fills the key buffer.
void pc_bios_kbd_isr();

// ---------------------------------------------------------------- mouse
// INT 33h as the mouse driver gives it.  Absent until a driver is plugged
// in: pc_mouse_present() is then 0.
int pc_mouse_present();
// The game draws its own mouse pointer (on != 0) or none: the window hides
// the host's cursor over the picture only while one is drawn.
void pc_pointer_drawn(int on);

// ---------------------------------------------------------------- window
// A word on the program's state in the window's title ("paused"), or null
// for none.  Headless runs have no title.
void pc_title(const char *status);
// The program reads a line of typed text (on != 0) or no longer: a page on
// a phone opens the phone's keyboard meanwhile.  The window and headless
// runs have keys and do nothing.
void pc_typing(int on);

// The main loop, as each game ends: its mode (0 Classic, 1 Extended),
// score and wave go into the recording (ZEP_RECORD) as a line of their own,
// so the recording says what it should replay to.  Nothing without one.
void pc_record_game(int extended, int32_t score, uint16_t wave);
// The hall of fame, as a ranking player's name is entered: the name into
// the recording after its game's line, for a page that sends the game on.
void pc_record_name(const char *name);

// ---------------------------------------------------------------- speaker
void pc_sound(unsigned hz); // PIT channel 2, gate on
void pc_nosound();          // gate off
unsigned pc_speaker_hz();   // what sounds now, 0 for silence

// ---------------------------------------------------------------- C library
// A variable of the environment, null when not set.  Every name the game
// asks for is a row of the program's table of variables (docs/DEVELOPING.md);
// another stops the program, as a fault of its own.
const char *pc_getenv(const char *name);
int pc_putenv(const char *entry); // "NAME=value" into the environment; 0 on success
void pc_srand(uint32_t seed);
int pc_rand(); // 0..32767
// random(n): (rand() * n) / 32768, every random choice of the game.
int16_t pc_random(int16_t n);

// Files: relative names live in the game's home directory.  A file opened
// for reading is taken from the home when it is there, otherwise from beside
// the executable, otherwise from an install's data directory (../share/zep
// from the executable's).  Modes are the C library's ("rb", "wt", ...); text
// mode reads drop the CR of CR LF.  Only a regular file is opened for
// reading: a directory, a pipe or a device is refused with a line on
// stderr (null, errno PC_ENOTREG), and opening never waits for a pipe's
// other end.
FILE *pc_fopen(const char *name, const char *mode);
// An errno value of the machine's own: the file is not a regular file.
constexpr int PC_ENOTREG = 0x10000;
// strerror, knowing PC_ENOTREG.
const char *pc_strerror(int err);
// The player's own small files (scores, settings): at most cap bytes from
// the start of the file into buf, found as pc_fopen finds it; *len gets the
// count.  0 when read, else why not as an errno value: ENOENT only when
// there is no such file, PC_ENOTREG for anything but a regular file (never
// opened for long, never waited on), or the error of the open or a read.
// ZEP_READ_FAULT=NAME=ERRNO[,...] makes the named files fail so, for tests
// (EIO, EACCES).
int pc_read_file(const char *name, uint8_t *buf, size_t cap, size_t *len);
// Holds the lock of a player's file while it is read, merged and saved, so
// that another game running at the same moment waits instead of undoing
// the change: the lock is a file beside it ("NAME.lock"), taken away again
// by pc_unlock.  Returns a handle for pc_unlock, -1 when no lock could be
// had (none can be made there, or another game has held it for ten
// seconds): the save then goes on unlocked.
int pc_lock(const char *name);
void pc_unlock(int handle);
// Start-up: removes from the home the fresh files that saves of name
// began and never finished (a killed game's), once a minute old.
void pc_remove_stale_saves(const char *name);
// One line on standard error on the last file pc_fopen could not open for
// reading: the folders it was looked for in, in order (or why it could not
// be read).  The exit path calls it when a data file is missing.
void pc_tell_missing();
char *pc_fgets(char *buf, int n, FILE *f);
int pc_remove(const char *name);
// The host path that pc_fopen would use (for messages and tools).
const char *pc_path(const char *name, int for_write, char *buf, size_t n);
const char *pc_home();
// Whether the home can keep files.  When it cannot, the game said so once on
// standard error as it started, and a save that fails needs no word more.
int pc_home_usable();
// A save of a player's file that failed: one line on standard error naming
// what the file holds, its path and why, and whether the old file is still
// there; nothing when the home cannot be used.  Callers say it once.
void pc_tell_unsaved(const char *what, const char *name, int err);
const char *pc_argv0();
int pc_chdir(const char *dir); // 0 on success
// The current drive and directory.  The virtual PC has one drive, C:,
// which holds the host's whole file tree; pc_getcwd gives the DOS form,
// drive letter and colon, then the host path.
constexpr int PC_DRIVE_C = 2;         // drives count from 0 = A:
constexpr size_t PC_CWD_BYTES = 4100; // "C:", a host path, the end
int pc_getdisk();
void pc_setdisk(int drive);           // another drive than C: is ignored
char *pc_getcwd(char *buf, size_t n); // null when it does not fit in n
// A fresh temporary file in the home, created exclusively; its name goes
// into buf.  Null on failure.  pc_start removes those a killed game left
// behind, once a minute old.
FILE *pc_tmpfile(char *buf, size_t n);
// Saving a file whole or not at all: pc_save_open creates a fresh file
// beside the one named (as pc_fopen would write it); pc_save_commit flushes
// it to the disk and renames it over the old file, or on any failure
// removes it, so the old file stands until the new one is complete.  One
// save at a time.  An existing file that is not a regular file, or that has
// no write permission, is never replaced (PC_ENOTREG, EACCES).  Null, or
// -1, with errno saying why; pc_save_commit closes the file either way.
FILE *pc_save_open(const char *name);
int pc_save_commit(FILE *f);
// For tests: the bytes the disk has left for saves, -1 for no limit (the
// default, or ZEP_DISK_FULL at start-up).  A save that needs more fails as
// on a full disk.
void pc_disk_free(long long bytes);

// Exit list and exec.
void pc_atexit(void (*fn)());
[[noreturn]] void pc_exit(int status); // exit list, flush, close the window
// Runs prog in place of this program (after the exit list has run); returns
// only when it cannot be started.
void pc_exec_chain(const char *prog);
// The C library's system() as a DOS program used it to open a shell: the
// command interpreter, interactive, in the terminal the program was started
// from, until the user leaves it.  It is the one named by COMSPEC when that
// is an executable file, else SHELL's, else /bin/sh, started directly (no
// command line to parse).  Its environment has PROMPT = dos_prompt and PS1
// = the same prompt in the host shell's own codes; the window shows the
// prompt on the text screen meanwhile and stays live.  Returns the
// interpreter's exit status, or -1 when there is no terminal to use (stdin
// is not a terminal, or the program is not in its foreground) or no
// interpreter could be started: then nothing at all has happened.
int pc_shell(const char *dos_prompt);
// What to do when the window is closed (or a script says close, or the
// process gets SIGTERM or SIGHUP).  The services layer points this at the
// normal exit.
void pc_on_close(void (*fn)());
// While held, a close only marks itself pending (pc_close_pending), so
// that what the player is in the middle of can be finished and kept; the
// release then closes.  The name entry of the hall of fame holds it.
void pc_close_hold(int on);
int pc_close_pending();

// Standard output, as DOS had it: the host's standard output, and in text
// mode also the colour text screen at the cursor.
void pc_con_write(const char *s);
void pc_con_printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Printer (PRN): output is appended to the file named by ZEP_PRN, by
// default "prn.out" in the home.  Null when it cannot be opened; that, and
// the first write that fails, is said once on stderr.
FILE *pc_printer();
