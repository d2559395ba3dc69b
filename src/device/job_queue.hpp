// The bounded queue of one connection's jobs, from the commands to the worker, and the one-shot
// reply of each job.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <expected>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

#include "device/command_error.hpp"
#include "device/command_request.hpp"
#include "device/records.hpp"

namespace rx20::device {

using Reply = std::expected<CommandResult, CommandError>;

// One queued command. A promise destroyed without a value tells the waiting side that the reply is lost.
struct Job {
    CommandRequest request;
    std::promise<Reply> reply;
};

enum class SendRefusal { full, closed };
enum class ReceiveRefusal { empty, closed };

namespace detail {
struct JobChannel {
    JobChannel();
    ~JobChannel();
    JobChannel(const JobChannel&) = delete;
    JobChannel& operator=(const JobChannel&) = delete;

    std::mutex mutex;
    std::deque<Job> jobs;
    bool sender_open = true;
    bool receiver_open = true;
    int ready_fd;  // readable while jobs wait; -1 if the system had no descriptor to spare
};
}  // namespace detail

class JobReceiver;

// The commands' end: offers never wait.
class JobSender {
public:
    JobSender(JobSender&&) noexcept = default;
    JobSender& operator=(JobSender&& other) noexcept;
    ~JobSender();

    // Queues the job, or refuses it (and drops it) when the queue is full or its receiver has gone.
    std::expected<void, SendRefusal> try_send(Job job);

private:
    friend std::pair<JobSender, JobReceiver> new_job_queue();
    explicit JobSender(std::shared_ptr<detail::JobChannel> channel) : channel_(std::move(channel)) {}
    void release();

    std::shared_ptr<detail::JobChannel> channel_;
};

// The worker's end. Releasing it closes the queue and destroys the jobs still in it.
class JobReceiver {
public:
    JobReceiver(JobReceiver&&) noexcept = default;
    JobReceiver& operator=(JobReceiver&& other) noexcept;
    ~JobReceiver();

    // The oldest job; `closed` once it is empty and its sender has gone.
    std::expected<Job, ReceiveRefusal> try_receive();

    // A descriptor that polls readable while jobs wait, so that a wait on the line can end as
    // soon as a job arrives; -1 when there is none.
    [[nodiscard]] int ready_fd() const { return channel_->ready_fd; }

    // Sleeps for `duration`, or less when a job arrives meanwhile.
    void wait_for_job(std::chrono::milliseconds duration) const;

    void release();

private:
    friend std::pair<JobSender, JobReceiver> new_job_queue();
    explicit JobReceiver(std::shared_ptr<detail::JobChannel> channel) : channel_(std::move(channel)) {}

    std::shared_ptr<detail::JobChannel> channel_;
};

inline constexpr std::size_t job_queue_capacity = 8;

std::pair<JobSender, JobReceiver> new_job_queue();

}  // namespace rx20::device
