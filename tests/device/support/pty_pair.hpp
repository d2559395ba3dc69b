// A pseudo-terminal pair in raw mode: the far end plays the module, the near end is opened by name.
#pragma once

#include <string>

namespace rx20::device::testing {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // The far end (the module's side); -1 once hung up.
    [[nodiscard]] int far_end() const { return far_; }
    // A descriptor of the near end kept open by the pair, for inspecting the line settings.
    [[nodiscard]] int near_end() const { return near_; }
    // The name under which the near end is opened.
    [[nodiscard]] const std::string& name() const { return name_; }

    // Closes the far end: the near end sees a hang-up, like an unplugged adapter.
    void hang_up();

private:
    int far_ = -1;
    int near_ = -1;
    std::string name_;
};

}  // namespace rx20::device::testing
