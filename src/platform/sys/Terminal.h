#pragma once
// The terminal the process runs in, as a text console: taking its
// controlling terminal for standard input and output and giving them back.
// A process that is not in its terminal's foreground process group (a
// background job, whose reads would stop it) or has no controlling terminal
// (a desktop launcher, a service, CI) never takes it.
namespace platform::sys {

// Opens the controlling terminal for reading and writing and points standard
// input and output at it, keeping their earlier descriptors for
// ReleaseTerminal; standard error stays. Standard output's pending bytes are
// written first and standard input's read-ahead is dropped. False, changing
// nothing, without a controlling terminal in the foreground or while the
// terminal is already held.
bool TakeTerminal();

// Points standard input and output back at the descriptors TakeTerminal
// kept and closes the terminal's; nothing without a held terminal.
void ReleaseTerminal();

// Whether TakeTerminal holds the terminal.
bool TerminalHeld();

// Whether standard output is a terminal (not a file or a pipe).
bool OutputIsTerminal();

// Writes standard output's pending bytes and clears standard input's end
// and error marks, so that a read after an earlier end of input waits for
// more (a terminal gives more after its end-of-file key).
void PrepareInputRead();

}  // namespace platform::sys
