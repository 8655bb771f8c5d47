#pragma once

#include <vector>

class JobBatcher;
class ParticleSystem;
struct ParticleScheduleEntry;

// The frame's update of the active particle systems: Update and Finish are the player loop's
// entries of the systems.
class ParticleFrameUpdate
{
public:
    // Schedules every root system's update, its sub-emitters after it.
    static void Update();
    // Waits for the updates and hands each system's results to the main thread: collider
    // forces, script messages, the renderer's bounds, the end of life and the culling.
    static void Finish();

private:
    static void ScheduleList(const std::vector<ParticleScheduleEntry>& list, bool shared, JobBatcher& batch);
    // The world-collision raycasts of this frame, shared among the systems that ask for them.
    static void ShareCollisionBudget(const std::vector<ParticleSystem*>& systems);
};
