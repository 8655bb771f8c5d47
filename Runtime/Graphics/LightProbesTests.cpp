/*
 * Exercises light probe lookups, serialization and load checks on tiny hand-built data whose
 * results can be worked out on paper. The plain tests build a LightProbeData around one
 * axis-aligned cell, or a single swept hull triangle, and compare weights, sweep distance and
 * final cell index. The fixture tests create LightProbes objects, write them to bytes and read
 * them back, or damage one field and call OnLoaded. The same axis cell serves all three groups, so
 * changing its four probes or its matrix shifts expected numbers throughout.
 */
#include "Runtime/Graphics/LightProbes.h"

#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Corner i is probe i and all four faces share one neighbour; the default -1 means nothing lies
// beyond. The matrix stays zero, so the caller has to fill it before the cell gives useful
// weights.
Tetrahedron InnerCell(int32_t neighbor = -1)
{
    Tetrahedron cell {};
    for (int i = 0; i < 4; ++i)
    {
        cell.indices[i] = i;
        cell.neighbors[i] = neighbor;
    }
    return cell;
}

// Probes 0 to 3 at (4, 0, 0), (0, 4, 0), (0, 0, 4) and the origin: the weights of probes 0 to 2
// are the coordinates over 4.
void AxisTetrahedron(LightProbeData& data)
{
    // The order matters: the cell names probes 0 to 3 by index, and its matrix is applied to the
    // position minus probe 3, so the origin corner goes last. Appending to data that already has
    // probes would leave the cell pointing at the older ones.
    data.m_Positions.push_back(Vector3f(4, 0, 0));
    data.m_Positions.push_back(Vector3f(0, 4, 0));
    data.m_Positions.push_back(Vector3f(0, 0, 4));
    data.m_Positions.push_back(Vector3f(0, 0, 0));
    Tetrahedron cell = InnerCell();
    for (int row = 0; row < 3; ++row)
        cell.Get(row, row) = 0.25f;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
}

// Taking the expected values as a reference to an array lets callers pass a braced list of four;
// `actual` must point at four floats at least.
void ExpectWeights(const float (&expected)[4], const float* actual)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << i;
}

TEST(LightProbeLookup, AnInnerCellGivesBarycentricWeightsFromAnyStartIndex)
{
    LightProbeData data;
    AxisTetrahedron(data);
    // With one cell only 0 is a valid start: -5, 1 and 7 are out of range and must begin at cell 0
    // as well.
    for (int start : {-5, 0, 1, 7})
    {
        int index = start;
        float weights[4] = {};
        // Each coordinate is divided by 4, giving 0.25, 0.5 and 0.125; probe 3 takes the rest, 1 -
        // 0.875 = 0.125.
        GetLightProbeInterpolationWeights(data, Vector3f(1, 2, 0.5f), index, weights);
        EXPECT_EQ(0, index) << start;
        ExpectWeights({0.25f, 0.5f, 0.125f, 0.125f}, weights);
    }
    // On a face: one weight is zero and the walk stops there.
    int index = 0;
    float weights[4] = {};
    // The point is midway between probes 0 and 1: 2 / 4 for each, which leaves 1 - 0.5 - 0.5 = 0
    // for probe 3.
    GetLightProbeInterpolationWeights(data, Vector3f(2, 2, 0), index, weights);
    ExpectWeights({0.5f, 0.5f, 0.0f, 0.0f}, weights);
}

TEST(LightProbeLookup, WithoutCellsTheWeightsStayAsTheyWere)
{
    LightProbeData data;
    int index = 3;
    // Nines cannot come out of a lookup by accident, so finding them again shows that nothing was
    // written. The index is still brought back from 3 to 0.
    float weights[4] = {9, 9, 9, 9};
    GetLightProbeInterpolationWeights(data, Vector3f(1, 1, 1), index, weights);
    EXPECT_EQ(0, index);
    ExpectWeights({9, 9, 9, 9}, weights);
}

