// Throughput of the frame codec and cost of handling one answer.
#include <benchmark/benchmark.h>

#include <random>

#include "device/answer_handler.hpp"
#include "protocol/frame_codec.hpp"

namespace {

using rx20::protocol::Bytes;
using rx20::protocol::Frame;

// Card answers, block reports, settings answers, side packets and line noise, as a module sends them.
Bytes mixed_stream(std::size_t target_size) {
    // The fixed seed gives the same block bytes on each run of a build, so timings can be
    // compared.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes stream;
    const auto append = [&](const Frame& frame) {
        const Bytes raw = rx20::protocol::build_frame(frame).value();
        stream.insert(stream.end(), raw.begin(), raw.end());
    };
    // The size is tested only between rounds, so the last round is appended whole and the stream
    // can end somewhat past target_size.
    while (stream.size() < target_size) {
        Bytes block(23);
        for (auto& b : block) b = static_cast<std::uint8_t>(byte(random));
        append(Frame{0x00, 0x90, {0x00, 0x04, 0x00, 0xE0, 0x45, 0xAF, 0xAB}});
        append(Frame{0x00, 0x91, block});
        append(Frame{0x00, 0xB1, Bytes(34, 0x7F)});
        // These two inserts bypass build_frame, so the decoder also has to get through bytes that
        // are not frames built by the codec.
        stream.insert(stream.end(), {0xFD, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04});
        stream.insert(stream.end(), {0x00, 0x11, 0x22});
    }
    return stream;
}

void BM_DecodeFrames(benchmark::State& state) {
    const Bytes stream = mixed_stream(1 << 20);
    const auto read_size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        // A new decoder for each pass keeps bytes buffered at the end of one pass from changing
        // the next.
        rx20::protocol::FrameDecoder decoder;
        std::size_t items = 0;
        for (std::size_t at = 0; at < stream.size(); at += read_size) {
            // The stream length need not be a multiple of read_size, and subspan must not reach
            // past the end, so the last read is cut to what is left.
            items += rx20::protocol::decode_frames(decoder, std::span(stream).subspan(at, std::min(read_size, stream.size() - at))).size();
        }
        benchmark::DoNotOptimize(items);
    }
    // Each iteration decodes the whole stream once, which makes bytes per second comparable
    // between the 512 and 64 byte reads.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_DecodeFrames)->Arg(512)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_BuildFrame(benchmark::State& state) {
    const Frame frame{0x00, 0x12, Bytes(17, 0x7F)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(rx20::protocol::build_frame(frame));
    }
}
BENCHMARK(BM_BuildFrame);

void BM_HandleFrame(benchmark::State& state) {
    rx20::device::StateMutex mutex;
    const rx20::device::CommandRequest request{0x11, {8}, false};
    Bytes payload{0x00, 0x04, 0x00, 0xE0, 0x45, 0xAF, 0xAB};
    // Seven fixed bytes are padded with sixteen of 0x55 to 23, the block report length that
    // mixed_stream also uses.
    payload.resize(23, 0x55);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rx20::device::handle_frame(mutex, Frame{0x00, 0x91, payload}, &request));
    }
}
BENCHMARK(BM_HandleFrame);

}  // namespace
