#pragma once

#include <string>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Misc/CallbackArray.h"
#include "Runtime/Misc/Hash128.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// Three rows, four columns, stored column by column (e_rc at c * 3 + r) and serialized row by
// row.
struct Matrix3x4f
{
    float m[12];

    float Get(int row, int column) const { return m[column * 3 + row]; }
    float& Get(int row, int column) { return m[column * 3 + row]; }

    static const char* GetTypeString() { return "Matrix3x4f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13", "e20", "e21", "e22", "e23"};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[row * 4 + column]);
    }
};

// A cell of the probes' partition of space. An inner cell has four probes and its matrix maps
// (p - position of probe 3) to the weights of probes 0 to 2; an outer cell has a negative
// fourth index: a hull triangle swept along its probes' hull rays, whose matrix maps (p, 1) to
// the coefficients of a polynomial in the sweep distance (cubic for -1, else quadratic).
struct Tetrahedron
{
    int32_t indices[4];
    int32_t neighbors[4];
    Matrix3x4f matrix;

    float Get(int row, int column) const { return matrix.Get(row, column); }
    float& Get(int row, int column) { return matrix.Get(row, column); }

    static const char* GetTypeString() { return "Tetrahedron"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ProbeSetIndex
{
    Hash128 m_Hash;
    int32_t m_Offset;
    int32_t m_Size;

    static const char* GetTypeString() { return "ProbeSetIndex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ProbeSetTetrahedralization
{
    dynamic_array<Tetrahedron> m_Tetrahedra;
    // One per probe, indexed by probe.
    dynamic_array<Vector3f> m_HullRays;

    ProbeSetTetrahedralization();
    static const char* GetTypeString() { return "ProbeSetTetrahedralization"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ProbeSetHashIndex
{
    Hash128 first;
    int32_t second;

    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kIsMapPair = true;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct LightProbeData
{
    ProbeSetTetrahedralization m_Tetrahedralization;
    dynamic_array<ProbeSetIndex> m_ProbeSets;
    dynamic_array<Vector3f> m_Positions;
    dynamic_array<ProbeSetHashIndex> m_NonTetrahedralizedProbeSetIndexMap;

    LightProbeData();
    int GetNumProbes() const { return int(m_Positions.size()); }

    static const char* GetTypeString() { return "LightProbeData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// How much each of up to four lights reaches a probe, and the shadow-mask channel of each.
struct LightProbeOcclusion
{
    static constexpr int kSlots = 4;
    int32_t m_ProbeOcclusionLightIndex[kSlots] = {-1, -1, -1, -1};
    float m_Occlusion[kSlots] = {1.0f, 1.0f, 1.0f, 1.0f};
    int8_t m_OcclusionMaskChannel[kSlots] = {-1, -1, -1, -1};

    static const char* GetTypeString() { return "LightProbeOcclusion"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A scene's baked light probes: positions, their partition into cells, and per probe the
// baked lighting and the lights' occlusion.
class LightProbes : public NamedObject
{
    DECLARE_OBJECT_CLASS(LightProbes, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kClassID = 258;

    LightProbes(MemLabelId label, ObjectCreationMode mode);

    // Loaded data that does not hold together is refused: logged, and its cells dropped so that
    // no lookup reads through them.
    void OnLoaded(int mode) override;

    LightProbeData& GetData() { return m_Data; }
    const LightProbeData& GetData() const { return m_Data; }
    dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() { return m_BakedCoefficients; }
    const dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() const { return m_BakedCoefficients; }
    dynamic_array<LightProbeOcclusion>& GetBakedLightOcclusion() { return m_BakedLightOcclusion; }
    // The realtime GI values of the probes (27 floats each), taken only when there is one set
    // per probe; null detaches them. The graphics device's pending jobs are completed before the
    // set changes. The caller keeps the array alive while attached.
    bool SetRealtimeProbeData(const float* coefficients, size_t probeCount);
    const float* GetRealtimeProbeData() const { return m_RealtimeProbeData; }
    const dynamic_array<LightProbeOcclusion>& GetBakedLightOcclusion() const { return m_BakedLightOcclusion; }

private:
    LightProbeData m_Data;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients;
    dynamic_array<LightProbeOcclusion> m_BakedLightOcclusion;
    const float* m_RealtimeProbeData = nullptr;
};

// Empty when the cells index only probes and cells there are and every per-probe array has one
// entry per probe (the occlusion may be absent); else what is wrong.
std::string FindLightProbeDataFault(const LightProbeData& data, size_t coefficients, size_t occlusion);

// The light probes of the scene's lightmap settings, or null. The lightmap settings install
// the lookup when their class is registered.
using LightProbesLookup = LightProbes* (*)();
void SetLightProbesLookup(LightProbesLookup lookup);
LightProbes* GetLightProbes();
// Called when the scene's light probes change: other probes taken, or probe data loaded.
CallbackArray& GetLightProbesChangedCallbacks();
void NotifyLightProbesChanged();

// The cell holding the position and its four weights, walking from the cell in `tetrahedron`
// (an index out of range starts at cell 0). Without cells the weights are left as they are.
void GetLightProbeInterpolationWeights(const LightProbeData& data, const Vector3f& position, int& tetrahedron, float weights[4]);
// The weights of an outer cell (the fourth is 0) and the sweep distance t; a position on the
// inner side of the hull face gives (0, 0, 0, -1).
void GetOuterCellWeights(const Vector3f vertices[3], const dynamic_array<Vector3f>& hullRays, const Vector3f& position, const Tetrahedron& cell,
    float weights[4], float& t);