TEST(LightProbeLookup, TheWalkMovesToTheNeighbourAcrossTheMostNegativeWeight)
{
    LightProbeData data;
    AxisTetrahedron(data);
    // Cell 1 is the same cell again, both pointing at each other across every face: a point
    // outside keeps the walk oscillating, which stops at the second visit.
    data.m_Tetrahedralization.m_Tetrahedra[0] = InnerCell(1);
    // Assigning a new InnerCell above also cleared the matrix, so its diagonal has to be set
    // again.
    for (int row = 0; row < 3; ++row)
        data.m_Tetrahedralization.m_Tetrahedra[0].Get(row, row) = 0.25f;
    Tetrahedron other = data.m_Tetrahedralization.m_Tetrahedra[0];
    for (int32_t& neighbor : other.neighbors)
        neighbor = 0;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(other);
    data.m_Tetrahedralization.m_Tetrahedra.push_back(other);
    int index = 0;
    float weights[4] = {};
    // The weights are 8 / 4 = 2, 0, 0 and 1 - 2 = -1. The fourth is the only negative one, so the
    // walk leaves through neighbour 3, from cell 0 to 1 and back; no cell points at cell 2.
    GetLightProbeInterpolationWeights(data, Vector3f(8, 0, 0), index, weights);
    EXPECT_EQ(0, index);
    ExpectWeights({2.0f, 0.0f, 0.0f, -1.0f}, weights);
    // A missing neighbour ends the walk in the cell it reached.
    data.m_Tetrahedralization.m_Tetrahedra.resize_initialized(1);
    // Only the face that the walk crosses is closed. The other three entries still say 1, past the
    // single cell left, but their weights are not negative here, so the walk does not follow them.
    data.m_Tetrahedralization.m_Tetrahedra[0].neighbors[3] = -1;
    index = 0;
    GetLightProbeInterpolationWeights(data, Vector3f(8, 0, 0), index, weights);
    EXPECT_EQ(0, index);
}

// A hull triangle in the plane z = 0 (normal +z) swept along +z: the cell's polynomial has the
// height as its root.
Tetrahedron SweptCell(int32_t kind)
{
    // Row 2 of the matrix gives the polynomial's constant term and row 1 the factor of t. Column 3
    // is multiplied by the 1 in (p, 1), so a value there does not depend on the position. The
    // cubic's leading factor of 1 is implied, not stored.
    Tetrahedron cell {};
    cell.indices[0] = 0;
    cell.indices[1] = 1;
    cell.indices[2] = 2;
    cell.indices[3] = kind;
    if (kind == -1)
        cell.Get(2, 2) = -1.0f; // t^3 - z = 0
    else
    {
        cell.Get(1, 3) = 1.0f; // 0 t^2 + t - z = 0
        cell.Get(2, 2) = -1.0f;
    }
    return cell;
}

