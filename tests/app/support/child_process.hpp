// A program started with pipes on its standard input and output, for talking to it line by line.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

namespace rx20::app::test_support {

class ChildProcess {
public:
    // Starts `program` with the environment of this process, `environment` overriding it.
    ChildProcess(const std::string& program, const std::map<std::string, std::string>& environment)
        : ChildProcess(std::vector<std::string>{program}, environment) {}
    // Starts `command` (a program found in PATH and its arguments).
    ChildProcess(std::vector<std::string> command, const std::map<std::string, std::string>& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void write_line(std::string_view line);
    // The next line of its output, without the line feed; nullopt at the end of its output.
    std::optional<std::string> read_line() { return read_line_within(std::chrono::milliseconds(-1)); }
    // The same, but nullopt also when no whole line comes within `timeout` (negative: no limit).
    std::optional<std::string> read_line_within(std::chrono::milliseconds timeout);
    void close_input();
    // Closes this end of the program's output pipe, as a reader that goes away does.
    void close_output();
    // Waits for the program to end; its exit code, or -1 when a signal ended it.
    int wait();
    // The same, but nullopt when it has not ended within `timeout`.
    std::optional<int> wait_within(std::chrono::milliseconds timeout);
    // Ends a program that no longer answers (the destructor then only collects it).
    void kill();
    [[nodiscard]] pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
};

}  // namespace rx20::app::test_support
