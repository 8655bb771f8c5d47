/*
 * Tests how property names map to ids, for built-in names, interned names, racing threads and hash
 * lookups. The name table lasts for the whole process, so tests that depend on a name being new
 * use one that no other test here mentions.
 */
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace ShaderLab;

class FastPropertyNameTests : public ::testing::Test
{
protected:
    // The built-in tables have to stand before a built-in name is looked up, since a name interned
    // as a plain one keeps that id for good.
    void SetUp() override { BuildBuiltinParamNameTables(); }
    void TearDown() override { DestroyBuiltinParamNameTables(); }
};

TEST_F(FastPropertyNameTests, BuiltinNamesCarryTheirKindInTheTopBits)
{
    struct Case
    {
        const char* name;
        uint32_t id;
    };
    // The two matrix rows are different spellings that must give the same id.
    const Case cases[] = {
        {"_Time", 0x40000000u | 74},
        {"zizav_World2Shadow2", 0x80000000u | 8},
        {"zizav_WorldToShadow2", 0x80000000u | 8},
        {"white", 0xC0000000u},
        {"zizav_LightColor", 0x40000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id, uint32_t(GetPropertyID(c.name))) << c.name;
    EXPECT_STREQ("_Time", GetPropertyName(int(0x40000000u | 74)));
    EXPECT_STREQ("<noninit>", GetPropertyName(int(0x40000000u | 117)));
    EXPECT_EQ(8, GetBuiltinVectorArraySize(0));
    EXPECT_EQ(1, GetBuiltinVectorArraySize(1));
}

TEST_F(FastPropertyNameTests, OtherNamesAreInternedOnce)
{
    EXPECT_EQ(-1, GetPropertyID("<noninit>"));
    EXPECT_STREQ("<noninit>", GetPropertyName(-1));
    EXPECT_EQ(0, GetPropertyID(""));
    const int color = GetPropertyID("_Color");
    EXPECT_EQ(color, GetPropertyID("_Color"));
    EXPECT_NE(color, GetPropertyID("_color"));
    EXPECT_FALSE(IsBuiltinPropertyId(color));
    EXPECT_STREQ("_Color", GetPropertyName(color));
}

TEST_F(FastPropertyNameTests, ThreadsInterningOneNameAgreeOnItsID)
{
    // Different start values, so the two can be equal only if the threads have written them.
    int first = -2, second = -3;
    std::thread a([&] { first = GetPropertyID("_RacedName"); });
    std::thread b([&] { second = GetPropertyID("_RacedName"); });
    a.join();
    b.join();
    EXPECT_EQ(first, second);
    // The next new name gets the next id, which shows that the race used up one position and not
    // two.
    EXPECT_EQ(first + 1, GetPropertyID("_AfterTheRace"));
}

TEST_F(FastPropertyNameTests, NameHashFindsKnownNamesOnly)
{
    // Hashing a name does not intern it, so the lookup fails until GetPropertyID has seen the
    // name.
    EXPECT_EQ(-1, FastPropertyName::FindByNameHash(GetPropertyNameHash("_NotSeenYet")));
    const int id = GetPropertyID("_NotSeenYet");
    EXPECT_EQ(id, FastPropertyName::FindByNameHash(GetPropertyNameHash("_NotSeenYet")));
    FastPropertyName a("_A"), b("_B");
    EXPECT_TRUE(FastPropertyName::CompareByName(a, b));
    EXPECT_FALSE(FastPropertyName::CompareByName(b, a));
}
}