TEST(LightProbeLookup, OuterCellsSweepTheirHullTriangle)
{
    const Vector3f vertices[3] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0)};
    dynamic_array<Vector3f> rays(kMemTempAlloc);
    // Rays are looked up by probe, and the swept cell uses probes 0 to 2, so ray i belongs to
    // vertex i. Being parallel, they move the triangle without changing its shape, which is why
    // every case expects the same weights at x = y = 0.5.
    for (int i = 0; i < 3; ++i)
        rays.push_back(Vector3f(0, 0, 1));
    struct Case
    {
        int32_t kind;
        float height;
        float t;
        // Added to the polynomial's constant term.
        float constant;
    };
    // On the hull face itself the cubic t^3 = 0 has a triple root; t^3 + 1 = 0 has its only real
    // root in the second cube root.
    const Case cases[] = {{-2, 3.0f, 3.0f, 0.0f}, {-1, 8.0f, 2.0f, 0.0f}, {-1, 0.0f, 0.0f, 0.0f}, {-1, 0.0f, -1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        float weights[4] = {};
        float t = 0.0f;
        Tetrahedron cell = SweptCell(c.kind);
        // This entry is zero in SweptCell, so setting it replaces nothing. With 1 at height 0 the
        // cubic becomes t^3 + 1 = 0 and t is -1: a negative t is a valid result while the position
        // itself is not on the inner side of the face.
        cell.Get(2, 3) = c.constant;
        GetOuterCellWeights(vertices, rays, Vector3f(0.5f, 0.5f, c.height), cell, weights, t);
        EXPECT_NEAR(c.t, t, 1e-4f) << c.kind << " at " << c.height;
        ExpectWeights({0.5f, 0.25f, 0.25f, 0.0f}, weights);
    }
    // Below the face the point lies inside the hull: the walk leaves through neighbour 3.
    float weights[4] = {};
    float t = 0.0f;
    GetOuterCellWeights(vertices, rays, Vector3f(0.5f, 0.5f, -1.0f), SweptCell(-2), weights, t);
    ExpectWeights({0, 0, 0, -1}, weights);
    // A quadratic with a and b both about zero sweeps nothing.
    Tetrahedron flat = SweptCell(-2);
    flat.Get(1, 3) = 0.0f;
    // Here a = 0, b = 0 and c = -1, an equation without a root; t must come out as 0 and not as
    // the result of a division by zero.
    GetOuterCellWeights(vertices, rays, Vector3f(0.5f, 0.5f, 1.0f), flat, weights, t);
    EXPECT_EQ(0.0f, t);
}

class LightProbesTests : public MeshTests
{
protected:
    void RegisterTestClasses() override
    {
        // LightProbes is registered on top of the mesh classes because NewProbes creates its
        // objects by that class.
        MeshTests::RegisterTestClasses();
        LightProbes::RegisterClass();
    }
    LightProbes& NewProbes() { return *CreateObjectOfType<LightProbes>(kMemRenderer); }
};

TEST_F(LightProbesTests, AnEmptyAssetIsItsNameAndSevenZeroCounts)
{
    LightProbes& probes = NewProbes();
    probes.SetName("P");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    probes.TransferWrite(write);
    // Name: length 1, "P", three bytes of padding; then the seven counts.
    ASSERT_EQ(8u + 7u * 4u, bytes.size());
    int32_t length = 0;
    std::memcpy(&length, bytes.data(), 4);
    EXPECT_EQ(1, length);
    EXPECT_EQ('P', bytes[4]);
    for (size_t i = 5; i < bytes.size(); ++i)
        EXPECT_EQ(0, bytes[i]) << i;
}

