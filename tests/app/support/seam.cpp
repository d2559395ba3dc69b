/*
 * Turns the callback style of dispatch_invoke into a future that a test can wait on. start parses
 * the arguments, dispatches and returns the future; call adds the blocking wait and treats a name
 * that was not taken as an error.
 */
#include "support/seam.hpp"

#include <memory>
#include <stdexcept>

#include "app/dispatch.hpp"

namespace rx20::app::test_support {

Answer resolved(std::string json) { return {true, std::move(json)}; }
Answer rejected(std::string json) { return {false, std::move(json)}; }

std::optional<std::future<Answer>> start(Framework& framework, const std::string& command,
                                         const std::string& arguments) {
    // Shared because both callbacks need the one promise, and it must outlive this function when
    // the answer comes later.
    auto answer = std::make_shared<std::promise<Answer>>();
    std::future<Answer> future = answer->get_future();
    Invocation invocation{
        .command = command,
        .arguments = nlohmann::json::parse(arguments),
        .resolve = [answer](std::string json) { answer->set_value(resolved(std::move(json))); },
        .reject = [answer](std::string json) { answer->set_value(rejected(std::move(json))); },
    };
    if (!dispatch_invoke(framework, std::move(invocation))) {
        return std::nullopt;
    }
    return future;
}

Answer call(Framework& framework, const std::string& command, const std::string& arguments) {
    auto future = start(framework, command, arguments);
    if (!future) {
        // Thrown before waiting, since no answer is to be expected for a command nobody took.
        throw std::logic_error(command + " was not taken");
    }
    return future->get();
}

}  // namespace rx20::app::test_support
