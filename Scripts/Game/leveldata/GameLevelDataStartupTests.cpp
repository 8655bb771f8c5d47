// Object texts applied on the player: a level of the default data set whose bump takes its shape
// from its level data's text, the level's sign at its prefab's scale, a text that fails reported
// while the level builds on, members of every kind written by name onto components (added when
// missing), engine properties held as structures, lists trimmed and filled, child objects, and
// the errors that stop a text. Runs in a process of its own.
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Scripts/Engine/Transform.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/levels/ObjectText.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/leveldata/ObjectTextApplier.h"
#include "Scripts/Game/leveldata/ObjectTextReader.h"
#include "Scripts/Game/widgets/ComponentTypeRegistry.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Platform/ScriptRuntime/Api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game_level_data_startup_tests
{
namespace
{
using ObjectList = System::Collections::Generic::List<ZizavEngine::Object*>;

// The element type of the probe's items list. As an object rather than a value, it must be created
// before its weight can be filled in.
class LevelDataItem : public System::Object
{
    DO2RUR_CLASS(LevelDataItem, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, weight)
    DO2RUR_END
};

// Keeps its points behind a property, as holders of element arrays do.
class LevelDataPoints : public System::Object
{
    DO2RUR_CLASS(LevelDataPoints, System::Object)
public:
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Vector3>*, points)
    plat::do2rur::Array<ZizavEngine::Vector3>* get_Items() { return points; }
    // The accessors are registered because the text names the member Items, which is no field of
    // this class. The getter hands out the array and the setter stores a new one, which is needed
    // since points starts as null.
    DO2RUR_METHOD(get_Items)
    void set_Items(plat::do2rur::Array<ZizavEngine::Vector3>* value) { points = value; }
    DO2RUR_METHOD(set_Items)
    DO2RUR_END
};

// Holds one member for each kind of value a text can write: numbers, text, flag, nested structure,
// object reference, lists of values, structures and objects, and an object that keeps an array.
// Access differs on purpose of the lookup tests: speed is private, shade protected and the other
// fields public.
class LevelDataProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelDataProbe, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Private, float, speed)
    DO2RUR_FIELD(Public, System::String*, label)
    DO2RUR_FIELD(Public, bool, flag)
    DO2RUR_FIELD(Public, ZizavEngine::Bounds, area)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, target)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, offset)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<std::int32_t>*, numbers)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::Vector3>*, points)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::GameObject*>*, things)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<LevelDataItem*>*, items)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<System::String*>*, labels)
    DO2RUR_FIELD(Public, LevelDataPoints*, path)
    DO2RUR_FIELD(Public, float, level)
    void set_Level(float value) { level = value * 2.0f; }
    // The doubling tells a write through the setter from a write into the field: "Level = 3"
    // leaves 6 in level, where a direct write would leave 3.
    DO2RUR_METHOD(set_Level)
    // Read-only: a text cannot set it.
    std::int32_t get_Total() { return count * 10; }
    DO2RUR_METHOD(get_Total)
    DO2RUR_FIELD(Protected, std::int32_t, shade)
    float Speed() const { return speed; }
    DO2RUR_END
};

// A probe's kind of its own: the base's private field is not its member by name.
class LevelDataTintedProbe : public LevelDataProbe
{
    DO2RUR_CLASS(LevelDataTintedProbe, LevelDataProbe)
public:
    DO2RUR_FIELD(Private, std::int32_t, tint)
    DO2RUR_END
};

// Shows whether a text reached this component and whether it was finished: tone is written by the
// text, while applied counts the calls of OnObjectTextApplied. As applied is also a public field,
// a text line can write it, which the failing text in the build test tries.
class LevelDataMarker : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelDataMarker, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, tone)
    DO2RUR_FIELD(Public, std::int32_t, applied)
    void OnObjectTextApplied() { ++applied; }
    DO2RUR_METHOD(OnObjectTextApplied)
    DO2RUR_END
};
}

// The last argument is the name under which object texts and the registry find the class. The
// texts below use the same spelling after Component, so a rename must be made in both places.
DO2RUR_DEFINE(LevelDataItem, "CobblecartTests.dll", "", "LevelDataItem")
DO2RUR_DEFINE(LevelDataPoints, "CobblecartTests.dll", "", "LevelDataPoints")
DO2RUR_DEFINE(LevelDataProbe, "CobblecartTests.dll", "", "LevelDataProbe")
DO2RUR_DEFINE(LevelDataMarker, "CobblecartTests.dll", "", "LevelDataMarker")
DO2RUR_DEFINE(LevelDataTintedProbe, "CobblecartTests.dll", "", "LevelDataTintedProbe")

namespace
{
// Passed to BootSuite by the fixture, so that the classes are known to the runtime before a text
// names one of them.
DO2RUR_ASSEMBLY(RegisterLevelDataTestScripts, "CobblecartTests.dll")
{
    a.Reg<LevelDataItem>().Reg<LevelDataPoints>().Reg<LevelDataProbe>().Reg<LevelDataMarker>().Reg<LevelDataTintedProbe>();
}

using Cobblecart::ObjectTextApplier;
using Cobblecart::ObjectTextReader;
using Cobblecart::ObjectTextStream;

// Boots the player once for the whole suite and lets the tests share the harness. The helpers
// below work on objects directly and are called inside a harness step. Several tests create an
// object named Crate, so they hold on to the pointer instead of finding it again by name.
class GameLevelDataStartup : public MachineTesting::MachineStartup
{
protected:
    static void SetUpTestSuite()
    {
        // The boot must come first: it brings in the test classes, and opening the level scene
        // uses the running harness.
        BootSuite(&RegisterLevelDataTestScripts);
        ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    }

