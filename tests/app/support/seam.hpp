// Calls the commands through the framework seam exactly as the front end does, and waits for the
// one answer. The framework is the real one without a window; only the Downloads folder is given.
#pragma once

#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "app/core_framework.hpp"

namespace rx20::app::test_support {

struct Answer {
    bool ok = false;
    std::string json;  // the resolved value or the rejection, as JSON text

    friend bool operator==(const Answer&, const Answer&) = default;
};

Answer resolved(std::string json);
Answer rejected(std::string json);

class SeamFramework : public CoreFramework {
public:
    using CoreFramework::CoreFramework;
    std::optional<std::filesystem::path> download_directory() override { return downloads; }

    std::optional<std::filesystem::path> downloads;
};

// Dispatches `command` with the arguments given as JSON text; an answer given twice fails the test
// (the promise refuses a second value). Nullopt when the name was not taken.
std::optional<std::future<Answer>> start(Framework& framework, const std::string& command,
                                         const std::string& arguments = "{}");

// Dispatches and waits for the answer.
Answer call(Framework& framework, const std::string& command, const std::string& arguments = "{}");

}  // namespace rx20::app::test_support
