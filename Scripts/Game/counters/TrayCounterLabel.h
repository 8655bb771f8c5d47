#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// A keyed counter on a text label: it listens for the counter's changes, shows the value, and
// greys the icon beside it while the value is zero. Its name is the results screen's counter
// label's too, so it lives in a namespace of its own.
namespace ZizavEngine
{
class Material;
class TextMesh;
}

namespace Cobblecart
{
struct IntPairEvent;

// On a counter label's parent: the icon whose materials the label changes.
class IconHolder : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(IconHolder, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, icon)
    ZizavEngine::GameObject* get_Icon() { return icon; }
    DO2RUR_END
};

namespace Tray
{
class CounterLabel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CounterLabel, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, counterKey)
    DO2RUR_FIELD(Private, ZizavEngine::TextMesh*, textMesh)
    DO2RUR_FIELD(Private, bool, subscribed)

    void Start() { Initialize(); }
    DO2RUR_METHOD(Start)
    void OnDestroy() { Shutdown(); }
    DO2RUR_METHOD(OnDestroy)

    void Initialize();
    void Shutdown();
    void OnCounterChanged(std::int32_t first, std::int32_t second);
    // The icon material for the value: the parent renderer's own first or second material for
    // an unmarked one, else the shared gold or silver variant, grey while the value is zero.
    ZizavEngine::Material* ChooseMaterial(ZizavEngine::Material* material, std::int32_t value);
    DO2RUR_END

private:
    static void OnEvent(System::Object* target, const IntPairEvent& event);
};
}
}
