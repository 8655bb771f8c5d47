// Objects shown or hidden by game conditions on the player and the default data set: the boot
// makes the one condition table; components register with it when they wake, hear the current
// value at once and later only its changes, and switch their renderer, collider and children;
// a scene load gives the table a new context. An atlas quad shows its cell on a quad sized in
// reference-screen pixels. Runs in a process of its own.
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Game/common/AtlasQuad.h"
#include "Scripts/Game/common/ConditionalVisibility.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace game_visibility_startup_tests
{
namespace
{
using Cobblecart::ConditionalVisibility;
using Cobblecart::ConditionalVisibilityAll;
using Cobblecart::GenericSingleton;
using Cobblecart::VisibilityConditionId;
using Cobblecart::VisibilityConditions;

// The ids as plain integers, the form in which the table's methods and the components' conditionId
// take them. This one is the condition the tests can turn at will, through SetFlag11.
constexpr std::int32_t kFlag11 = static_cast<std::int32_t>(VisibilityConditionId::kConfigFlag11);
constexpr std::int32_t kPlaying = static_cast<std::int32_t>(VisibilityConditionId::kLevelPlaying);
constexpr std::int32_t kAssembling = static_cast<std::int32_t>(VisibilityConditionId::kAssembling);
constexpr std::int32_t kSceneHint = static_cast<std::int32_t>(VisibilityConditionId::kSceneHintPending);

// The calls HearCondition received, in order, so a test can check how many there were as well as
// their values. It outlives a test, so a test clears it before it registers.
std::vector<std::pair<std::int32_t, bool>> s_Heard;
void HearCondition(std::int32_t id, bool value)
{
    s_Heard.emplace_back(id, value);
}
// Static data is a root of the collector.
Cobblecart::VisibilityListener* s_Listener = nullptr;

// An object with a renderer and a collider, and a child with a renderer of its own.
struct Shown
{
    ZizavEngine::GameObject* object;
    ZizavEngine::SpriteRenderer* renderer;
    ZizavEngine::BoxCollider* collider;
    ZizavEngine::SpriteRenderer* child;
};

// Returns the object still inactive. The caller adds its visibility component, fills in the fields
// and only then activates it, inside a harness step like the creation itself. The renderers and
// the collider are handed back as well, so a test can put them out of step before the component
// wakes.
Shown MakeShown(const char* name)
{
    Shown shown {};
    shown.object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    // Inactive until its component's fields are set, so it wakes with them.
    shown.object->SetActive(false);
    shown.renderer = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(shown.object);
    shown.collider = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(shown.object);
    auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Child"));
    child->get_transform()->set_parent(shown.object->get_transform());
    shown.child = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(child);
    return shown;
}

// One booted player serves all the tests here, so the flag, the loaded level and the table's
// listeners carry over from one test to the next. A test therefore sets the flag to its own
// starting value first and takes away the listeners and objects it added.
class GameVisibilityStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-visibility-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        // The static would otherwise go on holding a listener of the player that ends on the next
        // line.
        s_Listener = nullptr;
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }
    static VisibilityConditions* Table() { return GenericSingleton<VisibilityConditions>::GetStoredInstance(); }
    // Changes the setting behind the flag's condition and returns only after frames have run, so
    // the caller can check listeners and components at once. Two calls in a row are thus two
    // changes the table sees, even when the second restores the old value.
    static void SetFlag11(bool value)
    {
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameConfig::get_Settings()->Flag11 = value; }));
        // The table evaluates in the frame's update.
        ASSERT_TRUE(s_Harness->Frames(2));
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameVisibilityStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameVisibilityStartup::s_Harness = nullptr;

