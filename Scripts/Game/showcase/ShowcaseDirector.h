#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The showcase's camera director: shows the saved machines of the showcase folder one at a
// time in a shuffled order, and moves its orthographic camera through waiting (0), approach
// (1), follow (2), retreat (3) and hand-over (4), zooming between sizes 15 and 8.
namespace ZizavEngine
{
class Camera;
class TextAsset;
}

namespace Cobblecart
{
class ContraptionController;
class DemoContraption;

class ShowcaseDirector : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ShowcaseDirector, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, DemoContraption*, showcasePrefab)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::TextAsset*>*, datasets)
    DO2RUR_FIELD(Public, std::int32_t, nextIndex)
    DO2RUR_FIELD(Public, ContraptionController*, controller)
    DO2RUR_FIELD(Public, DemoContraption*, showcase)
    DO2RUR_FIELD(Public, float, modeTimer)
    DO2RUR_FIELD(Public, ZizavEngine::Camera*, showCamera)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, focus)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, homePosition)
    DO2RUR_FIELD(Public, float, savedSize)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, savedPosition)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, blendStart)
    DO2RUR_FIELD(Public, std::int32_t, mode)
    DO2RUR_FIELD(Public, float, handoverTimer)
    DO2RUR_FIELD(Public, float, unloadTimer)

    static constexpr float kWideSize = 15.0f;
    static constexpr float kCloseSize = 8.0f;
    static constexpr float kApproachTime = 4.0f;
    static constexpr float kFollowLimit = 30.0f;
    static constexpr float kRetreatTime = 3.0f;
    static constexpr float kHandoverTime = 5.0f;
    // The run the shown machine keeps after the camera leaves it.
    static constexpr float kAfterRun = 4.0f;
    static constexpr float kUnloadInterval = 600.0f;

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void Shuffle();
    void SpawnNext();
    void SetMode(std::int32_t value);
    // The camera's modes after the spawn, one step each frame.
    void Approach(ZizavEngine::Transform* eye);
    void Follow(ZizavEngine::Transform* eye);
    void Retreat(ZizavEngine::Transform* eye);
    void Handover(ZizavEngine::Transform* eye, float step);
    // The focus clamped to x in [-100, 100] and y in [-10, 50], at the camera's own depth.
    ZizavEngine::Vector3 TargetPoint();
    ZizavEngine::Vector3 FollowPoint();
    // 0 at the start, 1 at the end, not clamped beyond it.
    static float EaseInOutQuad(float elapsed, float duration);
    DO2RUR_END
};
}
