// Further files named at start: each opens in a window of its own, which is this program
// started again on it, left to run by itself.
#pragma once
#include <string>

// Starts `program -- file` detached from this process (no zombie is left when it ends
// first); the name is passed as the bytes it is. False when it could not be started.
bool StartDetached(const std::string& program, const std::string& file);
// The running program's own file.
std::string OwnProgramPath();
