// The player on the default data set with the test scene's GUI workbench switched on: a script
// component draws a window with the automatic layout each frame (its title and entries from the
// data set), and a finger on the game view clicks its button, holds its repeat button, drags
// its slider and steps its scroll area. The presented frames show the window, the held button
// and the slider's thumb where the layout put them. Runs in a process of its own.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/GUIWorkbench.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/TextInput.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/IMGUIScriptClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/GUIStyle.h"
#include "Runtime/Modules/InputEventRecord.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Scripts/Content/GUIWorkbench.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/gui/RectOffset.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/gui/TextFieldEditor.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace imgui_workbench_startup_tests
{
namespace
{
namespace W = Manifest::GUIWorkbench;

namespace guitarget
{
// A script whose OnGUI names display 3.
class OnFourthDisplay : public System::Object
{
    DO2RUR_CLASS(OnFourthDisplay, System::Object)
public:
    void OnGUI() {}
    DO2RUR_METHOD(OnGUI)
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterGUITargetStartup, "GUITargetStartup.dll")
{
    a.Reg<OnFourthDisplay>();
}
} // namespace guitarget

DO2RUR_DEFINE(guitarget::OnFourthDisplay, "GUITargetStartup.dll", "GUITargetStartup", "OnFourthDisplay",
    .method_attribute<ZizavEngine::GUITargetAttribute>(
        "OnGUI", +[]() -> System::Object* { return plat::do2rur::New<ZizavEngine::GUITargetAttribute>(3); }))

struct Rgb
{
    int r, g, b;
};

NuboBehaviour* FindWorkbench()
{
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<NuboBehaviour>(), behaviours);
    for (Object* object : behaviours)
    {
        auto* behaviour = static_cast<NuboBehaviour*>(object);
        GameObject* gameObject = behaviour->GetGameObjectPtr();
        if (gameObject != nullptr && std::strcmp(gameObject->GetName(), W::kObject) == 0 && behaviour->GetScriptClass() == Garage::GUIWorkbench::StaticClass())
            return behaviour;
    }
    return nullptr;
}

// The presented frame's colour at a GUI point (top-left origin).
Rgb At(float x, float y)
{
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    ScreenManager* screen = GetScreenManagerPtr();
    if (frame.Empty() || screen == nullptr)
        return Rgb {-1, -1, -1};
    const auto px = uint32_t(x * float(frame.width) / float(screen->GetWidth()));
    const auto py = uint32_t(y * float(frame.height) / float(screen->GetHeight()));
    const uint32_t v = frame.Pixel(px, py);
    return Rgb {int(v >> 24), int((v >> 16) & 0xff), int((v >> 8) & 0xff)};
}

// The built-in look's faces: the light blue over the dark blue, swapped while held.
bool IsLightFace(Rgb c)
{
    return std::abs(c.r - 96) < 24 && std::abs(c.g - 120) < 24 && std::abs(c.b - 168) < 24;
}
bool IsDarkFace(Rgb c)
{
    return std::abs(c.r - 64) < 20 && std::abs(c.g - 84) < 20 && std::abs(c.b - 128) < 20;
}

// The built-in look's outline.
bool IsOutline(Rgb c)
{
    return c.r < 40 && c.g < 50 && c.b < 70;
}

std::string Describe(Rgb c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

std::string Describe(const ZizavEngine::Rect& r)
{
    return std::to_string(r.m_XMin) + "," + std::to_string(r.m_YMin) + " " + std::to_string(r.m_Width) + "x" + std::to_string(r.m_Height);
}

class IMGUIWorkbenchStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        plat::SetPresentCapture(true);
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        ASSERT_TRUE(BootTestScene(*s_Harness, RegisterScriptModules));
        // The first scene loads in the first frames.
        ASSERT_TRUE(s_Harness->Frames(2));
        NuboBehaviour* workbench = FindWorkbench();
        ASSERT_NE(workbench, nullptr);
        EXPECT_FALSE(workbench->GetEnabled());
        workbench->SetEnabled(true);
        ASSERT_TRUE(s_Harness->Frames(4));
    }
    static void TearDownTestSuite()
    {
        if (s_Harness != nullptr)
            s_Harness->Terminate();
        delete s_Harness;
        delete s_Bundle;
        s_Harness = nullptr;
        s_Bundle = nullptr;
    }

    static plat::ui::Point ViewPoint(float x, float y)
    {
        const plat::ui::View* view = shell::GameView();
        ScreenManager& screen = GetScreenManager();
        return plat::ui::Point {x / float(screen.GetWidth()) * view->Bounds().size.width, y / float(screen.GetHeight()) * view->Bounds().size.height};
    }
    static bool Finger(plat::ui::TouchPhase phase, float x, float y, int frames = 1)
    {
        return s_Harness->Touches({{7, phase, ViewPoint(x, y)}}) && s_Harness->Frames(frames);
    }
    static bool Tap(float x, float y)
    {
        return Finger(plat::ui::kTouchPhaseBegan, x, y) && Finger(plat::ui::kTouchPhaseEnded, x, y, 2);
    }
    static Garage::WorkbenchJournal& Journal() { return Garage::GetWorkbenchJournal(); }

    static inline PlayerBundle* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
};

