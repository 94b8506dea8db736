/*
 * Starts a program with posix_spawn, waits for it and reports wall time, peak memory and exit
 * code. If the start fails, the ChildRun keeps its defaults: no time, no memory and exit code -1.
 */
#include "clirun.h"

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quendril {

ChildRun RunChild(const std::string& path, const std::vector<std::string>& args)
{
    std::vector<std::string> all = {path};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of all, which must therefore be complete before this
    // loop and outlive the spawn call. The null pointer after them ends the list.
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage {};
        ::wait4(child, &status, 0, &usage);
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Linux gives ru_maxrss in kilobytes, hence the factor.
        run.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
        // A child ended by a signal has no exit code and is reported as -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

} // namespace quendril
