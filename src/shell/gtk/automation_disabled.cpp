/*
 * Variant that reports no automation and leaves the web context untouched.
 */
#include "shell/gtk/automation.hpp"

namespace rx20::shell {

bool automation_build() { return false; }

void allow_automation(WebKitWebContext*, WebKitWebView*, const ProductInfo&) {}

}  // namespace rx20::shell
