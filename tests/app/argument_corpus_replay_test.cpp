// Replays the committed fuzzing corpus of the argument readers as an ordinary test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "read_arguments_check.hpp"

namespace {

TEST(ReadArgumentsCorpus, EveryInputKeepsTheReaderInvariants) {
    const std::filesystem::path dir(RX20_ARGUMENT_CORPUS_DIR);
    std::size_t replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(file), {}};
        EXPECT_EQ(rx20::fuzz::check_read_arguments(input), "") << entry.path();
        ++replayed;
    }
    // With an empty directory the loop would pass without checking anything, so at least one file
    // must have been replayed. A directory that does not exist makes the iterator throw, which
    // fails the test as well.
    EXPECT_GT(replayed, 0u) << "no corpus in " << dir;
}

}  // namespace
