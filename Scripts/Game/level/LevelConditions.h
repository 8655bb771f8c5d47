#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/PartBehaviourBase.h"
#include "Scripts/Game/widgets/SpeechBubble.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The level's two conditions (a time limit on the recorded result and a required part), a
// persistent empty singleton, and a behaviour whose button spawns the level's label once.
namespace ZizavEngine
{
class Transform;
}

namespace Cobblecart
{
class LevelManager;

class TimeLimitCondition : public PartBehaviourBase
{
    DO2RUR_CLASS(TimeLimitCondition, PartBehaviourBase)
public:
    static constexpr std::int32_t kKind = 1;

    DO2RUR_FIELD(Public, float, timeLimit)

    std::int32_t GetQueryValue() override { return kKind; }
    // Met when the limit is at least the recorded result cut to hundredths.
    bool GetQueryFlag() override;
    float GetTargetValue() override { return timeLimit; }
    DO2RUR_END
};

class RequiredPartCondition : public PartBehaviourBase
{
    DO2RUR_CLASS(RequiredPartCondition, PartBehaviourBase)
public:
    static constexpr std::int32_t kKind = 3;

    DO2RUR_FIELD(Public, std::int32_t, partType)

    std::int32_t GetQueryValue() override { return kKind; }
    bool GetQueryFlag() override;
    // The level machine's part of the type is in its main components, or within reach of a part
    // of the same component as its part of type 10; false without such a part.
    static bool CheckPartType(LevelManager* level, std::int32_t partType);
    static constexpr float kPartCheckReach = 2.5f;
    DO2RUR_END
};

class PersistentSingleton : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PersistentSingleton, ZizavEngine::NuboBehaviour)
public:
    void Awake();
    DO2RUR_METHOD(Awake)
    plat::do2rur::Iterator Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};

class LabelSpawner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LabelSpawner, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, armed)
    DO2RUR_FIELD(Public, System::String*, label)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, anchor)
    DO2RUR_FIELD(Private, SpeechBubble*, spawned)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start() { Activate(); }
    DO2RUR_METHOD(Start)
    // Makes the button on this object (or its parent) call Spawn.
    void Activate();
    void Spawn();
    DO2RUR_METHOD(Spawn)
    SpeechBubble* get_Spawned() { return spawned; }
    DO2RUR_END
};
}