TEST_F(LightProbesTests, EveryFieldComesBackThroughBothReaders)
{
    LightProbes& probes = NewProbes();
    LightProbeData& data = probes.GetData();
    AxisTetrahedron(data);
    Tetrahedron& cell = data.m_Tetrahedralization.m_Tetrahedra[0];
    // Two different values on either side of the diagonal make a transposed matrix show up; the
    // diagonal alone would look the same both ways.
    cell.Get(0, 1) = 5.0f;
    cell.Get(1, 0) = 6.0f;
    // One ray, and below one coefficient set and one occlusion entry, do not match the four
    // probes. That is no obstacle here, since the test only transfers the data and never calls
    // OnLoaded, where the counts are checked.
    data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(0, 1, 0));
    ProbeSetIndex set {};
    set.m_Hash.bytes[15] = 0xAB;
    set.m_Offset = 2;
    set.m_Size = 4;
    data.m_ProbeSets.push_back(set);
    ProbeSetHashIndex pair {};
    pair.first.bytes[0] = 0x12;
    pair.second = 9;
    data.m_NonTetrahedralizedProbeSetIndexMap.push_back(pair);
    SphericalHarmonicsL2 sh {};
    // The last of the 27 floats, so that a read which stops early is noticed.
    sh.sh[26] = 0.5f;
    probes.GetBakedCoefficients().push_back(sh);
    LightProbeOcclusion occlusion;
    occlusion.m_ProbeOcclusionLightIndex[1] = 3;
    occlusion.m_Occlusion[1] = 0.25f;
    occlusion.m_OcclusionMaskChannel[1] = 2;
    probes.GetBakedLightOcclusion().push_back(occlusion);

    TypeTree tree;
    {
        // The checked reader finds its way through the bytes by this tree, so it is built with the
        // same flags as the write.
        TypeTreeBuildTransfer build(tree, 0);
        probes.TransferGenerateTypeTree(build);
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    probes.TransferWrite(write);

    LightProbes& plain = NewProbes();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    plain.TransferRead(read);
    EXPECT_EQ(bytes.size(), read.GetPosition());
    LightProbes& checked = NewProbes();
    CheckedReadTransfer safe(tree, bytes.data(), bytes.size(), 0);
    checked.TransferSafeRead(safe);
    for (LightProbes* back : {&plain, &checked})
    {
        const LightProbeData& d = back->GetData();
        ASSERT_EQ(1u, d.m_Tetrahedralization.m_Tetrahedra.size());
        const Tetrahedron& t = d.m_Tetrahedralization.m_Tetrahedra[0];
        // Stored row by row, kept column by column.
        EXPECT_EQ(5.0f, t.matrix.m[3]);
        // Element (0, 1) sits at 1 * 3 + 0 = 3 and element (1, 0) at 0 * 3 + 1 = 1.
        EXPECT_EQ(6.0f, t.matrix.m[1]);
        EXPECT_EQ(0.25f, t.matrix.m[0]);
        EXPECT_EQ(-1, t.neighbors[2]);
        EXPECT_EQ(4, d.GetNumProbes());
        ASSERT_EQ(1u, d.m_Tetrahedralization.m_HullRays.size());
        EXPECT_EQ(1.0f, d.m_Tetrahedralization.m_HullRays[0].y);
        ASSERT_EQ(1u, d.m_ProbeSets.size());
        EXPECT_EQ(0xAB, d.m_ProbeSets[0].m_Hash.bytes[15]);
        EXPECT_EQ(4, d.m_ProbeSets[0].m_Size);
        ASSERT_EQ(1u, d.m_NonTetrahedralizedProbeSetIndexMap.size());
        EXPECT_EQ(9, d.m_NonTetrahedralizedProbeSetIndexMap[0].second);
        ASSERT_EQ(1u, back->GetBakedCoefficients().size());
        EXPECT_EQ(0.5f, back->GetBakedCoefficients()[0].sh[26]);
        ASSERT_EQ(1u, back->GetBakedLightOcclusion().size());
        const LightProbeOcclusion& o = back->GetBakedLightOcclusion()[0];
        EXPECT_EQ(3, o.m_ProbeOcclusionLightIndex[1]);
        EXPECT_EQ(-1, o.m_ProbeOcclusionLightIndex[0]);
        EXPECT_EQ(0.25f, o.m_Occlusion[1]);
        EXPECT_EQ(2, o.m_OcclusionMaskChannel[1]);
        EXPECT_EQ(-1, o.m_OcclusionMaskChannel[3]);
    }
}

TEST_F(LightProbesTests, AStaticVectorOfMoreThanFourKeepsFourAndStaysInStep)
{
    LightProbes& probes = NewProbes();
    probes.GetBakedLightOcclusion().resize_initialized(1);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    probes.TransferWrite(write);
    // The light indices' count sits after the name (4 + padding to 4: an empty name is 4
    // bytes), the seven counts before it and the occlusion count: store six indices instead.
    const size_t countAt = 4 + 6 * 4 + 4;
    int32_t count = 0;
    std::memcpy(&count, bytes.data() + countAt, 4);
    // Guards the offset: if the layout changes, the test stops here before patching unrelated
    // bytes.
    ASSERT_EQ(4, count);
    count = 6;
    std::memcpy(bytes.data() + countAt, &count, 4);
    const int32_t extra[2] = {77, 88};
    // Goes in at 32 + 4 + 16 = 52, right behind the four indices already written, so the stored
    // count of 6 is true again.
    bytes.insert(bytes.begin() + countAt + 4 + 16, reinterpret_cast<const uint8_t*>(extra), reinterpret_cast<const uint8_t*>(extra) + 8);
    LightProbes& back = NewProbes();
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    back.TransferRead(read);
    // Reaching the end shows that 77 and 88 were consumed; otherwise the fields after them would
    // be read eight bytes too early.
    EXPECT_EQ(bytes.size(), read.GetPosition());
    ASSERT_EQ(1u, back.GetBakedLightOcclusion().size());
    EXPECT_EQ(1.0f, back.GetBakedLightOcclusion()[0].m_Occlusion[0]);
    EXPECT_EQ(-1, back.GetBakedLightOcclusion()[0].m_OcclusionMaskChannel[0]);
}

