/*
 * Feeds literal texts to the text helpers and the entry kinds and compares the value text, change
 * text, stored data and dirty flag. Numeric merges can log errors, so those tests use a fixture
 * that redirects the static error log into a vector. Steps within a test build on each other: an
 * entry is often merged several times, and the expected change depends on what earlier steps left
 * behind.
 */
#include "Scripts/Game/Backend/Sync/SyncedEntries.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace Cobblecart;
using Text = SyncedEntryText;

// The entries' error lines, captured.
class SyncedEntryLog : public ::testing::Test
{
protected:
    SyncedEntryLog()
    {
        // The lambda captures `this`, so the static hook is valid only while the fixture lives.
        Text::errorLog = [this](const std::string& line) { lines.push_back(line); };
    }
    // Without this reset, later tests would log through a pointer to a destroyed fixture.
    ~SyncedEntryLog() override { Text::errorLog = nullptr; }
    std::vector<std::string> lines;
};

TEST_F(SyncedEntryLog, ChangeTextsArePerPositionDifferencesOfTheNumbersBothTextsHold)
{
    // 2147483648 is one past the int32 range, so its position gives nothing. The widest span,
    // 2147483647 minus -2147483648, gives 4294967295 and needs the 64-bit subtraction.
    const struct
    {
        const char* own;
        const char* incoming;
        const char* change;
    } cases[] = {
        {"1,2,3", "4,x,9", "3,6"},
        {"1,2", "1,2,3", ""},
        {"", "1", ""},
        {"1", "", ""},
        {"5", " -7 ", "-12"},
        {"0,0", "2147483648,1", ",1"},
        {"-2147483648", "2147483647", "4294967295"},
        {"1,,3", "1,,4", "0,1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.own) + " / " + c.incoming);
        EXPECT_EQ(c.change, Text::ComputeChangeText(c.own, c.incoming));
    }
    // Three cases log, in table order: unequal counts, empty own text, empty incoming text.
    // Reordering the table changes this expectation.
    EXPECT_EQ((std::vector<std::string> {std::string(Text::kCountMismatchA) + "2" + Text::kCountMismatchB + "3", Text::kNoOwnText, Text::kNoIncomingText}), lines);
}

TEST(SyncedEntryText, Base64IsStandardWithPaddingAndRefusesOtherTexts)
{
    EXPECT_EQ("", Text::ToBase64({}));
    EXPECT_EQ("AQ==", Text::ToBase64({1}));
    EXPECT_EQ("AQI=", Text::ToBase64({1, 2}));
    // Reaches the last two alphabet characters: 0xffef00 splits into 63, 62, 60 and 0.
    EXPECT_EQ("/+8A", Text::ToBase64({0xff, 0xef, 0x00}));
    // Lengths 0, 1 and 5 cover no group, a group with two padding characters, and a full group
    // followed by one with a single '='.
    for (const std::vector<std::uint8_t>& bytes : {std::vector<std::uint8_t> {}, {9}, {1, 2, 3, 4, 250}})
        EXPECT_EQ(bytes, Text::FromBase64(Text::ToBase64(bytes)));
    // Three texts have a wrong length; "A*==" holds a foreign character and "=AAA" starts with
    // padding.
    for (const char* bad : {"A", "AQ=", "A*==", "AQ==AQ==x", "=AAA"})
    {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Text::FromBase64(bad), std::invalid_argument);
    }
    EXPECT_EQ((std::vector<std::uint8_t> {1, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}), Text::WordsToBytes({1u, 0x12345678u}));
}

