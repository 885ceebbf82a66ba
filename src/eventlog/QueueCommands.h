// The maintainer commands of the event log, so that its queues can be read
// and drained by hand:
//   gemglide queue dump FILE [--record-size N] [--max-records N]
//   gemglide queue append FILE TEXT... [--record-size N] [--max-records N]
//   gemglide eventlog flush [--data-dir DIR] [--settings FILE]
// A queue file of another geometry is reported and left as it is. The
// functions take the program's arguments and streams and answer the exit
// status, so the program's main only dispatches to them.
#pragma once

#include <ostream>
#include <string>

namespace gemglide {

// True when argv[1] names one of these commands ("queue", "eventlog").
bool IsMaintainerCommand(int argc, const char* const* argv);
int RunMaintainerCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The platform's per-user data folder of the game ($XDG_DATA_HOME/GemGlide,
// else ~/.local/share/GemGlide, else the current folder).
std::string DefaultDataDir();

}  // namespace gemglide