TEST_F(IMGUIWorkbenchStartup, TheWindowIsLaidOutAndDrawnWhereItsLayoutPutIt)
{
    const Garage::WorkbenchJournal& j = Journal();
    ASSERT_GT(j.repaints, 0);
    // The window's column starts after the spaces and is as wide as its hint.
    EXPECT_EQ(W::kLeft, j.window.m_XMin) << Describe(j.window);
    EXPECT_EQ(W::kTop, j.window.m_YMin) << Describe(j.window);
    EXPECT_EQ(W::kWidth, j.window.m_Width) << Describe(j.window);
    // Title, row, slider and scroll area follow each other down the window, inside its padding.
    EXPECT_GE(j.title.m_XMin, j.window.m_XMin + 4.0f) << Describe(j.title);
    EXPECT_GT(j.add.m_YMin, j.title.m_YMin) << Describe(j.add);
    EXPECT_EQ(j.add.m_YMin, j.hold.m_YMin) << Describe(j.hold);
    // The spring pushes the repeat button to the window's right edge, inset by its margin.
    EXPECT_NEAR(j.window.m_XMin + j.window.m_Width - 4.0f, j.hold.m_XMin + j.hold.m_Width, 1.0f) << Describe(j.hold);
    EXPECT_GT(j.hold.m_XMin, j.add.m_XMin + j.add.m_Width + 20.0f);
    EXPECT_GT(j.sliderTrack.m_YMin, j.add.m_YMin + j.add.m_Height) << Describe(j.sliderTrack);
    // The track's style stretches: it takes the window's width inside the margins.
    EXPECT_EQ(j.window.m_Width - 8.0f, j.sliderTrack.m_Width) << Describe(j.sliderTrack);
    EXPECT_EQ(W::kScrollHeight, j.scrollArea.m_Height) << Describe(j.scrollArea);
    EXPECT_GT(j.scrollArea.m_YMin, j.sliderTrack.m_YMin) << Describe(j.scrollArea);

    // The box behind it all shows the built-in look's light face in its upper half, left of the
    // children's margin.
    const Rgb box = At(j.window.m_XMin + 3.0f, j.window.m_YMin + 6.0f);
    EXPECT_TRUE(IsLightFace(box)) << Describe(box);
    // The button is drawn over the box, light above its middle and dark below.
    const Rgb upper = At(j.add.m_XMin + 4.0f, j.add.m_YMin + 4.0f);
    const Rgb lower = At(j.add.m_XMin + 4.0f, j.add.m_YMin + j.add.m_Height - 4.0f);
    EXPECT_TRUE(IsLightFace(upper)) << Describe(upper);
    EXPECT_TRUE(IsDarkFace(lower)) << Describe(lower);
    // The entries overflow the scroll area, which shows a vertical scrollbar at its right.
    const Rgb bar = At(j.scrollArea.m_XMin + j.scrollArea.m_Width - 6.0f, j.scrollArea.m_YMin + j.scrollArea.m_Height * 0.5f);
    EXPECT_TRUE(IsLightFace(bar) || IsDarkFace(bar)) << Describe(bar);
}

TEST_F(IMGUIWorkbenchStartup, AFingerClicksHoldsDragsAndScrolls)
{
    Garage::WorkbenchJournal& j = Journal();
    const ZizavEngine::Rect add = j.add, hold = j.hold, track = j.sliderTrack, area = j.scrollArea;

    // A tap on the button clicks it once; a tap beside it does not.
    const int clicks = j.clicks;
    ASSERT_TRUE(Tap(add.m_XMin + add.m_Width * 0.5f, add.m_YMin + add.m_Height * 0.5f));
    EXPECT_EQ(clicks + 1, j.clicks);
    ASSERT_TRUE(Tap(add.m_XMin - 20.0f, add.m_YMin + add.m_Height * 0.5f));
    EXPECT_EQ(clicks + 1, j.clicks);

    // Held, the repeat button reports itself in every repaint and shows its held look; released,
    // it stops.
    const int repeats = j.repeats;
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseBegan, hold.m_XMin + hold.m_Width * 0.5f, hold.m_YMin + hold.m_Height * 0.5f, 4));
    EXPECT_GE(j.repeats, repeats + 3);
    const Rgb held = At(hold.m_XMin + 4.0f, hold.m_YMin + 4.0f);
    EXPECT_TRUE(IsDarkFace(held)) << Describe(held);
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseEnded, hold.m_XMin + hold.m_Width * 0.5f, hold.m_YMin + hold.m_Height * 0.5f, 2));
    const int afterRelease = j.repeats;
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ(afterRelease, j.repeats);
    const Rgb released = At(hold.m_XMin + 4.0f, hold.m_YMin + 4.0f);
    EXPECT_TRUE(IsLightFace(released)) << Describe(released);

    // A press on the slider's track jumps the thumb to the finger; a drag carries it along.
    const float y = track.m_YMin + track.m_Height * 0.5f;
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseBegan, track.m_XMin + track.m_Width * 0.25f, y, 2));
    const float pressed = j.slider;
    EXPECT_NEAR(W::kSliderMax * 0.25f, pressed, 6.0f);
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseMoved, track.m_XMin + track.m_Width * 0.75f, y, 2));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseEnded, track.m_XMin + track.m_Width * 0.75f, y, 2));
    EXPECT_NEAR(W::kSliderMax * 0.75f, j.slider, 6.0f);
    // The thumb is drawn at the value's place along the track (10 points wide over 190 of
    // travel): its dark outline crosses the track's face there and nowhere near the start.
    const float thumbLeft = track.m_XMin + j.slider / W::kSliderMax * (track.m_Width - 10.0f);
    bool outlineAtThumb = false;
    for (float x = thumbLeft - 1.0f; x <= thumbLeft + 3.0f; x += 0.5f)
        outlineAtThumb = outlineAtThumb || IsOutline(At(x, track.m_YMin + 6.0f));
    EXPECT_TRUE(outlineAtThumb) << Describe(At(thumbLeft + 1.0f, track.m_YMin + 6.0f));
    const Rgb start = At(track.m_XMin + 20.0f, track.m_YMin + 6.0f);
    EXPECT_TRUE(IsLightFace(start) || IsDarkFace(start)) << Describe(start);

    // A tap on the scrollbar's lower button steps the view down by whole steps of 10.
    EXPECT_EQ(0.0f, j.scroll.y);
    ASSERT_TRUE(Tap(area.m_XMin + area.m_Width - 7.0f, area.m_YMin + area.m_Height - 7.0f));
    EXPECT_GE(j.scroll.y, 10.0f);
    EXPECT_EQ(0.0f, std::fmod(j.scroll.y, 10.0f));
}

