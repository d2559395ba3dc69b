/*
 * Runs the page's window and event commands by name and turns each outcome into JSON or a refusal
 * text. Commands of the "window" plugin check their arguments and then call the main window; the
 * rest only switch the resize subscription, which other code reads through
 * page_listens_for_resize. Queries return their value, while actions return JSON null on success.
 * Permissions are not checked here, so the caller must do that first.
 */
#include "shell/gtk/window_commands.hpp"

#include <limits>

namespace rx20::shell {
namespace {

// A missing key, a value of another type and a number beyond the int limits share one refusal. The
// stored JSON type counts, so 1.0 is refused although it is whole, and 2147483648 is refused as
// one above the largest int.
std::expected<int, std::string> integer_argument(const nlohmann::json& arguments, const char* key,
                                                 std::string_view command) {
    const auto found = arguments.find(key);
    if (found == arguments.end() || !found->is_number_integer() ||
        *found < std::numeric_limits<int>::min() || *found > std::numeric_limits<int>::max()) {
        return std::unexpected("The command " + std::string{command} + " needs the integer argument " + key + ".");
    }
    return found->get<int>();
}

// Null for a done operation, else its refusal.
std::expected<nlohmann::json, std::string> nothing_or(const std::expected<void, std::string>& outcome) {
    // The window's own error text is passed on unchanged.
    if (!outcome) {
        return std::unexpected(outcome.error());
    }
    return nullptr;
}

}  // namespace

// Any plugin other than "window" is taken as the event plugin, so callers must pass only those
// two.
std::expected<nlohmann::json, std::string> WindowCommands::run(ShellCommand command, const nlohmann::json& arguments) {
    if (command.plugin == "window") {
        return run_window(command.command, arguments);
    }
    return run_event(command.command, arguments);
}

std::expected<nlohmann::json, std::string> WindowCommands::run_window(std::string_view command,
                                                                      const nlohmann::json& arguments) {
    // The bool and int results convert to JSON on return.
    if (command == "is_maximized") return window_.is_maximized();
    if (command == "is_fullscreen") return window_.is_fullscreen();
    if (command == "scale_factor") return window_.scale_factor();
    if (command == "outer_position") {
        const auto position = window_.outer_position();
        if (!position) {
            return std::unexpected(position.error());
        }
        return nlohmann::json{{"x", position->x}, {"y", position->y}};
    }
    if (command == "set_position") {
        const auto x = integer_argument(arguments, "x", "window:set_position");
        const auto y = integer_argument(arguments, "y", "window:set_position");
        // Both arguments are read before either is judged, and x is reported first: with both
        // missing, the page hears only about x. Nothing moves unless both are good.
        if (!x || !y) {
            return std::unexpected(!x ? x.error() : y.error());
        }
        return nothing_or(window_.set_position({*x, *y}));
    }
    if (command == "start_dragging") {
        return nothing_or(window_.start_dragging());
    }
    if (command == "set_size") {
        const auto width = integer_argument(arguments, "width", "window:set_size");
        const auto height = integer_argument(arguments, "height", "window:set_size");
        if (!width || !height) {
            return std::unexpected(!width ? width.error() : height.error());
        }
        // This call reports no outcome, so valid integers are answered with null whatever size the
        // window ends up with.
        window_.set_size(*width, *height);
        return nullptr;
    }
    if (command == "set_title") {
        const auto title = arguments.find("title");
        if (title == arguments.end() || !title->is_string()) {
            return std::unexpected(std::string{"The command window:set_title needs the text argument title."});
        }
        window_.set_title(title->get<std::string>());
        return nullptr;
    }
    // These four take no arguments and report no failure; they share the null result at the end,
    // which an unknown name never reaches.
    if (command == "minimize") {
        window_.minimize();
    } else if (command == "unminimize") {
        window_.unminimize();
    } else if (command == "toggle_maximize") {
        window_.toggle_maximize();
    } else if (command == "close") {
        window_.close();  // after this answer: the window closes on the next loop iteration
    } else {
        return std::unexpected("Command window:" + std::string{command} + " not found");
    }
    return nullptr;
}

std::expected<nlohmann::json, std::string> WindowCommands::run_event(std::string_view command,
                                                                     const nlohmann::json& arguments) {
    const auto event = arguments.find("event");
    // An absent event and a different one are refused alike, before the subscription is touched.
    if (event == arguments.end() || *event != "resized") {
        return std::unexpected(std::string{"The window sends only the event \"resized\"."});
    }
    // A single flag, not a count: listening twice and then sending any other event command once
    // leaves the page unsubscribed.
    resize_listener_ = command == "listen";
    return nullptr;
}

}  // namespace rx20::shell
