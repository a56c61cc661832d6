// Files written so that nothing is lost: the name holds the old file or the whole new one; only
// a regular file is replaced, keeping its permissions and owner, and nothing at the name is
// written through; a write that fails leaves the old file and no litter, and one cut short by a
// process's end is cleared by the next write of that name and by nothing else; a new file never
// takes a name that is taken, however many processes write at once; a file claimed by one holder
// is refused to another, and the claim never writes a file it did not make; a folder is checked
// for writing before anything is made in it.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include "atomic_file.h"
#include "file_claim.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A folder of the test's own, with a count of what lies in it.
struct Folder : ScratchDir {
    const std::string dir = path().string();
    size_t entries() const { return size_t(std::distance(fs::directory_iterator(dir), {})); }
};

struct Case {
    const char* name;
    std::function<void(const Folder&)> plant;  // what lies in the folder before the write
    const char* target;                        // written, relative to the folder
    bool written;
    size_t entriesAfter;  // the folder's entries after the write: nothing left over
};

// A socket file at `path`, as a server leaves one; false when none can be made.
bool makeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool made =
        fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) close(fd);
    return made;
}

// What lies at a name, as lstat tells it: the kind, the inode and, for a link, where it leads.
std::string entryAt(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "nothing";
    std::string seen = std::to_string(st.st_mode) + " " + std::to_string(st.st_ino) + " " +
                       std::to_string(st.st_rdev) + " " + std::to_string(st.st_size);
    if (S_ISLNK(st.st_mode)) seen += " -> " + fs::read_symlink(path).string();
    return seen;
}

TEST(FileWrites, OnlyARegularFileAtTheNameIsReplaced) {
    const bool root = geteuid() == 0;
    const Case cases[] = {
        {"new file", [](const Folder&) {}, "out.png", true, 1},
        {"old file", [](const Folder& f) { put(f / "out.png", "old"); }, "out.png", true, 1},
        {"symlink to a file",
         [](const Folder& f) {
             put(f / "victim.txt", "victim");
             fs::create_symlink("victim.txt", f / "out.png");
         },
         "out.png", false, 2},
        {"symlink to nowhere",
         [](const Folder& f) {
             fs::create_directory(f / "elsewhere");
             fs::create_symlink("elsewhere/victim.txt", f / "out.png");
         },
         "out.png", false, 2},
        {"symlink to the output",
         [](const Folder& f) { fs::create_symlink("/proc/self/fd/1", f / "out.png"); }, "out.png",
         false, 1},
        {"hard link",
         [](const Folder& f) {
             put(f / "victim.txt", "victim");
             fs::create_hard_link(f / "victim.txt", f / "out.png");
         },
         "out.png", true, 2},
        {"named pipe", [](const Folder& f) { ASSERT_EQ(mkfifo((f / "out.png").c_str(), 0666), 0); },
         "out.png", false, 1},
        {"socket", [](const Folder& f) { ASSERT_TRUE(makeSocket(f / "out.png")); }, "out.png",
         false, 1},
        {"folder at the name", [](const Folder& f) { fs::create_directory(f / "out.png"); },
         "out.png", false, 1},
        {"missing folder", [](const Folder&) {}, "none/out.png", false, 0},
        {"name of a folder", [](const Folder&) {}, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Folder folder;
        c.plant(folder);
        const std::string target = folder / c.target;
        const bool hadFile = fs::is_regular_file(fs::symlink_status(target));
        const std::string before = hadFile ? contents(target) : entryAt(target);
        std::string error;
        EXPECT_EQ(host::writeFileAtomically(target, "new", error), c.written) << error;
        if (c.written) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
            EXPECT_EQ(contents(target), "new");
        } else {
            EXPECT_NE(error.find(target), std::string::npos) << error;
            EXPECT_EQ(hadFile ? contents(target) : entryAt(target), before);
        }
        if (fs::exists(folder / "victim.txt")) {
            EXPECT_EQ(contents(folder / "victim.txt"), "victim");
        }
        EXPECT_FALSE(fs::exists(folder / "elsewhere/victim.txt"));
        EXPECT_EQ(folder.entries(), c.entriesAfter);
    }
    // A device of the machine's kind, made here (never one in /dev: a writer that replaced it
    // would replace it for everyone). Only root may make one.
    if (root) {
        const Folder folder;
        const std::string target = folder / "null";
        ASSERT_EQ(mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        const std::string before = entryAt(target);
        std::string error;
        EXPECT_FALSE(host::writeFileAtomically(target, "new", error));
        EXPECT_NE(error.find("a character device, not a regular file"), std::string::npos) << error;
        EXPECT_EQ(entryAt(target), before);
        EXPECT_EQ(folder.entries(), 1u);
    }
}

TEST(FileWrites, TheNamesThatAreNotRegularFilesAreNamedInTheMessage) {
    const Folder folder;
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0666), 0);
    ASSERT_TRUE(makeSocket(folder / "socket"));
    fs::create_symlink("elsewhere", folder / "link");
    const std::pair<const char*, const char*> kinds[] = {
        {"pipe", "a named pipe"}, {"socket", "a socket"}, {"link", "a symbolic link"}};
    for (const auto& [name, kind] : kinds) {
        std::string error;
        EXPECT_FALSE(host::checkWritableFile(folder / name, error)) << name;
        EXPECT_EQ(error,
                  "cannot write '" + folder / name + "': it is " + kind + ", not a regular file");
        EXPECT_FALSE(host::checkReplaceable(folder / name, error)) << name;
    }
    std::string error;
    EXPECT_TRUE(host::checkReplaceable(folder / "new", error)) << error;
}

