/*
 * Tests OutputTarget, which writes a file's new content aside and replaces the named file only at
 * commit(). A target destroyed without commit leaves the folder exactly as before. Folders, files
 * with hard links and dangling symbolic links are refused with a Refused exception at
 * construction, before anything is written. Devices are written straight into, with inPlace
 * reporting that. The fixture gives each test a uniquely named folder and lists its entries,
 * sorted, so comparing two listings shows any file left behind.
 */
#include "zeilwerk/platform/output_target.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using zeilwerk::platform::OutputTarget;
using Refusal = OutputTarget::Refusal;

namespace {
class OutputTargetTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path()
            / ("zeilwerk-target-" + std::string(test->name()) + "-"
                + std::to_string(std::random_device()()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path file(const std::string& name, const std::string& content)
    {
        std::ofstream(folder / name, std::ios::binary) << content;
        return folder / name;
    }
    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(folder))
            all.push_back(entry.path().filename().string());
        // Sorted so listings compare equal whatever order the directory iterator yields.
        std::sort(all.begin(), all.end());
        return all;
    }

    fs::path folder;
};
} // namespace

// The file the path names changes only at commit(), all at once; a target given up before
// leaves it as it was, and nothing beside it.
TEST_F(OutputTargetTest, ReplacesAFileOnlyAtCommit)
{
    // Both a replaced existing file and a newly created name must behave the same way.
    for (const bool existed : { false, true }) {
        SCOPED_TRACE(existed ? "a file there" : "a new name");
        fs::remove_all(folder / "a.bas");
        if (existed)
            file("a.bas", "alt");
        const std::vector<std::string> before = names();
        {
            OutputTarget target(folder / "a.bas");
            EXPECT_FALSE(target.inPlace());
            target.write("neu");
            target.write(std::string(100000, 'x'));
        }
        EXPECT_EQ(names(), before); // given up
        // A new name must still not exist, which read turns into the empty string; an old file
        // must keep "alt".
        EXPECT_EQ(existed ? read(folder / "a.bas") : std::string(), existed ? "alt" : "");
        OutputTarget target(folder / "a.bas");
        target.write("neu");
        // Before commit(), written content is not yet visible under the target's name.
        EXPECT_EQ(existed ? read(folder / "a.bas") : std::string(), existed ? "alt" : "");
        target.commit();
        EXPECT_EQ(read(folder / "a.bas"), "neu");
        // After commit(), only a.bas remains, with no leftover temporary file beside it.
        EXPECT_EQ(names(), std::vector<std::string> { "a.bas" });
    }
}

// What cannot be replaced is refused before anything is written, and stays as it was.
TEST_F(OutputTargetTest, RefusesWhatCannotBeReplaced)
{
    const struct {
        const char* what;
        std::function<fs::path()> make;
        Refusal why;
    } cases[] = {
        { "a folder", [&] { return folder; }, Refusal::folder },
        { "a file with another name too",
            [&] {
                fs::create_hard_link(file("a.bas", "alt"), folder / "b.bas");
                return folder / "a.bas";
            },
            Refusal::hardLinks },
#ifndef _WIN32
        { "a link to nothing",
            [&] {
                fs::create_symlink(folder / "nirgends.bas", folder / "link.bas");
                return folder / "link.bas";
            },
            Refusal::danglingLink },
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = c.make();
        const std::vector<std::string> before = names();
        try {
            OutputTarget refused(target);
            ADD_FAILURE() << "not refused";
        } catch (const OutputTarget::Refused& refused) {
            EXPECT_EQ(refused.why, c.why);
        }
        EXPECT_EQ(names(), before);
        // Each case's make() adds entries, so the folder is emptied before the next case lists it.
        for (const auto& entry : fs::directory_iterator(folder))
            fs::remove_all(entry.path());
    }
}

// A device is written straight into, as a shell's redirection writes it.
TEST_F(OutputTargetTest, WritesStraightIntoADevice)
{
#ifdef _WIN32
    OutputTarget target("NUL");
#else
    OutputTarget target("/dev/null");
#endif
    EXPECT_TRUE(target.inPlace());
    target.write("Text");
    target.commit();
    // Writing to a device creates nothing in the test folder.
    EXPECT_TRUE(names().empty());
}
