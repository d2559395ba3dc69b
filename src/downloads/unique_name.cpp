/*
 * Splits a name at its last full stop and puts the number between the parts.
 */
#include "downloads/unique_name.hpp"

namespace rx20::downloads {

std::string numbered_name(std::string_view name, unsigned n) {
    if (n == 0) {
        return std::string(name);
    }
    const auto dot = name.rfind('.');
    // With n = 2, "a.tar.gz" becomes "a.tar (2).gz", and ".log" becomes ".log (2)".
    const bool has_extension = dot != std::string_view::npos && dot > 0;
    const auto stem = has_extension ? name.substr(0, dot) : name;
    const auto extension = has_extension ? name.substr(dot) : std::string_view{};
    return std::string(stem) + " (" + std::to_string(n) + ")" + std::string(extension);
}

}  // namespace rx20::downloads
