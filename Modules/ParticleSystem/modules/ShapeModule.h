#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <algorithm>
#include <cstdint>

class ParticleBuffer;
class ParticleSystem;
struct ShapeMeshSurface;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;

// The values of the shape's type; in a namespace of their own, as Mesh and Box name classes too.
namespace ShapeType
{
enum Value : int32_t
{
    Sphere = 0,
    SphereShell = 1,
    Hemisphere = 2,
    HemisphereShell = 3,
    Cone = 4,
    Box = 5,
    Mesh = 6,
    ConeShell = 7,
    ConeVolume = 8,
    ConeVolumeShell = 9,
    Circle = 10,
    CircleEdge = 11,
    SingleSidedEdge = 12,
    MeshRenderer = 13,
    SkinnedMeshRenderer = 14,
    BoxShell = 15,
    BoxEdge = 16,
    Donut = 17,
};
}

enum MultiModeKind : int32_t
{
    kMultiModeRandom = 0,
    kMultiModeLoop = 1,
    kMultiModePingPong = 2,
    kMultiModeBurstSpread = 3,
};

// The serialized names of the mesh sources' classes; the references are kept as stored.
struct ShapeMeshSource
{
    static const char* GetClassStringStatic() { return "Mesh"; }
};
struct ShapeMeshRendererSource
{
    static const char* GetClassStringStatic() { return "MeshRenderer"; }
};
struct ShapeSkinnedMeshRendererSource
{
    static const char* GetClassStringStatic() { return "SkinnedMeshRenderer"; }
};

// A shape size or angle with the way successive particles walk through it.
struct MultiModeParameter
{
    explicit MultiModeParameter(MemLabelId label = kMemParticles)
        : speed(label)
    {
    }
    static const char* GetTypeString() { return "MultiModeParameter"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void Clamp(float minimum, float maximum)
    {
        value = std::clamp(value, minimum, maximum);
        mode = std::clamp(mode, 0, 3);
        spread = std::clamp(spread, 0.0f, 1.0f);
    }

    float value = 0.0f;
    int32_t mode = kMultiModeRandom;
    float spread = 0.0f;
    MinMaxCurve speed;
};

// Inputs of one shape emission that the generators share.
struct ShapeEmission
{
    const float* emission; // 16 floats, column-major; only the 3x3 part is used
    Matrix4x4f shape;
    float t0 = 0.0f; // particle k blends its progress by clamp(t0 * (t1 + k), 0, 1)
    float t1 = 0.0f;
    size_t start = 0;
    size_t end = 0;
    bool writeAxis = false;
    uint32_t burstCount = 0;
};

// Where newborn particles appear and in which direction they start.
class ShapeModule : public ParticleSystemModule
{
public:
    explicit ShapeModule(MemLabelId label);
    ~ShapeModule() override;
    ShapeModule(const ShapeModule&) = delete;
    ShapeModule& operator=(const ShapeModule&) = delete;
    void Reset();
    void ResetSeed(uint32_t seed);
    static const char* GetTypeString() { return "ShapeModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // T(m_Position) R(m_Rotation) S(m_Scale * emitterScale).
    Matrix4x4f GetShapeMatrix(const Vector3f& emitterScale) const;
    // Places particles [start, end) and gives them their start directions.
    void Emit(ParticleBuffer& particles, const Vector3f& emitterScale, size_t start, size_t end, const Matrix4x4f& emission, float t0, float t1, bool writeAxis, uint32_t burstCount);
    // The box, in the emitter frame, of the emission shape grown by the reach of the start
    // directions over the travel distances p0 and p1 (made positive with random directions).
    void ComputeEmissionBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& emitterScale, float travel[2]) const;
    // Moves the Loop and PingPong progress on by one update of dt.
    void AdvanceProgress(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, float dt);
    // The common last step of every shape for the block at first.
    void FinishEmissionBlock(const ShapeEmission& e, ParticleBuffer& particles, size_t first, float position[3][4], float direction[3][4], float randomDirection);

