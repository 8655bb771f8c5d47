/*
 * Drives the measure path the way the engine does, through CSSNodeMeasureInvoke with a raw result
 * address. Two free functions serve as delegates and log their calls to a shared list, so the test
 * can check both the size returned and which delegates ran in what order. The list is static and
 * must be cleared before each measurement.
 */
#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/layout/CSSLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ZizavEngine::CSSLayout::CSSSize;
using ZizavEngine::CSSLayout::LayoutMeasureFunction;
using ZizavEngine::CSSLayout::Native;

std::vector<std::string>& MeasuresHeard()
{
    static std::vector<std::string> heard;
    return heard;
}

CSSSize MeasureWide(System::IntPtr, float width, std::int32_t widthMode, float height, std::int32_t heightMode)
{
    MeasuresHeard().push_back("wide " + std::to_string(int(width)) + " " + std::to_string(widthMode) + " " + std::to_string(int(height)) + " " +
                              std::to_string(heightMode));
    // Doubles the width only, while MeasureTall triples the height only, so the result shows whose
    // answer was used: 10 by 20 becomes 20 by 20 here and 10 by 60 there.
    return CSSSize {width * 2, height};
}

CSSSize MeasureTall(System::IntPtr, float width, std::int32_t, float height, std::int32_t)
{
    MeasuresHeard().push_back("tall");
    return CSSSize {width, height * 3};
}

System::IntPtr LayoutNode(std::intptr_t value)
{
    // The value is only a map key and is never dereferenced, so any distinct number will do as a
    // node.
    System::IntPtr node;
    node.m_value = reinterpret_cast<void*>(value);
    return node;
}

// The size the engine gets for the node, or the marker when nothing was written.
CSSSize MeasuredOrMarker(System::IntPtr node)
{
    // Neither callback can return -1 for the 10 by 20 passed below, so a surviving -1 means the
    // result was left untouched.
    CSSSize result {-1, -1};
    System::IntPtr address;
    address.m_value = &result;
    Native::CSSNodeMeasureInvoke(node, 10, 1, 20, 2, address);
    return result;
}

TEST(CSSLayout, TheNodesDelegateMeasuresAndTheLastOfAChainAnswers)
{
    const System::IntPtr single = LayoutNode(0x100);
    const System::IntPtr chained = LayoutNode(0x200);
    auto* wide = LayoutMeasureFunction::Bind<&MeasureWide>();
    auto* both = LayoutMeasureFunction::Combine(wide, LayoutMeasureFunction::Bind<&MeasureTall>());
    Native::SetMeasureFunc(single, wide);
    Native::SetMeasureFunc(chained, both);

    MeasuresHeard().clear();
    CSSSize size = MeasuredOrMarker(single);
    EXPECT_EQ(size.width, 20.0f);
    EXPECT_EQ(size.height, 20.0f);
    EXPECT_EQ(MeasuresHeard(), std::vector<std::string> {"wide 10 1 20 2"});

    MeasuresHeard().clear();
    size = MeasuredOrMarker(chained);
    EXPECT_EQ(size.width, 10.0f);
    EXPECT_EQ(size.height, 60.0f);
    EXPECT_EQ(MeasuresHeard(), (std::vector<std::string> {"wide 10 1 20 2", "tall"}));
    EXPECT_EQ(Native::CSSNodeGetMeasureFunc(chained), both);

    // A node without a delegate gets nothing written.
    for (System::IntPtr node : {LayoutNode(0x300), single})
    {
        // The first pass removes single's delegate while measuring 0x300, which never had one. The
        // second measures single itself and also covers removing a delegate that is already gone.
        Native::SetMeasureFunc(single, nullptr);
        MeasuresHeard().clear();
        size = MeasuredOrMarker(node);
        EXPECT_EQ(size.width, -1.0f);
        EXPECT_EQ(size.height, -1.0f);
        EXPECT_TRUE(MeasuresHeard().empty());
        EXPECT_EQ(Native::CSSNodeGetMeasureFunc(node), nullptr);
    }
    // The map is static and outlasts the test, so the chained node's entry is removed here; the
    // loop has already dropped the one for single.
    Native::SetMeasureFunc(chained, nullptr);
}
}
