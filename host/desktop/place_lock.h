#pragma once
// Whether another window of the game runs now, for where a new one opens: an advisory lock
// (flock) on settings.lock in the config folder, held while the window is open and let go
// with the process however it ends. The window that holds it opens where the last one was
// left; any other is placed by the window manager, so that it does not lie on the first.
#include <string>

namespace desktop {

class PlaceLock {
public:
    // Takes the lock on the file `path`, making it and its folder when needed; `path` empty
    // takes nothing (--no-settings, or no config folder).
    explicit PlaceLock(const std::string& path);
    ~PlaceLock();
    PlaceLock(const PlaceLock&) = delete;
    PlaceLock& operator=(const PlaceLock&) = delete;

    // True when this process holds the lock: no other window of the game runs.
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// settings.lock beside settings.conf, empty when there is no config folder.
std::string placeLockPath();

}  // namespace desktop
