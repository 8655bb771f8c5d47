/*
 * Exercises the settings store on real files in a temporary home folder, covering normal saves,
 * damaged files, leftovers and failed writes. The fixture points the home folder and the system
 * log at the test and undoes both afterwards; tests then compare the exact file text and the
 * captured log lines. Several rely on the store's destructor to save, so the blocks that end an
 * object's life are part of the test. The last test covers only where the user folders lie.
 */
#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/Core/storage/UserDefaults.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Platform/Testing/TemporaryFolder.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace
{
// The log sink is a plain function with no place for state, so the lines gather here; SetUp
// empties them for each test.
std::vector<std::string> s_UserDefaultsLines;
void CaptureUserDefaultsLine(const char* line)
{
    s_UserDefaultsLines.emplace_back(line);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

class UserDefaultsTests : public testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/cobble-defaults-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        m_Home = folder;
        // Set before the reset, so that the next Standard() builds its path in this folder.
        plat::SetHomeFolder(m_Home);
        plat::UserDefaults::ResetStandard();
        s_UserDefaultsLines.clear();
        plat::SetSystemLogSink(CaptureUserDefaultsLine);
    }
    void TearDown() override
    {
        // Dropping the standard object may write a file and log, so it comes before the sink, the
        // home folder and the directory are taken away.
        plat::UserDefaults::ResetStandard();
        plat::SetSystemLogSink(nullptr);
        plat::SetHomeFolder("");
        ASSERT_EQ("", plat::testing::RemoveFolder(m_Home));
    }

    std::string m_Home;
};

TEST_F(UserDefaultsTests, StandardDefaultsPersistUnderThePreferencesFolder)
{
    plat::UserDefaults& defaults = plat::UserDefaults::Standard();
    EXPECT_EQ(m_Home + "/Library/Preferences/cobblecart.json", defaults.Path());
    defaults.Set("volume", 0.5);
    defaults.Set("names", plat::PropertyValue(plat::PropertyValue::Array {"a", "b"}));
    EXPECT_FALSE(Exists(defaults.Path())) << "nothing is written before Synchronize";
    EXPECT_TRUE(defaults.Synchronize());
    // Keys come out sorted, not in the order they were set, and the file ends with a newline.
    EXPECT_EQ("{\n  \"names\": [\n    \"a\",\n    \"b\"\n  ],\n  \"volume\": 0.5\n}\n", ReadAll(defaults.Path()));

    // Makes the next Standard() read from disk, so the value below comes from the file and not
    // from memory.
    plat::UserDefaults::ResetStandard();
    EXPECT_EQ(0.5, plat::UserDefaults::Standard().Get("volume").AsReal());
    plat::UserDefaults::Standard().Remove("volume");
    // There is no Synchronize after the Remove: the reset itself has to write the change.
    plat::UserDefaults::ResetStandard();
    EXPECT_FALSE(plat::UserDefaults::Standard().Contains("volume"));
}

TEST_F(UserDefaultsTests, RegisteredDefaultsAnswerUntilAValueIsSet)
{
    plat::DeviceProfile profile = plat::FixedProfile();
    // Must be in place before the first Standard(), which registers the language only when it
    // makes the object.
    profile.preferredLanguage = "ko-KR";
    plat::SetDeviceProfile(profile);
    plat::UserDefaults& defaults = plat::UserDefaults::Standard();
    EXPECT_EQ("ko-KR", *(*defaults.Get("AppleLanguages").AsArray())[0].AsString());
    defaults.RegisterDefaults({{"speed", 3}});
    EXPECT_EQ(3, defaults.Get("speed").AsInteger());
    defaults.Set("speed", 4);
    EXPECT_EQ(4, defaults.Get("speed").AsInteger());
    EXPECT_TRUE(defaults.Get("missing").IsNull());
    plat::ResetDeviceProfile();
}

TEST_F(UserDefaultsTests, CorruptFileIsMovedAsideNotOverwritten)
{
    std::string path = m_Home + "/suite.json";
    std::ofstream(path) << "{\"half\": ";
    {
        // The block ends the suite's life, and its destructor writes "fresh" to the path that the
        // damaged file has left.
        plat::UserDefaults suite(path);
        EXPECT_FALSE(suite.Contains("half"));
        suite.Set("fresh", true);
    }
    EXPECT_EQ("{\"half\": ", ReadAll(path + ".corrupt"));
    EXPECT_EQ("{\n  \"fresh\": true\n}\n", ReadAll(path));
    ASSERT_EQ(1u, s_UserDefaultsLines.size());
    // The damaged text is 9 characters long, counting the trailing space, so the parser runs out
    // at offset 9.
    EXPECT_EQ("UserDefaults: " + path + " is not a JSON dictionary (unexpected end of text at offset 9); moved to " + path + ".corrupt", s_UserDefaultsLines[0]);

    // A second damaged file keeps the first one set aside.
    std::ofstream(path) << "[2]";
    {
        // Nothing is set this time, so the destructor writes no file.
        plat::UserDefaults suite(path);
        EXPECT_FALSE(suite.Contains("fresh"));
    }
    EXPECT_EQ("{\"half\": ", ReadAll(path + ".corrupt"));
    // The name ".corrupt" is taken, so the second file gets the next free one.
    EXPECT_EQ("[2]", ReadAll(path + ".corrupt.1"));
    ASSERT_EQ(2u, s_UserDefaultsLines.size());
    EXPECT_EQ("UserDefaults: " + path + " is not a JSON dictionary (another value); moved to " + path + ".corrupt.1", s_UserDefaultsLines[1]);
}