// The title's style is the one the data tool wrote into the workbench: a script GUIStyle read
// back through its native record, with its name and offsets.
TEST_F(IMGUIWorkbenchStartup, AScriptsGUITargetAttributeNamesTheDisplaysItsOnGUIReceives)
{
    guitarget::RegisterGUITargetStartup();
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(1 << 3, module->GetGUITargetDisplayMask(plat::do2rur::ClassOf<guitarget::OnFourthDisplay>()));
    // The workbench names no display: display 0 alone, as the enabled behaviour took it.
    EXPECT_EQ(1, module->GetGUITargetDisplayMask(Garage::GUIWorkbench::StaticClass()));
    EXPECT_EQ(1, FindWorkbench()->GetGUITargetDisplayMask());
}

TEST_F(IMGUIWorkbenchStartup, TheTitleStyleReadsBackWhatTheDataToolWrote)
{
    NuboBehaviour* workbench = FindWorkbench();
    ASSERT_NE(workbench, nullptr);
    auto* fields = static_cast<Garage::GUIWorkbench*>(workbench->GetInstance());
    ASSERT_NE(fields, nullptr);
    ZizavEngine::GUIStyle* style = fields->titleStyle;
    ASSERT_NE(style, nullptr);
    ASSERT_NE(style->m_Ptr.m_value, nullptr);
    EXPECT_EQ(std::string(W::kTitleStyleName), style->get_name()->ToUtf8());
    ZizavEngine::RectOffset* padding = style->get_padding();
    ZizavEngine::RectOffset* margin = style->get_margin();
    const int read[2][4] = {{padding->get_left(), padding->get_right(), padding->get_top(), padding->get_bottom()},
        {margin->get_left(), margin->get_right(), margin->get_top(), margin->get_bottom()}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(W::kTitlePadding[i], read[0][i]) << i;
        EXPECT_EQ(W::kTitleMargin[i], read[1][i]) << i;
    }
    // The normal state's text colour; the other states keep opaque black and no background.
    const ZizavEngine::Color normal = style->get_normal()->get_textColor();
    const float* c = W::kTitleTextColour;
    EXPECT_EQ(c[0], normal.r);
    EXPECT_EQ(c[1], normal.g);
    EXPECT_EQ(c[2], normal.b);
    EXPECT_EQ(c[3], normal.a);
    const ZizavEngine::Color hover = style->get_hover()->get_textColor();
    EXPECT_EQ(0.0f, hover.r);
    EXPECT_EQ(1.0f, hover.a);
    EXPECT_EQ(nullptr, style->get_onFocused()->get_background());
    // The rest keeps a fresh style's values.
    EXPECT_TRUE(style->get_stretchWidth());
    EXPECT_FALSE(style->get_stretchHeight());
    EXPECT_FALSE(style->get_wordWrap());
    EXPECT_EQ(0, style->get_fontSize());
    // The laid-out title is the text's size with that padding, inside the window by the margin.
    const Garage::WorkbenchJournal& j = Journal();
    ZizavEngine::GUIContent* text = plat::do2rur::New<ZizavEngine::GUIContent>(System::String::New(W::kTitle));
    EXPECT_EQ(style->CalcSize(text).y, j.title.m_Height) << Describe(j.title);
    EXPECT_GT(j.title.m_Height, float(W::kTitlePadding[2] + W::kTitlePadding[3]));
}

int s_Takes = 0, s_Removes = 0;

// Setting the control that holds the pointer tells the script side first, taken for a control
// and let go for none: from script code (the repeat button) and from the engine's own button.
TEST_F(IMGUIWorkbenchStartup, APressTakesTheCaptureAndItsReleaseLetsItGo)
{
    const Garage::WorkbenchJournal& j = Journal();
    struct Case
    {
        const char* name;
        ZizavEngine::Rect control;
    };
    for (const Case& c : {Case {"repeat button", j.hold}, Case {"button", j.add}})
    {
        s_Takes = s_Removes = 0;
        ZizavEngine::GUIUtility::takeCaptureHook = [] { ++s_Takes; };
        ZizavEngine::GUIUtility::removeCaptureHook = [] { ++s_Removes; };
        const float x = c.control.m_XMin + c.control.m_Width * 0.5f, y = c.control.m_YMin + c.control.m_Height * 0.5f;
        ASSERT_TRUE(Finger(plat::ui::kTouchPhaseBegan, x, y, 2)) << c.name;
        EXPECT_EQ(1, s_Takes) << c.name;
        EXPECT_EQ(0, s_Removes) << c.name;
        ASSERT_TRUE(Finger(plat::ui::kTouchPhaseEnded, x, y, 2)) << c.name;
        EXPECT_EQ(1, s_Takes) << c.name;
        EXPECT_EQ(1, s_Removes) << c.name;
        ZizavEngine::GUIUtility::takeCaptureHook = nullptr;
        ZizavEngine::GUIUtility::removeCaptureHook = nullptr;
    }
}

