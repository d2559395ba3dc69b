// WebDriver support, compiled only into the test build rx20-kivrel-webdriver; the product build
// links the variant that allows nothing.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/common/application_context.hpp"

namespace rx20::shell {

// Whether web views must be created as controlled by automation.
bool automation_build();

// Lets a WebDriver session drive `view` (already created) through `context`.
void allow_automation(WebKitWebContext* context, WebKitWebView* view, const ProductInfo& product);

}  // namespace rx20::shell
