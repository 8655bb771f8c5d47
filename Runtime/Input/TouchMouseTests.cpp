/*
 * Checks the mouse that UpdateMouseFromTouches derives from touches, frame by frame. Frame passes
 * one set of touches through the update and drains the GUI queue; the tests then compare the
 * button and position state in the InputManager with the order and content of the queued events.
 * The touch code keeps state between frames, so successive calls to Frame within a test build on
 * each other, and SetUp resets that state before the test begins.
 */
#include "Runtime/Input/TouchMouse.h"

#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Input/InputManager.h"
#include "PlatformDependent/iPhonePlayer/TouchInput.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Modules/GUIEventManager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace
{
// A screen 320 x 480 pixels.
class FixedHeightScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int, int, bool, int) override { return true; }
    Resolution GetCurrentResolution() const override { return {320, 480, 60}; }
    int GetSleepTimeout() const override { return 15; }
    void SetSleepTimeout(int) override {}
    int GetWidth() const override { return 320; }
    int GetHeight() const override { return 480; }
    float GetDPI() const override { return 326; }
    int GetScreenOrientation() const override { return 1; }
    void SetScreenOrientation(int) override {}
};

// Defaults to a stationary finger tapped once. Tests rely on a stationary finger that was not
// there before pressing its button too, so a press does not need kBegan.
Touch Finger(float x, float y, int phase = Touch::kStationary, int tapCount = 1)
{
    Touch t;
    t.position = Vector2f(x, y);
    t.phase = phase;
    t.tapCount = tapCount;
    return t;
}

class TouchMouseTests : public ObjectSystemTest
{
protected:
    void RegisterManagers() override { InputManager::RegisterClass(); }

    void SetUp() override
    {
        ObjectSystemTest::SetUp();
        input = CreateObjectOfType<InputManager>(kMemManager);
        SetGlobalManager(kInputManagerSlot, input);
        // The touch state outlives a fixture; without this reset, a finger left over from the
        // previous test would count as already down and queue no press.
        ResetMouseFromTouches();
        SetScreenManager(new FixedHeightScreen());
        GetGUIEventManager().Clear();
    }

    void TearDown() override
    {
        PublishTouchesForTests(nullptr, 0);
        SetScreenManager(nullptr);
        GetGUIEventManager().Clear();
        ObjectSystemTest::TearDown();
    }

    // One frame with these touches; answers the queued events.
    std::vector<InputEventRecord> Frame(std::vector<Touch> touches)
    {
        // The frame boundary comes first, so that the down and up edges read after this call
        // belong to these touches and not to the previous ones.
        input->EndFrame();
        GetGUIEventManager().Clear();
        PublishTouchesForTests(touches.data(), static_cast<int>(touches.size()));
        UpdateMouseFromTouches(0);
        std::vector<InputEventRecord> events;
        InputEventRecord record;
        while (GetGUIEventManager().PopFront(record))
            events.push_back(record);
        return events;
    }

    InputManager* input = nullptr;
};

TEST_F(TouchMouseTests, OneFingerPressesAndLiftsMouseButtonZero)
{
    std::vector<InputEventRecord> events = Frame({Finger(100, 80, Touch::kBegan, 2)});
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_EQ(Vector2f(100, 80), input->GetMousePosition());
    // The first position moves the mouse from (0, 0), then the button goes down.
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(InputEventRecord::kMouseMove, events[0].type);
    EXPECT_EQ(InputEventRecord::kMouseDown, events[1].type);
    EXPECT_EQ(0, events[1].button);
    // GUI events measure y from the top of the 480-pixel screen, so touch y 80 becomes 480 - 80 =
    // 400, while the delta keeps the direction of the input position.
    EXPECT_EQ(Vector2f(100, 400), events[1].mousePosition);
    EXPECT_EQ(Vector2f(100, 80), events[1].delta);
    EXPECT_EQ(1.0f, events[1].pressure);
    EXPECT_EQ(2, events[1].clickCount);
    EXPECT_EQ(0, events[1].displayIndex);

    events = Frame({Finger(100, 80, Touch::kEnded)});
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(InputEventRecord::kMouseUp, events[0].type);
    EXPECT_EQ(0, events[0].button);
    EXPECT_EQ(1, events[0].clickCount);
    // Once the last finger has lifted, a second release at FLT_MAX leaves the GUI's mouse far
    // outside the screen.
    EXPECT_EQ(InputEventRecord::kMouseUp, events[1].type);
    EXPECT_EQ(Vector2f(FLT_MAX, FLT_MAX), events[1].mousePosition);
}

