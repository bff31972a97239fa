// shell.h - the DOS shell: the user leaves the game for the command
// interpreter and comes back to the same screen.
//
// The picture is parked in expanded memory when there is some, else in a
// 64000-byte heap block, else not at all (it then comes back black).  The
// interpreter gets a prompt that says how to come back, made of the prompt
// text and the user's own "PROMPT" as it was at the first shell.
#pragma once
#include <cstdint>

// The flags of dos_shell, one bit per optional step.
enum : uint16_t {
    SHELL_PICTURE = 1,    // save the 320 x 200 picture before and put it back after
    SHELL_KEEP_SOUND = 2, // leave the speaker alone (else it is switched off)
    SHELL_KEEP_KBD = 4,   // leave the keyboard handler in (else kbd_remove)
    SHELL_STAY_TEXT = 8,  // stay in text mode afterwards (else mode 13h again)
    SHELL_PAL_SET = 16,   // afterwards load the DAC from pal_current (pal_set)
    SHELL_DAC = 32,       // save the 256 DAC entries before and write them back after
    SHELL_KEEP_DIR = 64,  // leave the drive and directory be (else restored after)
};

// The prompt text that a null prompt stands for.
inline constexpr const char *SHELL_PROMPT = "Type <Exit> to return...$_";

typedef int16_t (*shell_callback_fn)();

// Runs the command interpreter until the user leaves it, with the steps
// that flags ask for around it.  "PROMPT" of the program's environment is
// set to prompt (SHELL_PROMPT when null) followed by the saved prompt, and
// keeps that value afterwards.  Returns callback's result when there is a
// callback (called last), else 0.  No step fails: missing memory skips a
// save, a missing interpreter skips the shell.  Called by game_shell (the
// title screen's and the game's F9); the keyboard handler stays removed on
// return unless SHELL_KEEP_KBD, so the caller installs it again.
int16_t dos_shell(uint16_t flags, const char *prompt, shell_callback_fn callback);