    static ZizavEngine::GameObject* MakeObject(const char* name)
    {
        return plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    }
    // The order of the list matters, because a reference in a text is a position in this table:
    // with {first, second, gone}, "PPtr data = 1" means second.
    static ObjectList* Table(std::initializer_list<ZizavEngine::Object*> objects)
    {
        auto* table = plat::do2rur::New<ObjectList>();
        for (ZizavEngine::Object* object : objects)
            table->Add(object);
        return table;
    }
    // Makes a new reader for each call, so line numbers in messages start at 1 again. Without a
    // table no object reference can be resolved.
    static void Apply(ZizavEngine::GameObject* target, const std::string& text, ObjectList* table = nullptr)
    {
        auto* reader = plat::do2rur::New<ObjectTextReader>(plat::do2rur::New<ObjectTextStream>(System::String::New(text.c_str())), table);
        ObjectTextApplier::Apply(target, reader);
    }
    // The exception's class and message, empty when the text applies without one.
    static std::string Raised(ZizavEngine::GameObject* target, const std::string& text, ObjectList* table = nullptr)
    {
        try
        {
            Apply(target, text, table);
        }
        catch (const plat::do2rur::ManagedException& e)
        {
            return std::string(do2rur_class_get_name(do2rur_object_get_class(e.Get()))) + ": " + TextOrNull(e.Get()->get_Message());
        }
        return "";
    }
    // A text case: the member lines after the head, the start of the error they raise (empty
    // for none) and the probe's count after them, 1 when the rest of the text is not applied.
    struct TextCase
    {
        std::string body;
        const char* error;
        std::int32_t count;
    };
    // Each case's lines between the head and a last line setting the count to 2.
    template<std::size_t N>
    static void ExpectTextCases(ZizavEngine::GameObject* target, LevelDataProbe* probe, const std::string& head, const TextCase (&cases)[N], ObjectList* table = nullptr)
    {
        for (const TextCase& c : cases)
        {
            // Set back to 1 because a case that runs to its end leaves 2 behind, which would hide
            // that the following case stopped early.
            probe->count = 1;
            // The added last line is the probe for how far the text got: a count of 2 means that
            // reading went on past the case's own lines, and 1 that it ended in or right after
            // them.
            const std::string raised = Raised(target, head + c.body + "\t\tint count = 2\n", table);
            // Compares just the start of the message, so a case may give the class name alone. An
            // empty error matches whatever was raised, which is why the check below then asks for
            // an empty string.
            EXPECT_EQ(c.error, raised.substr(0, std::string(c.error).size())) << c.body;
            if (*c.error == '\0')
            {
                EXPECT_EQ("", raised) << c.body;
            }
            EXPECT_EQ(c.count, probe->count) << c.body;
        }
    }
};

TEST_F(GameLevelDataStartup, ALevelsDataTextShapesItsBumpWhenTheLevelIsBuilt)
{
    namespace Text = Manifest::ObjectText;
    std::int32_t index = -1;
    std::vector<Cobblecart::LevelNode> nodes;
    // An ASSERT inside the lambda leaves the lambda, not the test. If the level is not found,
    // nodes stays empty and the check of bumpNode below stops the test.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LevelCatalog* catalog = episodesuite::Flow()->get_LevelData();
        index = catalog->get_LevelCatalogue()->IndexOfLevel(System::String::New(Text::kShapedLevelName));
        ASSERT_GE(index, 0);
        Cobblecart::LevelRecord* record = catalog->FindLevel(System::String::New(Text::kShapedLevelName));
        ASSERT_NE(nullptr, record);
        plat::do2rur::Array<std::uint8_t>* data = record->levelData;
        ASSERT_NE(nullptr, data);
        std::string error;
        ASSERT_TRUE(Cobblecart::ReadLevelData(data->Data(), static_cast<std::size_t>(data->Length()), nodes, &error)) << error;
    }));
    // The level data places a unit block and gives it an object text.
    const Cobblecart::LevelNode* bumpNode = nullptr;
    // Looks at the children of the top nodes and no deeper. The search does not stop at a match,
    // so the last child of that name is taken. The pointer stays valid because nodes is not
    // changed afterwards.
    for (const Cobblecart::LevelNode& node : nodes)
        for (const Cobblecart::LevelNode& child : node.children)
            if (child.name == Text::kShapedObjectName)
                bumpNode = &child;
    ASSERT_NE(nullptr, bumpNode);
    EXPECT_EQ(Cobblecart::LevelLoader::kObjectTextData, bumpNode->dataKind);
    // The node's own height and depth are 1, so the height of 0.2 and the other depth seen on the
    // built object must come from its text and not from the level data's scale.
    EXPECT_EQ(1.0f, bumpNode->scale[1]);
    EXPECT_EQ(1.0f, bumpNode->scale[2]);

    Cobblecart::LevelManager* level = episodesuite::LoadLevel(*s_Harness, index);
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Found by name in the loaded scene, since the node from the level data has no link to the
        // object built from it.
        ZizavEngine::GameObject* bump = ZizavEngine::GameObject::Find(System::String::New(Text::kShapedObjectName));
        ASSERT_TRUE(Cobblecart::IsAlive(bump));
        // Flat and deep as the text says, where the level data put it.
        EXPECT_EQ((ZizavEngine::Vector3 {1.0f, 0.2f, Text::kShapedObjectDepth}), bump->get_transform()->get_localScale());
        // The place still comes from the level data, so a text that changes the scale must leave
        // the position alone.
        EXPECT_NEAR(8.0f, bump->get_transform()->get_position().x, 1e-4f);
        EXPECT_NEAR(0.1f, bump->get_transform()->get_position().y, 1e-4f);
    }));
}

// The level's sign takes the scale its level-data node gives, which is the one its prefab's board
// is drawn for.
TEST_F(GameLevelDataStartup, TheLevelsSignStandsAtItsPrefabsScale)
{
    Cobblecart::LevelManager* level = episodesuite::LoadLevel(*s_Harness, 0);
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* loader = Cobblecart::GetComponentOf<Cobblecart::LevelLoader>(level->get_gameObject());
        ASSERT_NE(nullptr, loader);
        ASSERT_NE(nullptr, loader->prefabs);
        ZizavEngine::GameObject* prefab = nullptr;
        // The prefab is searched by name because its place in the loader's table is not fixed
        // here. Dead or empty entries are passed over, and the last match is used.
        for (std::int32_t i = 0; i < loader->prefabs->Length(); ++i)
            if (ZizavEngine::GameObject* candidate = (*loader->prefabs)[i]; Cobblecart::IsAlive(candidate) && candidate->get_name()->ToUtf8() == Manifest::Episode::kLevelSignPrefab)
                prefab = candidate;
        ASSERT_NE(nullptr, prefab);
        ZizavEngine::GameObject* sign = ZizavEngine::GameObject::Find(System::String::New(Manifest::Episode::kLevelSignName));
        ASSERT_TRUE(Cobblecart::IsAlive(sign));
        // The prefab's scale is checked on its own first: it is not the unit scale, so a sign that
        // had merely kept a default of (1, 1, 1) would fail the comparison below.
        EXPECT_EQ((ZizavEngine::Vector3 {2.0f, 1.0f, 1.0f}), prefab->get_transform()->get_localScale());
        EXPECT_EQ(prefab->get_transform()->get_localScale(), sign->get_transform()->get_localScale());
    }));
}

