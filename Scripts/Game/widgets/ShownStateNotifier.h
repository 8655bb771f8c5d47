#pragma once

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"

// Tells its subscribers whether its object is shown: true when it is enabled, false when it is
// disabled (its object hidden or destroyed).
namespace Cobblecart
{
class ShownStateNotifier : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ShownStateNotifier, ZizavEngine::NuboBehaviour)
public:
    using ShownHandler = ZizavEngine::Events::ZizavAction<bool>;

    DO2RUR_FIELD(Public, ShownHandler*, ShownChanged)

    void add_ShownChanged(ShownHandler* handler) { ZizavEngine::Events::CombineInto(ShownChanged, handler); }
    void remove_ShownChanged(ShownHandler* handler) { ZizavEngine::Events::RemoveFrom(ShownChanged, handler); }
    void OnEnable() { Raise(true); }
    DO2RUR_METHOD(OnEnable)
    void OnDisable() { Raise(false); }
    DO2RUR_METHOD(OnDisable)
    DO2RUR_END

private:
    void Raise(bool shown)
    {
        if (ShownChanged != nullptr)
            ShownChanged->Invoke(shown);
    }
};
}