TEST_F(SyncedEntryLog, NumericEntriesTakeTheNumbersOfATextAndReportTheirChange)
{
    SlotCountsEntry slots(0, 0, nullptr);
    ASSERT_EQ(6u, slots.slotNumbers.size());
    EXPECT_EQ("0,0,0,0,0,0,0,0", slots.ValueText());
    EXPECT_EQ("0,0,5,0,0,0,0,0", slots.MergeText("0,0,5,0,0,0,0,0"));
    EXPECT_EQ(5, slots.slotNumbers[0]);
    EXPECT_TRUE(slots.IsDirty());
    slots.ClearDirty();
    // The same text again changes nothing; parts that are no numbers are skipped.
    EXPECT_EQ("0,0,0,0,0,0,0,0", slots.MergeText("0,0,5,0,0,0,0,0"));
    EXPECT_FALSE(slots.IsDirty());
    // 99999999999 does not fit 32 bits, so it is skipped like "huge", commas included: eight
    // positions give six differences, and slot 0 keeps its 5.
    EXPECT_EQ("7,0,0,0,0,0", slots.MergeText("7,huge,99999999999,0,0,0,0,0"));
    EXPECT_EQ(7, slots.countA);
    EXPECT_EQ(0, slots.countB);
    EXPECT_EQ(5, slots.slotNumbers[0]);
    EXPECT_EQ("", slots.MergeText(""));

    const std::vector<std::int32_t> long_list = {1, 2, 3, 4, 5, 6, 7, 8};
    // The constructor pads short lists but does not cut long ones.
    EXPECT_EQ(8u, SlotCountsEntry(1, 2, &long_list).slotNumbers.size());

    ExperienceEntry experience(1, 0, -1);
    EXPECT_EQ("1,0,-1", experience.ValueText());
    // From 1,0,-1 the differences are 3 - 1, 10 - 0 and 0 - (-1).
    EXPECT_EQ("2,10,1", experience.MergeText("3,10,0"));
    // A fourth part is ignored; the part counts differ, so there is no change text.
    EXPECT_EQ("", experience.MergeText("4,10,0,44"));
    EXPECT_EQ("4,10,0", experience.ValueText());

    FiveCountersEntry counters(1, 2, 3, 4, 5);
    EXPECT_EQ("1,2,3,4,5", counters.ValueText());
    EXPECT_EQ("9,0,0,0,0", counters.MergeText("10,2,3,4,5"));
    EXPECT_EQ(10, counters.GetValue(0));
    EXPECT_EQ(0, counters.GetValue(9));
    // More parts than categories: the extra positions are kept but the text stays five numbers.
    counters.MergeText("10,2,3,4,5,6");
    EXPECT_EQ(6, counters.GetValue(5));
    EXPECT_EQ("10,2,3,4,5", counters.ValueText());
}

TEST_F(SyncedEntryLog, ProfileFlagsKeepTheLargerNumber)
{
    ProfileFlagsEntry flags;
    EXPECT_EQ("0,0,0,0,0,0,0", flags.ValueText());
    for (std::int32_t p = 0; p < kProfileFlagCount; ++p)
        flags.Mark(p);
    // Writing to the map directly, like Mark, does not set the dirty flag.
    flags.values[0] = 5;
    EXPECT_FALSE(flags.IsDirty());
    // 3 - 5 gives -2; the entry keeps its 5 and still turns dirty.
    EXPECT_EQ("-2,0,0,0,0,0,0", flags.MergeText("3,1,1,1,1,1,1"));
    EXPECT_EQ(5, flags.values[0]);
    EXPECT_TRUE(flags.IsDirty());
    flags.ClearDirty();
    // Fewer parts: no change text, but the larger numbers are still taken.
    EXPECT_EQ("", flags.MergeText("1,9"));
    // The seven-part merge above logged nothing, so the one line comes from the two-part text.
    EXPECT_EQ(1u, lines.size());
    EXPECT_EQ(9, flags.values[1]);
    EXPECT_TRUE(flags.IsMarked(1));
    EXPECT_FALSE(ProfileFlagsEntry().IsMarked(1));
}

TEST(SyncedEntries, ObjectFlagRowsAreWrittenAsBase64BytesAndMergedFlagByFlag)
{
    ObjectFlagsEntry flags;
    // The result is the flag's earlier state, so setting a new flag gives false. Index 8 creates
    // the row with nine flags.
    EXPECT_FALSE(flags.SetFlag(0, 8, true));
    ASSERT_EQ(9u, flags.rows[0].second.size());
    EXPECT_FALSE(flags.SetFlag(0, 0, true));
    EXPECT_TRUE(flags.SetFlag(0, 0, true));
    EXPECT_EQ(Text::ToBase64({0x01, 0x01}), flags.ValueText());
    // "AAA=" is two zero bytes: no flag changed, although the row grows from 9 to 16 flags.
    EXPECT_EQ("AAA=", flags.MergeText(flags.ValueText()));
    EXPECT_FALSE(flags.IsDirty());
    EXPECT_EQ(16u, flags.rows[0].second.size());
    EXPECT_EQ(Text::ToBase64({0x01, 0x01}), flags.ValueText());
    // A second row; a change mask marks the flags that changed.
    EXPECT_EQ("AQE=,Ag==", flags.MergeText("AAA=,Ag=="));
    EXPECT_TRUE(flags.IsDirty());
    // Incoming zeros clear flags here, unlike the union that collection bits form.
    EXPECT_FALSE(flags.GetFlag(0, 0));
    EXPECT_TRUE(flags.GetFlag(1, 1));
    EXPECT_FALSE(flags.GetFlag(7, 1));
    // A bad part raises; the rows before it keep their new flags.
    EXPECT_THROW(flags.MergeText("AQ==,@@@@"), std::invalid_argument);
    // "AQ==" set flag 0 of row 0 again before the second part raised.
    EXPECT_TRUE(flags.GetFlag(0, 0));
}

