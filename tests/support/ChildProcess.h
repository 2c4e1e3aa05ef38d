#pragma once
// Runs the real laneshift executable as a child process for scenario tests: chosen arguments,
// environment changes, working directory, and standard output captured, closed or sent to a file.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

struct ChildOptions {
    std::vector<std::string> args;
    // Variables to set (a value) or remove (nullopt) in the child's environment.
    std::map<std::string, std::optional<std::string>> env;
    std::string workingDirectory;  // empty: the test's own
    enum class Stdout { Capture, Closed } stdoutMode = Stdout::Capture;
    // Where the child's standard output and error go (files, so that a chatty child never blocks).
    std::filesystem::path scratch;
    // The largest file the child may write, in bytes (0: no limit); writes past it fail with EFBIG,
    // as on a full disk.
    long fileSizeLimit = 0;
};

class ChildProcess {
public:
    // Starts the executable; `Started()` is false when fork failed.
    explicit ChildProcess(ChildOptions o) : options_(std::move(o)) {
        std::filesystem::create_directories(options_.scratch);
        outPath_ = options_.scratch / "child.stdout";
        errPath_ = options_.scratch / "child.stderr";
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e) {
            std::string kv = *e;
            std::string key = kv.substr(0, kv.find('='));
            if (!options_.env.count(key)) envStrings.push_back(kv);
        }
        for (const auto& [key, value] : options_.env)
            if (value) envStrings.push_back(key + "=" + *value);
        std::vector<std::string> argv = {LANESHIFT_EXECUTABLE};
        argv.insert(argv.end(), options_.args.begin(), options_.args.end());
        std::vector<char*> cargv, cenv;
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        for (auto& e : envStrings) cenv.push_back(e.data());
        cenv.push_back(nullptr);
        // Standard error goes through a pipe, copied to a file here: a file size limit of the child
        // must not cut its messages short.
        int errPipe[2] = {-1, -1};
        if (pipe2(errPipe, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            if (!options_.workingDirectory.empty() && chdir(options_.workingDirectory.c_str()) != 0)
                _exit(126);
            dup2(errPipe[1], 2);
            close(errPipe[0]);
            close(errPipe[1]);
            if (options_.stdoutMode == ChildOptions::Stdout::Closed) {
                close(1);
            } else {
                int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(out, 1);
                close(out);
            }
            // The child starts as from a terminal, whatever the test runner ignores.
            signal(SIGINT, SIG_DFL);
            signal(SIGTERM, SIG_DFL);
            if (options_.fileSizeLimit > 0) {
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit{static_cast<rlim_t>(options_.fileSizeLimit),
                             static_cast<rlim_t>(options_.fileSizeLimit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            execve(cargv[0], cargv.data(), cenv.data());
            _exit(127);
        }
        close(errPipe[1]);
        errCopier_ = std::thread([fd = errPipe[0], path = errPath_] {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            char buf[4096];
            for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
                if (f) {
                    std::fwrite(buf, 1, static_cast<size_t>(n), f);
                    std::fflush(f);
                }
            }
            if (f) std::fclose(f);
            close(fd);
        });
    }
    ~ChildProcess() {
        if (pid_ > 0 && !done_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (errCopier_.joinable()) errCopier_.join();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    void Signal(int sig) const { kill(pid_, sig); }

    // Waits for the child to end; false when it is still running after `limit` (it is then killed, so
    // that a run that never ends fails the test instead of hanging the suite).
    bool Wait(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done_) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                done_ = true;
                if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
                if (WIFSIGNALED(status)) killedBy_ = WTERMSIG(status);
                if (errCopier_.joinable()) errCopier_.join();
                break;
            }
            if (std::chrono::steady_clock::now() > until) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                done_ = true;
                if (errCopier_.joinable()) errCopier_.join();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // Waits until the child's standard error holds `text` (false when it ended or `limit` passed).
    bool WaitForStderr(const std::string& text, std::chrono::seconds limit) const {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (Stderr().find(text) != std::string::npos) return true;
            siginfo_t info{};
            if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid != 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    int ExitCode() const { return exitCode_; }  // -1 unless it exited by itself
    int KilledBy() const { return killedBy_; }
    std::string Stdout() const { return Read(outPath_); }
    std::string Stderr() const { return Read(errPath_); }

    static std::string Read(const std::filesystem::path& p) {
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

private:
    ChildOptions options_;
    std::filesystem::path outPath_, errPath_;
    pid_t pid_ = -1;
    bool done_ = false;
    int exitCode_ = -1;
    int killedBy_ = 0;
    std::thread errCopier_;
};

}  // namespace testsupport
