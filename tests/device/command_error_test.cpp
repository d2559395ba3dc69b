/*
 * Checks how command_error turns a Failure and a detail text into the code and message of a
 * CommandError. One test compares exact results for chosen failures, and the other walks the
 * enumeration and compares the set of codes it yields with a fixed list. Several failures may
 * share one code, so the set is smaller than the number of failures.
 */
#include <gtest/gtest.h>

#include <set>

#include "device/command_error.hpp"

namespace rx20::device {
namespace {

TEST(CommandErrorTable, DetailsAreEmbeddedWhereTheMessageTakesOne) {
    struct Case {
        Failure failure;
        const char* detail;
        const char* code;
        const char* message;
    };
    // The rows cover three ways of treating the detail: placed inside a fixed text, used as the
    // whole message (invalid_frame), or ignored (poisoned_lock). The last is given a detail on
    // purpose, to show that it does not leak into the message.
    const Case cases[] = {
        {Failure::serial_error, "Input/output error", "serial_error", "串口错误：Input/output error"},
        {Failure::uncertain_io, "Broken pipe", "uncertain_result",
         "通信中断：Broken pipe。设备可能已执行写入或设置，连接已关闭；请核实设备状态后重新连接，程序未重试"},
        {Failure::configuration_failed, "未检测到卡片", "configuration_failed", "读取模块配置失败：未检测到卡片"},
        {Failure::worker_start_failed, "Resource temporarily unavailable", "worker_start_failed",
         "无法启动串口线程：Resource temporarily unavailable"},
        {Failure::invalid_frame, "Frame has 253 parameter bytes; the maximum is 252", "invalid_frame",
         "Frame has 253 parameter bytes; the maximum is 252"},
        {Failure::poisoned_lock, "ignored", "internal_error", "内部状态锁异常，请重新启动程序"},
        {Failure::background_task, "", "internal_error", "Background task could not finish"},
        {Failure::queue_full, "", "busy", "命令队列已满，请等待当前操作完成"},
    };
    for (const Case& c : cases) {
        const CommandError error = command_error(c.failure, c.detail);
        EXPECT_EQ(error.code, c.code) << c.message;
        EXPECT_EQ(error.message, c.message);
    }
}

TEST(CommandErrorTable, CoversTheTwentyTwoCodes) {
    std::set<std::string> codes;
    // Visits the values from 0 up to not_simulation, so that enumerator has to stay last; one
    // added after it would not be visited.
    for (int f = 0; f <= static_cast<int>(Failure::not_simulation); ++f) {
        // The detail must not be empty, because invalid_frame uses it as its whole message and
        // would fail the check below.
        const CommandError error = command_error(static_cast<Failure>(f), "detail");
        EXPECT_FALSE(error.message.empty()) << error.code;
        codes.insert(error.code);
    }
    const std::set<std::string> expected{
        "not_connected", "busy", "disconnected", "timeout", "uncertain_result", "serial_error", "internal_error",
        "invalid_frame", "confirmation_required", "invalid_parameters", "excluded_operation",
        "automatic_read_conflict", "unsupported_product", "unsupported_firmware", "invalid_product",
        "invalid_profile", "invalid_baud", "invalid_timeout", "invalid_port", "configuration_failed",
        "worker_start_failed", "not_simulation"};
    // Equality works both ways: a new code missing from the list fails, and so does a listed code
    // that no failure yields.
    EXPECT_EQ(codes, expected);
}

}  // namespace
}  // namespace rx20::device
