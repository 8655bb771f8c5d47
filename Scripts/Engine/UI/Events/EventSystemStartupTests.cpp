// The player on the default data set's canvas board with an event system: pointers over the
// board's images reach their receivers through the input modules in the order the modules
// send them, navigation repeats at its rate, and physics colliders are found by the physics
// raycasters and block the graphic raycaster. Runs in a process of its own.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/UIElements.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/Physics2DModule.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/Events/EventDispatch.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/InputSource.h"
#include "Scripts/Engine/UI/Events/PhysicsRaycaster.h"
#include "Scripts/Engine/UI/Events/ReflectedPhysicsQueries.h"
#include "Scripts/Engine/UI/Events/StandaloneInputModule.h"
#include "Scripts/Engine/UI/GraphicRaycaster.h"
#include "Scripts/Engine/UI/Image.h"
#include "Scripts/Engine/UI/UIRegistration.h"
#include "Scripts/Engine/modules/UIModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace event_system_startup_tests
{
namespace eventsystemtest
{
namespace U = Manifest::UIElements;
using namespace ZizavEngine::EventSystems;

// One list shared by the recorders and the scripted modules, so entries from different objects
// stand in the order they were delivered. SetUp empties it, and tests empty it between phases so
// that an expected list covers only what came after.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}
// The unscaled time of each move event, one entry for each "move-" line in the log, so a test can
// measure the gaps between repeats.
std::vector<float>& MoveTimes()
{
    static std::vector<float> times;
    return times;
}

// Notes every event it receives as "<event>:<object>".
class EventRecorder : public UIComponentBase,
                      public IPointerEnterReceiver,
                      public IPointerExitReceiver,
                      public IPointerDownReceiver,
                      public IPointerUpReceiver,
                      public IPointerClickReceiver,
                      public IInitializePotentialDragReceiver,
                      public IBeginDragReceiver,
                      public IDragReceiver,
                      public IEndDragReceiver,
                      public IDropReceiver,
                      public IScrollReceiver,
                      public ISelectReceiver,
                      public IDeselectReceiver,
                      public IMoveReceiver,
                      public ISubmitReceiver,
                      public ICancelReceiver
{
    DO2RUR_CLASS(EventRecorder, UIComponentBase)
public:
    // The object's name is read while the event is handled, so the note has to be made before
    // anything destroys the object.
    void Note(const char* what) { Log().push_back(std::string(what) + ":" + plat::do2rur::Ref<ZizavEngine::GameObject>(get_gameObject())->get_name()->ToUtf8()); }
    void OnPointerEnter(PointerEventInfo*) override { Note("enter"); }
    void OnPointerExit(PointerEventInfo*) override
    {
        Note("exit");
        // The field is copied and cleared before the destruction, because the doomed object may be
        // the recorder's own. Nothing in the recorder is touched after DestroyImmediate, and a
        // later exit destroys nothing.
        if (ZizavEngine::GameObject* doomed = destroyOnExit)
        {
            destroyOnExit = nullptr;
            ZizavEngine::Object::DestroyImmediate(doomed);
        }
    }
    void OnPointerDown(PointerEventInfo*) override { Note("down"); }
    void OnPointerUp(PointerEventInfo*) override { Note("up"); }
    // A click count of 1 is noted as a click; 2 or more is noted as a double click, so a third
    // quick click would read the same as the second.
    void OnPointerClick(PointerEventInfo* e) override { Note(e->clickCount > 1 ? "double-click" : "click"); }
    void OnInitializePotentialDrag(PointerEventInfo*) override { Note("potential-drag"); }
    void OnBeginDrag(PointerEventInfo*) override { Note("begin-drag"); }
    void OnDrag(PointerEventInfo*) override { Note("drag"); }
    void OnEndDrag(PointerEventInfo*) override { Note("end-drag"); }
    void OnDrop(PointerEventInfo*) override { Note("drop"); }
    void OnScroll(PointerEventInfo*) override { Note("scroll"); }
    void OnSelect(BaseEventInfo* e) override
    {
        Note("select");
        // Asks for another selection while the system is still delivering this one. The system's
        // guard refuses it, so this does not recurse even when the two objects would select each
        // other.
        if (reselectOnSelect != nullptr)
            plat::do2rur::Ref<EventSystem>(e->get_eventSystem())->SetSelection(reselectOnSelect, e);
    }
    void OnDeselect(BaseEventInfo*) override { Note("deselect"); }
    void OnMove(AxisEventInfo* e) override
    {
        // Any direction but Right is noted as left. That is enough here because the scripted input
        // answers only for the horizontal axis, so up and down do not arise.
        Note(e->get_moveDirection() == MoveDirection::Right ? "move-right" : "move-left");
        MoveTimes().push_back(ZizavEngine::Time::get_unscaledTime());
    }
    void OnSubmit(BaseEventInfo*) override { Note("submit"); }
    void OnCancel(BaseEventInfo*) override
    {
        Note("cancel");
        // Thrown after the note, so the log still shows that the receiver was reached.
        if (throwOnCancel)
            plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", "cancel refused"));
    }

    // Left at null and false, these fields make the recorder passive: it only notes. A test sets
    // one of them to make a receiver misbehave in a chosen way during delivery.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, reselectOnSelect)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, destroyOnExit)
    DO2RUR_FIELD(Public, bool, throwOnCancel)
    DO2RUR_END
};

// Input the test sets frame by frame: a mouse, and keys bound to the navigation axes.
struct Scripted
{
    // The position is in screen pixels with y up. The down and up flags are edges meant for a
    // single frame, while held lasts from press to release; button 0 is the left one.
    ZizavEngine::Vector2 mouse {0, 0};
    bool down[3] {};
    bool up[3] {};
    bool held[3] {};
    ZizavEngine::Vector2 scroll {0, 0};
    float horizontal = 0;
    bool horizontalDown = false;
    bool submitDown = false;
    bool cancelDown = false;
};
// Kept outside the input component, because that component is made and destroyed with each test
// that uses it. SetUp assigns a fresh value, so no button or axis carries over from the test
// before.
Scripted& State()
{
    static Scripted input;
    return input;
}

class ScriptedInput : public InputSource
{
    DO2RUR_CLASS(ScriptedInput, InputSource)
public:
    bool get_mousePresent() override { return true; }
    // The button number indexes arrays of three directly, so it must be 0, 1 or 2.
    bool GetMouseButtonDown(std::int32_t b) override { return State().down[b]; }
    bool GetMouseButtonUp(std::int32_t b) override { return State().up[b]; }
    bool GetMouseButton(std::int32_t b) override { return State().held[b]; }
    ZizavEngine::Vector2 get_mousePosition() override { return State().mouse; }
    ZizavEngine::Vector2 get_mouseScrollDelta() override { return State().scroll; }
    // With touch reported as absent, a touch module reading this source is unsupported unless
    // forced, which the fake finger test depends on.
    bool get_touchSupported() override { return false; }
    std::int32_t get_touchCount() override { return 0; }
    // Other axes read as zero, so navigation can only go left or right.
    float GetAxisRaw(System::String* axis) override { return axis->ToUtf8() == "Horizontal" ? State().horizontal : 0.0f; }
    bool GetButtonDown(System::String* button) override
    {
        const std::string name = button->ToUtf8();
        // The navigation axis is also asked for as a button: this is the edge of the key press,
        // while GetAxisRaw gives the held direction.
        if (name == "Horizontal")
            return State().horizontalDown;
        if (name == "Submit")
            return State().submitDown;
        return name == "Cancel" && State().cancelDown;
    }
    DO2RUR_END
};

// A module whose support and wish to activate the test sets; notes what the system asks of it.
class ScriptedModule : public InputModuleBase
{
    DO2RUR_CLASS(ScriptedModule, InputModuleBase)
public:
    // Noted by id and not by object name, because the tests put two modules on the same object and
    // need to tell them apart.
    void Note(const char* what) { Log().push_back(std::string(what) + ":" + std::to_string(id)); }
    void Process() override { Note("process"); }
    bool IsModuleSupported() override { return supported; }
    // The base class's own conditions still hold; the flag can only withhold activation. Support
    // and this wish are separate: a supported module without the wish is taken only when there is
    // no current one, while a module with it can replace the current one.
    bool ShouldActivateModule() override { return InputModuleBase::ShouldActivateModule() && wantsActivation; }
    // Neither this nor the deactivation calls the base version, so a switch leaves just its note
    // and does not touch the selection.
    void ActivateModule() override { Note("activate"); }
    void DeactivateModule() override { Note("deactivate"); }

    // A module just added is unsupported and does not want activation until a test sets these, so
    // adding one does not by itself change which module runs.
    DO2RUR_FIELD(Public, std::int32_t, id)
    DO2RUR_FIELD(Public, bool, supported)
    DO2RUR_FIELD(Public, bool, wantsActivation)
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterEventSystemTestScripts, "EventSystemTestScripts.dll")
{
    // The scripted classes are registered during the boot callback in SetUpTestSuite, ahead of the
    // AddComponent calls that look them up by class.
    a.Reg<EventRecorder>().Reg<ScriptedInput>().Reg<ScriptedModule>();
}
}

DO2RUR_DEFINE(eventsystemtest::EventRecorder, "EventSystemTestScripts.dll", "EventSystemTestScripts", "EventRecorder")
DO2RUR_DEFINE(eventsystemtest::ScriptedInput, "EventSystemTestScripts.dll", "EventSystemTestScripts", "ScriptedInput")
DO2RUR_DEFINE(eventsystemtest::ScriptedModule, "EventSystemTestScripts.dll", "EventSystemTestScripts", "ScriptedModule")

namespace
{
using namespace eventsystemtest;
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;

// AddComponent takes a runtime type and returns a general component. The static cast is right
// because T's own class is what was asked for; the result is not checked here.
template<class T>
T* Add(ZizavEngine::GameObject* object)
{
    return static_cast<T*>(object->AddComponent(ZizavEngine::SystemTypeOfClass(T::StaticClass())));
}

// The leading :: marks the native object; the result is the script-side object of the same name
// that wraps it. The fixture finds objects natively and then works with their script wrappers.
ZizavEngine::GameObject* ScriptObject(::GameObject& object)
{
    return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
}

::GameObject* Child(::GameObject& root, const char* name)
{
    ::Transform& t = root.GetTransform();
    // Looks only at direct children and returns the first match, or null when there is none. SetUp
    // dereferences the result at once, so the names it passes must exist on the board.
    for (int i = 0; i < t.GetChildCount(); ++i)
        if (std::strcmp(t.GetChild(i).GetGameObject().GetName(), name) == 0)
            return &t.GetChild(i).GetGameObject();
    return nullptr;
}
}

// One booted player serves all tests of the fixture, and the board comes from its scene. A test
// must therefore put back what it changes on the board or its modules, apart from what TearDown
// resets.
class EventSystemStartup : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        // The three frames run only if the boot succeeded, and the result covers both. SetUp
        // asserts it, so a failed boot fails each test at its start instead of inside a step.
        s_Booted = BootTestScene(*s_Harness, [] {
            RegisterScriptModules();
            RegisterEventSystemTestScripts();
        }) && s_Harness->Frames(3);
    }
    static void TearDownTestSuite()
    {
        // The harness was built from the bundle's options, so it goes first and the bundle after
        // it.
        delete s_Harness;
        delete s_Bundle;
        s_Harness = nullptr;
        s_Bundle = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Booted);
        Log().clear();
        MoveTimes().clear();
        State() = Scripted {};
        // Step runs the lambda inside the player. An ASSERT in a lambda leaves only the lambda and
        // not SetUp, so the lines after this block still run when one fails.
        ASSERT_TRUE(Harness().Step([&] {
            m_Board = frameprobe::FindSceneRoot(U::kBoard);
            ASSERT_NE(nullptr, m_Board);
            m_Board->Activate();
            ZizavEngine::GameObject* board = ScriptObject(*m_Board);
            // The data set gives the board its raycaster and its own event system.
            m_Raycaster = board->GetComponent<ZizavEngine::UI::GraphicRaycaster>();
            ASSERT_NE(nullptr, m_Raycaster);
            // The old pointers refer to recorders that the previous TearDown destroyed, so the
            // list is emptied before new ones are added.
            m_Recorders.clear();
            for (const char* name : {U::kSimple, U::kSliced})
                m_Recorders.push_back(Add<EventRecorder>(ScriptObject(*Child(*m_Board, name))));
            m_Recorders.push_back(Add<EventRecorder>(board));
            m_Systems = ScriptObject(*Child(*m_Board, U::kEventSystem));
            ASSERT_NE(nullptr, m_Systems);
            m_System = m_Systems->GetComponent<EventSystem>();
            m_Module = m_Systems->GetComponent<StandaloneInputModule>();
            ASSERT_NE(nullptr, m_System);
            ASSERT_NE(nullptr, m_Module);
            ASSERT_NE(nullptr, m_Systems->GetComponent<TouchInputModule>());
        }));
        // The board's system becomes current once enabled; its modules start on the next frames.
        ASSERT_TRUE(Harness().Step([&] { EXPECT_EQ(m_System, EventSystem::get_current()); }));
    }
    void TearDown() override
    {
        Harness().Step([&] {
            // The override is removed before its component is destroyed, so the module is not left
            // holding a destroyed source.
            m_Module->set_inputOverride(nullptr);
            if (m_ScriptedInput != nullptr)
                ZizavEngine::Object::DestroyImmediate(m_ScriptedInput);
            m_ScriptedInput = nullptr;
            // Done while the recorders still exist, so a selected image gets its deselect. The
            // note this leaves in the log is dropped by the next SetUp.
            m_System->SetSelection(nullptr);
            // Both raycaster settings are changed by tests, and the raycaster lives on with the
            // board, so they go back to the values the other tests expect.
            m_Raycaster->set_ignoreReversedGraphics(true);
            m_Raycaster->set_blockingObjects(ZizavEngine::UI::BlockerKind::None);
            // Removed after each test, since SetUp adds new ones to the same objects; two
            // recorders on one object would note events twice.
            for (EventRecorder* recorder : m_Recorders)
                ZizavEngine::Object::DestroyImmediate(recorder);
            if (m_Board != nullptr)
                m_Board->SetActive(false);
        });
        // Gives the player one frame with the board inactive before the next SetUp activates it
        // again.
        Harness().Frames(1);
    }
    static plat::testing::LifecycleHarness& Harness() { return *s_Harness; }

    // The standalone module reading the scripted input.
    void UseScriptedMouse()
    {
        // Must run before the first Mouse call, because the scripted state has no effect until the
        // module reads this component. TearDown removes both the override and the component.
        ASSERT_TRUE(Harness().Step([&] {
            m_ScriptedInput = Add<ScriptedInput>(m_Systems);
            m_Module->set_inputOverride(m_ScriptedInput);
        }));
    }
    // An element's centre in screen pixels (y up): the board is an overlay canvas one canvas
    // pixel to a screen pixel, its places measured from the screen's centre.
    static Vector2 At(const float (&place)[2], float dx = 0, float dy = 0)
    {
        // On a screen of 1000 by 600, a place of {-100, 50} gives (500 - 100, 300 + 50) = (400,
        // 350). The dx and dy offsets are added in the same pixels.
        return Vector2 {float(ZizavEngine::Screen::get_width()) * 0.5f + place[0] + dx, float(ZizavEngine::Screen::get_height()) * 0.5f + place[1] + dy};
    }
    // One frame of the scripted mouse: moved to p, with the buttons that went down or up.
    bool Mouse(Vector2 p, int pressed = -1, int released = -1)
    {
        // The default of -1 matches no button, so a call with only a position is a plain move, or
        // a drag if a button is still held. Mouse(p, 0), Mouse(q), Mouse(q, -1, 0) is press, drag
        // and release of the left button.
        State().mouse = p;
        for (int b = 0; b < 3; ++b)
        {
            State().down[b] = b == pressed;
            State().up[b] = b == released;
            // Held changes only on a press or release and so survives between calls. In the
            // release frame it is already false while the up edge is true.
            if (b == pressed)
                State().held[b] = true;
            if (b == released)
                State().held[b] = false;
        }
        const bool ran = Harness().Frames(1);
        // The edges last for the one frame just run. Without this, a following Harness().Frames
        // call would press or release the button again.
        State().down[0] = State().down[1] = State().down[2] = false;
        State().up[0] = State().up[1] = State().up[2] = false;
        // Scroll is a movement within one frame as well; a test sets it just before calling Mouse.
        State().scroll = Vector2 {0, 0};
        return ran;
    }
    // A finger of the harness at an engine screen point (y up).
    bool Finger(int phase, Vector2 p)
    {
        const plat::ui::View* view = shell::GameView();
        const float w = float(ZizavEngine::Screen::get_width());
        const float h = float(ZizavEngine::Screen::get_height());
        // Turns engine pixels with y up into view points with y down. With a screen of 800 by 600
        // and a view of 400 by 300, (200, 450) becomes (200 / 800 * 400, 150 / 600 * 300) = (100,
        // 75).
        const plat::ui::Point at {p.x / w * view->Bounds().size.width, (h - p.y) / h * view->Bounds().size.height};
        // A frame runs after each touch, so the modules see began, stationary and ended in
        // separate frames and not as one batch.
        return Harness().Touches({{5, phase, at}}) && Harness().Frames(1);
    }

    ::GameObject* m_Board = nullptr;
    ZizavEngine::GameObject* m_Systems = nullptr;
    EventSystem* m_System = nullptr;
    StandaloneInputModule* m_Module = nullptr;
    // Stays null in tests that do not call UseScriptedMouse, which is why TearDown checks it
    // before destroying.
    ScriptedInput* m_ScriptedInput = nullptr;
    ZizavEngine::UI::GraphicRaycaster* m_Raycaster = nullptr;
    // Filled by SetUp in a fixed order: 0 is SimpleImage, 1 is SlicedFrame and 2 is the board.
    // Tests pick recorders by index, so a new one belongs at the end.
    std::vector<EventRecorder*> m_Recorders;
    static PlayerBundle* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
    // Set once for the suite. It stays false if the boot or the frames after it failed.
    static bool s_Booted;
};
PlayerBundle* EventSystemStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* EventSystemStartup::s_Harness = nullptr;
bool EventSystemStartup::s_Booted = false;