TEST_F(TouchMouseTests, TwoFingersPressTwoButtonsAtTheirMidpoint)
{
    std::vector<InputEventRecord> events = Frame({Finger(100, 100), Finger(300, 200)});
    EXPECT_TRUE(input->GetMouseButton(0));
    EXPECT_TRUE(input->GetMouseButton(1));
    EXPECT_FALSE(input->GetMouseButton(2));
    // The midpoint is ((100 + 300) / 2, (100 + 200) / 2) = (200, 150). One move event precedes the
    // two presses, which come in button order.
    EXPECT_EQ(Vector2f(200, 150), input->GetMousePosition());
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(InputEventRecord::kMouseDown, events[1].type);
    EXPECT_EQ(0, events[1].button);
    EXPECT_EQ(InputEventRecord::kMouseDown, events[2].type);
    EXPECT_EQ(1, events[2].button);

    events = Frame({Finger(100, 100), Finger(300, 200), Finger(0, 0)});
    EXPECT_TRUE(input->GetMouseButtonDown(2));
    // Going from three touches to one releases buttons 1 and 2 in the same frame, without an ended
    // record for either finger.
    events = Frame({Finger(100, 100)});
    EXPECT_TRUE(input->GetMouseButtonUp(1));
    EXPECT_TRUE(input->GetMouseButtonUp(2));
    EXPECT_TRUE(input->GetMouseButton(0));
}

TEST_F(TouchMouseTests, StillFingerQueuesNothingAndAMovingOneDrags)
{
    Frame({Finger(50, 50, Touch::kBegan)});
    std::vector<InputEventRecord> events = Frame({Finger(50, 50)});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Vector2f(0, 0), input->GetMouseDelta());

    events = Frame({Finger(60, 45, Touch::kMoved)});
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(InputEventRecord::kMouseDrag, events[0].type);
    EXPECT_EQ(0, events[0].button);
    // From (50, 50) to (60, 45) the delta is (10, -5), and the GUI position is 480 - 45 = 435 from
    // the top.
    EXPECT_EQ(Vector2f(10, -5), events[0].delta);
    EXPECT_EQ(Vector2f(60, 435), events[0].mousePosition);
}

TEST_F(TouchMouseTests, TwoFingerDragReportsButtonOne)
{
    Frame({Finger(10, 10), Finger(30, 10)});
    std::vector<InputEventRecord> events = Frame({Finger(12, 10, Touch::kMoved), Finger(32, 10, Touch::kMoved)});
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(InputEventRecord::kMouseDrag, events[0].type);
    // Both fingers move but one drag is queued, carrying the higher of the two held buttons.
    EXPECT_EQ(1, events[0].button);
}

TEST_F(TouchMouseTests, CancelledTouchParksTheMouse)
{
    Frame({Finger(40, 40)});
    Frame({Finger(40, 40), Finger(80, 80, Touch::kCanceled)});
    // One cancelled touch is enough, even though the other finger is still down.
    EXPECT_EQ(Vector2f(FLT_MAX, FLT_MAX), input->GetMousePosition());
}

TEST_F(TouchMouseTests, IndirectTouchesCountInTheDivisorOnly)
{
    Touch indirect = Finger(500, 500);
    indirect.type = Touch::kIndirect;
    Frame({Finger(100, 60), indirect});
    // The indirect touch adds nothing to the sum yet counts as a touch: (100 / 2, 60 / 2) = (50,
    // 30).
    EXPECT_EQ(Vector2f(50, 30), input->GetMousePosition());
    EXPECT_TRUE(input->GetMouseButton(0));
    EXPECT_FALSE(input->GetMouseButton(1));
}

TEST_F(TouchMouseTests, WithoutMouseSimulationOnlyEventsAndPositionFollow)
{
    input->SetSimulateMouseWithTouches(false);
    std::vector<InputEventRecord> events = Frame({Finger(20, 30, Touch::kBegan)});
    EXPECT_FALSE(input->GetMouseButton(0));
    EXPECT_EQ(Vector2f(20, 30), input->GetMousePosition());
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(InputEventRecord::kMouseDown, events[1].type);
    events = Frame({});
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(InputEventRecord::kMouseUp, events[0].type);
}

TEST_F(TouchMouseTests, NoTouchRecordsKeepTheMouseWhereItWas)
{
    Frame({Finger(70, 90)});
    // An empty frame has no average to take, so the position stays, but the missing finger still
    // releases its button.
    Frame({});
    EXPECT_EQ(Vector2f(70, 90), input->GetMousePosition());
    EXPECT_TRUE(input->GetMouseButtonUp(0));
}
}