TEST_F(GameVisibilityStartup, TheBootMakesOneTableOfEveryConditionButTheThreeEmptySlots)
{
    VisibilityConditions* table = Table();
    ASSERT_NE(nullptr, table);
    // The count is of slots, empty ones included: 43 slots less ids 25 to 27 leave 40 conditions.
    EXPECT_EQ(43, table->get_Count());
    // Comparing the two truths checks both directions: an id from 25 to 27 must have no condition,
    // and an id outside that range, such as 24 or 28, must have one.
    for (std::int32_t id = 0; id < table->get_Count(); ++id)
        EXPECT_EQ(id >= 25 && id <= 27, table->GetCondition(id) == nullptr) << id;
    ASSERT_TRUE(s_Harness->Step([&] {
        // An empty slot reads as false; the level builds: it plays and does not assemble.
        EXPECT_FALSE(table->Evaluate(26));
        EXPECT_TRUE(table->Evaluate(3));
        EXPECT_FALSE(table->Evaluate(0));
        EXPECT_TRUE(table->Evaluate(kPlaying));
        EXPECT_FALSE(table->Evaluate(kAssembling));
        EXPECT_EQ(table->get_LevelManager(), Cobblecart::LevelManager::Current());
    }));
    // Id 0 is refused and nothing listens there.
    bool refused = false;
    // The exception is caught inside the step, where it is thrown, and only the outcome is carried
    // out through the captured flag.
    ASSERT_TRUE(s_Harness->Step([&] {
        try
        {
            table->Register(Cobblecart::VisibilityListener::Bind<&HearCondition>(), 0);
        }
        catch (const plat::do2rur::ManagedException& e)
        {
            // The cast gives null for an exception of another type, so only an argument exception
            // counts as the refusal.
            refused = e.As<System::ArgumentException>() != nullptr;
        }
    }));
    EXPECT_TRUE(refused);
    // The refused call must leave no listener behind. Id 0 can still be evaluated, as above; it is
    // only registration that it does not take.
    EXPECT_FALSE(table->HasListeners(0));
}

TEST_F(GameVisibilityStartup, AListenerHearsTheValueAtRegistrationThenOnlyItsChanges)
{
    // Set before registering, so that the value heard at registration is true and the later change
    // to false is a real one.
    SetFlag11(true);
    VisibilityConditions* table = Table();
    ASSERT_NE(nullptr, table);
    s_Heard.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        s_Listener = Cobblecart::VisibilityListener::Bind<&HearCondition>();
        table->Register(s_Listener, kFlag11);
    }));
    ASSERT_EQ(1u, s_Heard.size());
    EXPECT_EQ(std::make_pair(kFlag11, true), s_Heard[0]);
    // Frames in which the value stays the same must add no entry.
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ(1u, s_Heard.size());
    SetFlag11(false);
    SetFlag11(true);
    ASSERT_EQ(3u, s_Heard.size());
    EXPECT_EQ(std::make_pair(kFlag11, false), s_Heard[1]);
    EXPECT_EQ(std::make_pair(kFlag11, true), s_Heard[2]);
    // Takes the same listener object that was registered, which is why it is kept in a static
    // between the steps. The change that follows must then leave the count at 3.
    ASSERT_TRUE(s_Harness->Step([&] { table->Unregister(s_Listener, kFlag11); }));
    SetFlag11(false);
    EXPECT_EQ(3u, s_Heard.size());
}

TEST_F(GameVisibilityStartup, AnInvertedConditionHidesTheRendererColliderAndChildrenWhileItHolds)
{
    SetFlag11(false);
    Shown shown {};
    ConditionalVisibility* visibility = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        shown = MakeShown("Inverted");
        // The child is out of step on purpose: with the object's own parts already right, it is left alone.
        shown.child->set_enabled(false);
        visibility = Cobblecart::AddComponentTo<ConditionalVisibility>(shown.object);
        visibility->conditionId = kFlag11;
        // Inverted, the object shows while the flag is clear. The flag is clear now, so it wakes
        // shown, with its renderer and collider already as they should be.
        visibility->invert = true;
        shown.object->SetActive(true);
    }));
    ASSERT_TRUE(Cobblecart::IsAlive(visibility));
    EXPECT_TRUE(shown.renderer->get_enabled());
    EXPECT_TRUE(shown.collider->get_enabled());
    EXPECT_FALSE(shown.child->get_enabled());
    SetFlag11(true);
    EXPECT_FALSE(shown.renderer->get_enabled());
    EXPECT_FALSE(shown.collider->get_enabled());
    EXPECT_FALSE(shown.child->get_enabled());
    // Only the parts were switched off; the object itself stays active, unlike the setActive case
    // in the next test.
    EXPECT_TRUE(shown.object->get_activeSelf());
    // This time the object's own renderer and collider do have to change, so the child is switched
    // along with them and ends up enabled, although it started disabled.
    SetFlag11(false);
    EXPECT_TRUE(shown.renderer->get_enabled());
    EXPECT_TRUE(shown.collider->get_enabled());
    EXPECT_TRUE(shown.child->get_enabled());
    // Destroyed, it no longer listens.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(shown.object); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // This also relies on the listener test having unregistered from the same id, since the table
    // is shared.
    EXPECT_FALSE(Table()->HasListeners(kFlag11));
}