using EventLog = std::vector<std::string>;

TEST_F(EventSystemStartup, AMouseClickOnAnImageReachesItsReceiversInTheModulesOrder)
{
    UseScriptedMouse();
    const Vector2 simple = At(U::kSimplePlace);
    // The first frame that moves the mouse activates the module; it processes from the next.
    ASSERT_TRUE(Mouse(simple));
    // This frame brings the enters: first the image under the pointer, then its parent, the board.
    ASSERT_TRUE(Mouse(simple));
    // The press gives down and the possible start of a drag. The release in the next frame, at the
    // same place, gives up and then click.
    ASSERT_TRUE(Mouse(simple, 0));
    ASSERT_TRUE(Mouse(simple, -1, 0));
    EXPECT_EQ((EventLog {"enter:SimpleImage", "enter:UIElementsBoard", "down:SimpleImage", "potential-drag:SimpleImage", "up:SimpleImage", "click:SimpleImage"}), Log());
    ASSERT_TRUE(Harness().Step([&] {
        // The overload without an argument asks about pointer -1, the left mouse button's pointer.
        EXPECT_TRUE(m_System->IsPointerOverObject());
        EXPECT_EQ(m_Module, m_System->get_currentInputModule());
    }));

    // A second press within 0.3 s counts as the second click of a run.
    Log().clear();
    // The pointer is already inside the image, so this run has no enters, and the click count of 2
    // turns the last note into a double click.
    ASSERT_TRUE(Mouse(simple, 0));
    ASSERT_TRUE(Mouse(simple, -1, 0));
    EXPECT_EQ((EventLog {"down:SimpleImage", "potential-drag:SimpleImage", "up:SimpleImage", "double-click:SimpleImage"}), Log());

    // Moving to the frame leaves the bar only; the board stays entered.
    Log().clear();
    ASSERT_TRUE(Mouse(At(U::kSlicedPlace, -56, 0)));
    EXPECT_EQ((EventLog {"exit:SimpleImage", "enter:SlicedFrame"}), Log());
    Log().clear();
    // The pointer stays where it was, so the scroll is the only event. Mouse clears the value
    // after its frame.
    State().scroll = Vector2 {0, 2};
    ASSERT_TRUE(Mouse(At(U::kSlicedPlace, -56, 0)));
    EXPECT_EQ((EventLog {"scroll:SlicedFrame"}), Log());
    // Off the images nothing is under the pointer (the board has no graphic of its own): every
    // hovered object exits, in the order they were entered.
    Log().clear();
    ASSERT_TRUE(Mouse(Vector2 {2, 2}));
    EXPECT_EQ((EventLog {"exit:UIElementsBoard", "exit:SlicedFrame"}), Log());
}

