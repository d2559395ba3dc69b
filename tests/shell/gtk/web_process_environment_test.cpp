#include "shell/gtk/web_process_environment.hpp"

#include <jsc/jsc.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace rx20::shell {
namespace {

// Runs before anything in this process starts JavaScriptCore, which reads its options from the
// environment once, as each web process's does: a misspelt name or a value the engine cannot parse
// would leave its default in place.
TEST(WebProcessEnvironment, SetsTheOptionsOfTheWebViewsOwnEngine) {
    for (const char* name : {"JSC_useDFGJIT", "JSC_largeHeapSize", "JSC_heapGrowthMaxIncrease"}) unsetenv(name);
    prepare_web_process_environment();
    JSCContext* context = jsc_context_new();
    gboolean dfg = TRUE;
    ASSERT_TRUE(jsc_options_get_boolean("useDFGJIT", &dfg));
    EXPECT_FALSE(dfg);
    gboolean baseline = FALSE;
    ASSERT_TRUE(jsc_options_get_boolean("useBaselineJIT", &baseline));
    EXPECT_TRUE(baseline);
    guint large_heap = 0;  // a size, which this library hands out as an unsigned integer
    ASSERT_TRUE(jsc_options_get_uint("largeHeapSize", &large_heap));
    EXPECT_EQ(large_heap, 8u << 20);
    gdouble growth = 0;
    ASSERT_TRUE(jsc_options_get_double("heapGrowthMaxIncrease", &growth));
    EXPECT_EQ(growth, 1.0);
    g_object_unref(context);
}

TEST(WebProcessEnvironment, KeepsWhatTheUserHasSet) {
    struct Case {
        const char* name;
        const char* value;
    };
    for (const Case& user : {Case{"MALLOC_MMAP_THRESHOLD_", "4194304"}, Case{"JSC_useDFGJIT", "true"},
                             Case{"JSC_largeHeapSize", "33554432"}, Case{"JSC_heapGrowthMaxIncrease", "3"}}) {
        setenv(user.name, user.value, 1);
        prepare_web_process_environment();
        EXPECT_EQ(std::string{std::getenv(user.name)}, user.value) << user.name;
    }
    unsetenv("MALLOC_MMAP_THRESHOLD_");
    prepare_web_process_environment();
    EXPECT_EQ(std::string{std::getenv("MALLOC_MMAP_THRESHOLD_")}, "131072");
}

}  // namespace
}  // namespace rx20::shell
