// The scene mesh combiner on the player and the default data set: it runs after every scene
// load, and merges the tagged decoration per depth group and per material into meshes of at most
// 65,533 vertices, keeping hidden only the members that carry a collider. Runs in a process of
// its own.
#include "Content/Manifest/menus/Menus.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Game/meshes/ArcCapMesh.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/meshes/ChildMeshMerger.h"
#include "Scripts/Game/meshes/MeshCombiner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace game_mesh_startup_tests
{
namespace
{
using Cobblecart::IsAlive;
using Cobblecart::MeshCombiner;

std::vector<ZizavEngine::GameObject*> CombinedObjects()
{
    std::vector<ZizavEngine::GameObject*> found;
    plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::GameObject>());
    for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
        if (auto* object = plat::do2rur::As<ZizavEngine::GameObject>((*all)[i]);
            IsAlive(object) && object->get_name()->ToUtf8().rfind(MeshCombiner::CombinedObjectPrefix, 0) == 0)
            found.push_back(object);
    return found;
}

std::int32_t VerticesOf(ZizavEngine::GameObject* object)
{
    ZizavEngine::MeshFilter* filter = Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(object);
    ZizavEngine::Mesh* mesh = filter != nullptr ? filter->get_sharedMesh() : nullptr;
    return IsAlive(mesh) ? mesh->get_vertexCount() : -1;
}

// A strip of quads of `vertices` vertices (a multiple of 4) in the material, under the parent.
ZizavEngine::GameObject* MakeDecoration(const char* name, ZizavEngine::Transform* parent, ZizavEngine::Vector3 at, std::int32_t vertices,
    ZizavEngine::Material* material, const char* tag)
{
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    object->get_transform()->SetParent(parent, false);
    object->get_transform()->set_position(at);
    object->set_tag(System::String::New(tag));
    auto* points = plat::do2rur::NewArray<ZizavEngine::Vector3>(vertices);
    auto* triangles = plat::do2rur::NewArray<std::int32_t>(vertices / 4 * 6);
    for (std::int32_t q = 0; q < vertices / 4; ++q)
    {
        const float x = static_cast<float>(q % 100) * 0.01f;
        const float y = static_cast<float>(q / 100) * 0.01f;
        (*points)[q * 4] = ZizavEngine::Vector3 {x, y, 0.0f};
        (*points)[q * 4 + 1] = ZizavEngine::Vector3 {x + 0.01f, y, 0.0f};
        (*points)[q * 4 + 2] = ZizavEngine::Vector3 {x + 0.01f, y + 0.01f, 0.0f};
        (*points)[q * 4 + 3] = ZizavEngine::Vector3 {x, y + 0.01f, 0.0f};
        const std::int32_t corners[6] = {0, 2, 1, 0, 3, 2};
        for (std::int32_t k = 0; k < 6; ++k)
            (*triangles)[q * 6 + k] = q * 4 + corners[k];
    }
    auto* mesh = plat::do2rur::New<ZizavEngine::Mesh>();
    mesh->set_vertices(points);
    mesh->set_triangles(triangles);
    Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(object)->set_sharedMesh(mesh);
    Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(object)->set_sharedMaterial(material);
    return object;
}

class SceneMeshCombinerStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-meshes-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline std::filesystem::path* s_Bundle = nullptr;
};

