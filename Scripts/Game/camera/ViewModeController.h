#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The alternative view of a level with an extension: a full-screen overlay in front of the
// camera, a second look for a lens renderer and a badge, and frames that follow the machine's
// pilot and effect parts and some level objects while the machine runs. A run started with the
// view on switches it off again on the return to building.
namespace ZizavEngine
{
class Material;
}

namespace Cobblecart
{
class LevelManager;

// The frame the view draws around what it marks: its corner brackets and its glow, scaled to
// its size; a pulsing frame breathes.
class ViewFrame : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ViewFrame, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, size)
    DO2RUR_FIELD(Public, bool, showBrackets)
    DO2RUR_FIELD(Public, bool, showGlow)
    DO2RUR_FIELD(Public, bool, pulsing)
    DO2RUR_FIELD(Private, float, pulseTime)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Update();
    DO2RUR_METHOD(Update)
    // Scale and children as the fields say, at once.
    void Apply();
    static constexpr float kPulseSpeed = 4.0f;
    static constexpr float kPulseDepth = 0.06f;
    DO2RUR_END
};

// What shows which view the level is in: its renderers take the slot's material when told to
// refresh.
class ViewPresentation : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ViewPresentation, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Object*, slot)
    DO2RUR_FIELD(Private, std::int32_t, refreshCount)

    void Refresh();
    std::int32_t get_RefreshCount() { return refreshCount; }
    DO2RUR_END
};

class ViewModeController : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ViewModeController, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Material*, materialOff)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, materialOn)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, valueOff)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, valueOn)
    DO2RUR_FIELD(Private, bool, switchBackPending)
    DO2RUR_FIELD(Private, bool, setUp)
    DO2RUR_FIELD(Private, bool, viewOn)
    DO2RUR_FIELD(Private, ViewPresentation*, presentation)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, effectPrefab)
    DO2RUR_FIELD(Private, LevelManager*, level)
    DO2RUR_FIELD(Private, ViewFrame*, gridFrame)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, overlayRenderer)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, overlay)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    static ViewModeController* get_Instance();
    static bool get_ViewOn();
    // Called by the level as it starts; any missing prefab or component ends it early.
    void Setup(LevelManager* levelManager);
    void Toggle();
    void SetRunning(bool running);
    plat::do2rur::Iterator RefreshRoutine();
    void OnGameStateChanged(std::int32_t newState, std::int32_t oldState);

    bool get_IsSetUp() { return setUp; }
    bool get_IsViewOn() { return viewOn; }
    bool get_SwitchBackPending() { return switchBackPending; }
    ViewPresentation* get_Presentation() { return presentation; }
    ViewFrame* get_GridFrame() { return gridFrame; }
    ZizavEngine::GameObject* get_OverlayRenderer() { return overlayRenderer; }
    ZizavEngine::GameObject* get_Overlay() { return overlay; }

    static constexpr float kOverlayDistance = 0.5f;
    static constexpr float kRendererDistance = 2.5f;
    static constexpr float kRunningFrameSize = 2.0f;
    DO2RUR_END

private:
    void AttachRunningFrame(ZizavEngine::Transform* target);
};
}