    // The multi-mode value of the four lanes of a block, with k the index of lane 0 within
    // the call; one instance per mode, so a generator's block holds no mode test.
    template<int kMode>
    void MultiModeValues(const MultiModeParameter& parameter, bool arc, const ShapeEmission& e, size_t k, float out[4]);
    bool IsMeshShape() const { return type == ShapeType::Mesh || type == ShapeType::MeshRenderer || type == ShapeType::SkinnedMeshRenderer; }

    // Mesh shapes (main thread): finds the mesh of the shape's source and builds the surface
    // (on load); before an update, rebuilds it when the source or its filters changed.
    void ResolveMesh(ParticleSystem& owner);
    void PrepareSurface(ParticleSystem& owner);
    // The used sub-meshes' colours from the source renderer's materials ("_Color", else
    // "_TintColor", else white); white for a plain mesh.
    void UpdateSubMeshColors();
    // A skinned-mesh-renderer shape emits from the renderer's current skinning.
    void TakeSkinnedPose();
    void BuildSurface();
    void ForgetMesh();
    void ClampMaterialIndex();
    void EmitFromMesh(const ShapeEmission& e, ParticleBuffer& particles);
    // Emission from each kind of shape (Emit chooses by the type).
    void EmitSphere(const ShapeEmission& e, ParticleBuffer& particles);
    void EmitBox(const ShapeEmission& e, ParticleBuffer& particles);
    // The shapes with a multi-mode parameter: one generator per shape and per mode of the
    // parameter (arc, or radius for the edge).
    template<int kMode>
    void GenerateCone(const ShapeEmission& e, ParticleBuffer& particles);
    template<int kMode>
    void GenerateConeVolume(const ShapeEmission& e, ParticleBuffer& particles);
    template<int kMode>
    void GenerateCircle(const ShapeEmission& e, ParticleBuffer& particles);
    template<int kMode>
    void GenerateSingleSidedEdge(const ShapeEmission& e, ParticleBuffer& particles);
    template<int kMode>
    void GenerateDonut(const ShapeEmission& e, ParticleBuffer& particles);
    const ShapeMeshSurface* GetSurface() const { return surface; }

    int32_t type;
    float angle;
    float length;
    Vector3f boxThickness;
    float radiusThickness;
    float donutRadius;
    Vector3f m_Position;
    Vector3f m_Rotation;
    Vector3f m_Scale;
    int32_t placementMode;
    int32_t m_MeshMaterialIndex;
    float m_MeshNormalOffset;
    PPtr<ShapeMeshSource> m_Mesh;
    PPtr<ShapeMeshRendererSource> m_MeshRenderer;
    PPtr<ShapeSkinnedMeshRendererSource> m_SkinnedMeshRenderer;
    bool m_UseMeshMaterialIndex;
    bool m_UseMeshColors;
    bool alignToDirection;
    float randomDirectionAmount;
    float sphericalDirectionAmount;
    float randomPositionAmount;
    MultiModeParameter radius;
    MultiModeParameter arc;