TEST_F(SceneMeshCombinerStartup, TaggedDecorationIsMergedPerDepthAndMaterialWithinTheVertexLimit)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    MeshCombiner* combiner = Cobblecart::GenericSingleton<MeshCombiner>::GetStoredInstance();
    ASSERT_NE(nullptr, combiner);
    // The menu has nothing tagged: its pass leaves the depths at [0] and releases memory a frame
    // later.
    ASSERT_NE(nullptr, combiner->get_SortedDepths());
    ASSERT_EQ(1, combiner->get_SortedDepths()->Count());
    EXPECT_EQ(0, (*combiner->get_SortedDepths())[0]);
    EXPECT_GE(MeshCombiner::get_ReleaseCount(), 1);
    EXPECT_TRUE(CombinedObjects().empty());

    // Each scene load runs a pass.
    const std::int32_t passes = MeshCombiner::get_PassCount();
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->ShowScreen1(); }));
    for (int frame = 0; frame < 600 && MeshCombiner::get_PassCount() == passes; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(passes + 1, MeshCombiner::get_PassCount());
    ASSERT_TRUE(WaitForMenu(*s_Harness));

    // A root at depth 0.5 with four tagged pieces in two materials, one piece holding a collider,
    // and an untagged one; and a band of two large meshes, 40,000 and 30,000 vertices.
    ZizavEngine::GameObject* kept = nullptr;
    ZizavEngine::GameObject* untagged = nullptr;
    // In the collected heap, where the collector sees them.
    plat::do2rur::Array<ZizavEngine::GameObject*>* pieces = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        plat::do2rur::Array<ZizavEngine::Object*>* sprites = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::SpriteRenderer>());
        ASSERT_TRUE(sprites != nullptr && sprites->Length() > 0);
        ZizavEngine::Material* first = plat::do2rur::As<ZizavEngine::SpriteRenderer>((*sprites)[0])->get_sharedMaterial();
        auto* stone = plat::do2rur::New<ZizavEngine::Material>(first);
        stone->set_name(System::String::New("Stone"));
        auto* moss = plat::do2rur::New<ZizavEngine::Material>(first);
        moss->set_name(System::String::New("Moss"));
        auto* root = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Rocks"));
        root->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 0.0f, 0.5f});
        root->set_tag(System::String::New(MeshCombiner::CombineRootTag));
        ZizavEngine::Transform* under = root->get_transform();
        pieces = plat::do2rur::NewArray<ZizavEngine::GameObject*>(3);
        (*pieces)[0] = (MakeDecoration("Rock1", under, ZizavEngine::Vector3 {-2.0f, 0.0f, 0.5f}, 8, stone, MeshCombiner::CombineChildTag));
        (*pieces)[1] = (MakeDecoration("Rock2", under, ZizavEngine::Vector3 {2.0f, 0.0f, 0.5f}, 12, stone, MeshCombiner::CombineChildTag));
        (*pieces)[2] = (MakeDecoration("Moss1", under, ZizavEngine::Vector3 {0.0f, 1.0f, 0.5f}, 4, moss, MeshCombiner::CombineChildTag));
        kept = MakeDecoration("Rock3", under, ZizavEngine::Vector3 {0.0f, -1.0f, 0.5f}, 4, stone, MeshCombiner::CombineChildTag);
        Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(kept);
        untagged = MakeDecoration("Pebble", under, ZizavEngine::Vector3 {1.0f, 1.0f, 0.5f}, 4, stone, "Untagged");
        MakeDecoration("Hill1", nullptr, ZizavEngine::Vector3 {0.0f, -3.0f, 0.2f}, 40000, moss, MeshCombiner::CombineBandTag);
        MakeDecoration("Hill2", nullptr, ZizavEngine::Vector3 {0.0f, -4.0f, 0.2f}, 30000, moss, MeshCombiner::CombineBandTag);
        combiner->CombineScene();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // The root's depth key joins the sorted depths.
    ASSERT_EQ(2, combiner->get_SortedDepths()->Count());
    EXPECT_EQ(50, (*combiner->get_SortedDepths())[1]);

    // The root's pieces: one mesh of the stone pieces (8 + 12 + 4) and one of the moss piece;
    // the band below depth 50: the two hills, too many vertices for one mesh, in two.
    std::vector<std::string> names;
    std::vector<std::int32_t> vertices;
    for (ZizavEngine::GameObject* object : CombinedObjects())
    {
        names.push_back(object->get_name()->ToUtf8());
        vertices.push_back(VerticesOf(object));
    }
    ASSERT_EQ(4u, names.size()) << ::testing::PrintToString(names);
    std::int32_t stoneVertices = 0;
    std::vector<std::int32_t> mossVertices;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_LE(vertices[i], MeshCombiner::kVertexLimit);
        if (names[i] == "Combined Stone")
            stoneVertices += vertices[i];
        else if (names[i] == "Combined Moss")
            mossVertices.push_back(vertices[i]);
    }
    EXPECT_EQ(24, stoneVertices);
    std::sort(mossVertices.begin(), mossVertices.end());
    EXPECT_EQ((std::vector<std::int32_t> {4, 30000, 40000}), mossVertices);

    // The merged pieces are gone at the end of a frame of the player, but the one with a
    // collider, which stays hidden; the untagged piece is left as it was.
    const auto anyPieceLeft = [&] {
        for (std::int32_t i = 0; i < pieces->Length(); ++i)
            if (IsAlive((*pieces)[i]))
                return true;
        return false;
    };
    for (int frame = 0; frame < 120 && anyPieceLeft(); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        Thread::Sleep(0.0002);
    }
    for (std::int32_t i = 0; i < pieces->Length(); ++i)
        EXPECT_FALSE(IsAlive((*pieces)[i])) << i;
    ASSERT_TRUE(IsAlive(kept));
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::Renderer>(kept)->get_enabled());
    ASSERT_TRUE(IsAlive(untagged));
    EXPECT_TRUE(Cobblecart::GetComponentOf<ZizavEngine::Renderer>(untagged)->get_enabled());
}