TEST_F(EventSystemStartup, ADragPastTheThresholdEndsWithADropOnTheObjectUnderThePointerAndNoClick)
{
    UseScriptedMouse();
    const Vector2 simple = At(U::kSimplePlace);
    ASSERT_TRUE(Mouse(simple));
    ASSERT_TRUE(Mouse(simple));
    ASSERT_TRUE(Mouse(simple, 0));
    // Four pixels stay under the default threshold of five.
    ASSERT_TRUE(Mouse(At(U::kSimplePlace, 4, 0)));
    // At exactly five pixels the drag begins, so the threshold itself counts as passed. The begin
    // and the first drag arrive in this same frame.
    ASSERT_TRUE(Mouse(At(U::kSimplePlace, 5, 0)));
    const Vector2 frame = At(U::kSlicedPlace, -56, 0);
    ASSERT_TRUE(Mouse(frame));
    // On release, up and end-drag go to the object that was pressed and dragged, while drop goes
    // to the one under the pointer. No click follows because the press had become a drag.
    ASSERT_TRUE(Mouse(frame, -1, 0));
    // In a frame the pointer first hovers, then drags.
    EXPECT_EQ((EventLog {"enter:SimpleImage", "enter:UIElementsBoard", "down:SimpleImage", "potential-drag:SimpleImage", "begin-drag:SimpleImage", "drag:SimpleImage",
                  "exit:SimpleImage", "enter:SlicedFrame", "drag:SimpleImage", "up:SimpleImage", "drop:SlicedFrame", "end-drag:SimpleImage"}),
        Log());
}

// An object destroyed while it is dragged reads as none: its release over another object drops
// nothing there.
TEST_F(EventSystemStartup, ADragWhoseObjectWasDestroyedDropsNothing)
{
    UseScriptedMouse();
    ZizavEngine::GameObject* dragged = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        // The test destroys this object, so it makes its own and leaves the board's images whole
        // for later tests. As the newest child of the board it is drawn, and hit, in front of the
        // simple image.
        dragged = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Dragged"));
        auto* rect = Add<ZizavEngine::RectTransform>(dragged);
        rect->SetParent(ScriptObject(*m_Board)->get_transform(), false);
        rect->set_anchoredPosition(Vector2 {U::kSimplePlace[0], U::kSimplePlace[1]});
        // Forty pixels wide means 20 to each side of the centre. The 10 pixel move below passes
        // the drag threshold and still stays on the object.
        rect->set_sizeDelta(Vector2 {40, 40});
        Add<ZizavEngine::UI::Image>(dragged);
        Add<EventRecorder>(dragged);
    }));
    const Vector2 simple = At(U::kSimplePlace);
    ASSERT_TRUE(Mouse(simple));
    ASSERT_TRUE(Mouse(simple));
    ASSERT_TRUE(Mouse(simple, 0));
    ASSERT_TRUE(Mouse(At(U::kSimplePlace, 10, 0)));
    ASSERT_TRUE(Harness().Step([&] {
        // Checks that the drag really began. Without it, the missing drop at the end would prove
        // nothing.
        ASSERT_NE(Log().end(), std::find(Log().begin(), Log().end(), "begin-drag:Dragged")) << testing::PrintToString(Log());
        ZizavEngine::Object::DestroyImmediate(dragged);
        Log().clear();
    }));
    const Vector2 frame = At(U::kSlicedPlace, -56, 0);
    ASSERT_TRUE(Mouse(frame));
    ASSERT_TRUE(Mouse(frame, -1, 0));
    // Only the absence of a drop and a click is tested, since hover events on the frame are
    // expected and do not matter here.
    EXPECT_EQ(Log().end(), std::find(Log().begin(), Log().end(), "drop:SlicedFrame")) << testing::PrintToString(Log());
    EXPECT_EQ(Log().end(), std::find(Log().begin(), Log().end(), "click:SlicedFrame")) << testing::PrintToString(Log());
}