    Random4 random;
    ShapeMeshSurface* surface = nullptr;
    float radiusProgress = 0.0f;
    float previousRadiusProgress = 0.0f;
    float arcProgress = 0.0f;
    float previousArcProgress = 0.0f;

private:
    void ClampFields();
    // The emission bounds' parts: the shape's own volume, the rotation that places it, and the
    // box of the start directions (empty for none; random directions make the travel symmetric).
    void ShapeVolumeBounds(Vector3f& lo, Vector3f& hi) const;
    Quaternionf PlacementRotation() const;
    void StartDirectionBounds(Vector3f& lo, Vector3f& hi, float travel[2]) const;
    template<class Generator>
    void BlockLoop(const ShapeEmission& e, ParticleBuffer& particles, float randomDirection, Generator&& generate);
};

// Fast single-precision functions of the shape code.
void FastSinCos(float angle, float& sine, float& cosine);
float FastAtan2(float y, float x);
float FastCubeRoot(float x);

template<class TransferFunction>
void MultiModeParameter::Transfer(TransferFunction& transfer)
{
    // The owner clamps the value to its own range afterwards.
    transfer.Transfer(value, "value");
    transfer.Transfer(mode, "mode");
    mode = std::clamp(mode, 0, 3);
    transfer.Transfer(spread, "spread");
    spread = std::clamp(spread, 0.0f, 1.0f);
    transfer.Transfer(speed, "speed");
    speed.BuildPolynomialForm();
}

template<class TransferFunction>
void ShapeModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(5);
    TransferEnabled(transfer);
    transfer.Transfer(type, "type");
    type = std::clamp<int32_t>(type, ShapeType::Sphere, ShapeType::Donut);
    transfer.Transfer(angle, "angle");
    transfer.Transfer(length, "length");
    transfer.Transfer(boxThickness, "boxThickness");
    transfer.Transfer(radiusThickness, "radiusThickness");
    transfer.Transfer(donutRadius, "donutRadius");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Rotation, "m_Rotation");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(placementMode, "placementMode");
    transfer.Transfer(m_MeshMaterialIndex, "m_MeshMaterialIndex");
    transfer.Transfer(m_MeshNormalOffset, "m_MeshNormalOffset");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_MeshRenderer, "m_MeshRenderer");
    transfer.Transfer(m_SkinnedMeshRenderer, "m_SkinnedMeshRenderer");
    transfer.Transfer(m_UseMeshMaterialIndex, "m_UseMeshMaterialIndex");
    transfer.Transfer(m_UseMeshColors, "m_UseMeshColors");
    transfer.Transfer(alignToDirection, "alignToDirection");
    transfer.Align();
    transfer.Transfer(randomDirectionAmount, "randomDirectionAmount");
    transfer.Transfer(sphericalDirectionAmount, "sphericalDirectionAmount");
    transfer.Transfer(randomPositionAmount, "randomPositionAmount");
    ClampFields();
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        if (transfer.FileVersionAtMost(4))
        {
            if (type == ShapeType::Box || type == ShapeType::BoxShell || type == ShapeType::BoxEdge)
            {
                float box[3] = {1.0f, 1.0f, 1.0f};
                transfer.Transfer(box[0], "boxX");
                transfer.Transfer(box[1], "boxY");
                transfer.Transfer(box[2], "boxZ");
                m_Scale = Vector3f(std::max(box[0], 0.0f), std::max(box[1], 0.0f), std::max(box[2], 0.0f));
            }
            else if (type == ShapeType::Mesh || type == ShapeType::MeshRenderer || type == ShapeType::SkinnedMeshRenderer)
            {
                float scale = 1.0f;
                transfer.Transfer(scale, "m_MeshScale");
                scale = std::max(scale, 0.0f);
                m_Scale = Vector3f(scale, scale, scale);
            }
            // The shell shapes became their solid shapes emitting from the surface.
            static const int32_t kLegacy[][2] = {{ShapeType::SphereShell, ShapeType::Sphere}, {ShapeType::HemisphereShell, ShapeType::Hemisphere}, {ShapeType::ConeShell, ShapeType::Cone}, {ShapeType::ConeVolumeShell, ShapeType::ConeVolume}, {ShapeType::CircleEdge, ShapeType::Circle}};
            for (const auto& mapping : kLegacy)
                if (type == mapping[0])
                {
                    type = mapping[1];
                    radiusThickness = 0.0f;
                    break;
                }
        }
        if (transfer.FileVersionAtMost(3))
        {
            float oldRadius = 1.0f, oldArc = 360.0f;
            transfer.Transfer(oldRadius, "radius");
            transfer.Transfer(oldArc, "arc");
            for (MultiModeParameter* parameter : {&radius, &arc})
            {
                parameter->mode = kMultiModeRandom;
                parameter->spread = 0.0f;
                parameter->speed.ResetToMode(kMMCScalar, 1.0f);
            }
            radius.value = std::max(oldRadius, 0.01f);
            arc.value = std::clamp(oldArc, 0.0f, 360.0f);
        }
        if (transfer.FileVersionAtMost(2))
        {
            bool randomDirection = false;
            transfer.Transfer(randomDirection, "randomDirection");
            randomDirectionAmount = randomDirection ? 1.0f : 0.0f;
        }
        if (transfer.FileVersionAtMost(3))
            return;
    }
    transfer.Transfer(radius, "radius");
    transfer.Transfer(arc, "arc");
    radius.Clamp(0.01f, INFINITY);
    arc.Clamp(0.0f, 360.0f);
}
