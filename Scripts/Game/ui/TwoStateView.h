#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

// A view that shows one of two objects: its default state or, where it has one, its alternate
// state (a locked card before it opens, say). It can carry a number, shown on its value label
// after the label's prefix.
namespace Cobblecart
{
class LevelText;

class TwoStateView : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TwoStateView, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, defaultObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, alternateObject)
    DO2RUR_FIELD(Public, LevelText*, valueLabel)
    DO2RUR_FIELD(Public, System::String*, valuePrefix)
    DO2RUR_FIELD(Private, std::int32_t, value)

    void HideBoth();
    bool HasAlternate();
    void ShowAlternate();
    void ShowDefault();
    void SetValue(std::int32_t number);
    std::int32_t get_Value() { return value; }
    DO2RUR_END

private:
    void Show(bool defaultOn, bool alternateOn);
};
}