// An exit receiver may destroy its own object or the object the pointer moves onto: the hover
// walk goes on and enters what is left to enter.
TEST_F(EventSystemStartup, AnExitReceiverThatDestroysItsObjectOrTheNewTargetEndsTheHoverQuietly)
{
    UseScriptedMouse();
    const Vector2 simple = At(U::kSimplePlace);
    const Vector2 frame = At(U::kSlicedPlace, -56, 0);
    // In the first pass the object being left destroys itself. In the second it destroys the
    // object the pointer is about to enter.
    for (bool destroyLeaving : {true, false})
    {
        ZizavEngine::GameObject* leaving = nullptr;
        ZizavEngine::GameObject* entering = nullptr;
        ASSERT_TRUE(Harness().Step([&] {
            // Made last, in front of the board's images.
            const auto image = [&](const char* name, const float(&place)[2], float dx) {
                auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
                auto* rect = Add<ZizavEngine::RectTransform>(object);
                rect->SetParent(ScriptObject(*m_Board)->get_transform(), false);
                rect->set_anchoredPosition(Vector2 {place[0] + dx, place[1]});
                rect->set_sizeDelta(Vector2 {30, 30});
                Add<ZizavEngine::UI::Image>(object);
                return object;
            };
            leaving = image("Leaving", U::kSimplePlace, 0);
            entering = image("Entering", U::kSlicedPlace, -56);
            // Set once both images exist, because in the second pass the recorder needs the
            // pointer to the other one.
            Add<EventRecorder>(leaving)->destroyOnExit = destroyLeaving ? leaving : entering;
            Add<EventRecorder>(entering);
        }));
        ASSERT_TRUE(Mouse(simple));
        ASSERT_TRUE(Mouse(simple));
        // The exit under test can only be sent if the object was entered first.
        ASSERT_NE(Log().end(), std::find(Log().begin(), Log().end(), "enter:Leaving")) << testing::PrintToString(Log());
        Log().clear();
        ASSERT_TRUE(Mouse(frame));
        // A destroyed target cannot be entered, so the second pass ends with the exit. The board
        // appears in neither list: it is the parent of both images, so the pointer does not leave
        // it.
        const EventLog expected = destroyLeaving ? EventLog {"exit:Leaving", "enter:Entering"} : EventLog {"exit:Leaving"};
        EXPECT_EQ(expected, Log()) << destroyLeaving;
        Log().clear();
        // The pointer has not moved. In the first pass nothing changes, so nothing is sent. In the
        // second, SlicedFrame is now the front object, and the board is left and entered again
        // along with it.
        ASSERT_TRUE(Mouse(frame));
        // A destroyed hover target starts the next frame's chain from scratch.
        const EventLog next = destroyLeaving ? EventLog {} : EventLog {"exit:UIElementsBoard", "enter:SlicedFrame", "enter:UIElementsBoard"};
        EXPECT_EQ(next, Log()) << destroyLeaving;
        Log().clear();
        // Takes the pointer off the images, so that the next pass starts with nothing hovered.
        ASSERT_TRUE(Mouse(Vector2 {2, 2}));
        ASSERT_TRUE(Harness().Step([&] {
            for (ZizavEngine::GameObject* object : {leaving, entering})
                if (ZizavEngine::Object::op_Implicit(object))
                    ZizavEngine::Object::DestroyImmediate(object);
        }));
        Log().clear();
    }
}

// An input override, a selection or a hovered object that was destroyed reads as none to the
// module: the module reads its plain source, activates onto the initial selection, and reports
// the pointer over nothing.
TEST_F(EventSystemStartup, DestroyedSourcesSelectionsAndHoverTargetsReadAsNoneToTheModule)
{
    ASSERT_TRUE(Harness().Step([&] {
        auto* source = Add<ScriptedInput>(m_Systems);
        m_Module->set_inputOverride(source);
        EXPECT_EQ(source, m_Module->get_input());
        ZizavEngine::Object::DestroyImmediate(source);
        InputSource* plain = m_Module->get_input();
        // After the override's destruction the module falls back to another source, not to the
        // dead pointer. The cast only gives both sides one type to compare.
        EXPECT_NE(static_cast<InputSource*>(source), plain);
        ASSERT_TRUE(ZizavEngine::Object::op_Implicit(plain));
        // Compares the exact class: a ScriptedInput is also an InputSource, but it would fail
        // here.
        EXPECT_EQ(InputSource::StaticClass(), plain->do2rurClass);
        m_Module->set_inputOverride(nullptr);

        ZizavEngine::GameObject* sliced = m_Recorders[1]->get_gameObject();
        auto* passing = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Passing"));
        // The initial selection belongs to the board's own system, which outlives this test, so it
        // is kept and put back at the end of this block.
        ZizavEngine::GameObject* initial = m_System->get_initialSelection();
        m_System->set_initialSelection(sliced);
        m_System->SetSelection(passing);
        // The system still holds a pointer to the destroyed object. Activation must treat that as
        // no selection and choose the initial one.
        ZizavEngine::Object::DestroyImmediate(passing);
        m_Module->ActivateModule();
        EXPECT_EQ(sliced, m_System->get_currentSelection());
        m_System->set_initialSelection(initial);

        PointerEventInfo* left = nullptr;
        m_Module->GetPointerData(StandaloneInputModule::kMouseLeftId, left, true);
        ASSERT_NE(nullptr, left);
        // The pointer record belongs to the module and is used again, so its hover target is saved
        // before the test replaces it.
        ZizavEngine::GameObject* hovered = left->hoverTarget;
        auto* gone = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Gone"));
        left->hoverTarget = gone;
        // A live target counts as being over an object. After the destruction the same non-null
        // pointer must not, so the two checks differ only in that.
        EXPECT_TRUE(m_Module->IsPointerOverObject(StandaloneInputModule::kMouseLeftId));
        ZizavEngine::Object::DestroyImmediate(gone);
        EXPECT_FALSE(m_Module->IsPointerOverObject(StandaloneInputModule::kMouseLeftId));
        left->hoverTarget = hovered;
    }));
}

TEST_F(EventSystemStartup, ATapOfAFingerPressesClicksAndLeavesTheImage)
{
    const Vector2 simple = At(U::kSimplePlace);
    // The first finger is there to make a module current. What it logs depends on when the module
    // starts, so the log is cleared and a second, complete tap is tested.
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseBegan, simple));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseStationary, simple));
    Log().clear();
    // A new finger once the module is current.
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseEnded, simple));
    // No scripted mouse is used here; the touches go through the harness and the module's plain
    // input source.
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseBegan, simple));
    ASSERT_TRUE(Finger(plat::ui::kTouchPhaseEnded, simple));
    const EventLog log = Log();
    // Unlike a mouse, a finger leaves the image when it is lifted. The exit goes to the image
    // alone; none for the board follows.
    const EventLog tap {"enter:SimpleImage", "enter:UIElementsBoard", "down:SimpleImage", "potential-drag:SimpleImage", "up:SimpleImage", "click:SimpleImage", "exit:SimpleImage"};
    ASSERT_GE(log.size(), tap.size());
    // Compares the last seven entries, because lifting the first finger may have added some before
    // them. The size check above keeps the subtraction inside the vector.
    EXPECT_EQ(tap, EventLog(log.end() - tap.size(), log.end())) << testing::PrintToString(log);
}

TEST_F(EventSystemStartup, SelectionSendsDeselectAndSelectOnceAndRefusesAChangeFromASelectReceiver)
{
    ASSERT_TRUE(Harness().Step([&] {
        ZizavEngine::GameObject* simple = m_Recorders[0]->get_gameObject();
        ZizavEngine::GameObject* sliced = m_Recorders[1]->get_gameObject();
        m_System->SetSelection(simple);
        // Selecting the same object again sends neither a deselect nor a select.
        m_System->SetSelection(simple);
        EXPECT_EQ((EventLog {"select:SimpleImage"}), Log());
        // SlicedFrame's select receiver now asks for SimpleImage while its own selection is still
        // being delivered.
        m_Recorders[1]->reselectOnSelect = simple;
        ScopedLogCapture capture;
        m_System->SetSelection(sliced);
        // The log was not cleared, so the first select is still in it. No deselect of SlicedFrame
        // appears, which shows that the nested change did nothing.
        EXPECT_EQ((EventLog {"select:SimpleImage", "deselect:SimpleImage", "select:SlicedFrame"}), Log());
        EXPECT_EQ(sliced, m_System->get_currentSelection());
        // The guard must be down again after a refused nested call, or this system could not
        // change its selection any more.
        EXPECT_FALSE(m_System->get_isChangingSelection());
        size_t refusals = 0;
        // The refusal names the object that was asked for, so only a message with both words
        // counts. Exactly one is expected, since the receiver asks once.
        for (const std::string& message : capture.Messages())
            refusals += message.find("select") != std::string::npos && message.find("SimpleImage") != std::string::npos ? 1 : 0;
        EXPECT_EQ(1u, refusals) << testing::PrintToString(capture.Messages());
    }));
}

