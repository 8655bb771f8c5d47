/*
 * Checks that the PropertySetter functions store a value and report a change only when their own
 * kind of equality finds a difference. The cases dwell on where those kinds part ways: NaN is a
 * change for a colour channel but not for a lone float, and references go by Equals, not by
 * address.
 */
#include "Scripts/Engine/UI/PropertySetter.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/Image.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using ZizavEngine::Color;
using ZizavEngine::UI::ImageFillMethod;
using ZizavEngine::UI::PropertySetter;

TEST(PropertySetter, AColourIsStoredOnlyWhenAChannelDiffersAndNaNIsAlwaysAChange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The -0.0f row is unchanged because 0 == -0.0f holds for floats, while the row with NaN on
    // both sides is a change because NaN == NaN does not.
    const struct
    {
        Color stored, value;
        bool changed;
    } cases[] = {
        {{1, 0.5f, 0.25f, 1}, {1, 0.5f, 0.25f, 1}, false},
        {{1, 0.5f, 0.25f, 1}, {1, 0.5f, 0.25f, 0.5f}, true},
        {{0, 0, 0, 0}, {-0.0f, 0, 0, 0}, false},
        {{nan, 0, 0, 1}, {nan, 0, 0, 1}, true},
        {{0, 0, 0, 1}, {0, nan, 0, 1}, true},
    };
    for (const auto& c : cases)
    {
        Color field = c.stored;
        EXPECT_EQ(c.changed, PropertySetter::SetColor(field, c.value));
        // Bytes are compared since == would fail on NaN and could not tell 0 from -0.0f, so this
        // also shows that the stored zero kept its sign.
        if (c.changed)
            EXPECT_EQ(0, std::memcmp(&field, &c.value, sizeof(Color)));
        else
            EXPECT_EQ(0, std::memcmp(&field, &c.stored, sizeof(Color)));
    }
}

TEST(PropertySetter, AValueTypeFollowsItsOwnEquality)
{
    int number = 3;
    EXPECT_FALSE(PropertySetter::SetStruct(number, 3));
    EXPECT_TRUE(PropertySetter::SetStruct(number, 4));
    EXPECT_EQ(4, number);
    // An enum has no Equals member, so SetStruct falls through to plain ==.
    ImageFillMethod method = ImageFillMethod::Radial360;
    EXPECT_FALSE(PropertySetter::SetStruct(method, ImageFillMethod::Radial360));
    EXPECT_TRUE(PropertySetter::SetStruct(method, ImageFillMethod::Vertical));
    EXPECT_EQ(ImageFillMethod::Vertical, method);
    // The runtime's float equality: NaN equals NaN.
    float amount = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(PropertySetter::SetStruct(amount, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(PropertySetter::SetStruct(amount, 0.5f));
    bool flag = true;
    EXPECT_FALSE(PropertySetter::SetStruct(flag, true));
    EXPECT_TRUE(PropertySetter::SetStruct(flag, false));
}

TEST(PropertySetter, AReferenceIsComparedByTheStoredObjectsOwnEquality)
{
    System::String* wheel = System::String::New("wheel");
    System::String* sameText = System::String::New("wheel");
    System::String* crate = System::String::New("crate");
    System::String* field = nullptr;
    // The cast gives the template a pointer type to deduce from; a bare nullptr has none.
    EXPECT_FALSE(PropertySetter::SetClass(field, static_cast<System::String*>(nullptr)));
    EXPECT_TRUE(PropertySetter::SetClass(field, wheel));
    EXPECT_EQ(wheel, field);
    // Equal text: the string's own equality says unchanged, and the first object stays.
    EXPECT_FALSE(PropertySetter::SetClass(field, sameText));
    EXPECT_EQ(wheel, field);
    EXPECT_TRUE(PropertySetter::SetClass(field, crate));
    EXPECT_TRUE(PropertySetter::SetClass(field, static_cast<System::String*>(nullptr)));
    EXPECT_EQ(nullptr, field);
}
}
