/*
 * Checks that preparing the environment supplies defaults which JavaScriptCore and malloc then
 * read, while variables that are already set keep their values.
 */
#include "shell/web_process_environment.hpp"

#include <jsc/jsc.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace rx20::shell {
namespace {

// Runs before anything in this process starts JavaScriptCore, which reads its options from the
// environment once, as each web process's does.
TEST(WebProcessEnvironment, TurnsOffTheOptimizingTiersOfTheWebViewsOwnEngine) {
    // An inherited value would survive the prepare call, so it is cleared to let the default
    // apply.
    unsetenv("JSC_useDFGJIT");
    prepare_web_process_environment();
    JSCContext* context = jsc_context_new();
    // Starts as the opposite of the expected result, so a getter that left it untouched would fail
    // the test.
    gboolean dfg = TRUE;
    ASSERT_TRUE(jsc_options_get_boolean("useDFGJIT", &dfg));
    EXPECT_FALSE(dfg);
    gboolean baseline = FALSE;
    ASSERT_TRUE(jsc_options_get_boolean("useBaselineJIT", &baseline));
    EXPECT_TRUE(baseline);
    g_object_unref(context);
}

TEST(WebProcessEnvironment, KeepsWhatTheUserHasSet) {
    struct Case {
        const char* name;
        const char* value;
    };
    for (const Case& user : {Case{"MALLOC_MMAP_THRESHOLD_", "4194304"}, Case{"JSC_useDFGJIT", "true"}}) {
        setenv(user.name, user.value, 1);
        prepare_web_process_environment();
        EXPECT_EQ(std::string{std::getenv(user.name)}, user.value) << user.name;
    }
    // Once the variable is gone, the same call must fill in 131072 where it kept 4194304 before.
    unsetenv("MALLOC_MMAP_THRESHOLD_");
    prepare_web_process_environment();
    EXPECT_EQ(std::string{std::getenv("MALLOC_MMAP_THRESHOLD_")}, "131072");
}

}  // namespace
}  // namespace rx20::shell