TEST_F(GameLevelDataStartup, AnObjectTextThatFailsIsReportedAndTheLevelBuildsOn)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* prefab = MakeObject("Block");
        // The marker is put on the prefab, so the three built copies have one to start with and
        // even the failing text leaves a marker that can be examined.
        Cobblecart::AddComponentTo<LevelDataMarker>(prefab);
        ZizavEngine::GameObject* holder = MakeObject("Loader");
        auto* loader = Cobblecart::AddComponentTo<Cobblecart::LevelLoader>(holder);
        loader->prefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(1);
        (*loader->prefabs)[0] = prefab;
        std::vector<Cobblecart::LevelNode> nodes(3);
        // The middle text fails on "loud", and its next line would set applied to 9. A result of 0
        // there shows that nothing after the bad line was read; the third text shows that the
        // loader carried on with the following node.
        const char* texts[] = {"GameObject Good\n\tComponent LevelDataMarker\n\t\tint tone = 3\n", "GameObject Bad\n\tComponent LevelDataMarker\n\t\tint tone = loud\n\t\tint applied = 9\n",
            "GameObject Last\n\tComponent LevelDataMarker\n\t\tint tone = 5\n"};
        const char* names[] = {"Good", "Bad", "Last"};
        for (int i = 0; i < 3; ++i)
        {
            nodes[i].name = names[i];
            // All three nodes use the single prefab in the table, so they differ in name and text
            // alone.
            nodes[i].prefabIndex = 0;
            nodes[i].dataKind = Cobblecart::LevelLoader::kObjectTextData;
            nodes[i].text = texts[i];
        }
        // The nodes are written to bytes and handed over in a managed array, as Build reads level
        // data and not nodes. The test therefore covers writing and reading of the text as well.
        const std::vector<std::uint8_t> bytes = Cobblecart::WriteLevelData(nodes);
        auto* data = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), data->Data());
        ZizavEngine::GameObject* parent = MakeObject("Built");
        // A dim colour is set beforehand, so the white found after Build can only have been put
        // there by Build.
        ZizavEngine::RenderSettings::set_ambientLight(ZizavEngine::Color {0.2f, 0.1f, 0.3f, 1.0f});
        // The count includes the node whose text fails: its object is built and stays, just
        // without the rest of its text.
        EXPECT_EQ(3, loader->Build(data, parent));
        EXPECT_EQ(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), GetRenderSettingsPtr()->m_AmbientSkyColor) << "the level is lit by a white ambient light";
        auto marker = [&](const char* name) {
            // Searches below this test's parent, so objects of the same name elsewhere are not
            // found. Null means that either the child or its marker is absent.
            ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
            return child != nullptr ? Cobblecart::GetComponentOf<LevelDataMarker>(child->get_gameObject()) : nullptr;
        };
        ASSERT_NE(nullptr, marker("Good"));
        EXPECT_EQ(3, marker("Good")->tone);
        EXPECT_EQ(1, marker("Good")->applied); // the applied message reached it
        // The bad text stops at its bad number: neither its later line nor the message.
        ASSERT_NE(nullptr, marker("Bad"));
        EXPECT_EQ(0, marker("Bad")->tone);
        // A count of 0 also shows that the applied message is held back when the text fails; the
        // good text above ends with 1.
        EXPECT_EQ(0, marker("Bad")->applied);
        ASSERT_NE(nullptr, marker("Last"));
        EXPECT_EQ(5, marker("Last")->tone);
    }));
}

