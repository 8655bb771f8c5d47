/*
 * Checks saving, loading and exporting of contraption datasets against real files, and the small
 * helpers by tables of values. The file tests share a fixture that gives each one a temporary
 * folder and builds machines whose unit count tells how many wheels they have. Damage is made by
 * rewriting the saved bytes, refusal by putting the wrong kind of entry in the way, and
 * interruption by killing a child process while it saves. Loaded units are compared with the saved
 * ones, or must be empty after a failure.
 */
#include "Scripts/Game/saves/ContraptionFiles.h"

#include "Content/Manifest/ContraptionFiles.h"
#include "Content/Manifest/parts/PartTypes.h"

#include <openssl/sha.h>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Cobblecart::ContraptionFiles;
using Cobblecart::ListContainer;
namespace PartTypes = Manifest::PartTypes;

// m_Root exists when a test starts but m_Folder does not, so the first save also has to create its
// folder.
class ContraptionFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/cobble-machines-XXXXXX";
        m_Root = mkdtemp(folder);
        m_Folder = (m_Root / Manifest::ContraptionFiles::kFolder).string();
    }
    void TearDown() override
    {
        // The key text is static and outlives the fixture; without this reset a test that changed
        // it would pass its key on to the next one.
        ContraptionFiles::SetKeyText("");
        std::filesystem::remove_all(m_Root);
    }

    // Gives wheels + 2 units: the core, one frame box, then the wheels in the row below, with the
    // last argument true for odd ones. Tests rely on this count, so Machine(1) has 3 units and a
    // loaded size minus 2 is the number of wheels.
    static ListContainer Machine(int wheels)
    {
        ListContainer dataset;
        dataset.AddUnit(0, 0, PartTypes::kCore, 0, 0, false);
        dataset.AddUnit(1, 0, PartTypes::kFrameBox, 0, 1, false);
        for (int i = 0; i < wheels; ++i)
            dataset.AddUnit(i, -1, PartTypes::kWheel, 0, 0, i % 2 == 1);
        return dataset;
    }
    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::filesystem::path m_Root;
    std::string m_Folder;
};

TEST(ContraptionFileName, IsTheFirstTenBytesOfTheKeysDigestInUpperCaseHex)
{
    for (const std::string key : {"Meadow", "", "Meadow_slot_2", "Grüße"})
    {
        unsigned char digest[SHA_DIGEST_LENGTH];
        SHA1(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
        char expected[64] = {};
        // Each call writes two digits and a terminator, and the next call overwrites that
        // terminator; ten bytes give 20 digits.
        for (int i = 0; i < 10; ++i)
            std::snprintf(expected + 2 * i, 3, "%02X", digest[i]);
        EXPECT_EQ(std::string(expected) + Manifest::ContraptionFiles::kExtension, ContraptionFiles::FileNameForKey(key)) << key;
    }
    EXPECT_NE(ContraptionFiles::FileNameForKey("Meadow"), ContraptionFiles::FileNameForKey("meadow"));
}

TEST_F(ContraptionFilesTest, ASavedMachineReadsBackAndItsFileIsNotPlainText)
{
    const ListContainer machine = Machine(3);
    ASSERT_TRUE(ContraptionFiles::SaveDatasetIn(m_Folder, "Meadow", machine));
    ListContainer loaded;
    ASSERT_EQ(ContraptionFiles::LoadResult::kLoaded, ContraptionFiles::LoadDatasetIn(m_Folder, "Meadow", loaded));
    EXPECT_EQ(machine.GetUnits(), loaded.GetUnits());
    const std::string bytes = ReadBytes(ContraptionFiles::PathIn(m_Folder, "Meadow"));
    EXPECT_EQ(0u, bytes.size() % 16);
    EXPECT_EQ(std::string::npos, bytes.find("ContraptionDataset"));
    // Saving again replaces the machine and leaves no temporary file beside it.
    ASSERT_TRUE(ContraptionFiles::SaveDatasetIn(m_Folder, "Meadow", Machine(1)));
    ASSERT_EQ(ContraptionFiles::LoadResult::kLoaded, ContraptionFiles::LoadDatasetIn(m_Folder, "Meadow", loaded));
    EXPECT_EQ(3u, loaded.GetUnits().size());
    // Exactly one entry may be in the folder: the machine's own file. A temporary file left behind
    // would make it two.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(m_Folder), std::filesystem::directory_iterator()));
}

TEST_F(ContraptionFilesTest, AMissingOrDamagedFileLoadsAsAnEmptyMachine)
{
    ASSERT_TRUE(ContraptionFiles::SaveDatasetIn(m_Folder, "Meadow", Machine(4)));
    const std::string path = ContraptionFiles::PathIn(m_Folder, "Meadow");
    const std::string good = ReadBytes(path);
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5a);
    std::string lastBlock = good;
    lastBlock[lastBlock.size() - 1] = static_cast<char>(lastBlock[lastBlock.size() - 1] ^ 0x01);
    // The cases fail in different ways: cutting 5 bytes breaks the 16-byte block length, while
    // cutting 16 keeps it, so the length alone does not give that file away. The plain text case
    // shows that unencrypted XML is not accepted as a save.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 5)},
        {"cut to whole blocks", good.substr(0, good.size() - 16)},
        {"empty", ""},
        {"a byte changed inside", flipped},
        {"the padding changed", lastBlock},
        {"plain text", Machine(4).ToXml()},
    };
    for (const auto& c : cases)
    {
        WriteBytes(path, c.bytes);
        // Starts with units in it, so that finding it empty afterwards proves the load cleared it.
        ListContainer loaded = Machine(1);
        EXPECT_EQ(ContraptionFiles::LoadResult::kDamaged, ContraptionFiles::LoadDatasetIn(m_Folder, "Meadow", loaded)) << c.what;
        EXPECT_TRUE(loaded.GetUnits().empty()) << c.what;
    }
    ListContainer never = Machine(1);
    EXPECT_EQ(ContraptionFiles::LoadResult::kMissing, ContraptionFiles::LoadDatasetIn(m_Folder, "Never saved", never));
    EXPECT_TRUE(never.GetUnits().empty());
}