TEST(FileWrites, AReplacedFileKeepsItsPermissionsAndOwner) {
    const Folder folder;
    const std::string path = folder / "private.keys";
    put(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    // Root may give the file to another user; the new file must go on being theirs.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
    std::string error;
    ASSERT_TRUE(host::writeFileAtomically(path, "new", error)) << error;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(contents(path), "new");
}

// A child process that holds a flock on `path` (made when missing) until it is ended, as a
// writer still running holds its temporary file. Returns its process number once it holds it.
pid_t holdLocked(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(path.c_str(), O_RDONLY | O_CREAT, 0644);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
        (void)!write(ready[1], "y", 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char c = 0;
    const bool held = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    return held ? child : -1;
}

void end(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// Runs `body` in a child process as the user nobody when the test runs as root (as itself
// otherwise); true when it exits with 0.
bool asOrdinaryUser(const std::function<bool()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                               setresuid(65534, 65534, 65534) != 0))
            _exit(3);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileWrites, AWriteRemovesOnlyItsOwnLeftOversThatNoProcessHolds) {
    const Folder folder;
    const std::string gone[] = {".out.png.tmp-0", ".out.png.tmp-15"};
    const std::string kept[] = {
        ".other.png.tmp-0",        // another file's
        ".out.png.tmp-4000000-3",  // another program's, as this program once named its own
        ".out.png.tmp-16",         // past the slots
        "out.png.tmp-1",           // not a hidden name
        ".out.png.tmp-2.png",      // more after the slot
    };
    for (const std::string& name : gone) put(folder / name, "left over");
    for (const std::string& name : kept) put(folder / name, "kept");
    // A slot held locked by a process still writing, whatever its number in whatever namespace.
    const pid_t writer = holdLocked(folder / ".out.png.tmp-3");
    ASSERT_GT(writer, 0);
    // A file of two names, a named pipe, another user's file: not left-overs of this user.
    put(folder / "notes.txt", "notes");
    fs::create_hard_link(folder / "notes.txt", folder / ".out.png.tmp-4");
    ASSERT_EQ(mkfifo((folder / ".out.png.tmp-5").c_str(), 0666), 0);
    const bool root = geteuid() == 0;
    if (root) {
        put(folder / ".out.png.tmp-6", "another user's");
        ASSERT_EQ(chown((folder / ".out.png.tmp-6").c_str(), 65534, 65534), 0);
    }
    std::string error;
    ASSERT_TRUE(host::writeFileAtomically(folder / "out.png", "new", error)) << error;
    EXPECT_EQ(contents(folder / "out.png"), "new");
    for (const std::string& name : gone) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const std::string& name : kept) EXPECT_EQ(contents(folder / name), "kept") << name;
    EXPECT_TRUE(fs::exists(folder / ".out.png.tmp-3"));
    EXPECT_EQ(contents(folder / ".out.png.tmp-4"), "notes");
    EXPECT_TRUE(fs::is_fifo(folder / ".out.png.tmp-5"));
    if (root) {
        EXPECT_EQ(contents(folder / ".out.png.tmp-6"), "another user's");
    }
    // Once the writer has ended, its file is a left-over: removed at the start of a program
    // that would write there, before anything is written.
    end(writer);
    host::removeLeftovers(folder / "out.png");
    EXPECT_FALSE(fs::exists(folder / ".out.png.tmp-3"));
    // A new picture's write clears its own too.
    put(folder / ".picture.png.tmp-1", "left over");
    EXPECT_EQ(host::writeNewFile(folder / "picture", ".png", "new", error), folder / "picture.png")
        << error;
    EXPECT_FALSE(fs::exists(folder / ".picture.png.tmp-1"));
}