// The module's table finds every entry in the GUI module's own assembly (the painter class is
// optional and absent, without a report), is built once, and is dropped and built again with a
// script reload; the pass's calls then go through the new table.
TEST_F(IMGUIWorkbenchStartup, TheModuleTableFindsItsEntriesInTheGUIAssemblyAndAReloadRebuildsIt)
{
    const char* const assembly = "ZizavEngine.IMGUIModule.dll";
    ASSERT_TRUE(s_Harness->Step([&] {
        CleanupIMGUIScriptClasses();
        ScopedLogCapture log;
        const IMGUIScriptClasses& table = GetIMGUIScriptClasses();
        EXPECT_EQ(&table, &GetIMGUIScriptClasses());
        struct ClassEntry
        {
            ScriptingClassPtr entry;
            const char* name;
        };
        for (const ClassEntry& c : {ClassEntry {table.guiSkin, "GUISkin"}, ClassEntry {table.guiStyle, "GUIStyle"}})
        {
            EXPECT_NE(nullptr, c.entry) << c.name;
            EXPECT_EQ(FindClass(assembly, "ZizavEngine", c.name), c.entry) << c.name;
        }
        EXPECT_EQ(FindClass(assembly, "ZizavEngine", "StylePainter"), table.stylePainter);
        struct MethodEntry
        {
            ScriptingMethodPtr entry;
            const char* className;
            const char* name;
        };
        for (const MethodEntry& m : {MethodEntry {table.eventInternalMakeMasterEventCurrent, "Event", "Internal_MakeMasterEventCurrent"},
                 MethodEntry {table.guiCallWindowDelegate, "GUI", "CallWindowDelegate"},
                 MethodEntry {table.guiTargetAttributeGetGUITargetAttrValue, "GUITargetAttribute", "GetGUITargetAttrValue"},
                 MethodEntry {table.guiUtilityEndContainerGUIFromException, "GUIUtility", "EndContainerGUIFromException"},
                 MethodEntry {table.guiUtilityEndGUIFromException, "GUIUtility", "EndGUIFromException"},
                 MethodEntry {table.guiUtilityProcessEvent, "GUIUtility", "ProcessEvent"}, MethodEntry {table.guiUtilityBeginGUI, "GUIUtility", "BeginGUI"},
                 MethodEntry {table.guiUtilityEndGUI, "GUIUtility", "EndGUI"}, MethodEntry {table.guiUtilityRemoveCapture, "GUIUtility", "RemoveCapture"},
                 MethodEntry {table.guiUtilityTakeCapture, "GUIUtility", "TakeCapture"}})
        {
            EXPECT_NE(nullptr, m.entry) << m.name;
            EXPECT_EQ(FindMethodInAssembly(assembly, "ZizavEngine", m.className, m.name), m.entry) << m.name;
        }
        EXPECT_EQ(std::vector<std::string> {}, log.Errors());

        s_Takes = s_Removes = 0;
        ZizavEngine::GUIUtility::takeCaptureHook = [] { ++s_Takes; };
        ZizavEngine::GUIUtility::removeCaptureHook = [] { ++s_Removes; };
        ScriptTakeCapture();
        RunScriptingClassCacheClears();
        EXPECT_EQ(nullptr, PeekIMGUIScriptClasses());
        RunScriptingClassCacheBuilds();
        ASSERT_NE(nullptr, PeekIMGUIScriptClasses());
        EXPECT_EQ(FindMethodInAssembly(assembly, "ZizavEngine", "GUIUtility", "RemoveCapture"), PeekIMGUIScriptClasses()->guiUtilityRemoveCapture);
        ScriptRemoveCapture();
        EXPECT_EQ(1, s_Takes);
        EXPECT_EQ(1, s_Removes);
        ZizavEngine::GUIUtility::takeCaptureHook = nullptr;
        ZizavEngine::GUIUtility::removeCaptureHook = nullptr;
    }));
    // The data set's default skin names its script class in the GUI module's assembly.
    ZizavEngine::GUISkin* skin = ZizavEngine::GUIUtility::GetDefaultSkin();
    ASSERT_NE(nullptr, skin);
    auto* asset = dynamic_cast<NuboBehaviour*>(Object::IDToPointer(Scripting::GetInstanceIDFromScriptingWrapper(skin)));
    ASSERT_NE(nullptr, asset);
    ASSERT_NE(nullptr, asset->GetScript());
    EXPECT_STREQ(assembly, asset->GetScript()->GetAssemblyName().c_str());
    EXPECT_EQ(GetIMGUIScriptClasses().guiSkin, asset->GetScript()->GetScriptClass());
    // The workbench still draws and answers through the rebuilt table.
    const int32_t repaints = Journal().repaints;
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_GT(Journal().repaints, repaints);
}

