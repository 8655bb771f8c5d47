#pragma once

#include <string>

// Reads a reward that another app of the same app group left in the group's shared defaults
// ("rewardDict" -> "rewardIndex") and tells the caller's script object, once per reward.
class MoleRescueQuery
{
public:
    // The shared defaults' file: "<Preferences folder>/<app group>.json".
    static std::string SharedDefaultsPath();
    // Queues "<index>,1" to (object, method) and removes the reward; without a reward nothing
    // is queued. On a system older than 7.0 it answers "0,0".
    void checkReward(const char* objectName, const char* methodName);
};
