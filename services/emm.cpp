// emm.cpp - expanded memory.  This machine has no EMS driver in vector
// 67h, so there is nothing to set up yet.
#include "services/emm.h"

void emm_initialize() {}
