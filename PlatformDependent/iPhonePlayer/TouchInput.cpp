/*
 * Gathers the platform's touch samples into one record per finger and publishes them once a frame.
 * HandleTouchSamples merges samples into the working table; UpdateTouchFrame then ages the records
 * that got none, copies the occupied slots to the published table, advances the frame number and
 * frees the slots whose touch ended. The query functions read the published copy, so their answers
 * stay the same while new samples arrive. Comparing a record's lastFrame with the frame number
 * tells whether it already has data for the current frame.
 */
#include "PlatformDependent/iPhonePlayer/TouchInput.h"

#include "Platform/UI/Device.h"
#include "Platform/UI/Touch.h"
#include "PlatformDependent/iPhonePlayer/AccelerationQueue.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhoneState.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace
{
// A slot is occupied while platformTouch is set. deferredPhase holds an end that arrived in the
// same frame as the begin, to be published one frame later.
struct TouchRecord
{
    Touch touch;
    std::shared_ptr<plat::ui::Touch> platformTouch;
    uint32_t lastFrame = 0;
    double timestamp = 0;
    int32_t deferredPhase = 0;
};

struct TouchTables
{
    TouchRecord working[kMaxTouches];
    // One past the highest occupied slot; there may be free slots below it.
    int workingCount = 0;
    TouchRecord published[kMaxTouches];
    // Published records are packed from the front, so an index here is not a finger id.
    int publishedCount = 0;
    // Written on the main thread only, read by the motion queue's thread as well.
    std::atomic<uint32_t> frame {1};
    // SetViewTouchRouting keeps a view in at most one of these two lists.
    std::vector<std::shared_ptr<plat::ui::View>> ignoredViews;
    std::vector<std::shared_ptr<plat::ui::View>> gameViewViews;
    bool forceTouchCapable = false;
};

// Never destroyed: the platform touches it holds are released with the process.
TouchTables& Tables()
{
    static TouchTables* tables = new TouchTables();
    return *tables;
}

bool IsEndPhase(int phase)
{
    return phase == Touch::kEnded || phase == Touch::kCanceled;
}

// Whether the slot can take more samples. A touch that has ended, or has an end waiting, cannot:
// if the same platform touch begins again it gets another slot, so the old end and the new begin
// are both published.
bool IsUsable(const TouchRecord& r, uint32_t frame)
{
    if (r.lastFrame < frame)
        return !IsEndPhase(r.deferredPhase);
    return !IsEndPhase(r.touch.phase) && !IsEndPhase(r.deferredPhase);
}

// Prepares the record for its first sample of a frame: the deltas are summed from zero again, and
// pressure falls back to 1 for input that reports no force.
void Restart(TouchRecord& r, int phase)
{
    r.touch.deltaPosition = Vector2f(0, 0);
    r.touch.deltaTime = 0;
    r.touch.tapCount = 0;
    r.touch.phase = phase;
    r.deferredPhase = 0;
    r.touch.pressure = 1.0f;
    r.touch.maximumPossiblePressure = 1.0f;
    r.touch.altitudeAngle = 0;
    r.touch.azimuthAngle = 0;
}

// Returns the slot already following this touch, or claims the lowest free one and extends
// workingCount to cover it. Returns -1 when every slot is occupied.
int FindSlot(TouchTables& t, const std::shared_ptr<plat::ui::Touch>& touch)
{
    for (int i = 0; i < t.workingCount; ++i)
        if (t.working[i].platformTouch == touch && IsUsable(t.working[i], t.frame))
            return i;
    for (int i = 0; i < kMaxTouches; ++i)
    {
        if (t.working[i].platformTouch == nullptr)
        {
            t.working[i].platformTouch = touch;
            t.workingCount = std::max(t.workingCount, i + 1);
            return i;
        }
    }
    return -1;
}

// Scales a view position to screen pixels and flips y, which grows downwards in the view: on a
// screen 200 high, y = 25 in a view 100 high becomes 150. A view without size gives x = 0 and the
// full height instead of dividing by zero.
Vector2f ToScreen(double x, double y, double w, double h)
{
    const ScreenManagerIPhoneState& screen = GetScreenManagerIPhoneState();
    float sx = w != 0 ? static_cast<float>(x / w * screen.width) : 0.0f;
    float sy = h != 0 ? static_cast<float>(screen.height * (1.0 - y / h)) : static_cast<float>(screen.height);
    return Vector2f(sx, sy);
}

// Folds the samples of one frame into a single phase. A begin restarts the record at once, and the
// first sample of a later frame brings its own phase. After that an end wins over a move, and a
// move only replaces stationary, so a begin is not lost.
void MergePhase(TouchRecord& r, const TouchSample& s, uint32_t frame)
{
    if (s.phase == Touch::kBegan)
    {
        // Set before the caller measures the time since the last sample, so a begin adds no
        // deltaTime.
        r.timestamp = s.timestamp;
        Restart(r, s.phase);
    }
    else if (r.lastFrame < frame)
        Restart(r, s.phase);
    else if (IsEndPhase(s.phase))
    {
        // Overwriting the begin would hide a quick tap's start, so the end waits for the next
        // frame.
        if (r.touch.phase == Touch::kBegan)
            r.deferredPhase = s.phase;
        else
            r.touch.phase = s.phase;
    }
    else if (s.phase == Touch::kMoved && r.touch.phase == Touch::kStationary)
        r.touch.phase = Touch::kMoved;
}

void ClearTables(TouchTables& t)
{
    t.workingCount = 0;
    t.publishedCount = 0;
    for (int i = 0; i < kMaxTouches; ++i)
    {
        TouchRecord& r = t.working[i];
        // The finger id is the slot number, so it stays the same for as long as the touch keeps
        // its slot.
        r.touch.fingerId = i;
        r.platformTouch.reset();
        r.lastFrame = 0;
        r.touch.phase = Touch::kCanceled;
        r.deferredPhase = 0;
        t.published[i].platformTouch.reset();
    }
}

bool Contains(const std::vector<std::shared_ptr<plat::ui::View>>& views, const plat::ui::View* view)
{
    return std::any_of(views.begin(), views.end(), [&](const auto& v) { return v.get() == view; });
}
}