TEST_F(GameVisibilityStartup, AllConditionsMustHoldAndNoneAtAllShowsAtWake)
{
    SetFlag11(false);
    Shown none {};
    Shown both {};
    ConditionalVisibilityAll* all = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        none = MakeShown("NoEntries");
        // All three parts start disabled, so finding them enabled later shows that the component
        // switched them on at wake.
        none.renderer->set_enabled(false);
        none.collider->set_enabled(false);
        none.child->set_enabled(false);
        Cobblecart::AddComponentTo<ConditionalVisibilityAll>(none.object);
        none.object->SetActive(true);

        both = MakeShown("TwoEntries");
        // Shown when the flag is set and the level is not assembling. The level is being built, so
        // the second entry holds throughout and the flag alone decides: clear gives false and
        // true, hidden; set gives true and true, shown.
        all = Cobblecart::AddComponentTo<ConditionalVisibilityAll>(both.object);
        all->entries = plat::do2rur::NewArray<Cobblecart::VisibilityEntry*>(2);
        for (std::int32_t i = 0; i < 2; ++i)
            (*all->entries)[i] = plat::do2rur::New<Cobblecart::VisibilityEntry>();
        (*all->entries)[0]->conditionId = kFlag11;
        (*all->entries)[1]->conditionId = kAssembling;
        (*all->entries)[1]->invert = true;
        // Makes the component switch the object's own active state along with its parts.
        all->setActive = true;
        both.object->SetActive(true);
    }));
    EXPECT_TRUE(none.renderer->get_enabled());
    EXPECT_TRUE(none.collider->get_enabled());
    EXPECT_TRUE(none.child->get_enabled());
    // The flag is clear: hidden, the whole object too.
    EXPECT_FALSE(all->get_Shown());
    EXPECT_FALSE(both.renderer->get_enabled());
    EXPECT_FALSE(both.object->get_activeSelf());
    SetFlag11(true);
    EXPECT_TRUE(all->get_Shown());
    EXPECT_TRUE(both.renderer->get_enabled());
    EXPECT_TRUE(both.child->get_enabled());
    // The object was inactive when the flag changed, so the component must go on hearing its
    // conditions while its object is off; otherwise nothing could bring it back.
    EXPECT_TRUE(both.object->get_activeSelf());
    SetFlag11(false);
    EXPECT_FALSE(both.object->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(none.object);
        ZizavEngine::Object::Destroy(both.object);
    }));
}

TEST_F(GameVisibilityStartup, ASceneLoadGivesTheConditionsTheNewScenesKey)
{
    VisibilityConditions* table = Table();
    ASSERT_NE(nullptr, table);
    // Fetches the condition anew on each call, so it sees a context put in by a later load. The
    // key is read from the condition's target; a target of another type gives a text that matches
    // no level's key, and the comparison fails with a readable message.
    auto sceneKey = [&] {
        auto* context = plat::do2rur::As<Cobblecart::VisibilityContext>(table->GetCondition(kSceneHint)->get_Target());
        return context != nullptr ? Utf8(context->sceneKey) : std::string("<none>");
    };
    Cobblecart::LevelManager* level = episodesuite::LoadLevel(*s_Harness, 1);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(Utf8(Cobblecart::LevelSetup::Of(level)->GetLevelName()) + VisibilityConditions::kSceneKeySuffix, sceneKey());
    EXPECT_EQ(level, table->get_LevelManager());
    // A second load shows that the key and the level manager are replaced each time and not merely
    // set once, while the table stays the same object.
    level = episodesuite::LoadLevel(*s_Harness, 2);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(Utf8(Cobblecart::LevelSetup::Of(level)->GetLevelName()) + VisibilityConditions::kSceneKeySuffix, sceneKey());
    EXPECT_EQ(level, table->get_LevelManager());
}

