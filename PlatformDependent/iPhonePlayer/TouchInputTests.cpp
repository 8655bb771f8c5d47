/*
 * Drives the touch table the way the platform does and checks what it publishes. A test builds
 * samples, hands them to HandleTouchSamples together with the event's complete touch set, then
 * calls UpdateTouchFrame, because the queries see new state only after that publish step. The
 * table, the screen size and the captured log lines are process-wide, so the fixture sets or
 * empties them before each test.
 */
#include "PlatformDependent/iPhonePlayer/TouchInput.h"

#include "Platform/UI/Device.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhoneState.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Logged;
void Capture(const LogEntryData& entry, LogType, bool)
{
    s_Logged.emplace_back(entry.message);
}

class TouchInputTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetTouchInput();
        GetScreenManagerIPhoneState().width = 640;
        GetScreenManagerIPhoneState().height = 960;
        // Emptied before the callback is registered, so the vector holds only lines logged while
        // the test runs.
        s_Logged.clear();
        RegisterLogCallback(Capture);
    }
    void TearDown() override
    {
        UnregisterLogCallback(Capture);
        ResetTouchInput();
    }

    // A 320 x 480 point view mapped onto the 640 x 960 pixel screen.
    TouchSample Sample(const std::shared_ptr<plat::ui::Touch>& touch, int phase, double x, double y, double px, double py, double time = 0)
    {
        // The screen has two pixels per point and y is flipped: (160, 240) becomes x = 160 * 640 /
        // 320 = 320 and y = 960 - 240 * 960 / 480 = 480.
        TouchSample s;
        s.touch = touch;
        s.phase = phase;
        s.x = x;
        s.y = y;
        s.previousX = px;
        s.previousY = py;
        s.boundsWidth = 320;
        s.boundsHeight = 480;
        s.tapCount = 1;
        s.timestamp = time;
        return s;
    }

    // `samples` holds the touches that changed and `all` the event's complete set; a tracked touch
    // left out of `all` is cancelled.
    void Event(std::vector<TouchSample> samples, std::vector<std::shared_ptr<plat::ui::Touch>> all)
    {
        HandleTouchSamples(samples.data(), static_cast<int>(samples.size()), all.data(), static_cast<int>(all.size()));
    }

    Touch Published(int index)
    {
        Touch t;
        // The check is non-fatal, so after a bad index the test goes on with a record whose
        // default phase is kBegan.
        EXPECT_TRUE(GetTouch(index, t));
        return t;
    }
};

TEST_F(TouchInputTests, TapWithinOneFrameIsPublishedAsBeganThenEndedThenFreed)
{
    auto finger = std::make_shared<plat::ui::Touch>();
    Event({Sample(finger, Touch::kBegan, 160, 240, 160, 240)}, {finger});
    // The end arrives before the begin was published, so it is held back: frame one shows kBegan,
    // frame two kEnded, and frame three frees the slot.
    Event({Sample(finger, Touch::kEnded, 160, 240, 160, 240)}, {finger});
    UpdateTouchFrame();
    ASSERT_EQ(1, GetTouchCount());
    EXPECT_EQ(Touch::kBegan, Published(0).phase);
    EXPECT_FLOAT_EQ(320, Published(0).position.x);
    EXPECT_FLOAT_EQ(480, Published(0).position.y);
    UpdateTouchFrame();
    ASSERT_EQ(1, GetTouchCount());
    EXPECT_EQ(Touch::kEnded, Published(0).phase);
    EXPECT_FLOAT_EQ(0, Published(0).deltaPosition.x);
    UpdateTouchFrame();
    EXPECT_EQ(0, GetTouchCount());
}

TEST_F(TouchInputTests, MovesOfOneFrameAddUpAndAQuietFrameMakesTheTouchStationary)
{
    auto finger = std::make_shared<plat::ui::Touch>();
    Event({Sample(finger, Touch::kBegan, 0, 0, 0, 0)}, {finger});
    UpdateTouchFrame();
    Event({Sample(finger, Touch::kMoved, 10, 0, 0, 0, 0.1)}, {finger});
    // Two moves of 10 points each add up to 20 points, which is 40 pixels; the time runs from the
    // begin at 0 to the last move at 0.2.
    Event({Sample(finger, Touch::kMoved, 20, 0, 10, 0, 0.2)}, {finger});
    UpdateTouchFrame();
    Touch moved = Published(0);
    EXPECT_EQ(Touch::kMoved, moved.phase);
    EXPECT_FLOAT_EQ(40, moved.deltaPosition.x);
    EXPECT_FLOAT_EQ(0.2f, moved.deltaTime);
    // No event came since the last publish, so this step itself turns the touch stationary and
    // clears its delta.
    UpdateTouchFrame();
    Touch still = Published(0);
    EXPECT_EQ(Touch::kStationary, still.phase);
    EXPECT_FLOAT_EQ(0, still.deltaPosition.x);
}

