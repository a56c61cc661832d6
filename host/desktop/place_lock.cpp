/*
 * Holds a non-blocking flock for as long as the object lives: the constructor opens the file and
 * tries the lock, and the destructor's close lets it go.
 */
#include "place_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "atomic_file.h"
#include "config_folder.h"
#include "pictures_folder.h"

namespace desktop {

PlaceLock::PlaceLock(const std::string& path) {
    std::string error;
    if (path.empty() || !makeFolders(host::folderOf(path), error)) return;
    // Nothing is written into the file: it is there to be locked.
    const int fd =
        open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return;
    struct stat st {};
    // LOCK_NB makes a lock held elsewhere fail at once instead of stalling the start; fd_ then
    // stays -1.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
        fd_ = fd;
        return;
    }
    close(fd);
}

PlaceLock::~PlaceLock() {
    if (fd_ >= 0) close(fd_);
}

std::string placeLockPath() {
    const std::string folder = configFolder();
    return folder.empty() ? "" : folder + "/settings.lock";
}

}  // namespace desktop
