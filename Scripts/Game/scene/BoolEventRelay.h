#pragma once

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavEvent.h"

// Turns four argument-less scene event targets into calls of two bool callbacks, so that a
// scene can wire a plain event to something that takes an on/off value. An unset callback
// is skipped.
namespace Cobblecart
{
class BoolEventRelay : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BoolEventRelay, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavEvent<bool>*, first)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavEvent<bool>*, second)

    void FirstOn();
    DO2RUR_METHOD(FirstOn)
    void FirstOff();
    DO2RUR_METHOD(FirstOff)
    void SecondOn();
    DO2RUR_METHOD(SecondOn)
    void SecondOff();
    DO2RUR_METHOD(SecondOff)
    DO2RUR_END
};
}