TEST_F(ContraptionFilesTest, AFileWrittenUnderAnotherKeyTextIsRefused)
{
    ContraptionFiles::SetKeyText("another key");
    ASSERT_TRUE(ContraptionFiles::SaveDatasetIn(m_Folder, "Meadow", Machine(2)));
    // Changing the text also discards the cached cipher. If it stayed, the load would use the
    // cipher that wrote the file and succeed.
    ContraptionFiles::SetKeyText("");
    ListContainer loaded;
    EXPECT_EQ(ContraptionFiles::LoadResult::kDamaged, ContraptionFiles::LoadDatasetIn(m_Folder, "Meadow", loaded));
    EXPECT_TRUE(loaded.GetUnits().empty());
}

TEST_F(ContraptionFilesTest, ASaveTheFileSystemRefusesReportsFailure)
{
    // A file where the folder should be, and a folder where the file should be.
    WriteBytes(m_Folder, "not a folder");
    EXPECT_FALSE(ContraptionFiles::SaveDatasetIn(m_Folder, "Meadow", Machine(1)));
    std::filesystem::remove(m_Folder);
    // A directory with an entry inside now bears the file's name, so a file cannot be put in its
    // place. The folder itself is fine here, which leaves the write as the step that fails.
    std::filesystem::create_directories(ContraptionFiles::PathIn(m_Folder, "Meadow") + "/inner");
    EXPECT_FALSE(ContraptionFiles::SaveDatasetIn(m_Folder, "Meadow", Machine(1)));
    EXPECT_FALSE(ContraptionFiles::SaveDatasetIn("", "Meadow", Machine(1)));
}

// In each round a child saves ever larger machines and is killed after a known number of finished
// saves, at some point around the next one. The file must then load whole, holding either the last
// finished machine or the one that was under way.
TEST_F(ContraptionFilesTest, AWriterKilledWhileSavingLeavesTheOldOrTheNewMachine)
{
    ASSERT_TRUE(ContraptionFiles::SaveDatasetIn(m_Folder, "Meadow", Machine(0)));
    for (int round = 1; round <= 10; ++round)
    {
        ListContainer before;
        ASSERT_EQ(ContraptionFiles::LoadResult::kLoaded, ContraptionFiles::LoadDatasetIn(m_Folder, "Meadow", before));
        const int start = static_cast<int>(before.GetUnits().size()) - 2;
        int ready[2], go[2];
        ASSERT_EQ(0, pipe(ready));
        ASSERT_EQ(0, pipe(go));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // One more wheel per save, each reported once it is done; the next waits for the test.
            close(ready[0]);
            close(go[1]);
            char next = 0;
            // The child leaves only by _exit or the kill, so it never returns into the test, where
            // TearDown would delete the folder the parent still uses. Wheels grow by at most round
            // + 1 a round, 65 over all ten, so the remainder by 400 never wraps and the bounds
            // below hold.
            for (int n = start + 1;; ++n)
                if (!ContraptionFiles::SaveDatasetIn(m_Folder, "Meadow", Machine(n % 400)) || write(ready[1], "s", 1) != 1 || read(go[0], &next, 1) != 1)
                    _exit(1);
        }
        // With the parent's copy of the write end closed, a child that dies makes the read return
        // 0 and the assertion fail, instead of blocking forever.
        close(ready[1]);
        close(go[0]);
        char done = 0;
        // Each pass waits for one finished save and releases the next. In round 3 from 5 wheels,
        // the saves of 6, 7 and 8 are done and that of 9 is released, so 8 or 9 must be found.
        for (int i = 0; i < round; ++i)
        {
            ASSERT_EQ(1, read(ready[0], &done, 1));
            ASSERT_EQ(1, write(go[1], "g", 1));
        }
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child's end makes sure that nothing writes to the file while it is
        // checked.
        waitpid(child, &status, 0);
        close(ready[0]);
        close(go[1]);
        ListContainer after;
        ASSERT_EQ(ContraptionFiles::LoadResult::kLoaded, ContraptionFiles::LoadDatasetIn(m_Folder, "Meadow", after)) << round;
        const int wheels = static_cast<int>(after.GetUnits().size()) - 2;
        EXPECT_GE(wheels, start + round) << round;
        EXPECT_LE(wheels, start + round + 1) << round;
    }
}

