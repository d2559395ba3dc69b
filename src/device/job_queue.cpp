#include "device/job_queue.hpp"

namespace rx20::device {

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
    if (channel_) {
        std::lock_guard lock(channel_->mutex);
        channel_->sender_open = false;
    }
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
        abandoned.swap(channel_->jobs);
    }
    channel_.reset();
    // `abandoned` goes here, outside the lock: each destroyed promise breaks its waiting future.
}

std::expected<Job, ReceiveRefusal> JobReceiver::try_receive() {
    std::lock_guard lock(channel_->mutex);
    if (channel_->jobs.empty()) {
        return std::unexpected(channel_->sender_open ? ReceiveRefusal::empty : ReceiveRefusal::closed);
    }
    Job job = std::move(channel_->jobs.front());
    channel_->jobs.pop_front();
    return job;
}

}  // namespace rx20::device
