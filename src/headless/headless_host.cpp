#include "headless/headless_host.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "app/call_text.hpp"
#include "app/dispatch.hpp"
#include "app/framework_texts.hpp"
#include "app/json_records.hpp"

namespace rx20::headless {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Writes whole answer lines from any thread, counts the calls not yet answered, and remembers
// when an answer could not be written.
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
        lost_ = lost_ || !out_;
        --running_;
        if (running_ == 0) {
            idle_.notify_all();
        }
    }

    bool output_lost() {
        std::lock_guard lock(mutex_);
        return lost_;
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
    bool lost_ = false;
};

void answer_bad_line(AnswerWriter& writer, const std::string& id, std::string_view text) {
    writer.started();
    writer.answer(id, false, app::json_string(text));
}

enum class LineRead { line, too_long, end };

// The next line of `in` without its newline, like `std::getline`, but keeping at most
// `app::max_call_bytes` of it: the rest of a longer line is read and dropped.
LineRead read_line(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    bool too_long = false;
    for (auto c = buffer->sbumpc(); c != std::streambuf::traits_type::eof(); c = buffer->sbumpc()) {
        if (c == '\n') {
            return too_long ? LineRead::too_long : LineRead::line;
        }
        any = true;
        if (line.size() < app::max_call_bytes) {
            line.push_back(static_cast<char>(c));
        } else {
            too_long = true;
        }
    }
    if (too_long) {
        return LineRead::too_long;
    }
    return any ? LineRead::line : LineRead::end;
}

std::string refusal_text(app::CallTextFault fault) {
    switch (fault) {
        case app::CallTextFault::too_large:
            return "The line is longer than " + std::to_string(app::max_call_bytes) + " bytes.";
        case app::CallTextFault::too_deep:
            return "The line nests deeper than " + std::to_string(app::max_call_depth) + " levels.";
        case app::CallTextFault::too_many_values:
            return "The line holds more than " + std::to_string(app::max_call_values) + " JSON values.";
        case app::CallTextFault::not_json: break;
    }
    return "The line is not valid JSON.";
}

// The ids that are echoed back: a string, a number or null; an array or an object is refused.
bool is_answerable_id(const OrderedJson& id) { return id.is_string() || id.is_number() || id.is_null(); }

void serve_line(app::Framework& framework, AnswerWriter& writer, std::string_view line) {
    auto parsed = app::parse_call_text<OrderedJson>(line);
    if (!parsed) {
        answer_bad_line(writer, "null", refusal_text(parsed.error()));
        return;
    }
    OrderedJson& request = *parsed;
    const auto id_member = request.is_object() ? request.find("id") : request.end();
    if (id_member != request.end() && !is_answerable_id(*id_member)) {
        answer_bad_line(writer, "null", "The \"id\" of a call must be a string, a number or null.");
        return;
    }
    // Kept once for both answers, however long the id.
    const auto id = std::make_shared<const std::string>(
        id_member != request.end() ? id_member->dump(-1, ' ', false, OrderedJson::error_handler_t::replace)
                                   : "null");
    const auto command = request.is_object() ? request.find("cmd") : request.end();
    if (command == request.end() || !command->is_string()) {
        answer_bad_line(writer, *id, "The line must be a JSON object with a string \"cmd\".");
        return;
    }
    const auto arguments = request.find("args");
    app::Invocation call{
        .command = command->get<std::string>(),
        .arguments = arguments != request.end() ? nlohmann::json(std::move(*arguments)) : nlohmann::json::object(),
        .resolve = [&writer, id](std::string json) { writer.answer(*id, true, json); },
        .reject = [&writer, id](std::string json) { writer.answer(*id, false, json); },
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
    std::string line;
    // Answers that can no longer be written end the serving as the end of input does.
    while (!writer.output_lost()) {
        const LineRead read = read_line(in, line);
        if (read == LineRead::end) {
            break;
        }
        if (read == LineRead::too_long) {
            answer_bad_line(writer, "null", refusal_text(app::CallTextFault::too_large));
        } else {
            serve_line(framework, writer, line);
        }
    }
    writer.wait_until_idle();
    (void)framework.service().disconnect();  // as at exit: the outcome changes nothing
    return 0;
}

}  // namespace rx20::headless