// A script's modal window: drawn over the workbench from its own function, it takes every press,
// so the button behind it does not click; its own button closes it, and the workbench answers
// again once it is gone.
TEST_F(IMGUIWorkbenchStartup, AModalWindowDrawsTakesThePointerAndClosesFromItsOwnButton)
{
    Garage::WorkbenchJournal& j = Journal();
    const ZizavEngine::Rect add = j.add;
    j.dialogOpen = true;
    const int closes = j.dialogCloses, repaints = j.dialogRepaints;
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_GT(j.dialogRepaints, repaints);
    EXPECT_EQ(W::kDialogX, j.dialog.m_XMin) << Describe(j.dialog);
    EXPECT_EQ(W::kDialogWidth, j.dialog.m_Width) << Describe(j.dialog);
    // The window's frame in the skin's boxed look, where the workbench has only its box's face
    // or a label: at the window's lower right, clear of its button.
    const Rgb frame = At(W::kDialogX + W::kDialogWidth - 3.0f, W::kDialogY + W::kDialogHeight - 4.0f);
    EXPECT_TRUE(IsDarkFace(frame) || IsOutline(frame)) << Describe(frame);
    // Its button lies inside the window's padding, in the window's own coordinates.
    const ZizavEngine::Rect close = j.dialogClose;
    EXPECT_GE(close.m_XMin, 8.0f) << Describe(close);
    EXPECT_GE(close.m_YMin, 20.0f) << Describe(close);

    // A tap on the workbench's button behind the modal window does nothing.
    const int clicks = j.clicks;
    ASSERT_TRUE(Tap(add.m_XMin + add.m_Width * 0.5f, add.m_YMin + add.m_Height * 0.5f));
    EXPECT_EQ(clicks, j.clicks);
    EXPECT_TRUE(j.dialogOpen);

    // The window's button closes it; the next layout drops the window.
    ASSERT_TRUE(Tap(W::kDialogX + close.m_XMin + close.m_Width * 0.5f, W::kDialogY + close.m_YMin + close.m_Height * 0.5f));
    EXPECT_EQ(closes + 1, j.dialogCloses);
    EXPECT_FALSE(j.dialogOpen);
    ASSERT_TRUE(s_Harness->Frames(3));
    const int after = j.dialogRepaints;
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(after, j.dialogRepaints);
    ASSERT_TRUE(Tap(add.m_XMin + add.m_Width * 0.5f, add.m_YMin + add.m_Height * 0.5f));
    EXPECT_EQ(clicks + 1, j.clicks);
}
}

namespace
{
// The built-in look's text field face, dark under light text.
bool IsFieldFace(Rgb c)
{
    return std::abs(c.r - 31) < 14 && std::abs(c.g - 36) < 14 && std::abs(c.b - 51) < 14;
}

TEST_F(IMGUIWorkbenchStartup, ATappedTextFieldTakesTheOnScreenKeyboardsText)
{
    Garage::WorkbenchJournal& j = Journal();
    const ZizavEngine::Rect field = j.field;
    ASSERT_GT(field.m_Width, 0.0f);
    EXPECT_EQ(W::kFieldText, j.fieldText);
    // The spring pushes it to the title row's right end.
    EXPECT_EQ(W::kFieldWidth, field.m_Width) << Describe(field);
    EXPECT_NEAR(j.window.m_XMin + j.window.m_Width - 4.0f, field.m_XMin + field.m_Width, 1.0f) << Describe(field);
    EXPECT_LT(field.m_YMin, j.add.m_YMin) << Describe(field);
    // The field is drawn with its face and its text from the left.
    const Rgb face = At(field.m_XMin + 2.0f, field.m_YMin + field.m_Height - 3.0f);
    EXPECT_TRUE(IsFieldFace(face)) << Describe(face);
    bool lit = false;
    for (float x = field.m_XMin + 3.0f; x < field.m_XMin + 30.0f && !lit; x += 1.0f)
        for (float y = field.m_YMin + 3.0f; y < field.m_YMin + field.m_Height - 3.0f && !lit; y += 1.0f)
        {
            const Rgb c = At(x, y);
            lit = c.r > 150 && c.g > 150 && c.b > 150;
        }
    EXPECT_TRUE(lit);

    // A tap opens the on-screen keyboard with the field's text; what is typed there shows in the
    // field at the next repaint, and its Done ends the editing with a change.
    ASSERT_TRUE(Tap(field.m_XMin + field.m_Width * 0.5f, field.m_YMin + field.m_Height * 0.5f));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(shell::KeyboardExists());
    EXPECT_TRUE(shell::KeyboardIsActive());
    EXPECT_EQ(W::kFieldText, shell::KeyboardGetText());
    const int changes = j.fieldChanges;
    ASSERT_TRUE(plat::ui::SystemKeyboard::Type(u" two"));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(std::string(W::kFieldText) + " two", j.fieldText);
    EXPECT_EQ(changes, j.fieldChanges);
    ASSERT_TRUE(plat::ui::SystemKeyboard::PressBarButton(0));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(changes + 1, j.fieldChanges);
    EXPECT_EQ(std::string(W::kFieldText) + " two", j.fieldText);
    // Once done, the keyboard's later text no longer reaches the field.
    shell::KeyboardSetText("ignored");
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(std::string(W::kFieldText) + " two", j.fieldText);
}
}

