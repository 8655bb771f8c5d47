#include "Scripts/Game/content/GameConfig.h"

#include "Content/Manifest/Config.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Cobblecart::GameConfig;
using Cobblecart::GameConfigData;

// The exception class a parse raises, or "" when it returns.
std::string ParseError(const std::string& text)
{
    try
    {
        GameConfigData::Parse(text);
        return "";
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        return e.Get()->do2rurClass->name;
    }
}

TEST(GameConfigData, MembersFillTheirFieldsByNameAndAbsentOnesKeepTheirDefaults)
{
    GameConfigData* data = GameConfigData::Parse(R"({"Flag2": true, "AnalyticsEnabled": true, "Flag13": true, "BuildId": "b-7",
        "ServerEnvironment": "staging", "Text3": 12, "Unknown": [1, 2], "Text2": null})");
    ASSERT_NE(nullptr, data);
    EXPECT_TRUE(data->Flag2);
    EXPECT_TRUE(data->AnalyticsEnabled);
    EXPECT_TRUE(data->Flag13);
    for (bool flag : {data->Flag1, data->Flag4, data->Flag5, data->Flag6, data->Flag7, data->Flag8, data->Flag9, data->Flag10, data->Flag11, data->Flag12})
        EXPECT_FALSE(flag);
    EXPECT_EQ("b-7", Text(data->BuildId));
    EXPECT_EQ("staging", Text(data->ServerEnvironment));
    EXPECT_EQ(12, data->Text3);
    EXPECT_EQ(nullptr, data->Text1);
    EXPECT_EQ(nullptr, data->Text2);
    EXPECT_EQ(nullptr, data->ClientVersion);
}

TEST(GameConfigData, TextThatIsNotAConfigurationIsRefusedWithTheReadersError)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"{\"Flag1\": tru", "FormatException"},
        {"", "FormatException"},
        {"[true]", "InvalidCastException"},
        {"\"Flag1\"", "InvalidCastException"},
        {"{\"Flag1\": \"yes\"}", "InvalidCastException"},
        {"{\"BuildId\": 7}", "InvalidCastException"},
        {"{\"Text3\": \"x\"}", "InvalidCastException"},
        {"{}", ""},
        {"null", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error, ParseError(c.text)) << c.text;
    EXPECT_EQ(nullptr, GameConfigData::Parse("null"));
}

TEST(GameConfig, TheFixedValueTestsCompareWholeTextsAndNoTextIsUnequal)
{
    GameConfigData* shipped = GameConfig::get_Settings();
    const std::string fixed1 = Manifest::Config::kText1FixedValue;
    const std::string fixed2 = Manifest::Config::kText2FixedValue;
    const struct
    {
        std::string json;
        bool text1, text2;
    } cases[] = {
        {"{\"Text1\": \"" + fixed1 + "\", \"Text2\": \"" + fixed2 + "\"}", true, true},
        {"{\"Text1\": \"" + fixed1 + " \", \"Text2\": \"x" + fixed2 + "\"}", false, false},
        {"{\"Text2\": \"" + fixed1 + "\"}", false, false},
        {"{}", false, false},
    };
    for (const auto& c : cases)
    {
        GameConfig::UseSettings(GameConfigData::Parse(c.json));
        EXPECT_EQ(c.text1, GameConfig::get_Text1IsFixedValue()) << c.json;
        EXPECT_EQ(c.text2, GameConfig::get_Text2IsFixedValue()) << c.json;
    }
    GameConfig::UseSettings(GameConfigData::Parse("{\"Flag2\": true}"));
    EXPECT_TRUE(GameConfig::get_Flag2());
    GameConfig::ClearFlag2();
    EXPECT_FALSE(GameConfig::get_Flag2());
    EXPECT_TRUE(GameConfig::get_IsDefaultPlatform());
    GameConfig::UseSettings(shipped);
}

TEST(GameConfig, TheShippedConfigurationKeepsAnalyticsAndTheStoreOnAndTheOrdinaryChannel)
{
    GameConfigData* shipped = GameConfigData::Parse(Manifest::Config::kAssetText);
    ASSERT_NE(nullptr, shipped);
    EXPECT_TRUE(shipped->AnalyticsEnabled);
    EXPECT_TRUE(shipped->Flag7);
    EXPECT_EQ("default", Text(shipped->Text2));
    EXPECT_NE(Manifest::Config::kText2FixedValue, Text(shipped->Text2));
    EXPECT_FALSE(Text(shipped->BuildId).empty());
    EXPECT_FALSE(Text(shipped->ClientVersion).empty());
}
}