TEST_F(ContraptionFilesTest, TheDevelopmentExportWritesThePlainLayoutAndStaysInItsFolder)
{
    const ListContainer machine = Machine(2);
    const std::string root = m_Root.string();
    struct Case
    {
        const char* name;
        bool numbered;
        int index;
        const char* path;
    };
    // The removed text goes from the name; the numbered export counts from one.
    for (const Case& c : {Case {"Meadow-Run", false, 0, "LayoutExports/MeadowRun.xml"}, Case {"Meadow", true, 2, "LayoutExports/Numbered/Meadow_3.xml"}})
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ContraptionFiles::ExportDatasetIn(root, c.name, machine, c.numbered, c.index));
        ListContainer read;
        // The bytes go straight to the parser, which proves the export is not encrypted.
        ASSERT_TRUE(read.FromXml(ReadBytes((m_Root / c.path).string()), nullptr));
        EXPECT_EQ(machine.GetUnits(), read.GetUnits());
    }
    // A name that is a path is refused and nothing is written outside.
    for (const char* name : {"../Meadow", "a/b", "..", ""})
        EXPECT_FALSE(ContraptionFiles::ExportDatasetIn(root, name, machine, false, 0)) << name;
    EXPECT_FALSE(std::filesystem::exists(m_Root.parent_path() / "Meadow.xml"));
}

// Negative values show that bit 31 is ignored: with bits 31, 2 and 0 set the answer is 2.
TEST(ContraptionFileHelpers, HighestBitLooksAtBitsThirtyDownToZero)
{
    const struct
    {
        std::int32_t value;
        std::int32_t bit;
    } cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 1}, {0x40000000, 30}, {0x7fffffff, 30}, {-1, 30}, {INT32_MIN, -1}, {INT32_MIN | 5, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(c.bit, ContraptionFiles::HighestBit(c.value)) << c.value;
}

// The first segment ends inside and comes back unchanged. The second runs from x 0.5 to 1.5 and
// meets the edge halfway, so z, going from 0 to 10, has to come back as 5: depth is cut in the
// same proportion.
TEST(ContraptionFileHelpers, AViewportSegmentIsCutWhereItLeavesTheViewport)
{
    const struct
    {
        ZizavEngine::Vector3 from, to, expected;
    } cases[] = {
        {{0.5f, 0.5f, 3.0f}, {0.8f, 0.2f, 5.0f}, {0.8f, 0.2f, 5.0f}},
        {{0.5f, 0.5f, 0.0f}, {1.5f, 0.5f, 10.0f}, {1.0f, 0.5f, 5.0f}},
        {{0.5f, 0.5f, 0.0f}, {0.5f, -1.5f, 0.0f}, {0.5f, 0.0f, 0.0f}},
        {{0.5f, 0.5f, 0.0f}, {2.5f, 3.0f, 0.0f}, {0.9f, 1.0f, 0.0f}},
        {{0.25f, 0.75f, 1.0f}, {-0.75f, 0.75f, 1.0f}, {0.0f, 0.75f, 1.0f}},
    };
    for (const auto& c : cases)
    {
        const ZizavEngine::Vector3 at = ContraptionFiles::ClipViewportSegment(c.from, c.to);
        EXPECT_FLOAT_EQ(c.expected.x, at.x);
        EXPECT_FLOAT_EQ(c.expected.y, at.y);
        EXPECT_FLOAT_EQ(c.expected.z, at.z);
    }
}

TEST(ContraptionFileHelpers, PassThroughHandsItsArgumentBack)
{
    int value = 7;
    EXPECT_EQ(&value, ContraptionFiles::PassThrough(&value));
    EXPECT_EQ(-12, ContraptionFiles::PassThrough(-12));
}
}
