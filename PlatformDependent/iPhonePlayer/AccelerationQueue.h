#pragma once

#include <cstdint>
#include <vector>

// The accelerometer samples of the current touch frame, at most kMaxAccelerationEvents; samples
// of an earlier frame are dropped by the first sample of a new one. Callable from any thread.
struct AccelerationEvent
{
    float x = 0, y = 0, z = 0;
    float deltaTime = 0;
};

constexpr int kMaxAccelerationEvents = 120;

// Queues one sample for touch frame `frame`; the current acceleration follows every sample,
// also one beyond the limit.
void QueueAccelerationSample(float x, float y, float z, double timestamp, uint32_t frame);
// Empties the queue and zeroes the current acceleration.
void ClearAccelerationQueue();
std::vector<AccelerationEvent> GetAccelerationEvents();
void GetCurrentAcceleration(float& x, float& y, float& z);