// The left-overs are looked up by name: a folder that cannot be listed (execute and write only)
// is cleared as well as any.
TEST(FileWrites, LeftOversAreFoundWithoutReadingTheFolder) {
    const Folder folder;
    const std::string dir = folder / "unlisted";
    ASSERT_EQ(chmod(folder.dir.c_str(), 0711), 0);  // for the user nobody to pass through
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    put(dir + "/.session.keys.tmp-2", "left over");
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown((dir + "/.session.keys.tmp-2").c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(chmod(dir.c_str(), 0311), 0);
    EXPECT_TRUE(asOrdinaryUser([&] {
        std::string error;
        return opendir(dir.c_str()) == nullptr &&
               host::writeFileAtomically(dir + "/session.keys", "new", error);
    }));
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    EXPECT_EQ(contents(dir + "/session.keys"), "new");
    EXPECT_FALSE(fs::exists(dir + "/.session.keys.tmp-2"));
}

// The names of the program's own lock and temporary files are never written as a target, so a
// file of the program's cannot be replaced by another of its writes.
TEST(FileWrites, TheProgramsOwnNamesAreNotTargets) {
    const Folder folder;
    const char* own[] = {".a.keys.lock", ".a.keys.tmp-0", ".a.keys.tmp-15", ".x.lock"};
    for (const char* name : own) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(host::checkWritableFile(folder / name, error));
        EXPECT_NE(error.find("kept for the program's own lock and temporary files"),
                  std::string::npos)
            << error;
        EXPECT_FALSE(host::writeFileAtomically(folder / name, "new", error));
        EXPECT_EQ(host::writeNewFile(folder / name, "", "new", error), "");
    }
    EXPECT_EQ(folder.entries(), 0u);
    for (const char* name : {"a.lock", ".lock", ".a.keys.tmp-16", ".a.tmp-1.keys"}) {
        std::string error;
        EXPECT_TRUE(host::writeFileAtomically(folder / name, "new", error)) << name << error;
    }
}

TEST(FileWrites, ANewFileNeverTakesANameThatIsTaken) {
    const Folder folder;
    const std::string stem = folder / "picture";
    put(stem + ".png", "old");
    fs::create_symlink(folder / "elsewhere/victim.png", stem + "-2.png");
    ASSERT_EQ(mkfifo((stem + "-3.png").c_str(), 0666), 0);
    std::string error;
    EXPECT_EQ(host::writeNewFile(stem, ".png", "new", error), stem + "-4.png") << error;
    EXPECT_EQ(contents(stem + ".png"), "old");
    EXPECT_TRUE(fs::is_symlink(stem + "-2.png"));
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
    EXPECT_EQ(contents(stem + "-4.png"), "new");
    EXPECT_EQ(host::writeNewFile(stem, ".png", "newer", error), stem + "-5.png") << error;
    EXPECT_EQ(folder.entries(), 5u);
    EXPECT_EQ(host::writeNewFile(folder / "none/picture", ".png", "new", error), "");
    EXPECT_NE(error.find("none/picture.png"), std::string::npos) << error;
}

