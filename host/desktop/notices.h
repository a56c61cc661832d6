#pragma once
// Short notices in the window ("Picture saved: …", "Gamepad connected: …"): each shows for a
// couple of seconds, counted in refreshes so that what the window shows follows from what ran.
// A standing notice ("Replay", while a replay runs) shows whenever no short one does.
#include <string>

namespace desktop {

class Notices {
public:
    static constexpr int kRefreshes = 120;  // two seconds at the device's rate

    // Shows `text` for the next kRefreshes refreshes, in place of any other short notice.
    void post(std::string text);
    // Shows `text` (empty: nothing) while no short notice is up.
    void stand(std::string text);
    // One refresh has run.
    void tick();
    // What to show now; empty when nothing.
    const std::string& shown() const { return left_ > 0 ? posted_ : standing_; }

private:
    std::string posted_, standing_;
    int left_ = 0;
};

}  // namespace desktop
