// brk.h - the Ctrl-Break guard: while it is installed, Ctrl-C and
// Ctrl-Break do not end the program.
//
// It takes over vectors 23h (DOS's Ctrl-C exit) and 1Bh (the BIOS's
// Ctrl-Break) with handlers that ignore the break and switches DOS break
// checking off; the program's exit puts both back.  The expanded-memory
// set-up installs it when a driver is there, so that the program always
// reaches the exit routine that gives the pages back.
#pragma once

// emm_initialize, when an EMS driver is present.  The first install takes
// over the vectors and break checking and puts brk_remove on the exit list;
// a later one only counts.
void brk_install();
// The exit list (and any caller that installed): gives the vectors and
// break checking back at the removal that matches the first install.
void brk_remove();
// The handlers in vectors 23h and 1Bh; the program never calls them.
void brk_isr_ctrlc();
void brk_isr_break();
