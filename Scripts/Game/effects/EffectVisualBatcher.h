#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The shapes of every area effect in a level, drawn by one skinned renderer: the batcher gives
// each effect its segment objects (a disc for a circle; a cone and a small base disc for a cone),
// each with an outline behind it, merges all their meshes into one mesh with one bone per segment
// and per outline (segments in the first sub-mesh, outlines in the second), and each frame moves
// the bones after the effects. Only a rebuild touches mesh data.
namespace ZizavEngine
{
class Material;
class Mesh;
class MeshFilter;
class SkinnedMeshRenderer;
class Transform;
}

namespace Cobblecart
{
class CurveEffect;

// A segment of an effect's shape, on the batcher's segment prefabs: a disc of radius one, its
// object's scale giving its size.
class EffectSegment : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(EffectSegment, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, target)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, outline)
    DO2RUR_FIELD(Public, float, size)
    DO2RUR_FIELD(Public, std::int32_t, resolution)
    DO2RUR_FIELD(Public, float, border)
    DO2RUR_FIELD(Public, ZizavEngine::MeshFilter*, meshFilter)

    // Makes the segment's mesh afresh into its mesh filter.
    virtual void Rebuild();
    // A fan of `steps` triangles around the origin: a disc of the radius.
    static ZizavEngine::Mesh* MakeDisc(float radius, std::int32_t steps);
    DO2RUR_END

protected:
    ZizavEngine::MeshFilter* Filter();
};

// A cone segment: a fan opening `coneAngle` degrees about the object's up axis, `size` long,
// its far edge rounded by `coneFactor`. It works out the trigger that covers its far part.
class ConeSegment : public EffectSegment
{
    DO2RUR_CLASS(ConeSegment, EffectSegment)
public:
    DO2RUR_FIELD(Public, float, computedRadius)
    DO2RUR_FIELD(Public, float, coneAngle)
    DO2RUR_FIELD(Public, float, coneFactor)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, computedCenter)

    void Rebuild() override;
    DO2RUR_END
};

class EffectVisualBatcher : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(EffectVisualBatcher, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Material*, segmentMaterial)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, outlineMaterial)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, discPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, conePrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, outlinePrefab)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, container)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, skinnedObject)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, root)
    DO2RUR_FIELD(Private, ZizavEngine::SkinnedMeshRenderer*, skinnedRenderer)
    DO2RUR_FIELD(Private, plat::do2rur::Array<EffectSegment*>*, segments)
    DO2RUR_FIELD(Private, std::int32_t, segmentCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<CurveEffect*>*, effects)
    DO2RUR_FIELD(Private, std::int32_t, effectCount)
    // What the last merge made, for the level's view of the batch.
    DO2RUR_FIELD(Private, ZizavEngine::Mesh*, mergedMesh)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Transform*>*, bones)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void LateUpdate() { FollowTargets(); }
    DO2RUR_METHOD(LateUpdate)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    static EffectVisualBatcher* get_Instance() { return s_Instance; }
    void Build();
    void FollowTargets();
    std::int32_t get_SegmentCount() { return segmentCount; }
    EffectSegment* GetSegment(std::int32_t index) { return (*segments)[index]; }
    std::int32_t get_EffectCount() { return effectCount; }
    ZizavEngine::Mesh* get_MergedMesh() { return mergedMesh; }
    plat::do2rur::Array<ZizavEngine::Transform*>* get_Bones() { return bones; }
    ZizavEngine::SkinnedMeshRenderer* get_Renderer() { return skinnedRenderer; }
    DO2RUR_END

private:
    void MakeSegment(std::int32_t index, CurveEffect* effect);
    EffectSegment* CloneSegment(ZizavEngine::GameObject* prefab, const char* prefix, std::int32_t index);
    ZizavEngine::GameObject* CloneOutline(std::int32_t index);
    void Combine();
    static inline EffectVisualBatcher* s_Instance = nullptr;
};

// Asks the level's effect batch host for a rebuild at the end of the frame.
class EffectBatchRebuildTrigger : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(EffectBatchRebuildTrigger, ZizavEngine::NuboBehaviour)
public:
    void RequestRebuild();
    DO2RUR_END
};

// The level's host of the effect batch: rebuilds the scene's batcher at once, or at the end of
// the frame (so effects placed during the frame are in it).
class EffectBatchHost : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(EffectBatchHost, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, std::int32_t, rebuilds)

    void Awake() { s_Instance = this; }
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    static EffectBatchHost* get_Instance() { return s_Instance; }
    void RequestRebuild(bool deferred);
    plat::do2rur::Iterator RebuildAtEndOfFrame();
    std::int32_t get_Rebuilds() { return rebuilds; }
    DO2RUR_END

private:
    static inline EffectBatchHost* s_Instance = nullptr;
};
}