TEST_F(EventSystemStartup, AHeldDirectionMovesTheSelectionAtOnceThenAfterTheDelayThenAtTheRate)
{
    UseScriptedMouse();
    ASSERT_TRUE(Harness().Step([&] { m_System->SetSelection(m_Recorders[0]->get_gameObject()); }));
    // The axis and its key edge are both on for two frames, because the first only activates the
    // module. Then the edge goes off and the axis stays held.
    State().horizontal = 1;
    State().horizontalDown = true;
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Frames(1));
    State().horizontalDown = false;
    // Sixty frames of 0.02 s make 1.2 s: room for the 0.5 s delay and then several repeats about
    // 0.1 s apart.
    ASSERT_TRUE(Harness().Frames(60, 0.02));
    State().horizontal = 0;
    ASSERT_TRUE(Harness().Frames(1));
    // The module activated in the first frame and moved in the second.
    const std::vector<float>& at = MoveTimes();
    ASSERT_GE(at.size(), 4u) << testing::PrintToString(Log());
    // The first gap is the initial delay. A move can only happen on a frame, so it may come up to
    // one frame of 0.02 s late; the last 0.001 allows for rounding.
    EXPECT_GT(at[1] - at[0], 0.5f);
    EXPECT_LT(at[1] - at[0], 0.5f + 0.021f);
    // Starts at 2 because the gap before entry 1 is the long initial delay. From there on the gaps
    // follow the repeat rate, with the same allowance of one frame.
    for (size_t i = 2; i < at.size(); ++i)
    {
        EXPECT_GT(at[i] - at[i - 1], 0.1f) << i;
        EXPECT_LT(at[i] - at[i - 1], 0.1f + 0.021f) << i;
    }
    // A reversed direction moves at once.
    MoveTimes().clear();
    Log().clear();
    State().horizontal = -1;
    State().horizontalDown = true;
    ASSERT_TRUE(Harness().Frames(1));
    EXPECT_EQ((EventLog {"move-left:SimpleImage"}), Log());
}

TEST_F(EventSystemStartup, SubmitAndCancelReachTheSelectionAndAThrowingReceiverIsLoggedNotPropagated)
{
    UseScriptedMouse();
    ASSERT_TRUE(Harness().Step([&] {
        m_System->SetSelection(m_Recorders[0]->get_gameObject());
        m_Recorders[0]->throwOnCancel = true;
    }));
    // Moving the mouse from {0, 0} activates the module. It processes from the next frame on, so
    // submit and cancel are set only after this one.
    State().mouse = Vector2 {1, 1};
    ASSERT_TRUE(Harness().Frames(1));
    Log().clear();
    ScopedLogCapture capture;
    State().submitDown = true;
    State().cancelDown = true;
    ASSERT_TRUE(Harness().Frames(1));
    // Both arrive in one frame, submit first. Cancel is noted because the recorder notes before it
    // throws.
    EXPECT_EQ((EventLog {"submit:SimpleImage", "cancel:SimpleImage"}), Log());
    bool logged = false;
    // The exception must end up in the log, while the Frames call above still has to succeed.
    for (const std::string& message : capture.Messages())
        logged = logged || message.find("cancel refused") != std::string::npos;
    EXPECT_TRUE(logged) << testing::PrintToString(capture.Messages());
}

TEST_F(EventSystemStartup, AReceiverOrRecordTheCallCannotConvertIsLoggedByNameAndSkipped)
{
    // Whether one logged message names both types.
    const auto named = [](const ScopedLogCapture& capture, const char* first, const char* second) {
        // Both names must stand in the same message; two messages with one name each do not count.
        for (const std::string& message : capture.Messages())
            if (message.find(first) != std::string::npos && message.find(second) != std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(Harness().Step([&] {
        ZizavEngine::GameObject* simple = m_Recorders[0]->get_gameObject();
        auto* pointer = plat::do2rur::New<PointerEventInfo>(m_System);
        Log().clear();
        {
            // The recorder takes clicks but not selection updates: the call cannot convert it.
            ScopedLogCapture capture;
            // The receiver is looked up by the click interface, which the recorder has, but the
            // call needs the update interface, which it lacks. Execute still returns true although
            // no receiver method runs.
            EXPECT_TRUE(EventDispatch::Execute<IPointerClickReceiver>(simple, pointer, EventDispatch::get_updateSelectedCall()));
            EXPECT_TRUE(named(capture, "EventRecorder", "IUpdateSelectedReceiver")) << testing::PrintToString(capture.Messages());
        }
        {
            // A move call given a pointer record: refused by the record's type, never called.
            ScopedLogCapture capture;
            // Here the receiver fits and the record does not: a move needs an AxisEventInfo. Again
            // the result is true and the mismatch is logged.
            EXPECT_TRUE(EventDispatch::Execute<IMoveReceiver>(simple, pointer, EventDispatch::get_moveCall()));
            EXPECT_TRUE(named(capture, "PointerEventInfo", "AxisEventInfo")) << testing::PrintToString(capture.Messages());
        }
        // The recorder notes each call that reaches it, so an empty log proves that both
        // mismatched calls were stopped before the receiver.
        EXPECT_TRUE(Log().empty()) << testing::PrintToString(Log());
    }));
}

TEST_F(EventSystemStartup, ReversedGraphicsAreSkippedOnlyWhenAsked)
{
    // Graphics are hit once their canvas has numbered them, in its first update.
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        // The record is made by hand with only a position, so the raycast is tested without any
        // input module.
        auto* pointer = plat::do2rur::New<PointerEventInfo>(m_System);
        pointer->position = At(U::kSimplePlace);
        auto* results = plat::do2rur::New<RaycastResultList>();
        m_System->RaycastAll(pointer, results);
        ASSERT_GE(results->Count(), 1);
        EXPECT_EQ("SimpleImage", (*results)[0].get_gameObject()->get_name()->ToUtf8());
        // An overlay canvas is not seen through a camera, so its hits are reported at distance
        // zero.
        EXPECT_EQ(0.0f, (*results)[0].distance);
        ZizavEngine::Transform* t = m_Recorders[0]->get_transform();
        // Half a turn about the y axis shows the image's back. It covers the same pixels, so only
        // the check for reversed graphics can remove the hit.
        t->set_localRotation(ZizavEngine::QuaternionMath::Euler(0, 180, 0));
        m_System->RaycastAll(pointer, results);
        EXPECT_EQ(0, results->Count());
        m_Raycaster->set_ignoreReversedGraphics(false);
        // The same list serves all three calls; RaycastAll empties it, so the count of 1 belongs
        // to this call alone.
        m_System->RaycastAll(pointer, results);
        EXPECT_EQ(1, results->Count());
        // The image stays on the board for later tests, so its rotation is put back here; TearDown
        // does not do it.
        t->set_localRotation(ZizavEngine::QuaternionMath::get_identity());
    }));
}

