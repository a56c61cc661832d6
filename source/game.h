#pragma once
// The game as each target's start-up code sees it.

// The program's entry point: start-up, the title page, then rounds for as long as the device
// runs. The cartridge's start-up code calls it once the processor is set up and the program's
// variables are cleared (hence its C name, which assembly can call); on the host the device
// model calls it when the program boots.
extern "C" int gameMain();

// Puts the game's variables back as they are when the program is loaded: all zero. The
// cartridge's start-up code clears them with the rest of the program's memory; the host, which
// may start the program more than once in one process, calls this before each boot.
void gameStateAtLoad();
