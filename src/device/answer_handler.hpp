// Turns every decoded item of a connection into state updates, one log entry and, for a
// well-formed answer, a CommandResult.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/command_request.hpp"
#include "device/records.hpp"
#include "device/state_mutex.hpp"
#include "protocol/frame_codec.hpp"
#include "rx20/generated/log_texts.hpp"

namespace rx20::device {

inline constexpr std::string_view report_prefix = generated::report_prefix;
inline constexpr std::string_view unmatched_prefix = "未匹配应答 · ";
inline constexpr std::string_view hidden_block_marker = "[块数据可能含密钥，帧已隐藏]";
inline constexpr std::string_view hidden_configuration_marker = "[配置含密钥，帧已隐藏]";

// The text of an answer's status byte.
std::string answer_status_text(std::uint8_t status);

// Handles one decoder item under the state lock. `request` is the pending request, given only
// with the frame that answers it. Returns a result when the frame passed every check.
std::optional<CommandResult> handle_frame(StateMutex& state, protocol::DecodedItem item,
                                          const CommandRequest* request);

}  // namespace rx20::device