// Takes the new samples and the list of all touches the platform still knows. That list has to
// include the touches of the samples as well, since a tracked touch missing from it is canceled at
// the end.
void HandleTouchSamples(const TouchSample* samples, int count, const std::shared_ptr<plat::ui::Touch>* allTouches, int allCount)
{
    TouchTables& t = Tables();
    for (int n = 0; n < count; ++n)
    {
        const TouchSample& s = samples[n];
        if (Contains(t.ignoredViews, s.view))
            continue;
        int slot = FindSlot(t, s.touch);
        if (slot < 0)
        {
            // Only this sample is dropped; the rest of the batch is still handled.
            LogString("Out of free touches!", 0, "", 158, kLogModeError);
            continue;
        }
        TouchRecord& r = t.working[slot];
        MergePhase(r, s, t.frame);
        r.touch.type = s.type;
        Vector2f now = ToScreen(s.x, s.y, s.boundsWidth, s.boundsHeight);
        Vector2f before = ToScreen(s.previousX, s.previousY, s.boundsWidth, s.boundsHeight);
        r.touch.rawPosition = Vector2f(static_cast<float>(s.x), static_cast<float>(s.y));
        r.touch.position = now;
        // Adds up over the frame: two samples moving 3 and 4 pixels publish a delta of 7.
        r.touch.deltaPosition = Vector2f(r.touch.deltaPosition.x + now.x - before.x, r.touch.deltaPosition.y + now.y - before.y);
        r.touch.radius = s.majorRadius;
        r.touch.radiusVariance = s.majorRadiusTolerance;
        r.touch.tapCount = s.tapCount;
        // A sample older than the last one adds nothing rather than a negative time.
        r.touch.deltaTime += static_cast<float>(std::max(0.0, s.timestamp - r.timestamp));
        r.timestamp = s.timestamp;
        // Stamped after MergePhase, which needs the old value to recognize the first sample of a
        // frame.
        r.lastFrame = t.frame;
        if (s.type == Touch::kStylus || t.forceTouchCapable)
        {
            r.touch.pressure = s.force;
            r.touch.maximumPossiblePressure = s.maximumForce;
        }
        r.touch.deltaTime = std::max(0.0f, r.touch.deltaTime);
        r.timestamp = std::max(0.0, r.timestamp);
    }
    for (int i = 0; i < t.workingCount; ++i)
    {
        TouchRecord& r = t.working[i];
        if (r.platformTouch == nullptr || IsEndPhase(r.touch.phase) || IsEndPhase(r.deferredPhase))
            continue;
        // The platform dropped this touch without an end sample; without the cancel its slot would
        // stay occupied. Records with a waiting end are skipped above because they finish by
        // themselves.
        if (std::find(allTouches, allTouches + allCount, r.platformTouch) == allTouches + allCount)
            r.touch.phase = Touch::kCanceled;
    }
}

