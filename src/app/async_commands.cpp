/*
 * Carries out the commands that may block, away from the calling thread. Each one reads its
 * arguments first and rejects a bad one at once, before any background work starts. The call is
 * then moved into the completion step, which resolves or rejects it with the outcome. Saving a log
 * export follows its own path, because it also has its own failure texts and moves large content.
 */
#include <vector>

#include "app/answer.hpp"
#include "app/argument_readers.hpp"
#include "app/commands.hpp"
#include "app/port_listing.hpp"
#include "app/run_blocking.hpp"
#include "downloads/download_directory.hpp"
#include "log_export/log_file_writer.hpp"

namespace rx20::app {

namespace {

// The writer's answer, or the unfinished-task text when it threw.
std::expected<std::filesystem::path, std::string> write_guarded(std::filesystem::path folder, std::string filename,
                                                                std::string content) {
    // Anything thrown while writing becomes an ordinary error, so the task can still reject its
    // call instead of leaving it unanswered.
    try {
        return log_export::write_log_export(std::move(folder), std::move(filename), std::move(content));
    } catch (...) {
        return std::unexpected(std::string(log_export::unfinished_failure));
    }
}

// Checks the kind without copying the string; the bool carries no information beyond success. The
// fault is taken from read_text so that both ways of reading text reject with the same words.
Read<bool> text_kind(const Json& value) {
    if (value.is_string()) {
        return true;
    }
    return std::unexpected(read_text(value).error());
}

// The text argument `key`, moved out of the call's arguments: an export of megabytes is never copied.
std::expected<std::string, std::string> take_text_argument(Invocation& call, std::string_view key) {
    // This check has to come first: it proves that the arguments are an object holding a string
    // under the key, which the unchecked access below relies on.
    if (auto kind = read_argument(call.command, call.arguments, key, text_kind); !kind) {
        return std::unexpected(std::move(kind.error()));
    }
    // Leaves a moved-from string in the arguments, so the same key must not be read again
    // afterwards.
    return std::move(call.arguments[std::string{key}].get_ref<std::string&>());
}

}  // namespace

void list_ports_command(Framework& framework, Invocation& call) {
    // The completion lambda owns the call and is mutable because answering needs a non-const
    // Invocation.
    run_blocking(framework, [] { return enumerate_ports(); },
                 [call = std::move(call)](const Outcome<std::vector<PortInfo>>& ports) mutable {
                     answer(call, ports, port_list_json);
                 });
}

void connect_device_command(Framework& framework, Invocation& call) {
    auto config = read_argument(call.command, call.arguments, "config", deserialize_config);
    if (!config) {
        reject_text(call, config.error());
        return;
    }
    device::Service& service = framework.service();
    // The config is copied into the task, but the service is held by reference and so must outlive
    // it.
    run_blocking(framework, [&service, config = *config] { return service.connect(config); },
                 [call = std::move(call)](const Outcome<device::ConnectionInfo>& connection) mutable {
                     answer(call, connection, connection_json);
                 });
}

void disconnect_device_command(Framework& framework, Invocation& call) {
    device::Service& service = framework.service();
    run_blocking(framework, [&service] { return service.disconnect(); },
                 [call = std::move(call)](const Outcome<void>& done) mutable { answer(call, done); });
}

void execute_command_command(Framework& framework, Invocation& call) {
    auto request = read_argument(call.command, call.arguments, "request", deserialize_command_request);
    if (!request) {
        reject_text(call, request.error());
        return;
    }
    // The request is already known to be well formed here; what the service makes of it comes back
    // through the outcome.
    device::Service& service = framework.service();
    run_blocking(framework, [&service, request = *request] { return service.execute(request); },
                 [call = std::move(call)](const Outcome<device::CommandResult>& result) mutable {
                     answer(call, result, command_result_json);
                 });
}

// Its own failure text instead of "Background task could not finish", so not `run_blocking`.
void save_log_export_command(Framework& framework, Invocation& call) {
    // Read before the content, so when both are bad the rejection names the filename.
    auto filename = read_argument(call.command, call.arguments, "filename", read_text);
    if (!filename) {
        reject_text(call, filename.error());
        return;
    }
    auto content = take_text_argument(call, "content");
    if (!content) {
        reject_text(call, content.error());
        return;
    }
    // Copied before the call is moved into the task, because the handler below can no longer use
    // the call itself.
    const auto reject_unstarted = call.reject;
    // The folder is looked up here too, off the calling thread: it reads a file of the user's.
    auto save = [&framework, call = std::move(call), filename = std::move(*filename),
                 content = std::move(*content)]() mutable {
        // Without a folder the call is rejected here and nothing is written.
        auto folder = framework.download_directory();
        if (!folder) {
            reject_text(call, downloads::download_directory_failure);
            return;
        }
        const auto saved = write_guarded(std::move(*folder), std::move(filename), std::move(content));
        if (saved) {
            call.resolve(json_string(saved->string()));
        } else {
            reject_text(call, saved.error());
        }
    };
    // Covers only a failure to start the task; faults of the write itself are turned into a
    // rejection inside it.
    try {
        framework.spawn_blocking(std::move(save));
    } catch (...) {
        reject_unstarted(json_string(log_export::unfinished_failure));
    }
}

}  // namespace rx20::app