// A ground piece of the level data gets its tiled fill in its colour and table texture, its edge
// strip with the strip's rows and texture run, its segments and embedded picture on its ground
// component, and a collision body pushed from the edge's outline through the ground's depth; a
// piece without a body loses its collider child.
TEST_F(GameLevelDataStartup, AGroundPieceGetsItsFillEdgeSegmentsPictureAndCollisionBody)
{
    using Pair = std::pair<float, float>;
    const auto PairOf = [](ZizavEngine::Vector2 v) { return Pair {v.x, v.y}; };
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::int32_t groundLayer = ZizavEngine::LayerMask::NameToLayer(System::String::New(Cobblecart::LevelLoader::kGroundLayer));
        ASSERT_GE(groundLayer, 0);
        // Builds a ground prefab with the three children the loader looks up by name: fill, edge
        // and collider. The tile size of 2 by 4 and the depth of 6 give the texture coordinates
        // and the body's faces checked below.
        const auto makePrefab = [&](const char* name) {
            ZizavEngine::GameObject* prefab = MakeObject(name);
            prefab->set_layer(groundLayer);
            auto* ground = Cobblecart::AddComponentTo<Cobblecart::LevelGround>(prefab);
            ground->tileWidth = 2.0f;
            ground->tileHeight = 4.0f;
            ground->collisionDepth = 6.0f;
            ZizavEngine::GameObject* fill = MakeObject(Cobblecart::LevelLoader::kFillChild);
            fill->get_transform()->SetParent(prefab->get_transform(), false);
            Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(fill);
            Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(fill)->set_sharedMaterial(
                plat::do2rur::New<ZizavEngine::Material>(ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kSprite))));
            ZizavEngine::GameObject* edge = MakeObject(Cobblecart::LevelLoader::kEdgeChild);
            edge->get_transform()->SetParent(prefab->get_transform(), false);
            Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(edge);
            ZizavEngine::GameObject* body = MakeObject(Cobblecart::LevelLoader::kColliderChild);
            body->get_transform()->SetParent(prefab->get_transform(), false);
            // The child starts moved and scaled, and the prefab's layer is not set on it here. The
            // zero position, unit scale and ground layer found at the end are thus the loader's
            // work.
            body->get_transform()->set_localPosition(ZizavEngine::Vector3 {1.0f, 2.0f, 3.0f});
            body->get_transform()->set_localScale(ZizavEngine::Vector3 {2.0f, 2.0f, 2.0f});
            Cobblecart::AddComponentTo<ZizavEngine::MeshCollider>(body);
            return prefab;
        };
        ZizavEngine::GameObject* holder = MakeObject("Loader");
        auto* loader = Cobblecart::AddComponentTo<Cobblecart::LevelLoader>(holder);
        loader->prefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(2);
        (*loader->prefabs)[0] = makePrefab("GroundA");
        (*loader->prefabs)[1] = makePrefab("GroundB");
        auto* texture = plat::do2rur::New<ZizavEngine::Texture2D>(4, 4);
        // Entry 0 holds an object that is no texture and entry 1 a real one. Index 0 thus serves
        // as the case where a piece or segment names an entry but ends up without a texture.
        loader->textures = plat::do2rur::NewArray<ZizavEngine::Object*>(2);
        (*loader->textures)[0] = MakeObject("NoTexture");
        (*loader->textures)[1] = texture;
        // The picture's size of 2 by 3 tells it from the table's 4 by 4 texture once both have
        // been loaded.
        auto* picture = plat::do2rur::New<ZizavEngine::Texture2D>(2, 3);
        plat::do2rur::Array<std::uint8_t>* png = ZizavEngine::ImageConversion::EncodeToPNG(picture);
        ASSERT_NE(nullptr, png);

        std::vector<Cobblecart::LevelNode> nodes(2);
        Cobblecart::LevelNode& a = nodes[0];
        a.name = "Hill";
        a.prefabIndex = 0;
        a.dataKind = Cobblecart::LevelLoader::kGroundPieceData;
        a.fillOrigin[0] = 1.0f;
        a.fill.vertices = {1, 0, 5, 0, 5, 8};
        a.fill.triangles = {0, 1, 2};
        // The highest byte is red: 0x80, 0x40, 0x20 and 0x10 are 128, 64, 32 and 16, the four
        // parts checked against 255 below.
        a.color = 0x80402010u;
        a.fillTexture = 1;
        // Outer points 0, 2, 4 and their inner partners.
        a.edge.vertices = {0, 1, 0, 0, 3, 5, 3, 4, 3, 9, 3, 8};
        a.edge.triangles = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5};
        // The first number is the index into the texture table, followed by the point, the flag
        // and the value. The first segment names entry 0 and so gets no texture, the second names
        // entry 1.
        a.segments = {{0, 0.5f, 0.25f, true, 3.0f}, {1, 2.0f, 1.0f, false, 7.0f}};
        a.image.assign(png->Data(), png->Data() + png->Length());
        a.collider = true;
        Cobblecart::LevelNode& b = nodes[1];
        b.name = "Dell";
        b.prefabIndex = 1;
        b.dataKind = Cobblecart::LevelLoader::kGroundPieceData;
        // The second piece has the same fill shape but differs where the loader must choose:
        // opaque red colour, a table entry that is no texture, an edge of three points, no
        // embedded picture and no collision body.
        b.fill = a.fill;
        b.color = 0xff0000ffu;
        b.fillTexture = 0;
        b.edge.vertices = {0, 1, 0, 0, 3, 5};
        b.edge.triangles = {0, 1, 2};
        b.collider = false;

        const std::vector<std::uint8_t> bytes = Cobblecart::WriteLevelData(nodes);
        auto* data = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), data->Data());
        ZizavEngine::GameObject* parent = MakeObject("BuiltGround");
        // Stops here unless both pieces were built, as the checks below read through their
        // children without testing for null at each step.
        ASSERT_EQ(2, loader->Build(data, parent));
        const auto child = [&](const char* piece, const char* name) {
            ZizavEngine::Transform* made = parent->get_transform()->Find(System::String::New(piece));
            ZizavEngine::Transform* found = made != nullptr ? made->Find(System::String::New(name)) : nullptr;
            return found != nullptr ? found->get_gameObject() : nullptr;
        };
        auto* hill = Cobblecart::GetComponentOf<Cobblecart::LevelGround>(parent->get_transform()->Find(System::String::New("Hill"))->get_gameObject());
        ASSERT_NE(nullptr, hill);

        // The fill: texture coordinates from the origin by the ground's tile size.
        ZizavEngine::Mesh* fill = Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(child("Hill", Cobblecart::LevelLoader::kFillChild))->get_sharedMesh();
        ASSERT_NE(nullptr, fill);
        ASSERT_EQ(3, fill->get_vertexCount());
        EXPECT_EQ((ZizavEngine::Vector3 {5.0f, 8.0f, 0.0f}), (*fill->get_vertices())[2]);
        // The third vertex is (5, 8) and the origin (1, 0), so the coordinates are (5 - 1) / 2 = 2
        // and (8 - 0) / 4 = 2. Without taking the origin off, the first would be 2.5.
        EXPECT_EQ(Pair(2.0f, 2.0f), PairOf((*fill->get_uv())[2]));
        EXPECT_EQ(Pair(1.0f, 0.0f), PairOf(hill->fillOrigin));
        // Its colour from the packed red, green, blue and alpha; the picture embedded in the
        // piece is the texture its ground puts on, over the table's.
        ZizavEngine::Material* hillLook = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(child("Hill", Cobblecart::LevelLoader::kFillChild))->get_sharedMaterial();
        const ZizavEngine::Color colour = hillLook->get_color();
        EXPECT_NEAR(128.0f / 255.0f, colour.r, 1e-5f);
        EXPECT_NEAR(64.0f / 255.0f, colour.g, 1e-5f);
        EXPECT_NEAR(32.0f / 255.0f, colour.b, 1e-5f);
        EXPECT_NEAR(16.0f / 255.0f, colour.a, 1e-5f);
        ASSERT_EQ(1, hill->textures->Count());
        ZizavEngine::Texture2D* embedded = (*hill->textures)[0];
        EXPECT_EQ(2, embedded->get_width());
        EXPECT_EQ(3, embedded->get_height());
        // The node also names table entry 1, a valid texture, so this shows that the embedded
        // picture wins over the table.
        EXPECT_EQ(embedded, hillLook->get_mainTexture());
        // The other piece's table entry is no texture: its fill has none.
        ZizavEngine::Material* dellLook = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(child("Dell", Cobblecart::LevelLoader::kFillChild))->get_sharedMaterial();
        EXPECT_EQ(nullptr, dellLook->get_mainTexture());
        EXPECT_NEAR(1.0f, dellLook->get_color().r, 1e-5f);
        EXPECT_NEAR(0.0f, dellLook->get_color().g, 1e-5f);

        // The edge strip: before the fill, its rows marked, its texture running along the outer
        // row's length.
        ZizavEngine::Mesh* strip = Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(child("Hill", Cobblecart::LevelLoader::kEdgeChild))->get_sharedMesh();
        ASSERT_NE(nullptr, strip);
        ASSERT_EQ(6, strip->get_vertexCount());
        // The outer points are (0, 1), (3, 5) and (3, 9). The first step is 5 long (3 across, 4
        // up) and the second 4, so the run reads 0, 5 and 9. An inner point repeats the values of
        // its outer partner, and the second coordinate rises by one a pair.
        const Pair runs[] = {{0, 0}, {0, 0}, {5, 1}, {5, 1}, {9, 2}, {9, 2}};
        for (std::int32_t i = 0; i < 6; ++i)
        {
            EXPECT_EQ(Cobblecart::LevelLoader::kEdgeDepth, (*strip->get_vertices())[i].z) << i;
            // Even points belong to the outer row and carry 1 in the tangent's x, odd ones to the
            // inner row and carry 0.
            EXPECT_EQ(i % 2 == 0 ? 1.0f : 0.0f, (*strip->get_tangents())[i].x) << i;
            EXPECT_EQ(runs[i], PairOf((*strip->get_uv())[i])) << i;
        }
        // A strip of fewer than four points keeps its texture at the start.
        ZizavEngine::Mesh* shortStrip = Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(child("Dell", Cobblecart::LevelLoader::kEdgeChild))->get_sharedMesh();
        // By its length the third point would get 5, as in the long strip. With three points the
        // run is not worked out and it stays 0.
        EXPECT_EQ(Pair(0.0f, 0.0f), PairOf((*shortStrip->get_uv())[2]));

        // The segments, their textures only where the table holds one.
        ASSERT_EQ(2, hill->segments->Count());
        EXPECT_EQ(nullptr, (*hill->segments)[0]->texture);
        EXPECT_EQ(texture, (*hill->segments)[1]->texture);
        EXPECT_EQ(Pair(2.0f, 1.0f), PairOf((*hill->segments)[1]->point));
        EXPECT_TRUE((*hill->segments)[0]->flag);
        EXPECT_EQ(7.0f, (*hill->segments)[1]->value);

        // The collision body: the edge's six points at both faces of the ground's depth, a quad a
        // step, the last closing the loop; its child put back at the piece's own place and layer.
        ZizavEngine::GameObject* body = child("Hill", Cobblecart::LevelLoader::kColliderChild);
        ASSERT_NE(nullptr, body);
        ZizavEngine::Mesh* solid = Cobblecart::GetComponentOf<ZizavEngine::MeshCollider>(body)->get_sharedMesh();
        ASSERT_NE(nullptr, solid);
        // Six edge points at two faces make 12 vertices, a point's front and back vertex standing
        // side by side: point i has the numbers 2i and 2i + 1.
        ASSERT_EQ(12, solid->get_vertexCount());
        // Vertices 4 and 5 belong to point 2 at (3, 5). The depth of 6 is shared evenly about
        // zero, which gives -3 and 3.
        EXPECT_EQ((ZizavEngine::Vector3 {3.0f, 5.0f, -3.0f}), (*solid->get_vertices())[4]);
        EXPECT_EQ((ZizavEngine::Vector3 {3.0f, 5.0f, 3.0f}), (*solid->get_vertices())[5]);
        plat::do2rur::Array<std::int32_t>* quads = solid->get_triangles();
        // Six steps round the loop, two triangles a step and three numbers a triangle make 36.
        ASSERT_EQ(36, quads->Length());
        // The sixth quad starts at number 30. It joins point 5 (vertices 10 and 11) back to point
        // 0 (vertices 0 and 1); without it the body would have an open side.
        const std::int32_t last[] = {10, 11, 0, 0, 11, 1};
        for (std::int32_t k = 0; k < 6; ++k)
            EXPECT_EQ(last[k], (*quads)[30 + k]) << k;
        EXPECT_EQ((ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}), body->get_transform()->get_localPosition());
        EXPECT_EQ((ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f}), body->get_transform()->get_localScale());
        EXPECT_EQ(groundLayer, body->get_layer());
    }));
    // Gives a removal that is put off to the end of the frame time to happen before the child is
    // looked for.
    ASSERT_TRUE(s_Harness->Frames(1));
    // Without a body the piece's collider child is gone.
    ZizavEngine::Transform* dell = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        dell = ZizavEngine::GameObject::Find(System::String::New("BuiltGround"))->get_transform()->Find(System::String::New("Dell"));
        ASSERT_NE(nullptr, dell);
        EXPECT_EQ(nullptr, dell->Find(System::String::New(Cobblecart::LevelLoader::kColliderChild)));
    }));
}