TEST(SyncedEntries, LevelWordsMergeByWordAndRefuseTextsOfPartWords)
{
    LevelWordsEntry words(-1, 2);
    EXPECT_EQ("levelWords", words.Key());
    EXPECT_EQ("levelWords3", LevelWordsEntry(3, 1).Key());
    words.OrWord(1, 0x10);
    EXPECT_TRUE(words.IsDirty());
    words.ClearDirty();
    // Neither call may set the flag: the bit is already there, and index 2 lies past the two
    // words.
    words.OrWord(1, 0x10);
    words.OrWord(2, 0xff);
    EXPECT_FALSE(words.IsDirty());
    EXPECT_TRUE(words.HasBits(1, 0x10));
    EXPECT_FALSE(words.HasBits(1, 0x11));
    // Mask 0 would match any word, so this isolates the range check.
    EXPECT_FALSE(words.HasBits(5, 0));
    const std::string incoming = Text::ToBase64(Text::WordsToBytes({0x3u, 0x10u}));
    // Word 0 goes from 0 to 3 and word 1 is equal, so the XOR words are 3 and 0.
    EXPECT_EQ(Text::ToBase64(Text::WordsToBytes({0x3u, 0u})), words.MergeText(incoming));
    EXPECT_EQ((std::vector<std::uint32_t> {3u, 0x10u}), words.words);
    // Six bytes are no whole words; a bad text neither: nothing changes.
    EXPECT_EQ(std::nullopt, words.MergeText(Text::ToBase64({1, 2, 3, 4, 5, 6})));
    // Ten characters already fail the length check.
    EXPECT_EQ(std::nullopt, words.MergeText("not base64"));
    EXPECT_EQ((std::vector<std::uint32_t> {3u, 0x10u}), words.words);
    EXPECT_THROW(LevelWordsEntry::BytesToWords({1, 2, 3}), std::invalid_argument);
    // Another length takes the incoming words whole.
    const std::string three = Text::ToBase64(Text::WordsToBytes({1u, 2u, 3u}));
    EXPECT_EQ(three, words.MergeText(three));
    EXPECT_EQ(3u, words.words.size());
    // ZeroedLike takes the current length, which the last merge raised from two words to three.
    EXPECT_EQ(std::vector<std::uint32_t>(3, 0u), LevelWordsEntry::ZeroedLike(words).words);
}

TEST(SyncedEntries, CollectionBitsHaveACompletionBitAndMergeAsAUnion)
{
    CollectionBitsEntry collection("forest", "Forest", 7);
    EXPECT_EQ("collectionforest", collection.Key());
    ASSERT_EQ(1u, collection.bits.size());
    // Seven items use bits 0 to 6 and completion uses bit 7, so bit 8 falls outside the single
    // byte and is ignored.
    collection.SetBit(8);
    EXPECT_FALSE(collection.IsDirty());
    collection.SetCompleteBit();
    EXPECT_TRUE(collection.IsComplete());
    EXPECT_TRUE(collection.IsDirty());
    // With eight items the completion bit is bit 8, which needs a second byte.
    EXPECT_EQ(2u, CollectionBitsEntry("x", "X", 8).bits.size());
    collection.ClearDirty();
    // Own bit 7 stays; incoming bit 0 is added; a longer incoming text is not taken beyond.
    EXPECT_EQ(Text::ToBase64({0x81, 0x00}), collection.MergeText(Text::ToBase64({0x01, 0xff})));
    // 0x80 | 0x01 gives 0x81; the incoming 0xff has no own byte to go to.
    EXPECT_EQ((std::vector<std::uint8_t> {0x81}), collection.bits);
    EXPECT_TRUE(collection.IsDirty());
    EXPECT_THROW(collection.MergeText("#"), std::invalid_argument);
    EXPECT_EQ(std::vector<std::uint8_t>(1, 0), CollectionBitsEntry::ZeroedLike(collection).bits);
}

TEST(SyncedEntries, TheEmptyEntryStaysEmptyAndClean)
{
    EmptyEntry empty;
    EXPECT_EQ("", empty.ValueText());
    // Even a list of valid numbers is discarded.
    EXPECT_EQ("", empty.MergeText("1,2,3"));
    EXPECT_FALSE(empty.IsDirty());
    EXPECT_EQ(4u, std::size(empty.texts));
}
}
