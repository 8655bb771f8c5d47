/*
 * Checks the vertex and index lists that a VertexHelper builds, and the cut that Image::RadialCut
 * makes in place to a quad's positions and texture coordinates. Each VertexHelper test creates its
 * own helper, fills it with quads, single vertices or a triangle stream, reads the outcome back
 * and hands the lists back with ReleaseLists at its end. The radial test runs from a table, where
 * a row gives the fill, direction and corner together with the positions the unit quad must end up
 * with.
 */
#include "Scripts/Engine/UI/VertexHelper.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ZizavEngine::Color32;
using ZizavEngine::UIVertex;
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;
using ZizavEngine::UI::Image;
using ZizavEngine::UI::ScratchList;
using ZizavEngine::UI::VertexHelper;

// Copies the helper's index list into a std::vector, so that a test can compare the whole list
// with a literal in one EXPECT_EQ.
std::vector<std::int32_t> Indices(VertexHelper* vh)
{
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < vh->Indices()->Count(); ++i)
        out.push_back((*vh->Indices())[i]);
    return out;
}

UIVertex Vertex(float x, float y, std::uint8_t alpha = 255)
{
    UIVertex v = UIVertex::simpleVert();
    v.position = Vector3 {x, y, 0};
    v.color = Color32 {10, 20, 30, alpha};
    // uv2 and uv3 are nonzero here, so the zeros that a test later reads back for them can only
    // come from the helper.
    v.uv2 = Vector2 {7, 8};
    v.uv3 = Vector2 {9, 10};
    return v;
}

TEST(VertexHelper, QuadsNumberTheirTrianglesFromTheVerticesAlreadyThere)
{
    VertexHelper* vh = plat::do2rur::New<VertexHelper>();
    const UIVertex quad[4] = {Vertex(0, 0), Vertex(0, 1), Vertex(1, 1), Vertex(1, 0)};
    vh->AddQuad(quad);
    EXPECT_EQ((std::vector<std::int32_t> {0, 1, 2, 2, 3, 0}), Indices(vh));
    vh->AddQuad(quad);
    // The second quad repeats the pattern 0 1 2, 2 3 0 with 4 added, the number of vertices
    // present before it.
    EXPECT_EQ((std::vector<std::int32_t> {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}), Indices(vh));
    EXPECT_EQ(8, vh->get_vertexCount());
    vh->Clear();
    EXPECT_EQ(0, vh->get_vertexCount());
    EXPECT_TRUE(Indices(vh).empty());
    vh->ReleaseLists();
}

TEST(VertexHelper, TheShortFormsFillTheDefaultsAndARecordLosesItsLastTwoCoordinates)
{
    VertexHelper* vh = plat::do2rur::New<VertexHelper>();
    vh->AddVertex(Vector3 {1, 2, 3}, Color32 {1, 2, 3, 4}, Vector2 {0.5f, 0.25f});
    vh->AddVertex(Vertex(4, 5));
    UIVertex first {};
    vh->ReadVertex(first, 0);
    EXPECT_EQ(-1.0f, first.normal.z);
    EXPECT_EQ(0.0f, first.normal.x);
    EXPECT_EQ(1.0f, first.tangent.x);
    EXPECT_EQ(-1.0f, first.tangent.w);
    EXPECT_EQ(0.0f, first.uv1.x);
    EXPECT_EQ(0.25f, first.uv0.y);
    UIVertex second {};
    vh->ReadVertex(second, 1);
    EXPECT_EQ(0.0f, second.uv2.x);
    EXPECT_EQ(0.0f, second.uv3.y);
    EXPECT_EQ(4.0f, second.position.x);
    // uv1 is kept by a record, unlike uv2 and uv3, so a value written to it must survive the round
    // trip.
    second.uv1 = Vector2 {3, 3};
    vh->WriteVertex(second, 1);
    UIVertex back {};
    vh->ReadVertex(back, 1);
    EXPECT_EQ(3.0f, back.uv1.y);
    vh->ReleaseLists();
}

TEST(VertexHelper, ATriangleStreamHasOneVertexPerIndexAndComesBackUnshared)
{
    VertexHelper* vh = plat::do2rur::New<VertexHelper>();
    const UIVertex quad[4] = {Vertex(0, 0), Vertex(0, 1), Vertex(1, 1), Vertex(1, 0)};
    vh->AddQuad(quad);
    auto* stream = plat::do2rur::New<ScratchList<UIVertex>>();
    vh->GetTriangleStream(stream);
    ASSERT_EQ(6, stream->Count());
    // The quad's indices 0 1 2 2 3 0 are expanded to vertices: entry 2 is corner (1, 1) and entry
    // 5 is corner (0, 0) again.
    EXPECT_EQ(1.0f, (*stream)[2].position.x);
    EXPECT_EQ(0.0f, (*stream)[5].position.x);
    vh->AddTriangleStream(stream);
    // The stream replaces the contents rather than adding to them: 6 vertices, not the quad's 4
    // plus 6.
    EXPECT_EQ(6, vh->get_vertexCount());
    EXPECT_EQ((std::vector<std::int32_t> {0, 1, 2, 3, 4, 5}), Indices(vh));
    // Null lists do nothing.
    vh->AddTriangleStream(nullptr);
    vh->GetTriangleStream(nullptr);
    EXPECT_EQ(6, vh->get_vertexCount());
    vh->ReleaseLists();
}

// Radial cuts of the unit quad (corners lower left, upper left, upper right, lower right).
struct Cut
{
    float fill;
    bool invert;
    int corner;
    // The value RadialCut must return; when it is false, the expected corners are left empty and
    // not compared.
    bool drawn;
    float expected[4][2];
};

TEST(ImageRadialCut, AQuadIsCutOntoTheLineAtTheFillAngle)
{
    // A fill of 0.25 is a quarter of 90 degrees, and tan(22.5 degrees) is about 0.414: where that
    // line, drawn from a corner, meets the opposite side of the unit quad.
    const float quarter = std::tan(0.25f * 1.5707964f);
    const Cut cuts[] = {
        {0.0005f, false, 0, false, {}},
        {1.0f, false, 0, true, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        // Half way around the lower left corner: the diagonal.
        {0.5f, false, 0, true, {{0, 0}, {1, 1}, {1, 1}, {1, 0}}},
        {0.25f, false, 0, true, {{0, 0}, {1, quarter}, {1, quarter}, {1, 0}}},
        {0.25f, true, 0, true, {{0, 0}, {0, 1}, {quarter, 1}, {quarter, 1}}},
        // Around the upper left corner, from its left edge: 22.5 degrees reach the bottom
        // edge at tan(22.5).
        {0.25f, false, 1, true, {{0, 0}, {0, 1}, {quarter, 0}, {quarter, 0}}},
    };
    for (const Cut& c : cuts)
    {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << " invert " << c.invert << " corner " << c.corner);
        Vector3 xy[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
        Vector3 uv[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
        // The cut overwrites both arrays, which is why they are built anew for each row. Two
        // corners may land on one point, leaving a triangle: fill 0.25 at corner 0 moves the two
        // upper corners to (1, 0.414), and inverted it moves the two right ones to (0.414, 1).
        ASSERT_EQ(c.drawn, Image::RadialCut(xy, uv, c.fill, c.invert, c.corner));
        if (!c.drawn)
            continue;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(c.expected[i][0], xy[i].x, 1e-5f) << i;
            EXPECT_NEAR(c.expected[i][1], xy[i].y, 1e-5f) << i;
            // The texture coordinates are cut the same way.
            EXPECT_NEAR(xy[i].x, uv[i].x, 1e-6f) << i;
        }
    }
}
}
