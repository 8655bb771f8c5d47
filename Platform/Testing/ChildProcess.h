#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace plat::testing
{
// Runs a program (args[0] is its path) with its standard output and error in `outPath` and waits
// for it until `deadline`. Answers its exit status; -1 when it could not start, ended by a signal
// or was still running at the deadline. A program still running then has its threads' stacks
// written to this process's standard error (by gdb, when the machine has it) before it is
// killed, so a hang shows where it stood.
int RunProcessUntil(const std::vector<std::string>& args, const std::string& outPath, std::chrono::steady_clock::time_point deadline);
}
