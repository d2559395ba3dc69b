/*
 * Keeps the policy as adjacent literals that the compiler joins, so every directive but the last
 * must end in "; ".
 */
#include "shell/common/content_policy.hpp"

namespace rx20::shell {

std::string_view release_content_policy() {
    return "default-src 'self'; "
           "img-src 'self' data:; "
           "style-src 'self' 'unsafe-inline'; "
           "font-src 'self' data:; "
           "connect-src 'none'; "
           "script-src 'self'; "
           "object-src 'none'; "
           "base-uri 'none'; "
           "form-action 'none'";
}

}  // namespace rx20::shell
