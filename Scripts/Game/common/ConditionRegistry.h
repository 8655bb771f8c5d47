#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"

// The game's condition flags by integer id and the channels that follow them: each registered
// channel remembers its last state and is told when a re-evaluation computes another one.
namespace Cobblecart
{
class ConditionChannel;

class ConditionRegistry : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ConditionRegistry, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, System::Collections::Generic::List<std::int32_t>*, setConditions)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ConditionChannel*>*, channels)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<bool>*, remembered)

    // Sets or clears one condition; a change re-evaluates the channels.
    void SetCondition(std::int32_t id, bool value);
    bool IsConditionSet(std::int32_t id);
    // Adds the channel (when new) with the state it is taken to show, then re-evaluates.
    void Register(ConditionChannel* channel, bool state);
    void Unregister(ConditionChannel* channel);
    // Overwrites the remembered state without telling the channel.
    void SetRemembered(ConditionChannel* channel, bool state);
    bool IsRegistered(ConditionChannel* channel) { return IndexOf(channel) >= 0; }
    bool GetRemembered(ConditionChannel* channel);
    void Refresh();
    bool Evaluate(ConditionChannel* channel);
    DO2RUR_END

private:
    void EnsureTables();
    std::int32_t IndexOf(ConditionChannel* channel);
};
}