namespace
{
using ZizavEngine::GUISkin;
using ZizavEngine::GUIStyle;

System::String* Text(const char* text)
{
    return System::String::New(text);
}

// The GUI's default skin is the data set's: its built-in styles draw the data tool's textures in
// the built-in font and are found under their names in any letter case; a name without a style
// warns and hands out the red missing style.
TEST_F(IMGUIWorkbenchStartup, TheDefaultSkinComesFromTheDataSetAndFindsItsStylesByName)
{
    GUISkin* skin = ZizavEngine::GUIUtility::GetDefaultSkin();
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->get_button(), nullptr);
    EXPECT_NE(skin->get_button()->get_normal()->get_background(), nullptr);
    EXPECT_NE(skin->get_button()->get_active()->get_background(), skin->get_button()->get_normal()->get_background());
    ASSERT_NE(skin->get_font(), nullptr);
    // What the data tool wrote reads back: the button's padding and white text, the field's clip.
    EXPECT_EQ(6, skin->get_button()->get_padding()->get_left());
    EXPECT_EQ(1.0f, skin->get_button()->get_normal()->get_textColor().g);
    EXPECT_EQ(15.0f, skin->get_verticalScrollbar()->get_fixedWidth());
    EXPECT_EQ(1, static_cast<::GUIStyle*>(skin->get_textField()->m_Ptr.m_value)->m_TextClipping);
    EXPECT_EQ(skin->get_button(), skin->LookupStyle(Text("BUTTON")));
    EXPECT_EQ(skin->get_scrollView(), skin->LookupStyle(Text("ScrollView")));
    EXPECT_EQ(nullptr, skin->LookupStyle(Text("no such style")));
    {
        ScopedLogCapture log;
        GUIStyle* missing = skin->ResolveStyle(Text("no such style"));
        EXPECT_EQ(GUISkin::get_missingStyle(), missing);
        const ZizavEngine::Color red = missing->get_normal()->get_textColor();
        EXPECT_EQ(1.0f, red.r);
        EXPECT_EQ(0.0f, red.g);
        EXPECT_TRUE(missing->get_stretchHeight());
        ASSERT_EQ(1u, log.Count());
        EXPECT_NE(std::string::npos, log.Messages()[0].find("no such style"));
    }
    // A skin of a script's own: its custom styles override built-in names (the later one wins),
    // a null entry is skipped, and a name changed after the first lookup changes nothing.
    GUISkin* own = plat::do2rur::New<GUISkin>();
    GUIStyle* first = plat::do2rur::New<GUIStyle>();
    first->set_name(Text("Box"));
    GUIStyle* second = plat::do2rur::New<GUIStyle>();
    second->set_name(Text("box"));
    own->m_CustomStyles = plat::do2rur::NewArray<GUIStyle*>(3);
    (*own->m_CustomStyles)[0] = first;
    (*own->m_CustomStyles)[2] = second;
    EXPECT_EQ(second, own->LookupStyle(Text("BOX")));
    own->get_label()->set_name(Text("renamed"));
    EXPECT_EQ(own->get_label(), own->LookupStyle(Text("label")));
    EXPECT_EQ(nullptr, own->LookupStyle(Text("renamed")));

    // Letters beyond ASCII match in any case too.
    GUISkin* lettered = plat::do2rur::New<GUISkin>();
    GUIStyle* heading = plat::do2rur::New<GUIStyle>();
    // A capital U with diaeresis and a capital sigma, in UTF-8; then their small letters.
    heading->set_name(Text("\303\234berschrift \316\243"));
    (*lettered->m_CustomStyles)[0] = heading;
    for (const char* name : {"\303\234berschrift \316\243", "\303\274berschrift \317\203", "\303\234BERSCHRIFT \316\243"})
        EXPECT_EQ(heading, lettered->LookupStyle(Text(name))) << name;
    EXPECT_EQ(nullptr, lettered->LookupStyle(Text("Uberschrift \316\243")));
}

// Styles measure through their native record: an empty content is the padding and one line,
// the line height is whole, a fixed size wins and word-wrapped text has a minimum of 32 points.
TEST_F(IMGUIWorkbenchStartup, AStyleMeasuresItsContentThroughTheNativeRecord)
{
    GUISkin* skin = ZizavEngine::GUIUtility::GetDefaultSkin();
    ASSERT_NE(skin, nullptr);
    GUIStyle* label = skin->get_label();
    const float line = GUIStyle::Internal_GetLineHeight(label->m_Ptr);
    ASSERT_GT(line, 0.0f);
    EXPECT_EQ(std::nearbyint(line), label->get_lineHeight());
    ZizavEngine::RectOffset* padding = label->get_padding();
    const ZizavEngine::Vector2 empty = label->CalcSize(ZizavEngine::GUIContent::get_none());
    EXPECT_EQ(float(padding->get_horizontal()), empty.x);
    EXPECT_EQ(line + float(padding->get_vertical()), empty.y);
    ZizavEngine::GUIContent* words = plat::do2rur::New<ZizavEngine::GUIContent>(Text("several words that wrap across the label"));
    float low = 0.0f, high = 0.0f;
    label->CalcMinMaxWidth(words, &low, &high);
    EXPECT_EQ(32.0f + float(padding->get_horizontal()), low);
    EXPECT_GT(high, low);
    EXPECT_EQ(high, label->CalcSize(words).x);
    EXPECT_GT(label->CalcHeight(words, 60.0f), label->CalcHeight(words, 600.0f)) << "narrower wraps to more lines";
    GUIStyle* thumb = skin->get_horizontalSliderThumb();
    const ZizavEngine::Vector2 fixed = thumb->CalcSize(words);
    EXPECT_EQ(10.0f, fixed.x);
    EXPECT_EQ(12.0f, fixed.y);
}

