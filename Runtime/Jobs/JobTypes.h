#pragma once

#include <cstdint>

struct JobGroup;

typedef void JobFunc(void* userData);
typedef void JobForEachFunc(void* userData, unsigned index);

// Handle of scheduled work: {group, tag}. Done when the group is null or when the group's
// current tag is neither tag - 1 nor tag - 2; tags only grow, so a fence stays done after
// its group record has been reused.
struct JobFence
{
    JobFence()
        : group(0), tag(0) {}

    JobGroup* group;
    uint32_t tag;
};

// The last argument of the schedule calls: the value with kJobFlagNoDefaultDependency
// cleared is the submission mode.
enum JobScheduleFlags
{
    kJobModeQueued = 0,
    kJobModeImmediate = 1,
    kJobFlagNoDefaultDependency = 2,
};

struct JobRange
{
    uint32_t start;
    uint32_t count;
    uint32_t total;
};