TEST_F(EventSystemStartup, PhysicsRaycastersFindCollidersAndABlockerHidesTheCanvasBehindIt)
{
    // Declared outside the lambdas because the test runs over several steps with frames between
    // them.
    ZizavEngine::GameObject* eye = nullptr;
    ZizavEngine::Camera* camera = nullptr;
    // An ASSERT inside a lambda ends only that lambda. Each step sets this flag on its last line,
    // and the check after the step stops the test if the step did not get that far.
    bool ready = false;
    ASSERT_TRUE(Harness().Step([&] {
        ReflectedPhysicsQueries* queries = ReflectedPhysicsQueries::get_instance();
        EXPECT_EQ(queries, ReflectedPhysicsQueries::get_instance());
        // These hold the physics queries the raycasters depend on. Checking them first makes a
        // missing one fail here by name, and not later as a hit that was not found.
        ASSERT_NE(nullptr, queries->raycastAll3D);
        ASSERT_NE(nullptr, queries->raycastNonAlloc3D);
        ASSERT_NE(nullptr, queries->raycast3D);
        // The board seen through a camera of its own, 100 units in front of it.
        eye = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("BoardEye"));
        // With the camera at z = -500 and a plane distance of 100, the canvas comes to stand at z
        // = -400.
        eye->get_transform()->set_position(Vector3 {0, 0, -500});
        camera = Add<ZizavEngine::Camera>(eye);
        ZizavEngine::Canvas* canvas = plat::do2rur::Ref<ZizavEngine::GameObject>(m_Recorders[2]->get_gameObject())->GetComponent<ZizavEngine::Canvas>();
        canvas->set_renderMode(ZizavEngine::RenderMode::ScreenSpaceCamera);
        canvas->set_worldCamera(camera);
        canvas->set_planeDistance(100);
        ready = true;
    }));
    ASSERT_TRUE(ready);
    // The canvas lays itself out in front of the camera and its graphics get their depths.
    ASSERT_TRUE(Harness().Frames(2));
    const auto underImage = [&] {
        auto* pointer = plat::do2rur::New<PointerEventInfo>(m_System);
        // The At helper holds only for the overlay canvas. Seen through a camera, the image's
        // place on the screen has to be projected from its world position.
        const Vector3 onScreen = camera->WorldToScreenPoint(m_Recorders[0]->get_transform()->get_position());
        pointer->position = Vector2 {onScreen.x, onScreen.y};
        return pointer;
    };
    ZizavEngine::GameObject* blocker = nullptr;
    float imageDistance = 0;
    ready = false;
    ASSERT_TRUE(Harness().Step([&] {
        auto* results = plat::do2rur::New<RaycastResultList>();
        m_System->RaycastAll(underImage(), results);
        ASSERT_GE(results->Count(), 1);
        EXPECT_EQ("SimpleImage", (*results)[0].get_gameObject()->get_name()->ToUtf8());
        // The ray through the image's centre, from the near plane, meets the canvas plane there.
        imageDistance = (*results)[0].distance;
        const Vector3 a = eye->get_transform()->get_position();
        const Vector3 b = m_Recorders[0]->get_transform()->get_position();
        // The hit distance counts from the near plane, so it is shorter than the way from the
        // camera by about the near distance: an image 100 away with a near plane at 0.3 gives
        // about 99.7. The tolerance covers a slightly slanted ray.
        EXPECT_NEAR(std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z)) - imageDistance, camera->get_nearClipPlane(), 0.1f);
        EXPECT_NEAR(100.0f, b.z - a.z, 0.01f);

        // A box half way between the camera and the image.
        blocker = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Blocker"));
        Add<ZizavEngine::BoxCollider>(blocker);
        const Vector3 from = eye->get_transform()->get_position();
        const Vector3 to = m_Recorders[0]->get_transform()->get_position();
        // The middle between z = -500 and z = -400 is -450, so the ray to the image's centre
        // passes through the box's centre.
        blocker->get_transform()->set_position(Vector3 {(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f, (from.z + to.z) * 0.5f});
        blocker->get_transform()->set_localScale(Vector3 {10, 10, 10});
        ready = true;
    }));
    ASSERT_TRUE(ready);
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        auto* pointer = underImage();
        auto* results = plat::do2rur::New<RaycastResultList>();
        m_System->RaycastAll(pointer, results);
        EXPECT_GE(results->Count(), 1) << "nothing blocks until asked";
        // The box has not moved; only the setting changes between these calls. The image must
        // vanish for 3D blocking and come back for 2D blocking.
        m_Raycaster->set_blockingObjects(ZizavEngine::UI::BlockerKind::ThreeD);
        m_System->RaycastAll(pointer, results);
        EXPECT_EQ(0, results->Count());
        m_Raycaster->set_blockingObjects(ZizavEngine::UI::BlockerKind::TwoD);
        m_System->RaycastAll(pointer, results);
        EXPECT_GE(results->Count(), 1) << "a 3D collider does not block for 2D";

        // The camera's physics raycaster finds the box, in both query modes.
        m_Raycaster->set_blockingObjects(ZizavEngine::UI::BlockerKind::All);
        // Blocking is on for both kinds, so the canvas adds no hit and the one result expected
        // below must come from this raycaster.
        auto* physics = Add<PhysicsRaycaster>(eye);
        // A limit of 0 makes the raycaster use the query that returns all hits, and 4 the one that
        // fills a buffer of that size. Both must find the same box.
        for (std::int32_t buffer : {0, 4})
        {
            physics->set_maxRayIntersections(buffer);
            m_System->RaycastAll(pointer, results);
            ASSERT_EQ(1, results->Count()) << buffer;
            EXPECT_EQ("Blocker", (*results)[0].get_gameObject()->get_name()->ToUtf8());
            EXPECT_EQ(physics, (*results)[0].raycaster);
            EXPECT_GT((*results)[0].distance, 0.0f);
            // The box is centred half way and the ray meets its near face first: about 45 units
            // from the camera, against about 100 to the image.
            EXPECT_LT((*results)[0].distance, imageDistance * 0.5f);
        }
        // Removed so that the 2D part starts with the canvas alone and a 3D hit cannot be taken
        // for a 2D one.
        ZizavEngine::Object::DestroyImmediate(physics);
        ZizavEngine::Object::DestroyImmediate(blocker);
        m_Raycaster->set_blockingObjects(ZizavEngine::UI::BlockerKind::None);
        ready = true;
    }));
    ASSERT_TRUE(ready);

    // A 2D box in the same place, for the 2D raycaster and 2D blocking.
    ready = false;
    ASSERT_TRUE(Harness().Step([&] {
        ReflectedPhysicsQueries* queries = ReflectedPhysicsQueries::get_instance();
        ASSERT_NE(nullptr, queries->rayIntersectionAll2D);
        ASSERT_NE(nullptr, queries->rayIntersectionNonAlloc2D);
        ASSERT_NE(nullptr, queries->raycast2D);
        blocker = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Blocker2D"));
        // The size is set on the collider itself, so this object needs no scale to cover the ray.
        Add<ZizavEngine::BoxCollider2D>(blocker)->set_size(Vector2 {10, 10});
        const Vector3 from = eye->get_transform()->get_position();
        const Vector3 to = m_Recorders[0]->get_transform()->get_position();
        blocker->get_transform()->set_position(Vector3 {(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f, (from.z + to.z) * 0.5f});
        ready = true;
    }));
    ASSERT_TRUE(ready);
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        auto* pointer = underImage();
        auto* results = plat::do2rur::New<RaycastResultList>();
        // The reverse of the 3D case: a 2D collider must not hide the image while only 3D objects
        // block.
        m_Raycaster->set_blockingObjects(ZizavEngine::UI::BlockerKind::ThreeD);
        m_System->RaycastAll(pointer, results);
        EXPECT_GE(results->Count(), 1) << "a 2D collider does not block for 3D";
        m_Raycaster->set_blockingObjects(ZizavEngine::UI::BlockerKind::TwoD);
        m_System->RaycastAll(pointer, results);
        EXPECT_EQ(0, results->Count());
        m_Raycaster->set_blockingObjects(ZizavEngine::UI::BlockerKind::All);
        auto* physics2D = Add<Physics2DRaycaster>(eye);
        for (std::int32_t buffer : {0, 2})
        {
            physics2D->set_maxRayIntersections(buffer);
            m_System->RaycastAll(pointer, results);
            ASSERT_EQ(1, results->Count()) << buffer;
            EXPECT_EQ("Blocker2D", (*results)[0].get_gameObject()->get_name()->ToUtf8());
            // The object carries no sprite renderer to take a layer or an order from, so both stay
            // at zero.
            EXPECT_EQ(0, (*results)[0].sortingLayer);
            EXPECT_EQ(0, (*results)[0].sortingOrder);
            // The box stands at about z = -450, but the reported position lies in the 2D plane,
            // where z is zero.
            EXPECT_EQ(0.0f, (*results)[0].worldPosition.z);
        }
        ZizavEngine::Object::DestroyImmediate(physics2D);
        ZizavEngine::Object::DestroyImmediate(blocker);
        m_Raycaster->set_blockingObjects(ZizavEngine::UI::BlockerKind::None);
        ZizavEngine::Canvas* canvas = plat::do2rur::Ref<ZizavEngine::GameObject>(m_Recorders[2]->get_gameObject())->GetComponent<ZizavEngine::Canvas>();
        // The canvas must be an overlay again before the camera goes, because At, and with it the
        // other tests, counts on one canvas pixel to a screen pixel.
        canvas->set_renderMode(ZizavEngine::RenderMode::ScreenSpaceOverlay);
        ZizavEngine::Object::DestroyImmediate(eye);
    }));
}

