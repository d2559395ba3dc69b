/*
 * Runs a child program with its standard input and output on two pipes, and exchanges lines with
 * it. The constructor merges the environment, spawns the child and keeps only the parent's pipe
 * ends; write_line and read_line_within then use them, with buffered_ holding output that was read
 * but not yet returned. Closing the input tells the child that no more is coming, and a successful
 * wait sets pid_ to -1, which marks the child as collected.
 */
#include "support/child_process.hpp"

#include <cerrno>
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rx20::app::test_support {

ChildProcess::ChildProcess(std::vector<std::string> command, const std::map<std::string, std::string>& environment) {
    int to_child[2];
    int from_child[2];
    // Close-on-exec keeps the parent's ends out of the child. If it inherited the write end of its
    // own input, it would never see the end of that input. The copies made by dup2 below don't
    // carry the flag.
    if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        // Splits at the first '=', so "A=b=c" gives the name A and the value "b=c".
        variables.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    for (const auto& [name, value] : environment) {
        variables[name] = value;
    }
    std::vector<std::string> texts;
    for (const auto& [name, value] : variables) {
        texts.push_back(name + "=" + value);
    }
    // Filled only after texts is complete, because a growing vector moves its strings and would
    // leave these pointers dangling.
    std::vector<char*> envp;
    for (std::string& text : texts) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& word : command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // posix_spawnp returns the error number itself, and both arrays must end in a null pointer.
    const int failed = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    // The child's pipe ends are closed next, whether or not it started. An open copy of its output
    // end here would keep read from ever reporting the end of output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    input_ = to_child[1];
    output_ = from_child[0];
    if (failed != 0) {
        throw std::runtime_error("posix_spawn failed");
    }
    // Writing to a child that has gone then fails with an error, which write_line throws, instead
    // of ending this process. The setting applies to the whole process.
    std::signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess() {
    // Comes before the wait so that a child reading to the end of its input can finish. The wait
    // has no limit, so a child that keeps running must be killed first.
    close_input();
    if (pid_ > 0) {
        wait();
    }
    if (output_ >= 0) {
        ::close(output_);
    }
}

void ChildProcess::write_line(std::string_view line) {
    std::string text(line);
    text += '\n';
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t written = ::write(input_, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            throw std::runtime_error("write to the child failed");
        }
        // A pipe may accept only part of the text, so the loop goes on with the remainder.
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::optional<std::string> ChildProcess::read_line_within(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Looks in the buffer before reading, since one read may have brought several lines.
        if (const auto end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        if (timeout.count() >= 0) {
            // Rounds up so that 0.4 ms left waits 1 ms rather than ending early. The clamp below
            // matters because poll takes a negative time as no limit.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{output_, POLLIN, 0};
            const int polled = ::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
            if (polled < 0 && errno == EINTR) {
                continue;
            }
            // A partial line stays in buffered_ and is completed by a later call.
            if (polled == 0) {
                return std::nullopt;
            }
        }
        char chunk[4096];
        const ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return std::nullopt;
        }
        buffered_.append(chunk, static_cast<std::size_t>(got));
    }
}

void ChildProcess::close_input() {
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
}

void ChildProcess::close_output() {
    if (output_ >= 0) {
        ::close(output_);
        output_ = -1;
    }
}

void ChildProcess::kill() {
    // Guards against pid_ being -1, which kill would take as every process it may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
    }
}

int ChildProcess::wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<int> ChildProcess::wait_within(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (ended < 0 && errno != EINTR) {
            return std::nullopt;
        }
        // Checked after waitpid, so even a zero timeout looks at the child once.
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace rx20::app::test_support
