// filevue.cpp - STUB until the viewer lands: a merge takes the real file.
// The help screen shows nothing yet and returns at once.
#include "viewer/filevue.h"

void filevue_help() {}
