// Files written so that nothing is lost: the name holds the old file or the whole new one, a
// symlink or hard link at the name is never written through, a write that fails leaves the old
// file and no litter; a folder is checked for writing before anything is made in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "atomic_file.h"
#include "picture.h"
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

TEST(FileWrites, WhatLiesAtTheNameIsReplacedNeverWrittenThrough) {
    const Case cases[] = {
        {"new file", [](const Folder&) {}, "out.png", true, 1},
        {"old file", [](const Folder& f) { put(f / "out.png", "old"); }, "out.png", true, 1},
        {"symlink to a file",
         [](const Folder& f) {
             put(f / "victim.txt", "victim");
             fs::create_symlink("victim.txt", f / "out.png");
         },
         "out.png", true, 2},
        {"symlink to nowhere",
         [](const Folder& f) {
             fs::create_directory(f / "elsewhere");
             fs::create_symlink("elsewhere/victim.txt", f / "out.png");
         },
         "out.png", true, 2},
        {"hard link",
         [](const Folder& f) {
             put(f / "victim.txt", "victim");
             fs::create_hard_link(f / "victim.txt", f / "out.png");
         },
         "out.png", true, 2},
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
        const std::string before = hadFile ? contents(target) : "";
        std::string error;
        EXPECT_EQ(host::writeFileAtomically(target, "new", error), c.written) << error;
        if (c.written) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
            EXPECT_EQ(contents(target), "new");
        } else {
            EXPECT_NE(error.find(target), std::string::npos) << error;
            if (hadFile) {
                EXPECT_EQ(contents(target), before);
            }
        }
        if (fs::exists(folder / "victim.txt")) {
            EXPECT_EQ(contents(folder / "victim.txt"), "victim");
        }
        EXPECT_FALSE(fs::exists(folder / "elsewhere/victim.txt"));
        EXPECT_EQ(folder.entries(), c.entriesAfter);
    }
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

TEST(FileWrites, APictureNameTakenByASymlinkToNowhereIsPassedOver) {
    const Folder folder;
    const std::time_t when = 1'800'000'000;
    const std::string first = desktop::picturePath(folder.dir, when);
    fs::create_symlink(folder / "elsewhere/victim.png", first);
    const std::string second = desktop::picturePath(folder.dir, when);
    EXPECT_NE(second, first);
    EXPECT_FALSE(fs::exists(fs::symlink_status(second)));
}

}  // namespace
