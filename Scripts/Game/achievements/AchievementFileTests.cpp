/*
 * Exercises the achievement file through real files in a temporary folder, covering the round
 * trip, the refusal of damaged bytes and the leniency towards bad values. The fixture gives each
 * test a fresh folder, and its raw Read and Write go round the class under test, so a test can
 * look at the stored bytes or replace them.
 */
#include "Scripts/Game/achievements/AchievementFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
using Cobblecart::AchievementFile;
using Cobblecart::AchievementProgress;
using Table = std::map<std::string, AchievementProgress>;

class AchievementFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp fills in the trailing X characters in place, so the template has to be a
        // writable array and not a pointer to a literal.
        char folder[] = "/tmp/cobble-achievements-XXXXXX";
        m_Folder = mkdtemp(folder);
        m_Path = (m_Folder / "achievements.dat").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }
    std::string Read()
    {
        std::ifstream in(m_Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& bytes)
    {
        std::ofstream out(m_Path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::filesystem::path m_Folder;
    std::string m_Path;
};

TEST_F(AchievementFileTest, ATableRoundTripsThroughTheProtectedFileWhichHidesItsText)
{
    // The values are picked for what could get lost: 0.1 has no exact binary form and needs full
    // precision in the text, and "a&b" has to be escaped in XML and restored on reading.
    const Table saved = {{"cobblecart.boost", {100.0, true, false}}, {"cobblecart.balloons_10", {37.5, false, false}}, {"a&b", {0.1, false, true}}};
    AchievementFile file(m_Path, "key text");
    ASSERT_TRUE(file.Save(saved));
    EXPECT_EQ(std::string::npos, Read().find("cobblecart.boost"));
    Table loaded;
    ASSERT_EQ(AchievementFile::LoadResult::kLoaded, file.Load(loaded));
    EXPECT_EQ(saved, loaded);
    // Another key text cannot read it: the digest is the cipher text's, so the document fails.
    Table other;
    EXPECT_NE(AchievementFile::LoadResult::kLoaded, AchievementFile(m_Path, "other").Load(other));
    EXPECT_TRUE(other.empty());
}

TEST_F(AchievementFileTest, AShortOrAlteredFileIsRefusedAndTheTableKeptAsItWas)
{
    AchievementFile file(m_Path, "key text");
    ASSERT_TRUE(file.Save({{"cobblecart.boost", {100.0, true, true}}}));
    const std::string good = Read();
    const Table before = {{"kept", {5.0, false, false}}};
    struct Case
    {
        std::string bytes;
        AchievementFile::LoadResult expected;
    };
    // The digest comes first in the file, so changing the first byte damages the digest itself,
    // while changing the last damages the enciphered document it covers. Both must end in the same
    // mismatch.
    std::string flippedFirst = good;
    flippedFirst[0] = static_cast<char>(flippedFirst[0] ^ 1);
    std::string flippedLast = good;
    flippedLast.back() = static_cast<char>(flippedLast.back() ^ 1);
    // The digest is 20 bytes long, so 19 bytes is the longest file that is still too short.
    // Dropping just the final byte leaves a whole digest over a document that no longer matches
    // it.
    const Case cases[] = {
        {good.substr(0, 19), AchievementFile::LoadResult::kTooShort},
        {flippedFirst, AchievementFile::LoadResult::kBadDigest},
        {flippedLast, AchievementFile::LoadResult::kBadDigest},
        {good.substr(0, good.size() - 1), AchievementFile::LoadResult::kBadDigest},
    };
    for (const Case& c : cases)
    {
        Write(c.bytes);
        // Each case starts from its own copy, so an entry leaking in from one refused load could
        // not hide in the next.
        Table table = before;
        EXPECT_EQ(c.expected, file.Load(table)) << c.bytes.size();
        EXPECT_EQ(before, table);
    }
    std::filesystem::remove(m_Path);
    Table table;
    EXPECT_EQ(AchievementFile::LoadResult::kMissing, file.Load(table));
}

TEST_F(AchievementFileTest, TheDocumentKeepsMissingOrBadValuesAtZeroAndFalse)
{
    Table table;
    // Item "a" has a number with trailing text, a flag word that is not recognised and no
    // announced attribute. The document still loads, and those fields fall back one by one without
    // rejecting the item.
    ASSERT_TRUE(AchievementFile::FromXml("<?xml version=\"1.0\"?><achievements><achievement key=\"a\" percent=\"12x\" complete=\"yes\"/>"
                                         "<achievement key=\"b\" percent=\"50\" complete=\"True\" announced=\"False\"/></achievements>",
        table));
    EXPECT_EQ((AchievementProgress {0.0, false, false}), table["a"]);
    EXPECT_EQ((AchievementProgress {50.0, true, false}), table["b"]);
    // Well-formed XML with another root element is refused, unlike a bad value inside an item.
    EXPECT_FALSE(AchievementFile::FromXml("<other/>", table));
    // The unprotected form is the document itself.
    AchievementFile plain(m_Path, "key text", false);
    ASSERT_TRUE(plain.Save({{"c", {1.0, false, false}}}));
    EXPECT_NE(std::string::npos, Read().find("key=\"c\""));
}
}