TEST_F(GameLevelDataStartup, MembersOfEveryKindAreWrittenByName)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* crate = MakeObject("Crate");
        ZizavEngine::GameObject* first = MakeObject("First");
        ZizavEngine::GameObject* second = MakeObject("Second");
        ZizavEngine::GameObject* gone = MakeObject("Gone");
        auto* probe = Cobblecart::AddComponentTo<LevelDataProbe>(crate);
        // The target starts with a live object, so the null found later must have been written by
        // the text and is not just the field's first value.
        probe->target = first;
        probe->numbers = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
        // With 9, 8, 7, 6 in the list, the trim can be seen from the kept 9: the text's size of 2
        // leaves 9 and 8, and then 40 takes the place of 8.
        for (int n : {9, 8, 7, 6})
            probe->numbers->Add(n);
        ObjectList* table = Table({first, second, gone});
        // Destroyed after the table was made, so entry 2 still points to an object that is no
        // longer alive. The text's target refers to that entry.
        ZizavEngine::Object::DestroyImmediate(gone);

        // One text covers the kinds of member in turn, so a block that took too many or too few
        // lines would spoil the members after it. The class name has a prefix the registered class
        // lacks and is still found. The two lines below the target reference change nothing and do
        // not end the text. Several structures leave parts out on purpose, which shows what the
        // parts not named become.
        const std::string text = "GameObject Crate\n"
                                 "\tComponent Tests.Probe.LevelDataProbe\n"
                                 "\t\tint count = 12\n"
                                 "\t\tfloat speed = 2.5\n"
                                 "\t\tstring label = \"Heavy\"\n"
                                 "\t\tbool flag = True\n"
                                 "\t\tBounds area\n"
                                 "\t\t\tVector3 m_Center\n"
                                 "\t\t\t\tfloat x = 1\n"
                                 "\t\t\t\tfloat y = 2\n"
                                 "\t\t\t\tfloat z = 3\n"
                                 "\t\t\tVector3 m_Extent\n"
                                 "\t\t\t\tfloat x = 4\n"
                                 "\t\t\t\tfloat z = 6\n"
                                 "\t\tPPtr target = 2\n"
                                 "\t\t\tint m_FileID = 0\n"
                                 "\t\t\tint m_PathID = 7\n"
                                 "\t\tVector3 offset\n"
                                 "\t\t\tfloat y = -1.5\n"
                                 "\t\tfloat Level = 3\n"
                                 "\t\tList numbers\n"
                                 "\t\t\tint size = 2\n"
                                 "\t\t\tElement 1\n"
                                 "\t\t\t\tint data = 40\n"
                                 "\t\t\tElement 2\n"
                                 "\t\t\t\tint data = 50\n"
                                 "\t\tList points\n"
                                 "\t\t\tint size = 0\n"
                                 "\t\t\tElement 0\n"
                                 "\t\t\t\tVector3 data\n"
                                 "\t\t\t\t\tfloat x = 5\n"
                                 "\t\t\tElement 1\n"
                                 "\t\t\t\tVector3 data\n"
                                 "\t\t\t\t\tfloat z = 8\n"
                                 "\t\tList things\n"
                                 "\t\t\tint size = 0\n"
                                 "\t\t\tElement 0\n"
                                 "\t\t\t\tPPtr data = 1\n"
                                 "\t\tList items\n"
                                 "\t\t\tint size = 0\n"
                                 "\t\t\tElement 0\n"
                                 "\t\t\t\tStruct data\n"
                                 "\t\t\t\tint weight = 30\n"
                                 "\t\tArray path\n"
                                 "\t\t\tArray Items\n"
                                 "\t\t\t\tint size = 2\n"
                                 "\t\t\t\tElement 1\n"
                                 "\t\t\t\t\tVector3 data\n"
                                 "\t\t\t\t\t\tfloat x = 7\n";
        EXPECT_EQ("", Raised(crate, text, table));

        EXPECT_EQ(12, probe->count);
        EXPECT_FLOAT_EQ(2.5f, probe->speed); // private fields too
        EXPECT_EQ("Heavy", TextOrNull(probe->label));
        EXPECT_TRUE(probe->flag);
        EXPECT_EQ((ZizavEngine::Vector3 {1, 2, 3}), probe->area.m_Center);
        // The text says m_Extent while the field is m_Extents, and the value still arrives. The y
        // part is not named and ends as 0.
        EXPECT_EQ((ZizavEngine::Vector3 {4, 0, 6}), probe->area.m_Extents);
        EXPECT_EQ(nullptr, probe->target); // the destroyed object is stored as null
        EXPECT_EQ((ZizavEngine::Vector3 {0, -1.5f, 0}), probe->offset);
        EXPECT_FLOAT_EQ(6.0f, probe->level); // through the property's setter
        // Trimmed to 2 from the end, then element 1 replaced and element 2 appended.
        ASSERT_EQ(3, probe->numbers->Count());
        EXPECT_EQ(9, (*probe->numbers)[0]);
        EXPECT_EQ(40, (*probe->numbers)[1]);
        EXPECT_EQ(50, (*probe->numbers)[2]);
        // Missing lists are made; structure elements are filled field by field.
        ASSERT_NE(nullptr, probe->points);
        // Both elements are appended, since the list starts out empty. The parts a structure does
        // not name are 0 and are not taken over from the element before it.
        ASSERT_EQ(2, probe->points->Count());
        EXPECT_EQ((ZizavEngine::Vector3 {5, 0, 0}), (*probe->points)[0]);
        EXPECT_EQ((ZizavEngine::Vector3 {0, 0, 8}), (*probe->points)[1]);
        ASSERT_NE(nullptr, probe->things);
        ASSERT_EQ(1, probe->things->Count());
        // Entry 1 of the table, counted from 0, is the second object.
        EXPECT_EQ(second, (*probe->things)[0]);
        ASSERT_NE(nullptr, probe->items);
        ASSERT_EQ(1, probe->items->Count());
        // In the text the weight line has the same depth as "Struct data" and not one more, and
        // yet it is filled into the new element.
        EXPECT_EQ(30, (*probe->items)[0]->weight);
        ASSERT_NE(nullptr, probe->path);
        ASSERT_NE(nullptr, probe->path->get_Items());
        // The length comes from the text's size line. Unlike the lists, whose elements are
        // appended one by one, the array has both places although the text fills just the second.
        ASSERT_EQ(2, probe->path->get_Items()->Length());
        EXPECT_EQ((ZizavEngine::Vector3 {7, 0, 0}), (*probe->path->get_Items())[1]);
    }));
}