TEST(FileWrites, ProcessesWritingNewFilesOfOneNameAtOnceEachGetTheirOwn) {
    const Folder folder;
    const std::string stem = folder / "picture";
    constexpr int kProcesses = 4, kEach = 5;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = fork();
        if (child == 0) {
            std::string error;
            for (int i = 0; i < kEach; ++i) {
                const std::string mark = std::to_string(p) + "/" + std::to_string(i);
                if (host::writeNewFile(stem, ".png", mark, error).empty()) _exit(1);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> marks;
    for (const auto& entry : fs::directory_iterator(folder.dir))
        marks.insert(contents(entry.path()));
    EXPECT_EQ(marks.size(), size_t(kProcesses * kEach));
    EXPECT_EQ(folder.entries(), size_t(kProcesses * kEach));
}

TEST(FileWrites, OneFileIsTheSameFileHoweverItIsNamed) {
    const Folder folder;
    put(folder / "a.keys", "a");
    put(folder / "b.keys", "b");
    fs::create_hard_link(folder / "a.keys", folder / "hard.keys");
    fs::create_symlink("a.keys", folder / "soft.keys");
    for (const std::string& other :
         {folder / "a.keys", folder / "./a.keys", folder / "hard.keys", folder / "soft.keys"})
        EXPECT_TRUE(host::sameFile(folder / "a.keys", other)) << other;
    EXPECT_FALSE(host::sameFile(folder / "a.keys", folder / "b.keys"));
    EXPECT_FALSE(host::sameFile(folder / "a.keys", folder / "none.keys"));
    EXPECT_FALSE(host::sameFile(folder / "none.keys", folder / "none.keys"));
}

TEST(FileWrites, AFileClaimedByOneHolderIsRefusedToAnother) {
    const Folder folder;
    const std::string path = folder / "session.keys";
    std::string error;
    auto first = host::FileClaim::take(path, error);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(host::FileClaim::take(folder / "./session.keys", error));
    EXPECT_EQ(error, "'" + folder / "./session.keys" +
                         "' is being written by another running instance (process " +
                         std::to_string(getpid()) + "); give another file");
    EXPECT_TRUE(host::FileClaim::take(folder / "other.keys", error)) << error;
    first->release();
    EXPECT_EQ(folder.entries(), 0u);  // the lock file it made goes with the claim
    // A lock file left by a process that was killed holds no lock: it is taken over, and neither
    // written nor removed, since the claim did not make it.
    put(folder / ".session.keys.lock", "1\n");
    auto second = host::FileClaim::take(path, error);
    ASSERT_TRUE(second) << error;
    second.reset();
    EXPECT_EQ(contents(folder / ".session.keys.lock"), "1\n");
    // Held by a process whose number the lock file does not hold: the refusal names the holder,
    // never what the file says.
    const pid_t holder = holdLocked(folder / ".session.keys.lock");
    ASSERT_GT(holder, 0);
    EXPECT_FALSE(host::FileClaim::take(path, error));
    EXPECT_NE(error.find("(process " + std::to_string(holder) + ")"), std::string::npos) << error;
    end(holder);
    EXPECT_EQ(contents(folder / ".session.keys.lock"), "1\n");
    fs::remove(folder / ".session.keys.lock");
    // A lock file that is not a regular file is not taken.
    ASSERT_EQ(mkfifo((folder / ".session.keys.lock").c_str(), 0666), 0);
    EXPECT_FALSE(host::FileClaim::take(path, error));
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
}

// A hard link to another file planted at the lock's name: the claim holds, the other file keeps
// its data, and both names are left.
TEST(FileWrites, AClaimNeverWritesOrRemovesAFileItDidNotMake) {
    const Folder folder;
    put(folder / "notes.txt", "my notes\n");
    fs::create_hard_link(folder / "notes.txt", folder / ".f.keys.lock");
    std::string error;
    {
        auto claim = host::FileClaim::take(folder / "f.keys", error);
        ASSERT_TRUE(claim) << error;
        EXPECT_FALSE(host::FileClaim::take(folder / "f.keys", error));
    }
    EXPECT_EQ(contents(folder / "notes.txt"), "my notes\n");
    EXPECT_EQ(contents(folder / ".f.keys.lock"), "my notes\n");
}

// Names that share their first 248 bytes (the locks' names were once cut at 240), or are as long
// as a name can be, have locks of their own.
TEST(FileWrites, LongNamesHaveLocksOfTheirOwn) {
    const Folder folder;
    const std::string common(248, 'n');  // ".NAME.lock" would pass 255 bytes: a hash is taken
    std::string error;
    auto a = host::FileClaim::take(folder / (common + "-a"), error);
    ASSERT_TRUE(a) << error;
    EXPECT_TRUE(host::FileClaim::take(folder / (common + "-b"), error)) << error;
    EXPECT_FALSE(host::FileClaim::take(folder / (common + "-a"), error));
    const std::string longest = folder / std::string(255, 'l');
    EXPECT_TRUE(host::FileClaim::take(longest, error)) << error;
    EXPECT_TRUE(host::writeFileAtomically(longest, "new", error)) << error;
    EXPECT_EQ(contents(longest), "new");
}

TEST(FileWrites, AFolderIsCheckedForWritingAndLeftAsItWas) {
    const Folder folder;
    put(folder / "file", "");
    std::string error;
    EXPECT_TRUE(host::checkWritableFolder(folder.dir, error)) << error;
    EXPECT_EQ(folder.entries(), 1u);
    for (const std::string& bad : {std::string(""), folder / "file", folder / "none"}) {
        EXPECT_FALSE(host::checkWritableFolder(bad, error)) << bad;
        EXPECT_NE(error.find("is not a directory"), std::string::npos) << error;
    }
    EXPECT_TRUE(host::checkWritableFile(folder / "new.keys", error)) << error;
    EXPECT_FALSE(host::checkWritableFile(folder.dir, error));
    EXPECT_FALSE(host::checkWritableFile(folder / "none/new.keys", error));
    EXPECT_EQ(folder.entries(), 1u);
}

// A run that flushes its files at the end names each as it is written, whole, as a run that
// flushes every file does; only the flush waits.
TEST(FileWrites, FlushedAtTheEndEveryFileIsWholeUnderItsNameAtOnce) {
    const Folder folder;
    put(folder / "old.png", "old");
    std::string error;
    {
        host::FlushAtEnd flush;
        const std::pair<const char*, size_t> writes[] = {
            {"old.png", 1}, {"new.png", 2}, {"next.png", 3}};
        for (const auto& [name, entries] : writes) {
            ASSERT_TRUE(host::writeFileAtomically(folder / name, name, error)) << error;
            EXPECT_EQ(contents(folder / name), name);
            EXPECT_EQ(folder.entries(), entries);  // nothing else: no temporary file left
        }
        fs::remove(folder / "next.png");  // gone before the flush: passed over
        EXPECT_TRUE(flush.flush(error)) << error;
        ASSERT_TRUE(host::writeFileAtomically(folder / "late.png", "late", error)) << error;
    }
    EXPECT_EQ(contents(folder / "old.png"), "old.png");
    EXPECT_EQ(contents(folder / "late.png"), "late");
    EXPECT_EQ(folder.entries(), 3u);
    // With none living, each file is flushed as it is written again.
    EXPECT_TRUE(host::writeFileAtomically(folder / "after.png", "after", error)) << error;
    EXPECT_EQ(contents(folder / "after.png"), "after");
}

}  // namespace