// Script events own their records: key descriptions build key events, equality and hashing go
// by kind, and the master event the engine makes current moves between displays as one object.
TEST_F(IMGUIWorkbenchStartup, ScriptEventsOwnTheirRecordsAndTheMasterEventMovesBetweenDisplays)
{
    using ZizavEngine::Event;
    Event* shiftA = Event::EventFromKeyDescriptor(Text("#a"));
    EXPECT_EQ(ZizavEngine::EventType::KeyDown, shiftA->get_rawType());
    EXPECT_EQ('a', shiftA->get_keyCode());
    EXPECT_EQ(0, shiftA->get_character());
    EXPECT_EQ(ZizavEngine::EventModifiers::Shift, shiftA->get_modifiers());
    Event* empty = Event::EventFromKeyDescriptor(Text(""));
    EXPECT_EQ(ZizavEngine::EventType::KeyDown, empty->get_rawType());
    EXPECT_EQ(0, empty->get_keyCode());
    EXPECT_EQ(0, empty->get_modifiers());
    // Two key-downs of one key equal each other whatever the caps lock bit; repaints never do.
    Event* capsA = Event::EventFromKeyDescriptor(Text("#a"));
    capsA->set_modifiers(ZizavEngine::EventModifiers::Shift | ZizavEngine::EventModifiers::CapsLock);
    EXPECT_TRUE(shiftA->Equals(capsA));
    Event* repaint = plat::do2rur::New<Event>();
    repaint->set_type(ZizavEngine::EventType::Repaint);
    Event* another = plat::do2rur::New<Event>();
    another->set_type(ZizavEngine::EventType::Repaint);
    EXPECT_FALSE(repaint->Equals(another));
    Event* layout = plat::do2rur::New<Event>();
    layout->set_type(ZizavEngine::EventType::Layout);
    EXPECT_EQ(37, layout->GetHashCode());
    // An empty queue leaves the event as it was.
    EXPECT_FALSE(Event::PopEvent(layout));
    EXPECT_EQ(ZizavEngine::EventType::Layout, layout->get_rawType());
    // Made current for display 1 after display 0, the master event is the same object, now on
    // display 1, and that display's GUI state reads its record.
    Event::Internal_MakeMasterEventCurrent(0);
    Event* master = Event::get_current();
    ASSERT_NE(master, nullptr);
    Event::Internal_MakeMasterEventCurrent(1);
    EXPECT_EQ(master, Event::get_current());
    auto* record = static_cast<InputEventRecord*>(master->nativeEvent.m_value);
    EXPECT_EQ(1, record->displayIndex);
    EXPECT_EQ(record, IMGUI::GetDisplayGUIState(1)->currentEvent);
    Event::Internal_MakeMasterEventCurrent(0);
}
}

namespace
{
// A field's text cursor goes where the text module laid the text out: further along for a later
// index, down a line after a line break, and a point maps back to its index.
TEST_F(IMGUIWorkbenchStartup, AFieldsCursorPlacesComeFromTheLaidOutText)
{
    ZizavEngine::GUISkin* skin = ZizavEngine::GUIUtility::GetDefaultSkin();
    ASSERT_NE(skin, nullptr);
    ZizavEngine::GUIStyle* field = skin->get_textField();
    ZizavEngine::GUIContent* text = plat::do2rur::New<ZizavEngine::GUIContent>(System::String::New("abcd\nefgh"));
    const ZizavEngine::Rect r {10.0f, 20.0f, 200.0f, 80.0f};
    const ZizavEngine::Vector2 start = field->GetCursorPixelPosition(r, text, 0);
    const ZizavEngine::Vector2 third = field->GetCursorPixelPosition(r, text, 3);
    const ZizavEngine::Vector2 nextLine = field->GetCursorPixelPosition(r, text, 6);
    EXPECT_GE(start.x, r.m_XMin + float(field->get_padding()->get_left()) - 1.0f);
    EXPECT_GT(third.x, start.x);
    EXPECT_EQ(third.y, start.y);
    EXPECT_GT(nextLine.y, start.y);
    EXPECT_EQ(3, field->GetCursorStringIndex(r, text, ZizavEngine::Vector2 {third.x + 1.0f, third.y + 2.0f}));
    // The content offset moves every place by itself.
    field->set_contentOffset(ZizavEngine::Vector2 {5.0f, 0.0f});
    EXPECT_EQ(third.x + 5.0f, field->GetCursorPixelPosition(r, text, 3).x);
    field->set_contentOffset(ZizavEngine::Vector2 {0.0f, 0.0f});
}
}

namespace
{
// A typed character reaches a field when the field style's font, or else the skin's, has a glyph
// for it: the data set's field has no font of its own, and the skin's takes letters, digits and
// punctuation.
TEST_F(IMGUIWorkbenchStartup, TheDataSetsFieldTakesTypedLettersThroughTheSkinsFont)
{
    ZizavEngine::GUISkin* skin = ZizavEngine::GUIUtility::GetDefaultSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(nullptr, skin->get_textField()->get_font());
    ZizavEngine::Font* font = skin->get_font();
    ASSERT_NE(font, nullptr);
    for (char16_t c : std::u16string(u"az AZ09.,"))
        EXPECT_TRUE(font->HasCharacter(c)) << int(c);
}
}

