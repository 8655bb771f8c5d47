#pragma once

#include "Scripts/Engine/KeepWaitingInstruction.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Shows or hides its object by a flag of the game's data table, waiting for the table to load
// when it has not yet; until then the object keeps its configured state. Beside it, a coroutine
// wait on the real-time clock, which runs out while the game's time is scaled or stopped.
namespace Cobblecart
{
class DataDrivenActivation : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DataDrivenActivation, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, tableKey)
    DO2RUR_FIELD(Public, System::String*, entryKey)
    DO2RUR_FIELD(Public, bool, defaultActive)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void ApplyFromTable();
    void SetActiveLogged(bool active);
    DO2RUR_END

private:
    static void OnTableLoaded(System::Object* target);
};

class RealtimeDeadline : public ZizavEngine::KeepWaitingInstruction
{
    DO2RUR_CLASS(RealtimeDeadline, ZizavEngine::KeepWaitingInstruction)
public:
    DO2RUR_FIELD(Public, float, endTime)

    void Ctor(std::int32_t seconds);
    DO2RUR_METHOD(Ctor)
    bool get_keepWaiting() override;
    DO2RUR_METHOD(get_keepWaiting)
    DO2RUR_END
};
}
