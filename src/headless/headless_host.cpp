#include "headless/headless_host.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "app/dispatch.hpp"
#include "app/framework_texts.hpp"
#include "app/json_records.hpp"

namespace rx20::headless {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Writes whole answer lines from any thread and counts the calls not yet answered.
class AnswerWriter {
public:
    explicit AnswerWriter(std::ostream& out) : out_(out) {}

    void started() {
        std::lock_guard lock(mutex_);
        ++running_;
    }

    void answer(const std::string& id, bool ok, const std::string& json) {
        std::lock_guard lock(mutex_);
        out_ << R"({"id":)" << id << (ok ? R"(,"ok":true,"value":)" : R"(,"ok":false,"error":)") << json << "}\n";
        out_.flush();
        --running_;
        if (running_ == 0) {
            idle_.notify_all();
        }
    }

    void wait_until_idle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return running_ == 0; });
    }

private:
    std::ostream& out_;
    std::mutex mutex_;
    std::condition_variable idle_;
    int running_ = 0;
};

void answer_bad_line(AnswerWriter& writer, const std::string& id, std::string_view text) {
    writer.started();
    writer.answer(id, false, app::json_string(text));
}

void serve_line(app::Framework& framework, AnswerWriter& writer, const std::string& line) {
    const OrderedJson request = OrderedJson::parse(line, nullptr, false);
    if (request.is_discarded()) {
        answer_bad_line(writer, "null", "The line is not valid JSON.");
        return;
    }
    const auto id_member = request.is_object() ? request.find("id") : request.end();
    const std::string id = id_member != request.end() ? id_member->dump(-1, ' ', false, OrderedJson::error_handler_t::replace) : "null";
    const auto command = request.is_object() ? request.find("cmd") : request.end();
    if (command == request.end() || !command->is_string()) {
        answer_bad_line(writer, id, "The line must be a JSON object with a string \"cmd\".");
        return;
    }
    const auto arguments = request.find("args");
    app::Invocation call{
        .command = command->get<std::string>(),
        .arguments = arguments != request.end() ? nlohmann::json(*arguments) : nlohmann::json::object(),
        .resolve = [&writer, id](std::string json) { writer.answer(id, true, json); },
        .reject = [&writer, id](std::string json) { writer.answer(id, false, json); },
    };
    const std::string name = call.command;
    const auto reject = call.reject;
    writer.started();
    if (!app::dispatch_invoke(framework, std::move(call))) {
        reject(app::command_not_found_rejection(name));
    }
}

}  // namespace

int run_headless(app::Framework& framework, std::istream& in, std::ostream& out) {
    AnswerWriter writer(out);
    for (std::string line; std::getline(in, line);) {
        serve_line(framework, writer, line);
    }
    writer.wait_until_idle();
    (void)framework.service().disconnect();  // as at exit: the outcome changes nothing
    return 0;
}

}  // namespace rx20::headless