void UpdateTouchFrame()
{
    TouchTables& t = Tables();
    const uint32_t f = t.frame;
    if (t.workingCount == 0)
    {
        t.publishedCount = 0;
        ++t.frame;
        return;
    }
    for (int i = 0; i < t.workingCount; ++i)
    {
        TouchRecord& r = t.working[i];
        // Records with a sample in this frame, or already ended or canceled, are published as they
        // are.
        if (r.platformTouch == nullptr || r.lastFrame >= f || IsEndPhase(r.touch.phase))
            continue;
        // A tap that began and ended in frame 5 is published as begun in frame 5 and gets its end
        // phase here in frame 6.
        if (IsEndPhase(r.deferredPhase))
        {
            r.touch.phase = r.deferredPhase;
            r.deferredPhase = 0;
        }
        else
            r.touch.phase = Touch::kStationary;
        r.touch.deltaPosition = Vector2f(0, 0);
        r.touch.deltaTime = 0;
        r.lastFrame = f;
    }
    int published = 0;
    // With slots 0 and 2 occupied, the touch of slot 2 becomes published[1].
    for (int i = 0; i < t.workingCount; ++i)
        if (t.working[i].platformTouch != nullptr)
            t.published[published++] = t.working[i];
    // Entries beyond the new count would otherwise keep their platform touches alive.
    for (int i = published; i < t.publishedCount; ++i)
        t.published[i].platformTouch.reset();
    t.publishedCount = published;
    ++t.frame;
    int highest = -1;
    for (int i = 0; i < t.workingCount; ++i)
    {
        TouchRecord& r = t.working[i];
        // Done after the copy, so an ended touch is published exactly once before its slot becomes
        // free.
        if (IsEndPhase(r.touch.phase))
            r.platformTouch.reset();
        if (r.platformTouch != nullptr)
            highest = i;
    }
    // Drops free slots at the end only: with slots 0 and 2 occupied the count is 3.
    t.workingCount = highest + 1;
}

void ResetTouchInput()
{
    TouchTables& t = Tables();
    ClearTables(t);
    // Has to stay above the cleared records' lastFrame of 0, so that their next sample counts as
    // the first of a frame.
    t.frame = 1;
    ClearAccelerationQueue();
}

void ShutdownInput()
{
    ClearTables(Tables());
    ClearAccelerationQueue();
    plat::ui::Device& device = plat::ui::Device::Current();
    if (device.IsGeneratingDeviceOrientationNotifications())
        device.EndGeneratingDeviceOrientationNotifications();
}

// Includes touches that ended or were canceled in the published frame.
int GetTouchCount()
{
    return Tables().publishedCount;
}

// An index out of range returns false and leaves out unchanged.
bool GetTouch(int index, Touch& out)
{
    TouchTables& t = Tables();
    if (index < 0 || index >= t.publishedCount)
        return false;
    out = t.published[index].touch;
    return true;
}

// Unlike GetTouchCount, leaves out ended, canceled and indirect touches.
int GetEmulatedMouseTouchCount()
{
    TouchTables& t = Tables();
    int n = 0;
    for (int i = 0; i < t.publishedCount; ++i)
    {
        const TouchRecord& r = t.published[i];
        if (r.platformTouch != nullptr && !IsEndPhase(r.touch.phase) && r.touch.type != Touch::kIndirect)
            ++n;
    }
    return n;
}

bool IsMousePresent()
{
    return false;
}

// The frame now being collected, one ahead of the published one after UpdateTouchFrame.
uint32_t GetTouchFrameNumber()
{
    return Tables().frame;
}

// Mode 0 ignores the view's touches and mode 1 lists it as a game view. Any other mode just
// removes it from both lists. Removing first also prevents duplicates.
void SetViewTouchRouting(const std::shared_ptr<plat::ui::View>& view, int mode)
{
    TouchTables& t = Tables();
    auto drop = [&](std::vector<std::shared_ptr<plat::ui::View>>& views) {
        views.erase(std::remove(views.begin(), views.end(), view), views.end());
    };
    drop(t.ignoredViews);
    drop(t.gameViewViews);
    if (mode == 0)
        t.ignoredViews.push_back(view);
    else if (mode == 1)
        t.gameViewViews.push_back(view);
}

// Gives back the mode set for the view, or -1 when it is in neither list.
int GetViewTouchRouting(const plat::ui::View* view)
{
    TouchTables& t = Tables();
    if (Contains(t.ignoredViews, view))
        return 0;
    if (Contains(t.gameViewViews, view))
        return 1;
    return -1;
}

void SetForceTouchCapable(bool capable)
{
    Tables().forceTouchCapable = capable;
}

// Fills the published table alone, so the next UpdateTouchFrame replaces these touches. The count
// is clamped to the table size.
void PublishTouchesForTests(const Touch* touches, int count)
{
    TouchTables& t = Tables();
    static const std::shared_ptr<plat::ui::Touch> kStandIn = std::make_shared<plat::ui::Touch>();
    t.publishedCount = std::clamp(count, 0, static_cast<int>(kMaxTouches));
    for (int i = 0; i < t.publishedCount; ++i)
    {
        t.published[i].touch = touches[i];
        // Must not be null, because GetEmulatedMouseTouchCount skips records without a platform
        // touch.
        t.published[i].platformTouch = kStandIn;
    }
}
