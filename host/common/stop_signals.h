#pragma once
// Asking a session to stop from outside: SIGHUP (the terminal went away), SIGINT (Ctrl+C) and
// SIGTERM end the session the way quitting does, with what it keeps written out, instead of
// ending the process on the spot. The loop that plays the session asks at every refresh.
namespace host {

// From now on, those signals are noted instead of ending the process (those it was started
// to ignore stay ignored; those it was started with blocked are let through, and one already
// waiting is noted at once).
void catchStopSignals();
// The stop signal that has come, or 0.
int stopSignal();
// When a stop signal has come, ends the process as that signal would have ended it (stdout
// flushed first), so that whoever started it sees which one it was: a shell prints
// "Terminated", the exit status is 128 + the signal's number. Else returns.
void endIfStopped();

}  // namespace host
