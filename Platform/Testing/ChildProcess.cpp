/*
 * Spawns a program, polls for its end and, at the deadline, has gdb print its stacks before
 * killing it. Spawn serves both the program and gdb; they differ in where their output goes.
 */
#include "Platform/Testing/ChildProcess.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace plat::testing
{
namespace
{
// With outPath, output and errors share one open file and so one offset, which keeps them in
// written order. With null, output joins this process's standard error. Answers -1 when the spawn
// fails.
pid_t Spawn(const std::vector<std::string>& args, const std::string* outPath)
{
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outPath != nullptr)
    {
        posix_spawn_file_actions_addopen(&actions, 1, outPath->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    else
        posix_spawn_file_actions_adddup2(&actions, 2, 1);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

void WriteStacks(pid_t pid)
{
    std::fprintf(stderr, "process %d: still running at its deadline; its threads:\n", static_cast<int>(pid));
    std::fflush(stderr);
    const pid_t gdb = Spawn({"gdb", "-batch", "-nx", "-p", std::to_string(pid), "-ex", "thread apply all bt"}, nullptr);
    if (gdb < 0)
        return;
    int status = 0;
    waitpid(gdb, &status, 0);
}
}

int RunProcessUntil(const std::vector<std::string>& args, const std::string& outPath, std::chrono::steady_clock::time_point deadline)
{
    const pid_t pid = Spawn(args, &outPath);
    if (pid < 0)
        return -1;
    int status = 0;
    // Polled: the wait must end at the deadline even when the child never does.
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            // The stacks must come before the kill, since gdb can attach only to a live process.
            WriteStacks(pid);
            kill(pid, SIGKILL);
            // Reaps the killed child, so no zombie is left.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}
