/*
 * Carries jobs from one sender to one receiver through a shared channel guarded by a mutex. An
 * eventfd mirrors whether jobs are waiting, so the receiver can poll for work. Each end marks
 * itself closed when released, and the channel is destroyed with the last end that holds it.
 */
#include "device/job_queue.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace rx20::device {

namespace detail {

JobChannel::JobChannel() : ready_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

JobChannel::~JobChannel() {
    if (ready_fd >= 0) {
        ::close(ready_fd);
    }
}

}  // namespace detail

namespace {

void signal_ready(int fd) {
    const std::uint64_t one = 1;
    if (fd >= 0) {
        [[maybe_unused]] const auto written = ::write(fd, &one, sizeof one);
    }
}

// One read resets the whole eventfd counter to zero, however many jobs were signalled.
void clear_ready(int fd) {
    std::uint64_t count = 0;
    if (fd >= 0) {
        [[maybe_unused]] const auto taken = ::read(fd, &count, sizeof count);
    }
}

}  // namespace

std::pair<JobSender, JobReceiver> new_job_queue() {
    auto channel = std::make_shared<detail::JobChannel>();
    return {JobSender(channel), JobReceiver(channel)};
}

JobSender& JobSender::operator=(JobSender&& other) noexcept {
    if (this != &other) {
        release();
        channel_ = std::move(other.channel_);
    }
    return *this;
}

JobSender::~JobSender() { release(); }

void JobSender::release() {
    // A moved-from end holds no channel, so releasing it does nothing.
    if (channel_) {
        std::lock_guard lock(channel_->mutex);
        channel_->sender_open = false;
    }
    // Runs after the lock's scope has ended, because dropping the last reference destroys the
    // mutex.
    channel_.reset();
}

std::expected<void, SendRefusal> JobSender::try_send(Job job) {
    std::lock_guard lock(channel_->mutex);
    if (!channel_->receiver_open) {
        return std::unexpected(SendRefusal::closed);
    }
    if (channel_->jobs.size() >= job_queue_capacity) {
        return std::unexpected(SendRefusal::full);
    }
    channel_->jobs.push_back(std::move(job));
    // Signalling under the same lock as the push keeps the descriptor in step with the queue;
    // otherwise a receiver could clear the signal of a job just added.
    signal_ready(channel_->ready_fd);
    return {};
}

JobReceiver& JobReceiver::operator=(JobReceiver&& other) noexcept {
    if (this != &other) {
        release();
        channel_ = std::move(other.channel_);
    }
    return *this;
}

JobReceiver::~JobReceiver() { release(); }

void JobReceiver::release() {
    if (!channel_) {
        return;
    }
    std::deque<Job> abandoned;
    {
        std::lock_guard lock(channel_->mutex);
        channel_->receiver_open = false;
        // Closing and emptying under one lock means no job can slip in after the swap and be
        // stranded.
        abandoned.swap(channel_->jobs);
    }
    channel_.reset();
    // `abandoned` goes here, outside the lock: each destroyed promise breaks its waiting future.
}

std::expected<Job, ReceiveRefusal> JobReceiver::try_receive() {
    std::lock_guard lock(channel_->mutex);
    if (channel_->jobs.empty()) {
        // Jobs queued before the sender left are still handed out; `closed` appears only after the
        // last one.
        return std::unexpected(channel_->sender_open ? ReceiveRefusal::empty : ReceiveRefusal::closed);
    }
    Job job = std::move(channel_->jobs.front());
    channel_->jobs.pop_front();
    // While jobs remain the descriptor stays readable, so the next wait returns at once.
    if (channel_->jobs.empty()) {
        clear_ready(channel_->ready_fd);
    }
    return job;
}

void JobReceiver::wait_for_job(std::chrono::milliseconds duration) const {
    pollfd ready{.fd = channel_->ready_fd, .events = POLLIN, .revents = 0};
    ::poll(&ready, 1, static_cast<int>(duration.count()));  // a descriptor of -1 makes this a plain sleep
}

}  // namespace rx20::device
