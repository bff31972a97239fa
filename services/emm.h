// emm.h - expanded memory, where an EMS driver is present.
#pragma once

// Start-up: looks for the driver (and then guards Ctrl-Break).
void emm_initialize();
