// The error value of the device and command layers, and the table of every code and message.
#pragma once

#include <string>
#include <string_view>

namespace rx20::device {

struct CommandError {
    std::string code;     // lower-case snake_case, e.g. "not_connected"
    std::string message;  // a complete sentence for the user

    CommandError(std::string_view code_text, std::string_view message_text)
        : code(code_text), message(message_text) {}

    friend bool operator==(const CommandError&, const CommandError&) = default;
};

// Every failure the device link and the command layer report. Each names one row of the
// table in command_error.cpp; the row gives the code and the message around an optional detail.
enum class Failure {
    not_connected,             // no connection
    no_worker,                 // connected flag set but no worker in its slot
    queue_closed,              // the worker's queue no longer takes jobs
    queue_full,
    line_busy,                 // the line did not fall quiet before sending
    reply_lost,                // the worker ended before it answered the job
    cancelled_by_stop,         // job taken after the stop request
    stopped_while_waiting,     // stop requested while waiting for the answer
    read_timeout,              // 0x10, 0x11
    settings_timeout,          // 0x31
    uncertain_timeout,         // any other command
    uncertain_io,              // detail: the error text
    serial_error,              // detail: the error text
    poisoned_lock,
    simulated_frame_incomplete,
    simulated_frame_damaged,   // detail: the frame decoder's text
    background_task,
    invalid_frame,             // detail: the frame encoder's text
    confirmation_required,
    invalid_parameters,
    excluded_operation,
    automatic_read_conflict,
    unsupported_product,
    unsupported_duty_firmware,       // 0x33
    unsupported_direction_firmware,  // 0x34
    invalid_product,
    invalid_profile,
    invalid_baud,
    invalid_timeout,
    invalid_port,
    configuration_failed,      // detail: the status text of the settings answer
    worker_start_failed,       // detail: the error text
    not_simulation,
};

// The error for `failure`; `detail` fills the failures that embed a text and is ignored by the others.
CommandError command_error(Failure failure, std::string_view detail = {});

}  // namespace rx20::device
