#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The scene's focus controller: asked to focus on an object, it slides its own object (the
// scene's camera) across to it on real time, and is ready again once it is there. The scene's
// one controller is reachable through a static reference while it lives.
namespace Cobblecart
{
class FocusController : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FocusController, ZizavEngine::NuboBehaviour)
public:
    // Units a second, and how near counts as there.
    static constexpr float kSpeed = 12.0f;
    static constexpr float kArrived = 0.01f;

    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, target)
    DO2RUR_FIELD(Private, bool, busy)
    DO2RUR_FIELD(Private, std::int32_t, focusCount)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)

    bool get_IsReady() { return !busy; }
    void FocusOn(ZizavEngine::GameObject* object);
    ZizavEngine::GameObject* get_Target() { return target; }
    std::int32_t get_FocusCount() { return focusCount; }
    static FocusController* get_Current() { return s_Current; }
    DO2RUR_END

private:
    static inline FocusController* s_Current = nullptr;
};
}