TEST_F(EventSystemStartup, AnImagesAlphaThresholdAcceptsItsOpaquePixelsAndAThresholdAboveOneRefusesAll)
{
    // Graphics are hit once their canvas has numbered them, in its first update.
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        auto* image = plat::do2rur::Ref<ZizavEngine::GameObject>(m_Recorders[0]->get_gameObject())->GetComponent<ZizavEngine::UI::Image>();
        ASSERT_NE(nullptr, image);
        auto* pointer = plat::do2rur::New<PointerEventInfo>(m_System);
        pointer->position = At(U::kSimplePlace);
        auto* results = plat::do2rur::New<RaycastResultList>();
        // Begun before the first raycast, so an error logged while the image's pixels are read
        // would be caught by the check at the end.
        ScopedLogCapture capture;
        // The bar's gradient is opaque everywhere.
        image->set_alphaHitTestMinimumThreshold(1.0f);
        m_System->RaycastAll(pointer, results);
        EXPECT_EQ(1, results->Count());
        // Alpha goes no higher than 1, so with 1.5 even an opaque pixel is refused.
        image->set_alphaHitTestMinimumThreshold(1.5f);
        m_System->RaycastAll(pointer, results);
        EXPECT_EQ(0, results->Count());
        // Zero turns the alpha test off. The hit returning shows that the earlier miss came from
        // the threshold, and it leaves the image as the other tests need it.
        image->set_alphaHitTestMinimumThreshold(0);
        m_System->RaycastAll(pointer, results);
        EXPECT_EQ(1, results->Count());
        EXPECT_TRUE(capture.Errors().empty()) << testing::PrintToString(capture.Messages());
    }));
}

TEST_F(EventSystemStartup, ResultsOfDifferentRaycastersSortByCameraDepthThenByPriority)
{
    ASSERT_TRUE(Harness().Step([&] {
        ZizavEngine::GameObject* near = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("DeepEye"));
        ZizavEngine::GameObject* far = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ShallowEye"));
        // The depth is set on the native camera behind the script object: 1 for the deep one and 0
        // for the shallow one.
        static_cast<::Camera*>(Add<ZizavEngine::Camera>(near)->GetCachedPtr())->SetDepth(1);
        static_cast<::Camera*>(Add<ZizavEngine::Camera>(far)->GetCachedPtr())->SetDepth(0);
        auto* deep = Add<PhysicsRaycaster>(near);
        auto* shallow = Add<PhysicsRaycaster>(far);
        RaycastResult a {};
        // The distances are chosen to disagree with the depths: 1 for the shallow camera's hit and
        // 50 for the deep one's. A comparison by distance would give the opposite order.
        a.raycaster = shallow;
        a.distance = 1;
        RaycastResult b {};
        b.raycaster = deep;
        b.distance = 50;
        // The deeper camera's result first, whatever the distances.
        EXPECT_GT(EventSystem::CompareRaycastResults(a, b), 0);
        // The swapped call must give the opposite sign, since the sort relies on the order being
        // the same from both sides.
        EXPECT_LT(EventSystem::CompareRaycastResults(b, a), 0);
        // The overlay canvas's raycaster has no camera: its sorting order outranks the
        // physics raycasters' lowest priority.
        RaycastResult c {};
        c.raycaster = m_Raycaster;
        c.distance = 100;
        // One side has no camera, so the depth test is skipped and the raycasters' priorities
        // decide. The larger distance of 100 is not reached.
        EXPECT_LT(EventSystem::CompareRaycastResults(c, a), 0);
        EXPECT_GT(EventSystem::CompareRaycastResults(a, c), 0);
        // Destroying the objects also takes their cameras and raycasters away, so they add nothing
        // to later raycasts.
        ZizavEngine::Object::DestroyImmediate(near);
        ZizavEngine::Object::DestroyImmediate(far);
    }));
}

TEST_F(EventSystemStartup, WithoutTouchTheTouchModuleFakesAFingerFromTheLeftButton)
{
    UseScriptedMouse();
    TouchInputModule* touch = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        touch = m_Systems->GetComponent<TouchInputModule>();
        // The fixture sets the override only on the standalone module, so this module needs its
        // own, and it has to be removed at the end of the test.
        touch->set_inputOverride(m_ScriptedInput);
        // Without touch support the module runs only when forced.
        EXPECT_FALSE(touch->IsModuleSupported());
        touch->set_forceModuleActive(true);
        // Disabled so that it cannot be chosen ahead of the touch module, since mouse movement
        // would activate it.
        m_Module->set_enabled(false);
    }));
    const Vector2 simple = At(U::kSimplePlace);
    ASSERT_TRUE(Mouse(simple));
    ASSERT_TRUE(Mouse(simple));
    // A fake finger enters only while pressed, and leaves when lifted.
    EXPECT_TRUE(Log().empty()) << testing::PrintToString(Log());
    ASSERT_TRUE(Mouse(simple, 0));
    // A frame with the button held and the pointer still adds nothing to the log.
    ASSERT_TRUE(Mouse(simple));
    ASSERT_TRUE(Mouse(simple, -1, 0));
    EXPECT_EQ((EventLog {"enter:SimpleImage", "enter:UIElementsBoard", "down:SimpleImage", "potential-drag:SimpleImage", "up:SimpleImage", "click:SimpleImage", "exit:SimpleImage"}), Log());
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(touch, m_System->get_currentInputModule());
        // TearDown clears only the standalone module's override, so this module's override, its
        // forced state and the disabled standalone module are all put back here.
        touch->set_inputOverride(nullptr);
        touch->set_forceModuleActive(false);
        m_Module->set_enabled(true);
    }));
}

TEST_F(EventSystemStartup, DisablingTheSystemDeactivatesItsModuleWhichLeavesWhatItHoveredAndReenablingChoosesAgain)
{
    UseScriptedMouse();
    const Vector2 simple = At(U::kSimplePlace);
    ASSERT_TRUE(Mouse(simple));
    ASSERT_TRUE(Mouse(simple));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(m_Module, m_System->get_currentInputModule());
        EXPECT_TRUE(m_System->IsPointerOverObject(-1));
        Log().clear();
        // The switch off takes effect at once, so the checks below read the result in the same
        // step, without a frame between them.
        m_System->set_enabled(false);
        EXPECT_EQ(nullptr, m_System->get_currentInputModule());
        // The board's system was the only one in the list, so none is left to be current.
        EXPECT_EQ(nullptr, EventSystem::get_current());
        EXPECT_FALSE(m_System->IsPointerOverObject(-1));
        // Deactivation sends the exits, in the order entered.
        EXPECT_EQ((EventLog {"exit:SimpleImage", "exit:UIElementsBoard"}), Log());
        m_System->set_enabled(true);
        EXPECT_EQ(m_System, EventSystem::get_current());
    }));
    // One pixel of movement is enough to make the standalone module want activation again.
    ASSERT_TRUE(Mouse(At(U::kSimplePlace, 1, 0)));
    ASSERT_TRUE(Harness().Step([&] { EXPECT_EQ(m_Module, m_System->get_currentInputModule()); }));
}

