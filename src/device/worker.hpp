// The worker thread of one connection: carries out the queued jobs one at a time and, between
// them, keeps reading the line so that the module's automatic reports are decoded and logged.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string_view>

#include "device/command_error.hpp"
#include "device/job_queue.hpp"
#include "device/state_mutex.hpp"
#include "device/transport.hpp"

namespace rx20::device {

inline constexpr std::string_view worker_thread_name = "rx20-serial";
inline constexpr std::string_view hidden_key_frame_marker = "[密钥帧已隐藏]";

// The line is quiet once no bytes have arrived for this long.
inline constexpr std::chrono::milliseconds quiet_interval{30};
// A job whose line has not fallen quiet this long after it was taken is answered "busy".
inline constexpr std::chrono::milliseconds quiet_wait_limit{200};
inline constexpr std::chrono::milliseconds quiet_wait_pause{1};

using StopFlag = std::shared_ptr<std::atomic<bool>>;

// Everything a worker thread is given; all of it moves into the thread.
struct WorkerInput {
    JobReceiver jobs;
    StopFlag stop;
    SharedState state;
    std::unique_ptr<Transport> transport;
    std::chrono::milliseconds response_timeout;
};

// The thread body: runs the loop, catches whatever escapes it, and marks the connection closed.
void worker_main(WorkerInput input);

}  // namespace rx20::device
