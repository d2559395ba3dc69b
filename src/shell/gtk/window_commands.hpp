// The shell's own commands ("window:*", "event:*"), run on the main thread once the permission
// table has allowed them.
#pragma once

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/common/bridge_message.hpp"
#include "shell/gtk/main_window.hpp"

namespace rx20::shell {

class WindowCommands {
public:
    explicit WindowCommands(MainWindow& window) : window_(window) {}

    // The command's JSON result, or its refusal text.
    std::expected<nlohmann::json, std::string> run(ShellCommand command, const nlohmann::json& arguments);

    // Whether the page has subscribed to the resize notification.
    [[nodiscard]] bool page_listens_for_resize() const { return resize_listener_; }

private:
    std::expected<nlohmann::json, std::string> run_window(std::string_view command, const nlohmann::json& arguments);
    std::expected<nlohmann::json, std::string> run_event(std::string_view command, const nlohmann::json& arguments);

    MainWindow& window_;
    bool resize_listener_ = false;
};

}  // namespace rx20::shell