TEST_F(GameLevelDataStartup, EngineComponentsChildrenAndAddedComponentsAreAdjusted)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* root = MakeObject("Gate");
        ZizavEngine::GameObject* arm = MakeObject("Arm");
        // Arm must be below Gate before the text is applied, because a nested GameObject block
        // names a child that has to exist; an unknown name raises an error.
        arm->get_transform()->set_parent(root->get_transform());
        auto* camera = Cobblecart::AddComponentTo<ZizavEngine::Camera>(root);
        auto* box = Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(arm);
        auto* body = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(arm);
        auto* particles = Cobblecart::AddComponentTo<ZizavEngine::ParticleSystem>(arm);
        auto* effect = Cobblecart::AddComponentTo<Cobblecart::CurveEffect>(arm);
        // A scale of 2 on each axis makes it visible that an axis the text leaves out keeps its
        // value.
        arm->get_transform()->set_localScale(ZizavEngine::Vector3 {2, 2, 2});

        // Engine members are named by their serialized names, such as m_OrthographicSize, and
        // component types with or without the engine's prefix. Going back to one tab for Arm ends
        // the camera's block. The marker comes last, so finding it set shows that the blocks
        // before it were read to their ends.
        const std::string text = "GameObject Gate\n"
                                 "\tComponent ZizavEngine.Camera\n"
                                 "\t\tfloat m_OrthographicSize = 7.5\n"
                                 "\t\tRect m_NormalizedViewPortRect\n"
                                 "\t\t\tfloat m_Width = 0.5\n"
                                 "\t\t\tfloat m_Height = 1\n"
                                 "\t\tbool m_Enabled = False\n"
                                 "\tGameObject Arm\n"
                                 "\t\tComponent Transform\n"
                                 "\t\t\tVector3 m_LocalPosition\n"
                                 "\t\t\t\tfloat x = 3\n"
                                 "\t\t\tVector3 m_LocalScale\n"
                                 "\t\t\t\tfloat y = 5\n"
                                 "\t\tComponent BoxCollider\n"
                                 "\t\t\tVector3 m_Size\n"
                                 "\t\t\t\tfloat x = 4\n"
                                 "\t\t\t\tfloat y = 4\n"
                                 "\t\t\t\tfloat z = 1\n"
                                 "\t\tComponent Rigidbody\n"
                                 "\t\t\tfloat m_Mass = 3.5\n"
                                 "\t\tComponent ParticleSystem\n"
                                 "\t\t\tStruct InitialModule\n"
                                 "\t\t\t\tStruct startLifetime\n"
                                 "\t\t\t\t\tfloat scalar = 1.25\n"
                                 "\t\t\tStruct ShapeModule\n"
                                 "\t\t\t\tStruct radius\n"
                                 "\t\t\t\t\tfloat scalar = 9\n"
                                 "\t\tComponent CurveEffect\n"
                                 "\t\t\tfloat m_Range = 6\n"
                                 "\t\t\tfloat m_Angle = 45\n"
                                 "\t\t\tbool m_Active = True\n"
                                 "\t\tComponent Tests.LevelDataMarker\n"
                                 "\t\t\tint tone = 4\n";
        EXPECT_EQ("", Raised(root, text));

        EXPECT_FLOAT_EQ(7.5f, camera->get_orthographicSize());
        const ZizavEngine::Rect rect = camera->get_rect();
        EXPECT_FLOAT_EQ(0.0f, rect.m_XMin); // the rectangle starts from zeros
        EXPECT_FLOAT_EQ(0.5f, rect.m_Width);
        EXPECT_FLOAT_EQ(1.0f, rect.m_Height);
        EXPECT_FALSE(camera->get_enabled());
        // Here y and z were 0 before, so the position fits either rule for parts left out. The
        // scale on the next line decides it: x and z keep their 2, unlike the camera rectangle,
        // which does not start from its current value.
        EXPECT_EQ((ZizavEngine::Vector3 {3, 0, 0}), arm->get_transform()->get_localPosition());
        EXPECT_EQ((ZizavEngine::Vector3 {2, 5, 2}), arm->get_transform()->get_localScale()); // from its current value
        EXPECT_EQ((ZizavEngine::Vector3 {4, 4, 1}), box->get_size());
        EXPECT_FLOAT_EQ(3.5f, body->get_mass());
        // The value goes from the nested scalar line into the start lifetime. The shape module's
        // radius after it is read as well; if it were not, the components that follow in the text
        // would be left out.
        EXPECT_FLOAT_EQ(1.25f, particles->get_startLifetime());
        // The effect's own fields have plain names, and the text reaches them by the serialized
        // forms m_Range, m_Angle and m_Active.
        EXPECT_FLOAT_EQ(6.0f, effect->range);
        EXPECT_FLOAT_EQ(45.0f, effect->angle);
        EXPECT_TRUE(effect->active);
        // The component the text names but the object lacked was added.
        auto* marker = Cobblecart::GetComponentOf<LevelDataMarker>(arm);
        ASSERT_NE(nullptr, marker);
        EXPECT_EQ(4, marker->tone);
    }));
}