TEST_F(TouchInputTests, FingerIdsAreSlotsAndFreedSlotsAreReused)
{
    auto first = std::make_shared<plat::ui::Touch>();
    auto second = std::make_shared<plat::ui::Touch>();
    Event({Sample(first, Touch::kBegan, 1, 1, 1, 1)}, {first});
    Event({Sample(second, Touch::kBegan, 2, 2, 2, 2)}, {first, second});
    UpdateTouchFrame();
    EXPECT_EQ(0, Published(0).fingerId);
    EXPECT_EQ(1, Published(1).fingerId);
    // The ended touch is in the changed samples but no longer in the complete set; its end still
    // has to be published before the slot can be reused.
    Event({Sample(first, Touch::kEnded, 1, 1, 1, 1)}, {second});
    UpdateTouchFrame();
    // The first step publishes the end and this one frees slot 0; without it the third finger
    // would find the slot still taken.
    UpdateTouchFrame();
    auto third = std::make_shared<plat::ui::Touch>();
    Event({Sample(third, Touch::kBegan, 3, 3, 3, 3)}, {second, third});
    UpdateTouchFrame();
    ASSERT_EQ(2, GetTouchCount());
    // The third finger takes the lowest free slot, 0, while the second keeps id 1, so an id stays
    // fixed for a touch's life but not beyond it.
    EXPECT_EQ(0, Published(0).fingerId);
    EXPECT_EQ(1, Published(1).fingerId);
}

TEST_F(TouchInputTests, The129thFingerIsRefusedWithALogLine)
{
    std::vector<std::shared_ptr<plat::ui::Touch>> fingers;
    std::vector<TouchSample> samples;
    // The bound is inclusive: 129 samples for 128 slots.
    for (int i = 0; i <= kMaxTouches; ++i)
    {
        fingers.push_back(std::make_shared<plat::ui::Touch>());
        samples.push_back(Sample(fingers.back(), Touch::kBegan, 1, 1, 1, 1));
    }
    Event(samples, fingers);
    UpdateTouchFrame();
    EXPECT_EQ(kMaxTouches, GetTouchCount());
    // The whole vector is compared, so any further log line would fail the test too.
    EXPECT_EQ(std::vector<std::string> {"Out of free touches!"}, s_Logged);
}

TEST_F(TouchInputTests, TouchesOfIgnoredViewsAreNeverPublished)
{
    auto view = std::make_shared<plat::ui::View>();
    SetViewTouchRouting(view, 0);
    auto finger = std::make_shared<plat::ui::Touch>();
    TouchSample s = Sample(finger, Touch::kBegan, 1, 1, 1, 1);
    // The sample carries a raw pointer, so the shared view has to outlive the event.
    s.view = view.get();
    Event({s}, {finger});
    UpdateTouchFrame();
    EXPECT_EQ(0, GetTouchCount());
    SetViewTouchRouting(view, 1);
    EXPECT_EQ(1, GetViewTouchRouting(view.get()));
    // A mode other than 0 or 1 removes the routing set just before, and the query then answers -1.
    SetViewTouchRouting(view, 7);
    EXPECT_EQ(-1, GetViewTouchRouting(view.get()));
}

TEST_F(TouchInputTests, TopLeftCornerIsPublishedAtTheScreenHeight)
{
    auto finger = std::make_shared<plat::ui::Touch>();
    Event({Sample(finger, Touch::kBegan, 0, 0, 0, 0)}, {finger});
    UpdateTouchFrame();
    EXPECT_FLOAT_EQ(0, Published(0).position.x);
    // The flip uses the full height, so a point at y = 0 gives 960, not 959.
    EXPECT_FLOAT_EQ(960, Published(0).position.y);
    Touch out;
    // Valid indices stop at the count minus one; asking for the count itself returns false.
    EXPECT_FALSE(GetTouch(GetTouchCount(), out));
}

TEST_F(TouchInputTests, ATouchMissingFromTheEventIsCancelled)
{
    auto first = std::make_shared<plat::ui::Touch>();
    auto second = std::make_shared<plat::ui::Touch>();
    Event({Sample(first, Touch::kBegan, 1, 1, 1, 1), Sample(second, Touch::kBegan, 1, 1, 1, 1)}, {first, second});
    UpdateTouchFrame();
    // The first finger is missing from the complete set, which cancels it even though no sample
    // reports that.
    Event({Sample(second, Touch::kMoved, 2, 2, 1, 1)}, {second});
    UpdateTouchFrame();
    EXPECT_EQ(Touch::kCanceled, Published(0).phase);
    // One cancelled and one moving touch give an emulated mouse count of 1.
    EXPECT_EQ(1, GetEmulatedMouseTouchCount());
    EXPECT_FALSE(IsMousePresent());
}

TEST_F(TouchInputTests, ShutdownEmptiesTheTablesAndStopsOrientationNotifications)
{
    plat::ui::Device& device = plat::ui::Device::Current();
    // The device object is shared, so its state is reset before notifications are started.
    device.Reset();
    device.BeginGeneratingDeviceOrientationNotifications();
    auto finger = std::make_shared<plat::ui::Touch>();
    Event({Sample(finger, Touch::kBegan, 10, 10, 10, 10)}, {finger});
    UpdateTouchFrame();
    ASSERT_EQ(1, GetTouchCount());

    ShutdownInput();
    EXPECT_EQ(0, GetTouchCount());
    EXPECT_FALSE(device.IsGeneratingDeviceOrientationNotifications());
    ShutdownInput(); // not generating: nothing to stop
    EXPECT_FALSE(device.IsGeneratingDeviceOrientationNotifications());
}
}
