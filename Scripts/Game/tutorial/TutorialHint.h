#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// Once per level the hand points at a part of the machine: while the player builds and the
// camera stands still, a part of one of three types present for a second draws a looping
// move, press and wait over it, following the part when it moves, until the part's
// orientation is the one the level expects. The success is kept under the scene's name, so
// the hint never shows again in that level.
namespace Cobblecart
{
class BasePart;
class HintSequence;
class TutorialHand;
struct GameStateChangedEvent;

class TutorialHint : public CachedBehaviour
{
    DO2RUR_CLASS(TutorialHint, CachedBehaviour)
public:
    static constexpr std::int32_t kModeIdle = 0;
    static constexpr std::int32_t kModeArmed = 1;
    static constexpr std::int32_t kModeShowing = 2;
    static constexpr std::int32_t kModeDone = 3;
    static constexpr std::int32_t kRenderQueue = 3002;
    static constexpr float kPlaceDelay = 1.0f;
    static constexpr const char* kKeySuffix = "_tutorialHintDone";

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, handPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, pressEffectPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, indicatorPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, handObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, pressEffectObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, indicatorObject)
    DO2RUR_FIELD(Public, TutorialHand*, hand)
    DO2RUR_FIELD(Public, std::int32_t, mode)
    DO2RUR_FIELD(Public, BasePart*, target)
    // Rotation (quarter turns) plus 4 when mirrored.
    DO2RUR_FIELD(Public, std::int32_t, expectedOrientation)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, targetPosition)
    DO2RUR_FIELD(Public, HintSequence*, sequence)
    DO2RUR_FIELD(Public, float, timer)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, partTypes)
    DO2RUR_FIELD(Private, System::String*, progressKey)

    void Ctor() { timer = kPlaceDelay; }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)
    void OnGameStateChanged(std::int32_t state);
    void ShowHint();
    DO2RUR_METHOD(ShowHint)
    plat::do2rur::Iterator WaitForSteadyCamera();
    static void SetRenderQueueRecursive(ZizavEngine::GameObject* target, std::int32_t queue);
    static ZizavEngine::Vector3 EvaluatePath(plat::do2rur::Array<ZizavEngine::Vector3>* points, float t);
    // The orientation value of a part: its quarter turns, plus 4 when mirrored.
    static std::int32_t OrientationOf(BasePart* part);
    System::String* get_ProgressKey() { return progressKey; }
    DO2RUR_END

private:
    static void OnStateEvent(System::Object* target, const GameStateChangedEvent& event);
    // Counts the placing delay down once per listed type the machine holds; hides the hand and
    // restarts the delay when `resetWhenAbsent` and a type is missing.
    void CountDown(bool resetWhenAbsent);
};
}
