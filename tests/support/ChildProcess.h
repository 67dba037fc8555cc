#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// A program started by a test, in a working folder of the test's choice. The destructor kills it
// if it still runs, so that no test leaves a process behind.
class ChildProcess {
public:
    // `keepFd`: a descriptor the child inherits (others stay as they are); -1 for none.
    // `output`: a file that the child's stdout and stderr go to, appended; empty for the test's own.
    ChildProcess(const std::vector<std::string> &argv, const std::string &workingDir = "",
                 const std::vector<std::string> &environment = {}, int keepFd = -1, const std::string &output = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t Pid() const { return pid_; }
    // The exit code once it has exited within `limit`; nothing if it still runs or was killed.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);
    bool Running();
    void Kill();
    // The number of the process's threads that bear its own name (the toolkit names its own
    // threads, the program's threads keep the process's name), read from /proc.
    int OwnThreadCount() const;
    // The number of all its threads, the toolkit's too.
    int ThreadCount() const;
    // Its own threads by their ids, each with how often it has given up the processor of its own
    // accord (its voluntary context switches, from /proc): a worker does so at least once a line,
    // in its pause.
    std::map<pid_t, long> OwnThreadPauses() const;

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};

// Runs a shell command and returns what it printed on standard output.
std::string Capture(const std::string &command);
