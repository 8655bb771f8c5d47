#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Hidden items: objects a level hides at named places (slots) for the player to find. The level
// keeps where those not yet found lie, so the next visit shows them in the same places.
namespace Cobblecart
{
// A place for a hidden item; its game object's name is the slot name.
class HiddenItemSlot : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(HiddenItemSlot, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_END
};

class HiddenItem : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(HiddenItem, ZizavEngine::NuboBehaviour)
public:
    // The item's key in the progress store and in the stored layout.
    DO2RUR_FIELD(Public, System::String*, itemKey)
    DO2RUR_FIELD(Public, HiddenItemSlot*, slot)
    DO2RUR_END
};
}