TEST_F(GameLevelDataStartup, ATextStopsAtItsFirstFaultAndNamesIt)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* crate = MakeObject("Crate");
        auto* probe = Cobblecart::AddComponentTo<LevelDataProbe>(crate);
        const std::string head = "GameObject Crate\n\tComponent LevelDataProbe\n";
        // A count of 1 with an error means the exception ended the text; a count of 1 without one
        // means lines were left deeper than the open block. For a component that cannot be added,
        // the deeper line is the closing count line itself, as it stands one tab below the
        // component.
        const TextCase cases[] = {
            {"\t\tint count : 5\n", "FormatException: Object text line 3 is not an entry.", 1},
            {"\t\tint count = 5x\n", "FormatException: '5x' is not an integer.", 1},
            {"\t\tfloat speed = fast\n", "FormatException: 'fast' is not a number.", 1},
            {"\t\tstring count = \"five\"\n", "ArgumentException: A value of type 'System.String' cannot be stored in 'count' of type 'System.Int32'.", 1},
            {"\t\tPPtr target = 3\n", "ArgumentOutOfRangeException: Object reference 3 is outside", 1},
            {"\t\tstring label = x\n", "ArgumentOutOfRangeException", 1},
            {"\tGameObject Lid\n", "ArgumentException: 'Crate' has no child named 'Lid'.", 1},
            // A line deeper than its block ends the text without an error.
            {"\t\t\t\tint count = 5\n", "", 1},
            // A member name no member has is ignored and the text goes on.
            {"\t\tint weight = 5\n", "", 2},
            // A structure, list or array the target lacks, and a component that cannot be
            // added, leave their nested lines deeper than the block: the text ends quietly.
            {"\t\tVector3 nothing\n\t\t\tfloat x = 1\n", "", 1},
            {"\t\tList nothing\n\t\t\tint size = 1\n", "", 1},
            {"\t\tArray nothing\n\t\t\tArray data\n", "", 1},
            {"\tComponent NoSuchBehaviour\n", "", 1},
            {"\tComponent Collider\n", "", 1}, // abstract: none can be added
            // An element index below zero is outside the list, for values and for objects filled.
            {"\t\tList numbers\n\t\t\tint size = 0\n\t\t\tElement -1\n\t\t\t\tint data = 5\n", "ArgumentOutOfRangeException: List element -1 is outside the list (0 elements).", 1},
            {"\t\tList items\n\t\t\tint size = 0\n\t\t\tElement -1\n\t\t\t\tStruct data\n\t\t\t\tint weight = 3\n", "ArgumentOutOfRangeException: List element -1 is outside the list (0 elements).", 1},
            // A size below zero empties the list and stops the text.
            {"\t\tList numbers\n\t\t\tint size = -1\n", "ArgumentOutOfRangeException: A list cannot be trimmed below zero elements.", 1},
            // A list element's value of a kind its element type cannot hold.
            {"\t\tList numbers\n\t\t\tint size = 0\n\t\t\tElement 0\n\t\t\t\tPPtr data = 0\n", "ArgumentException: A value of type 'ZizavEngine.GameObject' cannot be stored in 'numbers' of type 'System.Int32'.", 1},
            {"\t\tList labels\n\t\t\tint size = 0\n\t\t\tElement 0\n\t\t\t\tStruct data\n\t\t\t\t\tint x = 1\n", "ArgumentException: A structure cannot be read as a value of type 'System.String'.", 1},
        };
        // The table holds the crate alone, so reference 3 is outside it, while reference 0 gives a
        // GameObject, the value that a list of integers then refuses.
        ExpectTextCases(crate, probe, head, cases, Table({crate}));
        // A header that names another object applies nothing.
        Apply(crate, "GameObject Barrel\n\tComponent LevelDataProbe\n\t\tint count = 5\n");
        // The last case left the count at 1, so a 5 here would mean that the text was applied in
        // spite of the other name.
        EXPECT_EQ(1, probe->count);
    }));
}