TEST_F(SceneMeshCombinerStartup, TheChildMergerPutsEveryMeshBelowAnObjectIntoItsOwnMeshAndMarksThemStatic)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    ZizavEngine::GameObject* root = nullptr;
    plat::do2rur::Array<ZizavEngine::GameObject*>* children = nullptr;
    ZizavEngine::Mesh* merged = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        plat::do2rur::Array<ZizavEngine::Object*>* sprites = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::SpriteRenderer>());
        ASSERT_TRUE(sprites != nullptr && sprites->Length() > 0);
        ZizavEngine::Material* look = plat::do2rur::As<ZizavEngine::SpriteRenderer>((*sprites)[0])->get_sharedMaterial();
        // A fence of its own post (4 vertices) and two planks (8 and 4) below it, one of them a
        // level deeper.
        root = MakeDecoration("Fence", nullptr, ZizavEngine::Vector3 {1.0f, 2.0f, 0.0f}, 4, look, "Untagged");
        children = plat::do2rur::NewArray<ZizavEngine::GameObject*>(2);
        (*children)[0] = MakeDecoration("Plank1", root->get_transform(), ZizavEngine::Vector3 {3.0f, 2.0f, 0.0f}, 8, look, "Untagged");
        (*children)[1] = MakeDecoration("Plank2", (*children)[0]->get_transform(), ZizavEngine::Vector3 {5.0f, 2.0f, 0.0f}, 4, look, "Untagged");
        Cobblecart::ChildMeshMerger::MergeChildren(root->get_transform());
        merged = Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(root)->get_sharedMesh();
    }));
    ASSERT_NE(nullptr, merged);
    EXPECT_EQ(Cobblecart::ChildMeshMerger::ChildMergedMeshName, merged->get_name()->ToUtf8());
    EXPECT_EQ(16, merged->get_vertexCount());
    // The vertices are in world units: the deepest plank's first corner lies at its place.
    plat::do2rur::Array<ZizavEngine::Vector3>* points = merged->get_vertices();
    ASSERT_NE(nullptr, points);
    float furthest = -1000.0f;
    for (std::int32_t i = 0; i < points->Length(); ++i)
        furthest = std::max(furthest, (*points)[i].x);
    EXPECT_NEAR(5.0f + 0.01f, furthest, 1e-4f);
    // The static marks are the editor's: the player keeps none, as its engine answers.
    EXPECT_TRUE(root->get_activeSelf());
    EXPECT_FALSE(Cobblecart::GetComponentOf<ZizavEngine::Renderer>(root)->get_enabled());
    for (std::int32_t i = 0; i < children->Length(); ++i)
        EXPECT_TRUE(Cobblecart::GetComponentOf<ZizavEngine::Renderer>((*children)[i])->get_enabled()) << i;
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(root); }));
}