TEST_F(UserDefaultsTests, OpeningRemovesTheTemporariesOfInterruptedSaves)
{
    const std::string path = m_Home + "/suite.json";
    std::ofstream(path) << "{\"kept\": 1}";
    const struct
    {
        std::string name;
        bool old;
        bool removed;
    } files[] = {
        {"suite.json.Ab3xYz", true, true},
        {"suite.json.Q9w8e7", true, true},
        // A save in progress right now, and files that are not temporaries of this store.
        {"suite.json.R5t6y7", false, false},
        {"suite.json.corrupt", true, false},
        {"suite.json.toolong1", true, false},
        {"other.json.Ab3xYz", true, false},
    };
    for (const auto& file : files)
    {
        const std::string at = m_Home + "/" + file.name;
        std::ofstream(at) << "{\"half";
        if (file.old)
        {
            // Leaves the access time alone and puts the last modification an hour back, which
            // makes the file look abandoned; a fresh one could belong to a save still running.
            const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
            ASSERT_EQ(0, utimensat(AT_FDCWD, at.c_str(), times, 0));
        }
    }
    // The cleaning happens in the constructor. Of the six files, only the two old ones with this
    // store's name and a six-character ending go.
    plat::UserDefaults suite(path);
    EXPECT_EQ(1, suite.Get("kept").AsInteger());
    for (const auto& file : files)
        EXPECT_EQ(!file.removed, Exists(m_Home + "/" + file.name)) << file.name;
    ASSERT_EQ(1u, s_UserDefaultsLines.size());
    EXPECT_EQ("UserDefaults: removed 2 unfinished save(s) of " + path, s_UserDefaultsLines[0]);
}

TEST_F(UserDefaultsTests, UnwritableFileKeepsTheValuesUnsaved)
{
    std::string path = m_Home + "/blocked/suite.json";
    // A plain file takes the folder's name, so the folder cannot be created and the save fails
    // with ENOTDIR.
    std::ofstream(m_Home + "/blocked") << "a file where a folder should be";
    plat::UserDefaults suite(path);
    suite.Set("kept", 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(suite.Synchronize());
    // Changing the value after a failure shows that the store stays usable and still counts as
    // unsaved.
    suite.Set("kept", 2);
    EXPECT_FALSE(suite.Synchronize());
    // A person hears of it once, on standard error; the system log has every attempt.
    EXPECT_EQ("cobblecart: the settings could not be saved to " + path + " (Not a directory); the earlier settings file is kept\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(2, suite.Get("kept").AsInteger());
    ASSERT_FALSE(s_UserDefaultsLines.empty());
    // Opening logs a line as well, since ENOTDIR is not the "no file" case; hence the last line is
    // checked, and position 0 means it starts with this text.
    EXPECT_EQ(0u, s_UserDefaultsLines.back().find("UserDefaults: cannot write " + path));
}

TEST_F(UserDefaultsTests, AFullDiskKeepsTheEarlierFileIntactAndIsSaidOnce)
{
    std::string path = m_Home + "/suite.json";
    std::ofstream(path) << "{\"old\": 1}";
    plat::UserDefaults suite(path);
    // 4096 characters cannot fit under the 1024-byte limit set below.
    suite.Set("new", std::string(4096, 'x'));
    // A file-size limit fails the write as a full disk does (EFBIG instead of ENOSPC).
    struct rlimit saved;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG instead.
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    const bool saved1 = suite.Synchronize();
    const bool saved2 = suite.Synchronize();
    // The limit covers every file the process writes, so it is lifted before any check can report.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved1);
    EXPECT_FALSE(saved2);
    EXPECT_EQ("cobblecart: the settings could not be saved to " + path + " (File too large); the earlier settings file is kept\n", said);
    // Read while the suite is still alive: its destructor saves once more, and with the limit
    // lifted that would replace the old text.
    EXPECT_EQ("{\"old\": 1}", ReadAll(path));
}

TEST(UserFolders, HomeDefaultsToTheDataHome)
{
    const char* saved = getenv("XDG_DATA_HOME");
    // Copied, because the setenv calls below may invalidate the pointer from getenv.
    std::string keep = saved != nullptr ? saved : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ("/data/home/cobblecart", plat::GetHomeFolder());
    EXPECT_EQ("/data/home/cobblecart/Library/Caches", plat::GetUserFolder(plat::UserFolder::kCaches));
    // A relative data home is ignored, and the folder falls back to ".local/share" under HOME.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(std::string(getenv("HOME")) + "/.local/share/cobblecart", plat::GetHomeFolder());
    // A folder set by hand is used as it is, without "cobblecart" added, and its trailing slash
    // does not double.
    plat::SetHomeFolder("/games/save/");
    EXPECT_EQ("/games/save/Documents", plat::GetUserFolder(plat::UserFolder::kDocuments));
    plat::SetHomeFolder("");
    // A variable that was unset before is removed again, not left empty.
    if (saved != nullptr)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
}
