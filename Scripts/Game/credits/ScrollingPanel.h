#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// A tall content object rising through the view by itself like a roll of text; a finger stops
// it and drags it (with inertia after the release), an input axis scrolls it. Leaving the panel
// opens the next screen and remembers, per scene, that the panel was shown.
namespace Cobblecart
{
class DragSample;

class ScrollingPanel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ScrollingPanel, ZizavEngine::NuboBehaviour)
public:
    static constexpr float kRiseSpeed = 2.0f;
    static constexpr float kAxisFactor = 20.0f;
    static constexpr float kInertiaThreshold = 0.01f;
    static constexpr float kInertiaDecay = 0.925f;
    static constexpr float kSampleWindow = 0.1f;

    // What leaving does: 1 the selection screen; 0 the entry screen, or the stored one once the
    // panel was seen in this scene.
    DO2RUR_FIELD(Public, std::int32_t, mode)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, frameObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, content)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, extra)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, contentPosition)
    DO2RUR_FIELD(Public, bool, autoScroll)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, lastPointerWorld)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<DragSample*>*, samples)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, velocity)
    DO2RUR_FIELD(Public, float, viewHeight)

    void Ctor() { samples = plat::do2rur::New<System::Collections::Generic::List<DragSample*>>(); }
    DO2RUR_METHOD(Ctor)
    void Start() { Begin(); }
    DO2RUR_METHOD(Start)
    void Update() { Tick(); }
    DO2RUR_METHOD(Update)

    void Begin();
    void Tick();
    void AddDragSample(ZizavEngine::Vector3 delta);
    void Finish();
    DO2RUR_METHOD(Finish)
    // The content's size in world units; zero without its pixel-size component.
    ZizavEngine::Vector2 ContentSize();
    DO2RUR_END
};
}
