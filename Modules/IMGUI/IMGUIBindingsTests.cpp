#include "Modules/IMGUI/IMGUIBindings.h"

#include "Modules/IMGUI/IMGUIModule.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/Nubo/NuboBehaviour.h"

#include <gtest/gtest.h>

namespace
{
using PushCall = void (*)(const Rectf*, const Vector2f*, const Vector2f*, int32_t);
using PopCall = void (*)();
using IDCall = int32_t (*)(int32_t, int32_t);
using DepthCall = int32_t (*)();

class IMGUIBindings : public ::testing::Test
{
protected:
    void SetUp() override { InitializeIMGUIModule(); }
    void TearDown() override
    {
        IMGUI::SetHotControl(0);
        CleanupIMGUIModule();
    }
};

struct ScriptSide
{
    PushCall push = reinterpret_cast<PushCall>(plat::do2rur::ResolveInternalCallOrRaise(
        "ZizavEngine.GUIClip::INTERNAL_CALL_Internal_Push(ZizavEngine.Rect&,ZizavEngine.Vector2&,ZizavEngine.Vector2&,System.Boolean)"));
    PopCall pop = reinterpret_cast<PopCall>(plat::do2rur::ResolveInternalCallOrRaise("ZizavEngine.GUIClip::Internal_Pop()"));
    DepthCall depth = reinterpret_cast<DepthCall>(plat::do2rur::ResolveInternalCallOrRaise("ZizavEngine.GUIUtility::Internal_GetGUIDepth()"));
    Vector2f mouseInClip {0, 0};
    Vector2f scroll {0, 0};
    int32_t depthInside = 0;
};
ScriptSide* s_Script = nullptr;

int OnGUI(void*, int, int, int displayIndex)
{
    IMGUI::DisplayGUIState& state = IMGUI::GetIMGUIModule()->GetDisplayState(displayIndex);
    ControlIDList ids;
    IMGUI::BeginOnGUI(state.clip, state.currentEvent);
    IMGUI::BeginGUIPass(state, ids);
    s_Script->depthInside = s_Script->depth();
    const Rectf parent(100, 100, 50, 50), child(-10, 0, 30, 20);
    const Vector2f none(0, 0);
    s_Script->push(&parent, &none, &none, 0);
    s_Script->push(&child, &s_Script->scroll, &none, 0);
    s_Script->mouseInClip = state.currentEvent.mousePosition;
    s_Script->pop();
    s_Script->pop();
    IMGUI::EndGUIPass(state);
    IMGUI::EndOnGUI(state.clip, state.currentEvent);
    return 0;
}

TEST_F(IMGUIBindings, AScriptPushesClipsOnTheRunningDisplayAndKeepsItsOwnScrollOffset)
{
    ScriptSide script;
    s_Script = &script;
    InputEventRecord event(2);
    event.type = InputEventRecord::kMouseDown;
    event.mousePosition = Vector2f(105, 110);
    IMGUI::GetIMGUIModule()->DoGUIEventForObjects(event, true, {{nullptr, 0, &OnGUI, nullptr, nullptr}});
    EXPECT_EQ(1, script.depthInside);
    EXPECT_EQ(0, script.depth()) << "outside OnGUI";
    // The child starts at the parent's left edge; its scroll went down by the overhang natively
    // only.
    EXPECT_FLOAT_EQ(15.0f, script.mouseInClip.x);
    EXPECT_FLOAT_EQ(10.0f, script.mouseInClip.y);
    EXPECT_FLOAT_EQ(0.0f, script.scroll.x);
    s_Script = nullptr;
}

TEST_F(IMGUIBindings, ControlIDsOutsideOnGUIComeFromTheSharedCounterAndCaptureIsShared)
{
    auto getID = reinterpret_cast<IDCall>(plat::do2rur::ResolveInternalCallOrRaise("ZizavEngine.GUIUtility::GetControlID(System.Int32,ZizavEngine.FocusType)"));
    const int32_t first = getID(3, 1);
    EXPECT_EQ(first + 1, getID(3, 1));
    auto setHot = reinterpret_cast<void (*)(int32_t)>(plat::do2rur::ResolveInternalCallOrRaise("ZizavEngine.GUIUtility::Internal_SetHotControl(System.Int32)"));
    auto getHot = reinterpret_cast<int32_t (*)()>(plat::do2rur::ResolveInternalCallOrRaise("ZizavEngine.GUIUtility::Internal_GetHotControl()"));
    setHot(first);
    EXPECT_EQ(first, getHot());
    EXPECT_EQ(first, IMGUI::GetHotControl());
}
}
