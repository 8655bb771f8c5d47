/*
 * Collects accelerometer samples in one process-wide state behind a mutex. The first sample with a
 * new frame number empties the list, so readers see the last sampled frame's events, and they get
 * copies that later samples cannot change.
 */
#include "PlatformDependent/iPhonePlayer/AccelerationQueue.h"

#include <mutex>

namespace
{
struct AccelerationState
{
    std::mutex mutex;
    std::vector<AccelerationEvent> events;
    float current[3] = {0, 0, 0};
    double previousTimestamp = -1.0;
    uint32_t frameOfLastSample = 0;
};

AccelerationState& State()
{
    // Never deleted, so the state stays usable while other statics are destroyed at exit.
    static AccelerationState* s_State = new AccelerationState();
    return *s_State;
}
}

void QueueAccelerationSample(float x, float y, float z, double timestamp, uint32_t frame)
{
    AccelerationState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (frame != s.frameOfLastSample)
        s.events.clear();
    if (s.events.size() < static_cast<size_t>(kMaxAccelerationEvents))
    {
        // Timestamps 10.00 and 10.02 give 0.02; the first sample gives 0. A sample beyond the
        // limit still moves previousTimestamp on.
        const float deltaTime = s.previousTimestamp > 0.0 ? static_cast<float>(timestamp - s.previousTimestamp) : 0.0f;
        s.events.push_back({x, y, z, deltaTime});
    }
    s.current[0] = x;
    s.current[1] = y;
    s.current[2] = z;
    s.previousTimestamp = timestamp;
    s.frameOfLastSample = frame;
}

void ClearAccelerationQueue()
{
    AccelerationState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.events.clear();
    s.current[0] = s.current[1] = s.current[2] = 0;
}

std::vector<AccelerationEvent> GetAccelerationEvents()
{
    AccelerationState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.events;
}

void GetCurrentAcceleration(float& x, float& y, float& z)
{
    AccelerationState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    x = s.current[0];
    y = s.current[1];
    z = s.current[2];
}
