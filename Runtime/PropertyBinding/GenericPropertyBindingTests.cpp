#include "Runtime/PropertyBinding/GenericPropertyBinding.h"

#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
bool s_ReceivesShadows = false;
float s_Width = 0.0f;

float GetReceiveShadows(Object&) { return s_ReceivesShadows ? 1.0f : 0.0f; }
void SetReceiveShadows(Object&, float value) { s_ReceivesShadows = std::fabs(value) > 0.001f; }
float GetWidth(Object&) { return s_Width; }
void SetWidth(Object&, float value) { s_Width = value; }
float GetOther(Object&) { return -1.0f; }
void SetOther(Object&, float) {}

class GenericPropertyBindingTests : public ObjectSystemTest
{
protected:
    void SetUp() override
    {
        ObjectSystemTest::SetUp();
        target = CreateObjectOfType<TestPart>(kMemBaseObject);
    }
    Object* target = nullptr;
};

TEST_F(GenericPropertyBindingTests, AnEmptyBindingResolvesAndBindsNothing)
{
    GenericPropertyBinding binding;
    GenericBinding record {123, false};
    BoundCurve bound {target, 99};
    EXPECT_FALSE(binding.GenerateBinding(EngineString("m_ReceiveShadows"), false, record));
    EXPECT_EQ(123u, record.attribute);
    EXPECT_EQ(nullptr, binding.BindValue(*target, record, bound));
    EXPECT_EQ(99u, bound.customBindingIndex);
}

TEST_F(GenericPropertyBindingTests, BooleanPropertyBindsToBoolAndReadsAndWritesThroughItsAccessors)
{
    GenericPropertyBinding binding;
    EXPECT_EQ(1u, binding.Register("m_Parameters.widthMultiplier", &PlainTypes::Float, GetWidth, SetWidth));
    EXPECT_EQ(2u, binding.Register("m_ReceiveShadows", &PlainTypes::Bool, GetReceiveShadows, SetReceiveShadows));
    GenericBinding record {0, false};
    ASSERT_TRUE(binding.GenerateBinding(EngineString("m_ReceiveShadows"), false, record));
    EXPECT_EQ(GenericPropertyBinding::HashPropertyPath("m_ReceiveShadows"), record.attribute);
    BoundCurve bound {target, 0};
    EXPECT_EQ(&PlainTypes::Bool, binding.BindValue(*target, record, bound));
    EXPECT_EQ(1u, bound.customBindingIndex);

    s_ReceivesShadows = true;
    EXPECT_EQ(1.0f, binding.GetFloatValue(bound));
    binding.SetFloatValue(bound, 0.0005f);
    EXPECT_FALSE(s_ReceivesShadows);
    EXPECT_EQ(0.0f, binding.GetFloatValue(bound));
    binding.SetFloatValue(bound, -0.002f);
    EXPECT_TRUE(s_ReceivesShadows);
}

TEST_F(GenericPropertyBindingTests, ObjectReferenceCurvesNeverResolveOrBind)
{
    GenericPropertyBinding binding;
    binding.Register("m_ReceiveShadows", &PlainTypes::Bool, GetReceiveShadows, SetReceiveShadows);
    GenericBinding record {7, false};
    EXPECT_FALSE(binding.GenerateBinding(EngineString("m_ReceiveShadows"), true, record));
    EXPECT_EQ(7u, record.attribute);
    record = GenericBinding {GenericPropertyBinding::HashPropertyPath("m_ReceiveShadows"), true};
    BoundCurve bound {target, 5};
    EXPECT_EQ(nullptr, binding.BindValue(*target, record, bound));
    EXPECT_EQ(5u, bound.customBindingIndex);
}

TEST_F(GenericPropertyBindingTests, TheFirstOfTwoEntriesWithOnePathWins)
{
    GenericPropertyBinding binding;
    binding.Register("m_Value", &PlainTypes::Float, GetWidth, SetWidth);
    binding.Register("m_Value", &PlainTypes::Float, GetOther, SetOther);
    GenericBinding record {GenericPropertyBinding::HashPropertyPath("m_Value"), false};
    BoundCurve bound {target, 0};
    ASSERT_NE(nullptr, binding.BindValue(*target, record, bound));
    EXPECT_EQ(0u, bound.customBindingIndex);
    s_Width = 3.0f;
    EXPECT_EQ(3.0f, binding.GetFloatValue(bound));
}

TEST_F(GenericPropertyBindingTests, ReferencesAndNameTranslationsAreInert)
{
    GenericPropertyBinding binding;
    binding.Register("m_Value", &PlainTypes::Float, GetWidth, SetWidth);
    BoundCurve bound {target, 0};
    binding.SetPPtrValue(bound, 42);
    EXPECT_EQ(0, binding.GetPPtrValue(bound));
    EXPECT_TRUE(binding.PropertyPathToAttributeName(*target, EngineString("m_Value")).empty());
    EXPECT_TRUE(binding.BoundCurveToPropertyPath(bound).empty());
    EXPECT_EQ(0u, GenericPropertyBinding::HashPropertyPath(""));
    EXPECT_EQ(0xCBF43926u, GenericPropertyBinding::HashPropertyPath("123456789"));
}

TEST_F(GenericPropertyBindingTests, ASeventeenthRegistrationIsRefused)
{
    GenericPropertyBinding binding;
    for (int i = 0; i < 16; ++i)
        binding.Register(("p" + std::to_string(i)).c_str(), &PlainTypes::Float, GetWidth, SetWidth);
    ScopedLogCapture logs;
    EXPECT_EQ(16u, binding.Register("p16", &PlainTypes::Float, GetOther, SetOther));
    EXPECT_EQ(1u, logs.Errors().size());
    GenericBinding record {0, false};
    EXPECT_FALSE(binding.GenerateBinding(EngineString("p16"), false, record));
}
}