TEST_F(EventSystemStartup, OnlyTheFrontSystemWorksAndAModuleNewlyChosenProcessesFromTheNextFrame)
{
    ZizavEngine::GameObject* spareObject = nullptr;
    EventSystem* spare = nullptr;
    ScriptedModule* first = nullptr;
    ScriptedModule* second = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        spareObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SpareSystems"));
        spare = Add<EventSystem>(spareObject);
        // Enabled after the board's, it waits behind it; a disabled system cannot be moved up.
        EXPECT_EQ(m_System, EventSystem::get_current());
        auto* offObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("OffSystems"));
        // Made inactive before the component is added, so this system is not enabled, does not
        // enter the list, and set_current must ignore it.
        offObject->SetActive(false);
        auto* off = Add<EventSystem>(offObject);
        EventSystem::set_current(off);
        EXPECT_EQ(m_System, EventSystem::get_current());
        ZizavEngine::Object::DestroyImmediate(offObject);
        // Both modules sit on one object, and the system asks them in component order, so the
        // first has precedence when both qualify.
        first = Add<ScriptedModule>(spareObject);
        second = Add<ScriptedModule>(spareObject);
        first->id = 1;
        second->id = 2;
        // Nothing supported: no module is chosen and the pointer is over nothing.
        EventSystem::set_current(spare);
        EXPECT_EQ(spare, EventSystem::get_current());
        Log().clear();
    }));
    // Two frames, so that a choice in the first would show up as a process note in the second.
    ASSERT_TRUE(Harness().Frames(2));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(nullptr, spare->get_currentInputModule());
        EXPECT_FALSE(spare->IsPointerOverObject());
        EXPECT_EQ(EventLog {}, Log());
        // Supported but not wanting: the first supported is taken, and processes a frame later.
        first->supported = second->supported = true;
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(first, spare->get_currentInputModule());
        // The frame that chooses a module only activates it; the process note comes with the next
        // frame.
        EXPECT_EQ(EventLog {"activate:1"}, Log());
        Log().clear();
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(EventLog {"process:1"}, Log());
        Log().clear();
        // Only the second module wants activation, so it can replace the first, which is supported
        // but merely the fallback.
        second->wantsActivation = true;
    }));
    // The switch frame processes nothing; the new module processes from the next one, and goes
    // on processing when it no longer wants to until another one does.
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        // The old module is told to stop before the new one starts, and neither of them processes
        // in this frame.
        EXPECT_EQ((EventLog {"deactivate:1", "activate:2"}), Log());
        Log().clear();
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(EventLog {"process:2"}, Log());
        Log().clear();
        second->wantsActivation = false;
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        // No module wants activation now. The current one is still alive, so the system keeps it
        // and does not go back to the first supported one.
        EXPECT_EQ(EventLog {"process:2"}, Log());
        Log().clear();
        // The system behind the front one does no work.
        EventSystem::set_current(m_System);
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        // The spare system still has a current module, yet its update ends at the check for the
        // front system, so nothing is noted.
        EXPECT_EQ(EventLog {}, Log());
        EXPECT_EQ(m_System, EventSystem::get_current());
        // Removing a system that is not at the front must leave the current one as it is.
        ZizavEngine::Object::DestroyImmediate(spareObject);
        EXPECT_EQ(m_System, EventSystem::get_current());
    }));
}

// A current module that was destroyed reads as none, as every engine object does: it neither
// processes nor is deactivated again, and the first supported module takes over the next frame.
TEST_F(EventSystemStartup, ADestroyedCurrentModuleReadsAsNoneAndTheNextSupportedOneTakesOver)
{
    ZizavEngine::GameObject* spareObject = nullptr;
    EventSystem* spare = nullptr;
    ScriptedModule* first = nullptr;
    ScriptedModule* second = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        spareObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SpareSystems"));
        spare = Add<EventSystem>(spareObject);
        first = Add<ScriptedModule>(spareObject);
        second = Add<ScriptedModule>(spareObject);
        first->id = 1;
        second->id = 2;
        first->supported = second->supported = true;
        EventSystem::set_current(spare);
        Log().clear();
    }));
    // Two frames: the first activates module 1 as the fallback, the second lets it process.
    ASSERT_TRUE(Harness().Frames(2));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(first, spare->get_currentInputModule());
        EXPECT_EQ((EventLog {"activate:1", "process:1"}), Log());
        Log().clear();
        // Destroyed directly, without a switch, so the system itself has to notice that its
        // current module is gone.
        ZizavEngine::Object::DestroyImmediate(first);
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(second, spare->get_currentInputModule());
        // There is no "deactivate:1": the destroyed module counts as none, so only the new one is
        // called.
        EXPECT_EQ(EventLog {"activate:2"}, Log());
        Log().clear();
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(EventLog {"process:2"}, Log());
        // Destroyed while current, the module leaves no deactivation behind with the system.
        ZizavEngine::Object::DestroyImmediate(second);
        Log().clear();
        // Disabling the system would normally deactivate its current module. That module is
        // already destroyed, so the log must stay empty.
        spare->set_enabled(false);
        EXPECT_EQ(nullptr, spare->get_currentInputModule());
        EXPECT_EQ(EventLog {}, Log());
        EXPECT_FALSE(spare->IsPointerOverObject());
        // The board's system goes back to the front before the spare object is destroyed.
        EventSystem::set_current(m_System);
        ZizavEngine::Object::DestroyImmediate(spareObject);
        EXPECT_EQ(m_System, EventSystem::get_current());
    }));
}

TEST_F(EventSystemStartup, AModuleTakesThePlainInputSourceOfItsObjectAsItsDefaultAndAddsOneWhenThereIsNone)
{
    ASSERT_TRUE(Harness().Step([&] {
        auto* host = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SourceHost"));
        // Kept inactive, so the event system added here does not join the list beside the board's.
        host->SetActive(false);
        Add<EventSystem>(host);
        // A subclass first, the plain source second: the plain one is the default.
        auto* scripted = Add<ScriptedInput>(host);
        auto* plain = Add<InputSource>(host);
        auto* module = Add<ScriptedModule>(host);
        // The scripted source was added first and is an InputSource too, so this shows that the
        // choice goes by exact class and not by component order.
        EXPECT_EQ(plain, module->get_input());
        // The override wins while set.
        module->set_inputOverride(scripted);
        EXPECT_EQ(scripted, module->get_input());
        module->set_inputOverride(nullptr);
        // Removing the override brings back the same default object, not a new one.
        EXPECT_EQ(plain, module->get_input());
        ZizavEngine::Object::DestroyImmediate(host);
        // Only a subclass: a plain source is added to the object.
        auto* bare = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("BareSourceHost"));
        bare->SetActive(false);
        Add<EventSystem>(bare);
        auto* only = Add<ScriptedInput>(bare);
        auto* lone = Add<ScriptedModule>(bare);
        InputSource* made = lone->get_input();
        ASSERT_NE(nullptr, made);
        EXPECT_NE(only, made);
        // The object held only a subclass, so a source of exactly the plain class must have been
        // added.
        EXPECT_EQ(InputSource::StaticClass(), made->do2rurClass);
        // Asking again returns the source made by the first call, so repeated reads do not keep
        // adding components.
        EXPECT_EQ(made, lone->get_input());
        ZizavEngine::Object::DestroyImmediate(bare);
    }));
}

TEST_F(EventSystemStartup, AnInputModuleAddedToAnObjectWithoutAnEventSystemBringsOneFirst)
{
    ASSERT_TRUE(Harness().Step([&] {
        auto* host = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("ModuleHost"));
        // Inactive, so the board's system stays the current one.
        host->SetActive(false);
        // Confirms the starting point: the system found below can only have come with the module.
        ASSERT_EQ(nullptr, host->GetComponent<EventSystem>());
        auto* module = Add<StandaloneInputModule>(host);
        ASSERT_NE(nullptr, module);
        auto* system = host->GetComponent<EventSystem>();
        ASSERT_NE(nullptr, system);
        // The requirement comes before the module that asked for it.
        const auto& native = *static_cast<::GameObject*>(host->GetCachedPtr());
        std::vector<std::string> scripts;
        // Goes through the native component list, which keeps the order of adding. The cast leaves
        // out components that are not scripts, such as the transform.
        for (int i = 0; i < native.GetComponentCount(); ++i)
            if (const auto* behaviour = dynamic_cast<const NuboBehaviour*>(&native.GetComponentAtIndex(i)))
                scripts.push_back(scripting_class_get_name(behaviour->GetScriptClass()));
        // Comparing the whole list checks the order and also that exactly one event system was
        // added.
        EXPECT_EQ((std::vector<std::string> {"EventSystem", "StandaloneInputModule"}), scripts);
        ZizavEngine::Object::DestroyImmediate(host);
    }));
}
}
