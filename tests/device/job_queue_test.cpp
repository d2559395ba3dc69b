/*
 * Checks the bounded queue that hands jobs from a sender to a receiver: order, capacity, closing
 * from either side, and the descriptor that signals waiting jobs. Each job carries a promise for
 * its reply, so destroying a queued job is visible to whoever holds the future. The command byte
 * serves only as a label to recognise jobs by.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include "device/job_queue.hpp"

namespace rx20::device {
namespace {

Job job_for(std::uint8_t command, std::future<Reply>* reply = nullptr) {
    Job job{CommandRequest{command, {}, false}, {}};
    // The future has to be taken here, before the job is moved into the queue and its promise goes
    // out of reach.
    if (reply != nullptr) *reply = job.reply.get_future();
    return job;
}

TEST(JobQueue, HoldsEightJobsInOrderAndRefusesTheNinth) {
    auto [sender, receiver] = new_job_queue();
    for (std::uint8_t i = 0; i < job_queue_capacity; ++i) {
        ASSERT_TRUE(sender.try_send(job_for(i)));
    }
    auto ninth = sender.try_send(job_for(99));
    ASSERT_FALSE(ninth);
    EXPECT_EQ(ninth.error(), SendRefusal::full);
    // Getting 0 to 7 back in order also shows that the refused ninth job displaced nothing.
    for (std::uint8_t i = 0; i < job_queue_capacity; ++i) {
        auto job = receiver.try_receive();
        ASSERT_TRUE(job);
        EXPECT_EQ(job->request.command, i);
    }
    auto empty = receiver.try_receive();
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), ReceiveRefusal::empty);
    EXPECT_TRUE(sender.try_send(job_for(8))) << "a taken job frees its place";
}

TEST(JobQueue, ReleasedReceiverClosesTheQueueAndBreaksEveryQueuedReply) {
    auto [sender, receiver] = new_job_queue();
    std::future<Reply> first;
    std::future<Reply> second;
    ASSERT_TRUE(sender.try_send(job_for(1, &first)));
    ASSERT_TRUE(sender.try_send(job_for(2, &second)));
    // Destroys both waiting jobs and their promises. That is what wakes the callers: if the jobs
    // survived, get below would block forever.
    receiver.release();
    for (std::future<Reply>* reply : {&first, &second}) {
        try {
            reply->get();
            ADD_FAILURE() << "a destroyed job must not deliver a reply";
        } catch (const std::future_error& error) {
            EXPECT_EQ(error.code(), std::future_errc::broken_promise);
        }
    }
    auto offered = sender.try_send(job_for(3));
    ASSERT_FALSE(offered);
    // The queue has no receiver now, so the refusal must be closed and not full; waiting for a
    // free place would be pointless.
    EXPECT_EQ(offered.error(), SendRefusal::closed);
}

TEST(JobQueue, ReleasedSenderClosesTheQueueOnceItIsEmpty) {
    // Kept as a pair so that the sender can be moved into an inner scope and destroyed before the
    // receiver.
    auto queue = new_job_queue();
    JobReceiver receiver = std::move(queue.second);
    {
        JobSender sender = std::move(queue.first);
        ASSERT_TRUE(sender.try_send(job_for(1)));
    }
    // A job sent before the sender went is still delivered; closed is reported only once nothing
    // is left to take.
    EXPECT_TRUE(receiver.try_receive());
    auto closed = receiver.try_receive();
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error(), ReceiveRefusal::closed);
}

bool polls_ready(const JobReceiver& receiver) {
    pollfd ready{.fd = receiver.ready_fd(), .events = POLLIN, .revents = 0};
    // A timeout of 0 makes poll report the present state without waiting.
    return ::poll(&ready, 1, 0) == 1;
}

TEST(JobQueue, ReadyDescriptorPollsReadableExactlyWhileJobsWait) {
    auto [sender, receiver] = new_job_queue();
    ASSERT_GE(receiver.ready_fd(), 0);
    EXPECT_FALSE(polls_ready(receiver));
    ASSERT_TRUE(sender.try_send(job_for(1)));
    ASSERT_TRUE(sender.try_send(job_for(2)));
    EXPECT_TRUE(polls_ready(receiver));
    ASSERT_TRUE(receiver.try_receive());
    // Taking one of two jobs must not reset the signal, or a receiver that sleeps in poll would
    // miss the second.
    EXPECT_TRUE(polls_ready(receiver)) << "one job still waits";
    ASSERT_TRUE(receiver.try_receive());
    EXPECT_FALSE(polls_ready(receiver));
}

}  // namespace
}  // namespace rx20::device