TEST_F(GameVisibilityStartup, AnAtlasQuadShowsItsCellOnAQuadSizedInReferencePixels)
{
    ZizavEngine::GameObject* object = nullptr;
    Cobblecart::AtlasQuad* quad = nullptr;
    ZizavEngine::GameObject* kept = nullptr;
    ZizavEngine::Mesh* own = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("AtlasQuad"));
        object->SetActive(false);
        Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(object);
        Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(object);
        Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object);
        quad = Cobblecart::AddComponentTo<Cobblecart::AtlasQuad>(object);
        // 768 by 384 pixels come out as 20 by 10 units, which is 38.4 pixels to a unit on both
        // axes.
        quad->quadWidth = 768;
        quad->quadHeight = 384;
        quad->fitCollider = true;
        object->SetActive(true);
        // A filter that holds a mesh of its own keeps it.
        kept = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("AtlasQuadKept"));
        kept->SetActive(false);
        own = plat::do2rur::New<ZizavEngine::Mesh>();
        // The mesh is in place before the object wakes, which is when the quad would otherwise
        // supply its own.
        Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(kept)->set_sharedMesh(own);
        Cobblecart::AddComponentTo<Cobblecart::AtlasQuad>(kept)->quadWidth = 100;
        kept->SetActive(true);
    }));
    ASSERT_NE(nullptr, quad);
    ZizavEngine::Mesh* mesh = quad->get_Mesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(mesh, Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(object)->get_sharedMesh());
    plat::do2rur::Array<ZizavEngine::Vector3>* vertices = mesh->get_vertices();
    ASSERT_EQ(4, vertices->Length());
    // Centred on the origin, in the order bottom left, top left, top right, bottom right. The
    // texture coordinates below follow the same order, so index 0 is the lower left corner and
    // index 2 the upper right.
    const float corners[4][2] = {{-10.0f, -5.0f}, {-10.0f, 5.0f}, {10.0f, 5.0f}, {10.0f, -5.0f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(corners[i][0], (*vertices)[i].x, 1e-4f) << i;
        EXPECT_NEAR(corners[i][1], (*vertices)[i].y, 1e-4f) << i;
    }
    plat::do2rur::Array<ZizavEngine::Vector2>* uvs = mesh->get_uv();
    ASSERT_EQ(4, uvs->Length());
    // With no cell set the quad shows the whole texture, drawn in by 1/2048 at each edge.
    EXPECT_NEAR(1.0f / 2048.0f, (*uvs)[0].x, 1e-6f);
    EXPECT_NEAR(1.0f - 1.0f / 2048.0f, (*uvs)[2].y, 1e-6f);
    EXPECT_FLOAT_EQ(20.0f, quad->GetWorldSize().x);
    EXPECT_FLOAT_EQ(10.0f, quad->GetWorldSize().y);
    // A quarter cell; the rebuild fits the box to the quad.
    ASSERT_TRUE(s_Harness->Step([&] {
        quad->SetCell(4, 8, 4, 4);
        quad->Rebuild();
    }));
    // Cells are counted in sixteenths of the texture. The left edge is 4/16 + 1/2048, about
    // 0.2505, and the lower edge 8/16 + 1/2048, about 0.5005. The width loses the inset on both
    // sides: 4/16 - 2/2048, about 0.2490.
    EXPECT_NEAR(4.0f / 16.0f + 1.0f / 2048.0f, quad->get_UvRect().x, 1e-6f);
    EXPECT_NEAR(8.0f / 16.0f + 1.0f / 2048.0f, quad->get_UvRect().y, 1e-6f);
    EXPECT_NEAR(4.0f / 16.0f - 1.0f / 1024.0f, quad->get_UvRect().z, 1e-6f);
    auto* box = Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(object);
    // The cell changes only what part of the texture is shown; the size still follows from the
    // quad's pixels.
    EXPECT_NEAR(20.0f, box->get_size().x, 1e-3f);
    EXPECT_NEAR(10.0f, box->get_size().y, 1e-3f);
    EXPECT_EQ(own, Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(kept)->get_sharedMesh());
    // The quad made no mesh of its own here, although a width was set.
    EXPECT_EQ(nullptr, Cobblecart::GetComponentOf<Cobblecart::AtlasQuad>(kept)->get_Mesh());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(object);
        ZizavEngine::Object::Destroy(kept);
    }));
}
}
}
