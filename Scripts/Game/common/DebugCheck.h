#pragma once

#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

// The game's assertion helpers: a failed check asks for a debug break, which stops the
// editor's play mode and changes nothing in a player.
namespace Cobblecart
{
class DebugCheck : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DebugCheck, ZizavEngine::NuboBehaviour)
public:
    // The engine's alive test; a dead or missing object asks for a break.
    static bool IsAlive(ZizavEngine::Object* object)
    {
        if (Cobblecart::IsAlive(object))
            return true;
        ZizavEngine::Debug::Break();
        return false;
    }
    DO2RUR_METHOD(IsAlive)
    static void Fail(System::Object*) { ZizavEngine::Debug::Break(); }
    DO2RUR_METHOD(Fail)
    static void Check(bool condition)
    {
        if (!condition)
            ZizavEngine::Debug::Break();
    }
    DO2RUR_METHOD(Check)
    DO2RUR_END
};
}
