/*
 * Connects the front end's calls to the functions that do the work. Each handler reads its
 * argument if it has one, runs the command on the service's state and answers the call once, with
 * a result or a rejection. Arguments are read before the state is touched, so a malformed call
 * changes nothing.
 */
#include "app/answer.hpp"
#include "app/argument_readers.hpp"
#include "app/commands.hpp"
#include "app/state_commands.hpp"
#include "downloads/download_directory.hpp"

namespace rx20::app {

namespace {

device::StateMutex& state_of(Framework& framework) { return *framework.service().state(); }

}  // namespace

void get_snapshot_command(Framework& framework, Invocation& call) {
    // The shared pointer keeps this text alive while it is being sent, even if another call
    // replaces the kept one meanwhile.
    auto text = framework.snapshot_text().current(state_of(framework));
    if (text) {
        call.resolve(**text);
    } else {
        reject_error(call, text.error());
    }
}

void clear_logs_command(Framework& framework, Invocation& call) { answer(call, clear_logs(state_of(framework))); }

void preview_command_command(Framework& framework, Invocation& call) {
    // An unreadable argument is rejected with a plain text, while a refusal by the command itself
    // goes through `answer`.
    auto request = read_argument(call.command, call.arguments, "request", deserialize_command_request);
    if (!request) {
        reject_text(call, request.error());
        return;
    }
    answer(call, preview_command(state_of(framework), *request), frame_preview_json);
}

void simulate_next_card_command(Framework& framework, Invocation& call) {
    answer(call, simulate_next_card(state_of(framework)));
}

void set_simulation_card_command(Framework& framework, Invocation& call) {
    auto present = read_argument(call.command, call.arguments, "present", read_bool);
    if (!present) {
        reject_text(call, present.error());
        return;
    }
    answer(call, set_simulation_card(state_of(framework), *present));
}

void log_export_directory_command(Framework& framework, Invocation& call) {
    if (auto folder = framework.download_directory()) {
        // The path goes through `json_string` because backslashes in it need escaping.
        call.resolve(json_string(folder->string()));
    } else {
        reject_text(call, downloads::download_directory_failure);
    }
}

}  // namespace rx20::app
