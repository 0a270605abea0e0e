#include "zeilwerk/platform/files.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <vector>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace zeilwerk;

namespace {
fs::path freshFolder(const std::string& name)
{
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const fs::path folder = fs::temp_directory_path()
        / ("zeilwerk-" + name + "-" + test->name() + "-" + std::to_string(std::random_device()()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}
} // namespace

// The conversion's file has no name in its folder while it is written, so that a program
// killed meanwhile leaves nothing there.
TEST(ScratchFile, LeavesNoNameInItsFolderEvenWhenKilled)
{
    const fs::path folder = freshFolder("scratch");
    {
        platform::ScratchFile scratch(folder);
        scratch.write("Private Sub");
        scratch.write(std::string(100000, 'x'));
#ifndef _WIN32 // on Windows it has a name until it is closed
        EXPECT_TRUE(fs::is_empty(folder));
#endif
        const std::string expected = "Private Sub" + std::string(100000, 'x');
        ASSERT_EQ(scratch.size(), expected.size());
        std::string back(expected.size(), '\0');
        EXPECT_EQ(scratch.readAt(back.data(), back.size(), 0), back.size());
        EXPECT_EQ(back, expected);
        EXPECT_EQ(scratch.readAt(back.data(), back.size(), back.size()), 0u);
        // What is dropped is gone, and the next write follows where it was.
        scratch.truncate(7);
        scratch.write(" Hilfe");
        ASSERT_EQ(scratch.size(), 13u);
        EXPECT_EQ(scratch.readAt(back.data(), 13, 0), 13u);
        EXPECT_EQ(back.substr(0, 13), "Private Hilfe");
        scratch.close();
    }
    EXPECT_TRUE(fs::is_empty(folder));
#ifndef _WIN32
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        platform::ScratchFile scratch(folder);
        scratch.write(std::string(1 << 20, 'x'));
        (void)!write(ready[1], "!", 1);
        pause();
        _exit(0);
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(fs::is_empty(folder));
#endif
    fs::remove_all(folder);
}
