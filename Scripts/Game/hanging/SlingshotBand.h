#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine
{
class LineRenderer;
class Material;
}

// The two elastic bands of a slingshot launcher, drawn from their fixed anchors to the pouch:
// a pull moves the pouch and turns it along the pull, and until released the pull relaxes back.
namespace Cobblecart
{
class SlingshotBand : public CachedBehaviour
{
    DO2RUR_CLASS(SlingshotBand, CachedBehaviour)
public:
    static constexpr const char* kPouchName = "Pouch";
    static constexpr const char* kFrontBandName = "BandFront";
    static constexpr const char* kBackBandName = "BandBack";
    // Band depths: the front band before the pouch, the back band behind it.
    static constexpr float kFrontDepth = -0.012f;
    static constexpr float kBackDepth = -0.38f;

    DO2RUR_FIELD(Public, ZizavEngine::Material*, bandMaterial)
    DO2RUR_FIELD(Public, bool, released)
    DO2RUR_FIELD(Public, ZizavEngine::LineRenderer*, frontBand)
    DO2RUR_FIELD(Public, ZizavEngine::LineRenderer*, backBand)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, pouch)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, restPosition)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, pull)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Update() { Relax(); }
    DO2RUR_METHOD(Update)

    void SetPull(ZizavEngine::Vector3 offset);
    void Relax();
    bool IsArmed() { return !released; }
    void Release();
    void ResetBand() { released = false; }
    // The pouch's rotation for a pull: along it, and upright for small pulls before a release.
    static ZizavEngine::Quaternion PouchRotation(ZizavEngine::Vector3 offset, bool released);
    DO2RUR_END

private:
    ZizavEngine::LineRenderer* MakeBand(const char* name, ZizavEngine::Vector3 anchor, float depth);
};
}
