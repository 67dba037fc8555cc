/*
 * Starts a program with fork and exec, then follows it from outside through waitpid and /proc.
 * Waiting, polling and killing share one rule: once waitpid has collected the child, reaped_ is
 * set and the pid is not waited for or signalled again, since the kernel may give that number to
 * another process.
 */
#include "ChildProcess.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

ChildProcess::ChildProcess(const std::vector<std::string> &argv, const std::string &workingDir,
                           const std::vector<std::string> &environment, int keepFd, const std::string &output) {
    // The pointers borrow the caller's strings, and the list ends in a null pointer, as execvp
    // requires.
    std::vector<char *> args;
    for (const std::string &arg : argv) args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test, however it ends
        // A failed setup step here or at the output file ends the child with 126, a failed exec
        // with 127, so WaitForExit reports them as ordinary exit codes. _exit skips the exit
        // handlers and stream buffers copied from the parent.
        if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(126);
        for (const std::string &variable : environment) putenv(const_cast<char *>(variable.c_str()));
        // Clears close-on-exec in the child's copy only; the parent's descriptor keeps its flag.
        if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
        if (!output.empty()) {
            const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) _exit(126);
            close(fd);
        }
        execvp(args[0], args.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess() { Kill(); }

// waitpid is tried before the deadline is tested, so a limit of zero still polls once. After the
// child is collected, later calls answer from status_.
std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!reaped_) {
        const pid_t done = waitpid(pid_, &status_, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!WIFEXITED(status_)) return std::nullopt;
    return WEXITSTATUS(status_);
}

// A missing exit code can mean running or killed by a signal; reaped_, read after the wait has
// updated it, tells them apart.
bool ChildProcess::Running() { return !WaitForExit(std::chrono::milliseconds(0)) && !reaped_; }

void ChildProcess::Kill() {
    if (pid_ <= 0 || reaped_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    reaped_ = true;
}

int ChildProcess::OwnThreadCount() const { return static_cast<int>(OwnThreadPauses().size()); }

std::map<pid_t, long> ChildProcess::OwnThreadPauses() const {
    const std::filesystem::path process = "/proc/" + std::to_string(pid_);
    const auto nameOf = [](const std::filesystem::path &comm) {
        std::string name;
        std::getline(std::ifstream(comm), name);
        return name;
    };
    const std::string own = nameOf(process / "comm");
    std::map<pid_t, long> threads;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator(process / "task", error)) {
        if (nameOf(task.path() / "comm") != own) continue;
        // Matching at position 0 leaves out the nonvoluntary_ctxt_switches line. A value of 42
        // after the colon is stored as 42 under the thread id, which is the task folder's name.
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                threads[static_cast<pid_t>(std::stol(task.path().filename().string()))] = std::stol(line.substr(line.find(':') + 1));
    }
    return threads;
}

int ChildProcess::ThreadCount() const {
    std::error_code error;
    const std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid_) + "/task", error);
    return static_cast<int>(std::distance(tasks, std::filesystem::directory_iterator()));
}

// Longer output arrives in pieces of at most 255 characters and is joined; if popen fails, the
// result is empty.
std::string Capture(const std::string &command) {
    std::string output;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}