// Members are found as the class library finds them: a class's own fields of any access and
// its bases' non-private ones; a base's private field is no member and its line is skipped. A
// read-only property refuses the value and the rest of the text is not applied.
TEST_F(GameLevelDataStartup, ABasesPrivateFieldIsNoMemberAndAReadOnlyPropertyRefusesItsValue)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* crate = MakeObject("Crate");
        auto* probe = Cobblecart::AddComponentTo<LevelDataTintedProbe>(crate);
        const std::string head = "GameObject Crate\n\tComponent LevelDataTintedProbe\n";
        // A count of 2 with no error does not tell a written member from a skipped one. The first
        // three cases look the same in this table, and the values checked after it separate them:
        // tint and shade are written, speed is not.
        const TextCase cases[] = {
            {"\t\tint tint = 4\n", "", 2},
            {"\t\tint shade = 5\n", "", 2},
            {"\t\tfloat speed = 6\n", "", 2},
            {"\t\tint Total = 7\n", "ArgumentException: Property set method not found", 1},
        };
        // The probe is passed as its base type, which is enough because the helper reads just the
        // inherited count.
        ExpectTextCases(crate, probe, head, cases);
        EXPECT_EQ(4, probe->tint);
        EXPECT_EQ(5, probe->shade);
        EXPECT_EQ(0.0f, probe->Speed()) << "the base's private field is not written";
        // The base's own class still finds its private field.
        auto* plain = Cobblecart::AddComponentTo<LevelDataProbe>(MakeObject("Barrel"));
        // The same line that was skipped on the derived class writes the field here: what counts
        // is the class of the component itself, not where the field is declared.
        Apply(plain->get_gameObject(), "GameObject Barrel\n\tComponent LevelDataProbe\n\t\tfloat speed = 6\n");
        EXPECT_EQ(6.0f, plain->Speed());
    }));
}

TEST_F(GameLevelDataStartup, ListElementsPastTheEndArePaddedWithTheElementTypesDefault)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* crate = MakeObject("Crate");
        auto* probe = Cobblecart::AddComponentTo<LevelDataProbe>(crate);
        // Both lists start as null and are trimmed to 0, and then get a single element whose
        // number lies well past the end.
        const std::string text = "GameObject Crate\n"
                                 "\tComponent LevelDataProbe\n"
                                 "\t\tList labels\n"
                                 "\t\t\tint size = 0\n"
                                 "\t\t\tElement 2\n"
                                 "\t\t\t\tstring data = \"c\"\n"
                                 "\t\tList numbers\n"
                                 "\t\t\tint size = 0\n"
                                 "\t\t\tElement 3\n"
                                 "\t\t\t\tint data = 7\n";
        EXPECT_EQ("", Raised(crate, text));
        // One default element, then the value after it: texts pad with the empty text.
        ASSERT_NE(nullptr, probe->labels);
        // The element's number is not its final position. Element 2 of an empty list lands at
        // position 1 behind one default, so the count is 2 and not 3.
        ASSERT_EQ(2, probe->labels->Count());
        EXPECT_EQ("", TextOrNull((*probe->labels)[0]));
        EXPECT_EQ("c", TextOrNull((*probe->labels)[1]));
        ASSERT_NE(nullptr, probe->numbers);
        // Number 3 gives the same count as number 2 above: the gap is filled with one default
        // however wide it is.
        ASSERT_EQ(2, probe->numbers->Count());
        EXPECT_EQ(0, (*probe->numbers)[0]);
        EXPECT_EQ(7, (*probe->numbers)[1]);
    }));
}

TEST_F(GameLevelDataStartup, AParticleModuleReadsOnlyItsOwnMembersAndAnyOtherEndsTheText)
{
    struct Case
    {
        const char* module;
        const char* member;
        bool goesOn; // the marker's component after the particle system is applied
    };
    // The members marked false show that knowing the module is not enough: the start colour and
    // the rate over distance end the text even though other members of their modules are read.
    const Case cases[] = {
        {"InitialModule", "startLifetime", true},
        {"InitialModule", "startSpeed", true},
        {"InitialModule", "startColor", false},
        {"EmissionModule", "rateOverTime", true},
        {"EmissionModule", "rateOverDistance", false},
        {"ShapeModule", "radius", true}, // read, with no effect
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const Case& c : cases)
        {
            ZizavEngine::GameObject* spark = MakeObject("Spark");
            auto* particles = Cobblecart::AddComponentTo<ZizavEngine::ParticleSystem>(spark);
            // Read before the text is applied, so the cases that do not set the lifetime can be
            // held against the component's own default.
            const float lifetime = particles->get_startLifetime();
            // The marker's block comes after the particle system's. A member that is not read
            // leaves its scalar line deeper than the open block; the text then ends without an
            // error and the marker is not reached.
            const std::string text = std::string("GameObject Spark\n\tComponent ParticleSystem\n\t\tStruct ") + c.module + "\n\t\t\tStruct " + c.member +
                                     "\n\t\t\t\tfloat scalar = 1.5\n\tComponent LevelDataMarker\n\t\tint tone = 4\n";
            EXPECT_EQ("", Raised(spark, text)) << c.member;
            auto* marker = Cobblecart::GetComponentOf<LevelDataMarker>(spark);
            // The object has no marker at first, so a null here means its block was not reached.
            // Asking for the tone as well makes sure the block was not just opened but read.
            EXPECT_EQ(c.goesOn, marker != nullptr && marker->tone == 4) << c.module << " " << c.member;
            // The start lifetime must be 1.5 in its own case and unchanged in the others, which
            // would catch a start speed or rate written into the wrong member.
            EXPECT_FLOAT_EQ(std::string(c.member) == "startLifetime" ? 1.5f : lifetime, particles->get_startLifetime()) << c.member;
            // Removed at once, so the next round does not work beside an older object of the same
            // name.
            ZizavEngine::Object::DestroyImmediate(spark);
        }
    }));
}

TEST_F(GameLevelDataStartup, AnEngineComponentTheObjectLacksIsAddedByItsTypeName)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* lid = MakeObject("Lid");
        // The object starts with neither component. The collider is an engine class named with its
        // prefix and the marker a script class named without one, so both ways of adding by name
        // are covered in a single text.
        const std::string text = "GameObject Lid\n"
                                 "\tComponent ZizavEngine.BoxCollider\n"
                                 "\t\tVector3 m_Size\n"
                                 "\t\t\tfloat x = 4\n"
                                 "\t\t\tfloat y = 2\n"
                                 "\t\t\tfloat z = 1\n"
                                 "\tComponent LevelDataMarker\n"
                                 "\t\tint tone = 6\n";
        EXPECT_EQ("", Raised(lid, text));
        auto* box = Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(lid);
        ASSERT_NE(nullptr, box);
        // The size is written to the component that was just added: the member lines below it
        // belong to the new collider, and no second text is needed to fill it.
        EXPECT_EQ((ZizavEngine::Vector3 {4, 2, 1}), box->get_size());
        auto* marker = Cobblecart::GetComponentOf<LevelDataMarker>(lid);
        ASSERT_NE(nullptr, marker);
        EXPECT_EQ(6, marker->tone);
        // Names no concrete component type has add nothing.
        for (const char* name : {"Collider", "NoSuchComponent", "GameObject", ""})
            EXPECT_EQ(nullptr, Cobblecart::ComponentTypeRegistry::AddComponentByTypeName(lid, System::String::New(name))) << name;
    }));
}
}
}