// The cap between a straight edge and an arc, with its border behind it, built on the player.
TEST_F(SceneMeshCombinerStartup, AnArcCapFillsItsMeshAndItsBorderAndRebuildsOnlyForNewSizes)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    using ZizavEngine::Vector3;
    Cobblecart::ArcCapMesh* cap = nullptr;
    ZizavEngine::Mesh* border = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestArcCap"));
        Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(object);
        Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(object);
        auto* behind = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestArcCapBorder"));
        Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(behind);
        Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(behind);
        cap = Cobblecart::AddComponentTo<Cobblecart::ArcCapMesh>(object);
        cap->borderObject = behind;
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, cap->mesh);
    border = cap->borderMesh;
    ASSERT_NE(nullptr, border);
    // 100 segments become 101.
    EXPECT_EQ(101, cap->segments);
    plat::do2rur::Array<Vector3>* points = cap->mesh->get_vertices();
    ASSERT_EQ(202, points->Length());
    EXPECT_NEAR(-1.0f, (*points)[0].x, 1e-5f);
    EXPECT_NEAR(1.0f, (*points)[0].y, 1e-5f);
    EXPECT_NEAR(1.0f, (*points)[100].x, 1e-5f);
    EXPECT_NEAR(1.0f, (*points)[100].y, 1e-5f);
    EXPECT_NEAR(0.0f, cap->arcCentre.x, 1e-5f);
    EXPECT_NEAR(1.4142135f, cap->arcCentre.y, 1e-5f);
    // The arc runs from p1 to p2 with radius 1 about its centre.
    EXPECT_NEAR(-0.70710677f, (*points)[101].x, 1e-5f);
    EXPECT_NEAR(0.70710677f, (*points)[101].y, 1e-5f);
    EXPECT_NEAR(0.70710677f, (*points)[201].x, 1e-5f);
    EXPECT_NEAR(0.70710677f, (*points)[201].y, 1e-5f);
    for (std::int32_t i = 101; i < 202; ++i)
        EXPECT_NEAR(1.0f, ZizavEngine::Magnitude((*points)[i] - cap->arcCentre), 1e-4f) << i;
    EXPECT_EQ(6 * 101 - 6, cap->mesh->get_triangles()->Length());
    EXPECT_NEAR(1.3f, cap->borderRadius, 1e-5f);
    EXPECT_EQ(202, border->get_vertices()->Length());
    EXPECT_NEAR(-1.0f - 0.3f * 0.70710677f, (*border->get_vertices())[0].x, 1e-5f);
    // The strip's triangles for five segments, in the documented order.
    ASSERT_TRUE(s_Harness->Step([&] {
        cap->segments = 5;
        cap->Build();
        const std::int32_t expected[24] = {0, 5, 1, 1, 6, 2, 2, 8, 3, 3, 9, 4, 5, 6, 1, 6, 7, 2, 7, 8, 2, 8, 9, 3};
        plat::do2rur::Array<std::int32_t>* indices = cap->mesh->get_triangles();
        ASSERT_EQ(24, indices->Length());
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(expected[i], (*indices)[i]) << i;
        // Unchanged sizes: nothing is rebuilt; a new angle rebuilds both meshes.
        plat::do2rur::Array<Vector3>* before = cap->vertices;
        cap->Build();
        EXPECT_EQ(before, cap->vertices);
        cap->angle = 60.0f;
        cap->Build();
        EXPECT_NE(before, cap->vertices);
        EXPECT_NEAR(ZizavEngine::Mathf::Tan(30.0f * ZizavEngine::Mathf::Deg2Rad) + 0.3f, cap->borderRadius, 1e-5f);
        EXPECT_NEAR((*cap->vertices)[0].x, (*cap->mesh->get_vertices())[0].x, 1e-6f);
        ZizavEngine::Object::Destroy(cap->borderObject);
        ZizavEngine::Object::Destroy(cap->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}
}
}
