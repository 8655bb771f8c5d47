/*
 * These tests run the keyword table, the parser and the printers against a table rebuilt for each
 * test. Indices of added names can therefore be predicted: the first one after the 33 built-ins is
 * 33. Log capture checks the overflow message, label counters check the memory of a new name, and
 * the plug-in configuration is checked for using the same indices.
 */
#include "Runtime/Allocator/LabelCounts.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Misc/LogOnce.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Scripting/ZizavShaderCompilerExtPluginConfigure.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class ShaderKeywordsTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log-once memory lives in the start-up table.
        RegisterRuntimeInitializeAndCleanup::RunInitializations();
        // Drops whatever an earlier test or the start-up callbacks left, so each test begins with
        // just the built-in names.
        InitShaderKeywords();
    }
    void TearDown() override { CleanupShaderKeywords(); }
};

TEST_F(ShaderKeywordsTests, BuiltinKeywordsComeFirstAndNewNamesFollow)
{
    EXPECT_EQ(0, GetShaderKeywordIndex("SPOT"));
    EXPECT_EQ(32, GetShaderKeywordIndex("EDITOR_VISUALIZATION"));
    EXPECT_EQ(33, GetShaderKeywordIndex("MY_KEYWORD"));
    EXPECT_EQ(33, GetShaderKeywordIndex("MY_KEYWORD"));
    EXPECT_EQ(34, GetShaderKeywordCount());
    // Names are case-sensitive; the lower-case one becomes a new entry.
    EXPECT_NE(GetShaderKeywordIndex("fog_exp"), GetShaderKeywordIndex("FOG_EXP"));
    EXPECT_STREQ("", GetShaderKeywordName(200));
    EXPECT_STREQ("MY_KEYWORD", GetShaderKeywordName(33));
}

TEST_F(ShaderKeywordsTests, TheFullTableRefusesNewNamesOnceWithItsMessage)
{
    // Forgets texts logged before, which would otherwise keep an identical message from being
    // captured.
    ClearLogOnce();
    // Adds K33 to K255, 223 names, which brings the table to exactly 256 entries.
    for (int i = GetShaderKeywordCount(); i < 256; ++i)
        GetShaderKeywordIndex(("K" + std::to_string(i)).c_str());
    ScopedLogCapture capture;
    EXPECT_EQ(255, GetShaderKeywordIndex("ONE_TOO_MANY"));
    EXPECT_EQ(256, GetShaderKeywordCount());
    ASSERT_EQ(1u, capture.Errors().size());
    const std::string message = capture.Errors()[0];
    EXPECT_EQ(0u, message.find("Maximum number (256) of shader keywords exceeded, keyword ONE_TOO_MANY will be ignored.\n"
                               "You will have to delete some shaders or make them use less keywords.\nKeywords used in project now: "));
    EXPECT_NE(std::string::npos, message.find(" DIRECTIONAL DIRECTIONAL_COOKIE"));
    // Every entry of the table follows, in byte order.
    std::istringstream listed(message.substr(message.find("now:") + 4));
    std::vector<std::string> names;
    for (std::string name; listed >> name;)
        names.push_back(name);
    EXPECT_EQ(256u, names.size());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The table is unchanged, so the message text is the same and is not logged a second time.
    EXPECT_EQ(255, GetShaderKeywordIndex("ONE_TOO_MANY"));
    EXPECT_EQ(1u, capture.Errors().size());
}

TEST_F(ShaderKeywordsTests, ParsingSkipsEmptyTokensAndSplitsOnlyAtSpaces)
{
    struct Case
    {
        const char* text;
        std::vector<const char*> names;
    };
    const Case cases[] = {
        {"  FOG_LINEAR  SPOT ", {"FOG_LINEAR", "SPOT"}},
        {"", {}},
        {"    ", {}},
        {"A\tB", {"A\tB"}},
    };
    for (const Case& c : cases)
    {
        ShaderKeywordSet set;
        // A bit set beforehand shows that parsing clears the set first.
        set.Enable(100);
        ParseShaderKeywords(EngineString(c.text), set);
        ShaderKeywordSet expected;
        for (const char* name : c.names)
            expected.Enable(GetShaderKeywordIndex(name));
        EXPECT_TRUE(set == expected) << c.text;
    }
    // 500 times 14 characters make 7000, past the 2000-byte stack buffer, so this text takes the
    // heap path. Repeated names still leave two bits.
    std::string longText;
    for (int i = 0; i < 500; ++i)
        longText += "FOG_EXP2 SPOT ";
    ShaderKeywordSet set;
    ParseShaderKeywords(EngineString(longText.c_str()), set);
    EXPECT_EQ(2, set.Count());
}

// Upper-case letters have lower byte values than lower-case ones, so "alpha" comes last although
// it was registered first.
TEST_F(ShaderKeywordsTests, SetsPrintInByteOrder)
{
    ShaderKeywordSet set;
    for (const char* name : {"alpha", "Beta", "ZETA"})
        set.Enable(GetShaderKeywordIndex(name));
    EngineString text;
    ShaderKeywordSetToString(set, text);
    EXPECT_STREQ("Beta ZETA alpha", text.c_str());
    ShaderKeywordSetToString(ShaderKeywordSet(), text);
    EXPECT_STREQ("", text.c_str());
}

// Index 7 is bit 7 of word 0 and index 32 is bit 0 of word 1. SPOT is bit 0 of word 0, so it would
// wrongly match the editor keyword if words were mixed up.
TEST_F(ShaderKeywordsTests, ThePluginConfigurationReservesKeywordsByTheirIndexInThisTable)
{
    ZizavShaderCompilerExtPluginConfigure configure;
    configure.ReserveKeyword("SHADOWS_CUBE");
    configure.ReserveKeyword("EDITOR_VISUALIZATION");
    std::uint32_t cube[8] = {};
    cube[kKeywordShadowsCube / 32] = 1u << (kKeywordShadowsCube % 32);
    std::uint32_t editor[8] = {};
    editor[kKeywordEditorVisualization / 32] = 1u << (kKeywordEditorVisualization % 32);
    const std::uint32_t spot[8] = {1u << kKeywordSpot};
    EXPECT_TRUE(configure.SharesReservedKeyword(cube));
    EXPECT_TRUE(configure.SharesReservedKeyword(editor));
    EXPECT_FALSE(configure.SharesReservedKeyword(spot));
}

// The name has 31 letters, so its copy adds 32 bytes in one block. The repeated lookup and the
// built-in name find existing entries and add nothing; the map's own nodes do not count under this
// label.
TEST_F(ShaderKeywordsTests, ANewNameIsCopiedOnceUnderTheShaderLabel)
{
    labelcounts::Enable();
    const int64_t bytes = labelcounts::Bytes(kMemShader);
    const int64_t blocks = labelcounts::Blocks(kMemShader);
    const char* name = "A_KEYWORD_OF_THIRTY_ONE_LETTERS";
    const int index = GetShaderKeywordIndex(name);
    GetShaderKeywordIndex(name);
    GetShaderKeywordIndex("SPOT");
    const int64_t addedBytes = labelcounts::Bytes(kMemShader) - bytes;
    const int64_t addedBlocks = labelcounts::Blocks(kMemShader) - blocks;
    labelcounts::Disable();
    EXPECT_EQ(int64_t(std::strlen(name) + 1), addedBytes);
    EXPECT_EQ(1, addedBlocks);
    // The table hands out its own copy, not the caller's text.
    EXPECT_NE(name, GetShaderKeywordName(index));
    EXPECT_STREQ(name, GetShaderKeywordName(index));
}
}
