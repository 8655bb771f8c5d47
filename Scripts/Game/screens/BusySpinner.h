#pragma once

#include <cstdint>

#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class SpriteRenderer;
class Transform;
} // namespace ZizavEngine

// Two small presentation pieces: a flat unit disc for the object's mesh (and a mirror object's),
// rebuilt only when its settings change; and the persistent busy indicator, shown while a busy
// period is open and spinning its target about the view axis.
namespace Cobblecart
{
// Sent when a busy period opens (codes 1 and 3) or closes (2 and 4).
struct BusyStateEvent
{
    std::int32_t code;
};

class DiscMeshBuilder : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DiscMeshBuilder, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Object*, referenceA)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, referenceB)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, mirrorObject)
    DO2RUR_FIELD(Public, float, radius)
    DO2RUR_FIELD(Public, std::int32_t, segmentCount)
    DO2RUR_FIELD(Public, float, unusedWidth)
    DO2RUR_FIELD(Private, ZizavEngine::MeshFilter*, meshFilter)
    DO2RUR_FIELD(Private, float, builtRadius)
    DO2RUR_FIELD(Private, ZizavEngine::Mesh*, mesh)
    DO2RUR_FIELD(Private, ZizavEngine::Mesh*, mirrorMesh)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Vector3>*, vertices)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Vector2>*, uvs)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, triangles)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Vector3>*, mirrorVertices)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Vector2>*, mirrorUvs)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, mirrorTriangles)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update() { RebuildIfNeeded(); }
    DO2RUR_METHOD(Update)
    void RebuildIfNeeded();
    ZizavEngine::Mesh* get_Mesh() { return mesh; }
    DO2RUR_END

    static plat::do2rur::Array<std::int32_t>* FanTriangles(std::int32_t n);
};

class BusySpinner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BusySpinner, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, spinTarget)
    DO2RUR_FIELD(Public, ZizavEngine::AnimationCurve*, speedCurve)
    DO2RUR_FIELD(Public, float, degreesPerSecond)
    DO2RUR_FIELD(Public, bool, isVisible)
    DO2RUR_FIELD(Public, float, phase)
    DO2RUR_FIELD(Public, std::int32_t, busyCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Component*>*, renderers)

    void Ctor() { degreesPerSecond = 720.0f; }
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)
    void OnBusyState(std::int32_t code);
    void SetRenderersEnabled(bool enabled);
    DO2RUR_END

private:
    static void OnBusyEvent(System::Object* target, const BusyStateEvent& event);
};
}
