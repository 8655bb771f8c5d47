#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

// Achievements for things done to named objects of a level: each watched object carries an
// AchievementTarget, which tells its trackers once when it is done; a tracker reports its
// achievement complete when all its targets are done, counting those saved as done in earlier
// plays. A tracker whose achievement is already complete, or that finds nothing to watch,
// removes itself.
namespace Cobblecart
{
class AchievementTracker;

class AchievementTarget : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AchievementTarget, ZizavEngine::NuboBehaviour)
public:
    void AddDoneHandler(AchievementTracker* tracker);
    void RemoveDoneHandler(AchievementTracker* tracker);
    // Tells every tracker subscribed now.
    void Complete();
    std::int32_t GetHandlerCount() { return handlerCount; }

    DO2RUR_FIELD(Private, plat::do2rur::Array<AchievementTracker*>*, handlers)
    DO2RUR_FIELD(Private, std::int32_t, handlerCount)
    DO2RUR_END
};

class AchievementTracker : public CachedBehaviour
{
    DO2RUR_CLASS(AchievementTracker, CachedBehaviour)
public:
    // The object to watch, or the marker for every object under the level's target root.
    DO2RUR_FIELD(Public, System::String*, targetName)
    DO2RUR_FIELD(Public, System::String*, achievementKey)
    DO2RUR_FIELD(Private, std::int32_t, total)
    DO2RUR_FIELD(Private, std::int32_t, done)
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::String*>*, names)
    DO2RUR_FIELD(Private, std::int32_t, nameCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<AchievementTarget*>*, targets)
    DO2RUR_FIELD(Private, std::int32_t, targetCount)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnTargetDone(AchievementTarget* target);

    std::int32_t get_Total() { return total; }
    std::int32_t get_Done() { return done; }
    std::int32_t GetNameCount() { return nameCount; }
    System::String* GetName(std::int32_t index) { return (*names)[index]; }
    DO2RUR_END

private:
    void AddNamesBelow(ZizavEngine::Transform* transform);
};
}