TEST_F(LightProbesTests, LoadedDataThatDoesNotHoldTogetherIsRefusedAndItsCellsDropped)
{
    struct Case
    {
        const char* what;
        void (*damage)(LightProbes&);
        const char* fault;
    };
    // Indices run below the count, so probe 4 of 4 and neighbour 1 of 1 are each the first invalid
    // value. The undamaged case has neighbours of -1 and no hull rays, and both are accepted for
    // its single inner cell.
    const Case cases[] = {
        {"whole", [](LightProbes&) {}, nullptr},
        {"a corner past the probes", [](LightProbes& p) { p.GetData().m_Tetrahedralization.m_Tetrahedra[0].indices[2] = 4; },
            "tetrahedron 0 refers to probe 4 of 4"},
        {"a missing inner corner", [](LightProbes& p) { p.GetData().m_Tetrahedralization.m_Tetrahedra[0].indices[0] = -1; },
            "tetrahedron 0 refers to probe -1 of 4"},
        {"a neighbour past the cells", [](LightProbes& p) { p.GetData().m_Tetrahedralization.m_Tetrahedra[0].neighbors[1] = 1; },
            "tetrahedron 0 has neighbour 1 of 1"},
        {"coefficients short of the probes", [](LightProbes& p) { p.GetBakedCoefficients().pop_back(); }, "3 baked coefficients for 4 probes"},
        {"occlusion short of the probes", [](LightProbes& p) { p.GetBakedLightOcclusion().resize_initialized(2); }, "2 occlusion entries for 4 probes"},
        {"hull rays short of the probes", [](LightProbes& p) { p.GetData().m_Tetrahedralization.m_HullRays.push_back(Vector3f(0, 1, 0)); },
            "1 hull rays for 4 probes"},
    };
    for (const Case& c : cases)
    {
        // Every case gets a new object, because a refused load drops the cells, and arrays sized
        // to the four probes, so that the damage is the only mismatch.
        LightProbes& probes = NewProbes();
        AxisTetrahedron(probes.GetData());
        probes.GetBakedCoefficients().resize_initialized(4);
        probes.GetBakedLightOcclusion().resize_initialized(4);
        c.damage(probes);
        ScopedLogCapture log;
        probes.OnLoaded(0);
        if (c.fault == nullptr)
        {
            EXPECT_EQ(0u, log.Count()) << c.what;
            EXPECT_EQ(1u, probes.GetData().m_Tetrahedralization.m_Tetrahedra.size()) << c.what;
            continue;
        }
        // An assertion, not an expectation, because the first log entry is read next.
        ASSERT_EQ(1u, log.Count()) << c.what;
        EXPECT_EQ(std::string("The light probe data is damaged (") + c.fault + "); its probes are not used.", log.Logs()[0].message) << c.what;
        EXPECT_EQ(probes.GetInstanceID(), log.Logs()[0].instanceID) << c.what;
        // Lookups find no cell to read through.
        EXPECT_TRUE(probes.GetData().m_Tetrahedralization.m_Tetrahedra.empty()) << c.what;
        int index = 0;
        float weights[4] = {7, 7, 7, 7};
        // With its cell in place this point would give 0.25 for each probe, so a 7 that survives
        // proves the cell was not used.
        GetLightProbeInterpolationWeights(probes.GetData(), Vector3f(1, 1, 1), index, weights);
        EXPECT_EQ(7.0f, weights[0]) << c.what;
    }
}
}
