#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/ZizavAction.h"

// One of the two advertising content slots: the picture its placement delivered (null until
// one is loaded) and the event raised, with true, each time a picture arrives.
namespace ZizavEngine
{
class Texture2D;
}

namespace Cobblecart
{
class AdContentSlot : public System::Object
{
    DO2RUR_CLASS(AdContentSlot, System::Object)
public:
    using LoadedHandler = ZizavEngine::Events::ZizavAction<bool>;

    DO2RUR_FIELD(Public, ZizavEngine::Texture2D*, texture)
    DO2RUR_FIELD(Private, LoadedHandler*, loaded)

    void add_Loaded(LoadedHandler* handler) { loaded = LoadedHandler::Combine(loaded, handler); }
    void remove_Loaded(LoadedHandler* handler) { loaded = LoadedHandler::Remove(loaded, handler); }
    bool HasLoadedHandlers() { return loaded != nullptr; }
    void SetTexture(ZizavEngine::Texture2D* value)
    {
        texture = value;
        if (LoadedHandler* handlers = loaded)
            handlers->Invoke(true);
    }
    DO2RUR_END
};
}