namespace
{
using ZizavEngine::EditOperation;
using ZizavEngine::TextFieldEditor;

// Without an on-screen keyboard a finger dragged over the left half of the field selects the
// text it passed: the style draws the selection band in the skin's selection colour (light
// blue) behind that text and none over the right half.
TEST_F(IMGUIWorkbenchStartup, ADragOverTheFieldDrawsTheSelectionBandWhereItPassed)
{
    const ZizavEngine::Rect field = Journal().field;
    ASSERT_GT(field.m_Width, 0.0f);
    const float middle = field.m_XMin + field.m_Width * 0.5f;
    auto bandPixels = [&](float from, float to) {
        int count = 0;
        for (float x = from; x < to; x += 1.0f)
            for (float y = field.m_YMin + 3.0f; y < field.m_YMin + field.m_Height - 3.0f; y += 1.0f)
            {
                const Rgb c = At(x, y);
                count += c.b > 200 && std::abs(c.r - 127) < 30 && std::abs(c.g - 127) < 30 ? 1 : 0;
            }
        return count;
    };
    ZizavEngine::GUI::screenKeyboardSupported = [] { return false; };
    const float y = field.m_YMin + field.m_Height * 0.5f;
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseBegan, field.m_XMin + 4.0f, y));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseMoved, field.m_XMin + field.m_Width * 0.25f, y));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseMoved, middle, y));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseEnded, middle, y, 2));
    EXPECT_GT(bandPixels(field.m_XMin + 3.0f, middle), 20);
    EXPECT_EQ(0, bandPixels(middle + 10.0f, field.m_XMin + field.m_Width - 3.0f));
    ZizavEngine::GUI::screenKeyboardSupported = nullptr;
    ASSERT_TRUE(s_Harness->Frames(2));
}

// A word-wrapped text area 80 points wide: the text module breaks the one paragraph into
// several laid-out lines, and the editor's line moves follow them.
TEST_F(IMGUIWorkbenchStartup, AWordWrappedEditorMovesAlongTheLaidOutLines)
{
    ZizavEngine::GUISkin* skin = ZizavEngine::GUIUtility::GetDefaultSkin();
    ASSERT_NE(skin, nullptr);
    GUIStyle* area = skin->m_textArea;
    ASSERT_TRUE(area->get_wordWrap());
    const std::u16string text = u"one two three four five six seven eight";
    auto* editor = plat::do2rur::New<TextFieldEditor>();
    editor->style = area;
    editor->multiline = true;
    editor->controlId = 99;
    editor->set_text(System::String::NewUtf16(text.data(), std::int32_t(text.size())));
    editor->set_position(ZizavEngine::Rect {0.0f, 0.0f, 80.0f, 200.0f});
    const ZizavEngine::Rect local = editor->get_localPosition();
    auto y = [&](std::int32_t i) { return area->GetCursorPixelPosition(local, editor->content, i).y; };
    // The second laid-out line starts at k, inside the paragraph.
    std::int32_t k = 1;
    while (k < std::int32_t(text.size()) && y(k) == y(0))
        ++k;
    ASSERT_LT(k, std::int32_t(text.size()));
    ASSERT_GT(k, 3);
    auto run = [&](EditOperation op, std::int32_t caret, std::int32_t anchor) {
        editor->set_caretIndex(caret);
        editor->set_anchorIndex(anchor);
        editor->RunOperation(static_cast<std::int32_t>(op));
    };
    // The end of the first line stays on it, past its last word's start; its start is 0.
    run(EditOperation::MoveToVisualLineEnd, 1, 1);
    EXPECT_EQ(y(0), y(editor->get_caretIndex()));
    EXPECT_GE(editor->get_caretIndex(), k - 1);
    EXPECT_EQ(editor->get_caretIndex(), editor->get_anchorIndex());
    run(EditOperation::MoveToVisualLineStart, k + 2, k + 2);
    EXPECT_EQ(k, editor->get_caretIndex());
    // Down from the first line lands on the second, up from the second on the first.
    run(EditOperation::MoveDown, 1, 1);
    EXPECT_EQ(y(k), y(editor->get_caretIndex()));
    EXPECT_LT(editor->get_caretIndex(), k + 4);
    run(EditOperation::MoveUp, k + 1, k + 1);
    EXPECT_EQ(y(0), y(editor->get_caretIndex()));
    EXPECT_LT(editor->get_caretIndex(), 4);
    // The select forms move the cursor alone.
    run(EditOperation::SelectDown, 1, 1);
    EXPECT_EQ(y(k), y(editor->get_caretIndex()));
    EXPECT_EQ(1, editor->get_anchorIndex());
    run(EditOperation::SelectToVisualLineStart, k + 2, k + 2);
    EXPECT_EQ(k, editor->get_caretIndex());
    EXPECT_EQ(k + 2, editor->get_anchorIndex());
    run(EditOperation::SelectToVisualLineEnd, 1, 1);
    EXPECT_EQ(y(0), y(editor->get_caretIndex()));
    EXPECT_GE(editor->get_caretIndex(), k - 1);
    EXPECT_EQ(1, editor->get_anchorIndex());
}
}
}
