#include "platform/testing/SizeLimitedRun.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The exit status of a child that could not become the program.
constexpr int kNotExecuted = 127;

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

ProgramEnd RunUnderFileSizeLimit(rlim_t bytes, const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment, const std::string& errorFile)
{
    ProgramEnd end;
    if (arguments.empty()) return end;
    // Everything the child needs is made before the fork: after it, only calls that are safe
    // in a copy of a process with other threads.
    std::vector<std::string> variables = environment;
    for (char** v = environ; *v != nullptr; ++v) {
        const std::string entry = *v;
        bool replaced = false;
        for (const std::string& own : environment) replaced = replaced || NameOf(own) == NameOf(entry);
        if (!replaced) variables.push_back(entry);
    }
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& v : variables) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes < limit.rlim_max ? bytes : limit.rlim_max;

    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return end;
    const int file = errorFile.empty() ? -1 : ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (!errorFile.empty() && file < 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        return end;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        struct sigaction deadly {};
        deadly.sa_handler = SIG_DFL;
        ::sigaction(SIGXFSZ, &deadly, nullptr);
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGXFSZ);
        ::sigprocmask(SIG_UNBLOCK, &signals, nullptr);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(kNotExecuted);
        ::dup2(file >= 0 ? file : pipe[1], STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(kNotExecuted);
    }
    ::close(pipe[1]);
    if (file >= 0) ::close(file);
    if (child < 0) {
        ::close(pipe[0]);
        return end;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        end.errors.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited != child) return end;
    end.exited = WIFEXITED(status);
    end.status = end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    end.started = !(end.exited && end.status == kNotExecuted);
    return end;
}
