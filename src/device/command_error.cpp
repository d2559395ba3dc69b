/*
 * Builds the error value for a Failure from a single compile-time table. command_error finds the
 * row, starts the message with its leading text and, for failures that take a detail, appends the
 * detail and the trailing text. The table, the takes_detail switch and the Failure enum must be
 * kept in step by hand, as nothing here checks them against each other at compile time.
 */
#include "device/command_error.hpp"

#include <array>
#include <utility>

namespace rx20::device {

namespace {

// The views refer to string literals, which live as long as the program, so a row can be constant
// data and owns nothing.
struct Row {
    Failure failure;
    std::string_view code;
    std::string_view before;  // message text before the detail
    std::string_view after;   // message text after the detail
};

// Several failures may share one code while keeping their own message: not_connected, no_worker
// and queue_closed all report "not_connected". Code that must tell them apart therefore can't rely
// on the code alone. Rows with both texts empty, such as invalid_frame, use the detail as the
// whole message.
constexpr std::array rows{
    Row{Failure::not_connected, "not_connected", "请先连接设备", ""},
    Row{Failure::no_worker, "not_connected", "串口线程未启动", ""},
    Row{Failure::queue_closed, "not_connected", "设备连接已关闭", ""},
    Row{Failure::queue_full, "busy", "命令队列已满，请等待当前操作完成", ""},
    Row{Failure::line_busy, "busy", "设备持续主动上报，暂未发送命令；请等待串口空闲", ""},
    Row{Failure::reply_lost, "disconnected", "串口连接已关闭，待处理命令已取消", ""},
    Row{Failure::cancelled_by_stop, "disconnected", "操作已随断开连接取消", ""},
    Row{Failure::stopped_while_waiting, "disconnected",
        "连接已关闭；已发送的写入或设置命令可能已执行，请核实设备状态", ""},
    Row{Failure::read_timeout, "timeout",
        "等待读卡超时：设备可能仍在等卡、认证或等待队列空间，不代表断线。已关闭本次连接以隔离迟到应答；"
        "固件没有取消指令，重新连接后旧读卡结果仍可能到达",
        ""},
    Row{Failure::settings_timeout, "timeout",
        "等待设备应答超时，连接已关闭以避免迟到应答误配。请检查卡片、地址、波特率和接线后重新连接", ""},
    Row{Failure::uncertain_timeout, "uncertain_result",
        "等待应答超时，设备可能已执行操作。连接已关闭以避免迟到应答误配，请核实设备配置或卡片数据后重新连接；"
        "程序未重试",
        ""},
    Row{Failure::uncertain_io, "uncertain_result", "通信中断：",
        "。设备可能已执行写入或设置，连接已关闭；请核实设备状态后重新连接，程序未重试"},
    Row{Failure::serial_error, "serial_error", "串口错误：", ""},
    Row{Failure::poisoned_lock, "internal_error", "内部状态锁异常，请重新启动程序", ""},
    Row{Failure::simulated_frame_incomplete, "internal_error", "模拟请求帧未完成", ""},
    Row{Failure::simulated_frame_damaged, "internal_error", "", ""},
    Row{Failure::background_task, "internal_error", "Background task could not finish", ""},
    Row{Failure::invalid_frame, "invalid_frame", "", ""},
    Row{Failure::confirmation_required, "confirmation_required",
        "扇区尾块包含密钥和访问控制位，必须明确确认后写入", ""},
    Row{Failure::invalid_parameters, "invalid_parameters", "命令参数长度或确认字节不符合手册", ""},
    Row{Failure::excluded_operation, "excluded_operation", "该命令不在支持范围内", ""},
    Row{Failure::automatic_read_conflict, "automatic_read_conflict",
        "自动读块与本次目标不同，请先关闭自动读取再读取此块；命令未发送", ""},
    Row{Failure::unsupported_product, "unsupported_product", "请先读取支持语音与时序的设备配置", ""},
    Row{Failure::unsupported_duty_firmware, "unsupported_firmware",
        "当前固件未提供初始占空比，请先读取新版设备配置", ""},
    Row{Failure::unsupported_direction_firmware, "unsupported_firmware",
        "当前固件未提供电机上电方向，请先读取新版设备配置", ""},
    Row{Failure::invalid_product, "invalid_product", "模拟产品必须为翎鹬或墨角蝉", ""},
    Row{Failure::invalid_profile, "invalid_profile", "固件配置必须为 current 或 full", ""},
    Row{Failure::invalid_baud, "invalid_baud", "上位机固定使用 115200 bit/s", ""},
    Row{Failure::invalid_timeout, "invalid_timeout", "应答超时必须在 100 至 15000 ms 之间", ""},
    Row{Failure::invalid_port, "invalid_port", "请选择有效串口", ""},
    Row{Failure::configuration_failed, "configuration_failed", "读取模块配置失败：", ""},
    Row{Failure::worker_start_failed, "worker_start_failed", "无法启动串口线程：", ""},
    Row{Failure::not_simulation, "not_simulation", "此操作需要连接模拟设备", ""},
};

// Failures whose message embeds a detail text.
constexpr bool takes_detail(Failure failure) {
    // A failure left out of this list drops its detail silently, and its trailing text too, so a
    // new row with either must also be added here.
    switch (failure) {
        case Failure::uncertain_io:
        case Failure::serial_error:
        case Failure::simulated_frame_damaged:
        case Failure::invalid_frame:
        case Failure::configuration_failed:
        case Failure::worker_start_failed:
            return true;
        default:
            return false;
    }
}

constexpr const Row& row_of(Failure failure) {
    // The first match wins, so a second row for the same failure would have no effect.
    for (const Row& row : rows) {
        if (row.failure == failure) {
            return row;
        }
    }
    // Reaching this point is undefined behaviour, not an error return. Every enumerator needs a
    // row, and a new one must get its row in the same change.
    std::unreachable();
}

}  // namespace

CommandError command_error(Failure failure, std::string_view detail) {
    const Row& row = row_of(failure);
    std::string message(row.before);
    // With serial_error and the detail "X", the message becomes "串口错误：X"; with uncertain_io the
    // detail sits between two fixed texts.
    if (takes_detail(failure)) {
        message.append(detail);
        message.append(row.after);
    }
    return CommandError(row.code, message);
}

}  // namespace rx20::device
