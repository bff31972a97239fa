// filevue.h - the text viewer and the help screen.
#pragma once

// F1 and the title screen's help: shows "readme.zep" in the viewer and
// brings the game's picture and palette back afterwards.
void filevue_help();
