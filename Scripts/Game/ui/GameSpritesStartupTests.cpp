// The game's mesh sprites on the player and the default data set: the level's sprite sheet table
// gives every drawn entry, a sheet entry becomes a quad at 768 pixels per 20 world units with its
// texture rectangle and fitted collider, an unchanged entry builds nothing and a new rectangle
// only rewrites the texture coordinates; the animator plays, queues and interrupts frame
// animations of sheet entries; the material table pairs sources and materials; a sprite font lays
// a text out as one quad of a sheet entry per character. Runs in a process of its own.
#include "Scripts/Game/testing/MachineTesting.h"

#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/text/InlineSpriteText.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/sprites/MaterialTable.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/text/LocalizedMeshSprite.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/sprites/SmallRecords.h"
#include "Scripts/Game/sprites/SpriteFrameTable.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Content/Manifest/menus/SpriteFrames.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Game/widgets/SpriteFont.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/menus/SpriteSheet.h"
#include "Content/Manifest/menus/SpriteTokens.h"
#include "Content/Manifest/menus/Screens.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace game_sprites_startup_tests
{
using namespace MachineTesting;

namespace
{
namespace Sheet = Manifest::SpriteSheet;
using Cobblecart::LocalizedTextTable;
using Cobblecart::MeshSprite;
using Cobblecart::MeshSpriteSelector;
using Cobblecart::SpriteSheetRecord;
using ZizavEngine::Vector3;
using ZizavEngine::Vector4;

// A record as the sheet gives it: untrimmed pictures have their place at 0 and no pivot.
SpriteSheetRecord* MakeRecord(const char* name, float x, float w, float sourceWidth, float sourceHeight, float border, Vector4 uv)
{
    // The array follows the record's own field order, so a value's position is its meaning: the
    // place comes first, the source size sits at 10 and 11, the border at 13 and the texture
    // rectangle in the last four. Width and height of the picture itself are at 2 and 3, and the
    // height there is the source height, so these records are never trimmed vertically. Moving one
    // value shifts every later one without a compile error.
    const float values[19] = {x, 0, w, sourceHeight, 0, 0, 0, 0, 0, 0, sourceWidth, sourceHeight, 0, border, 0, uv.x, uv.y, uv.z, uv.w};
    auto* rest = plat::do2rur::NewArray<float>(19);
    for (int i = 0; i < 19; ++i)
        (*rest)[i] = values[i];
    // The first argument is 0 for each record made here, so records from this helper differ by
    // name and values alone.
    return plat::do2rur::New<SpriteSheetRecord>(0, System::String::New(name), rest);
}

// The fixture builds the level anew before each test, because the sheet table, the token registry
// and the frame table are looked up through the scene. A failed assertion in SetUp makes the test
// framework skip the test body, so the bodies can rely on the level being there. The static
// helpers make free-standing sprites beside the level, which keeps the checks independent of the
// level's own objects.
class GameSpritesStartup : public MachineStartup
{
protected:
    // The sheet and the token registry stand in the level scene.
    void SetUp() override { ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}})); }
    // A sprite object: its mesh filter, renderer, box collider and mesh sprite.
    static MeshSprite* MakeSprite(const char* name)
    {
        // The mesh sprite is added last, so the filter that receives its mesh and the collider it
        // fits are already on the object by then.
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(object);
        Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(object);
        Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object);
        return Cobblecart::AddComponentTo<MeshSprite>(object);
    }
    // Takes any component, not just a mesh sprite, because the filter is found through the game
    // object; the selector and font text tests use it the same way. It answers the shared mesh
    // itself, which lets a test compare two calls by pointer to tell whether the mesh object was
    // replaced. An object without a filter gives null.
    static ZizavEngine::Mesh* MeshOf(ZizavEngine::Component* component)
    {
        auto* filter = Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(component->get_gameObject());
        return filter != nullptr ? filter->get_sharedMesh() : nullptr;
    }
};

TEST_F(GameSpritesStartup, TheLevelsSheetTableHoldsEveryDrawnEntry)
{
    // An ASSERT inside the lambda returns from the lambda and not from the test. Tests that carry
    // pointers from one step to the next therefore check them again outside before using them.
    ASSERT_TRUE(s_Harness->Step([] {
        LocalizedTextTable* table = LocalizedTextTable::get_Instance();
        ASSERT_NE(nullptr, table);
        // Asking twice must give the same object, so code that asks again at each use reads one
        // shared table.
        EXPECT_EQ(table, LocalizedTextTable::get_Instance());
        // The count is compared as well as the names below: the loop finds an entry that is
        // missing, the count finds one too many.
        EXPECT_EQ(static_cast<int>(std::size(Sheet::kEntries)), table->get_RecordCount());
        ASSERT_NE(nullptr, table->texture);
        EXPECT_EQ(Sheet::kTextureSize, table->texture->get_width());
        // The sheet's own texture holds no readable pixels, so the colours are sampled from a copy
        // read back from the device.
        ZizavEngine::Texture2D* drawn = DeviceCopy(table->texture);
        ASSERT_NE(nullptr, drawn);
        for (size_t i = 0; i < std::size(Sheet::kEntries); ++i)
        {
            SCOPED_TRACE(Sheet::kEntries[i]);
            SpriteSheetRecord* record = LocalizedTextTable::GetText(System::String::New(Sheet::kEntries[i]));
            ASSERT_NE(nullptr, record);
            EXPECT_EQ(static_cast<float>(Sheet::kCellPixels), record->get_SourceWidth());
            // Texture rectangles are fractions of the sheet, so the expected width is the cell's
            // pixels over the sheet's. The cast to float comes before the division, since an
            // integer division would give 0 for any cell smaller than the sheet.
            const float cell = static_cast<float>(Sheet::kCellPixels) / static_cast<float>(Sheet::kTextureSize);
            const Vector4 uv = record->get_TextureRect();
            EXPECT_FLOAT_EQ(cell, uv.z);
            // The picture of each cell is drawn: its middle is not clear.
            const float middle = drawn->GetPixelBilinear(uv.x + uv.z * 0.5f, uv.y + uv.w * 0.5f).a;
            // A picture may be clear at its exact middle, as a hollow frame would be, so a second
            // point at 30 percent of the height is sampled too and the larger alpha of the two
            // decides.
            const float below = drawn->GetPixelBilinear(uv.x + uv.z * 0.5f, uv.y + uv.w * 0.3f).a;
            EXPECT_GT(std::max(middle, below), 0.5f);
            // The cell's corner stays clear: the pictures keep inside their cells.
            EXPECT_LT(drawn->GetPixelBilinear(uv.x + uv.z * 0.02f, uv.y + uv.w * 0.98f).a, 0.1f);
        }
        // An unknown name is an ordinary answer of null and raises nothing, so callers have to
        // test for it.
        EXPECT_EQ(nullptr, LocalizedTextTable::GetText(System::String::New("NoSuchSprite")));
        // The level's table points into the resources' file: its texture and material are the
        // very objects the sheet's prefab there holds.
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(
            ZizavEngine::Resources::Load(System::String::New(Sheet::kResourcePath), Cobblecart::TypeOfClass<ZizavEngine::GameObject>()));
        ASSERT_NE(nullptr, prefab);
        LocalizedTextTable* resourceTable = Cobblecart::GetComponentOf<LocalizedTextTable>(prefab);
        ASSERT_NE(nullptr, resourceTable);
        // The scene has its own table component, distinct from the prefab's, while both refer to
        // one texture and one material. Pointer equality matters here: a second copy of the
        // material would look the same but would count as a different material wherever materials
        // are compared or grouped by identity.
        EXPECT_NE(table, resourceTable);
        EXPECT_EQ(resourceTable->texture, table->texture);
        ASSERT_NE(nullptr, table->material);
        EXPECT_EQ(resourceTable->material, table->material);
        // The cast brings the texture to the base type that the material's main texture has, so
        // that the two pointers compare as one type.
        EXPECT_EQ(static_cast<ZizavEngine::Texture*>(table->texture), table->material->get_mainTexture());
    }));
}

// The sheet keeps no pixels of its own once on the device: a change of the texture quality, which
// sends every texture again, reads them from the sheet's file and gives the same picture back.
TEST_F(GameSpritesStartup, TheSheetKeepsNoPixelsAndAQualityChangeSendsItsPictureAgain)
{
    ASSERT_TRUE(s_Harness->Step([] {
        LocalizedTextTable* table = LocalizedTextTable::get_Instance();
        ASSERT_NE(nullptr, table);
        ASSERT_NE(nullptr, table->texture);
        // The global Texture2D is the engine's native object behind the script-side wrapper of the
        // same name. The readable flag and the image data are asked of the native one, which is
        // why the wrapper's cached pointer is followed first.
        auto* sheet = static_cast<::Texture2D*>(table->texture->GetCachedPtr());
        EXPECT_FALSE(sheet->GetIsReadable());
        EXPECT_EQ(nullptr, sheet->GetImageData());
        ZizavEngine::Texture2D* before = DeviceCopy(table->texture);
        ASSERT_NE(nullptr, before);
        // The limit is process-wide, so the test raises it by one and then sets it back to the
        // value it found. Both steps are real changes, and the second restores full size; without
        // it the copy taken afterwards would be made at the reduced quality.
        const int limit = ::Texture::GetMasterTextureLimit();
        ::Texture::SetMasterTextureLimit(limit + 1, true);
        ::Texture::SetMasterTextureLimit(limit, true);
        // Sending the texture again must not leave its pixels behind in memory, so the state
        // checked before the change has to hold after it as well.
        EXPECT_EQ(nullptr, sheet->GetImageData());
        ZizavEngine::Texture2D* after = DeviceCopy(table->texture);
        ASSERT_NE(nullptr, after);
        // Four bytes per pixel over the full square sheet, which is the length both copies are
        // compared over.
        const int bytes = Sheet::kTextureSize * Sheet::kTextureSize * 4;
        const std::uint8_t* a = static_cast<::Texture2D*>(before->GetCachedPtr())->GetImageData()->pixels;
        const std::uint8_t* b = static_cast<::Texture2D*>(after->GetCachedPtr())->GetImageData()->pixels;
        EXPECT_EQ(0, std::memcmp(a, b, static_cast<std::size_t>(bytes)));
        // Two blank copies would also compare equal. This line rules that out by asking that at
        // least one byte of the first copy is not zero.
        EXPECT_NE(std::count(a, a + bytes, std::uint8_t(0)), bytes);
    }));
}

// The conversion is 20 world units per 768 pixels, or 10 units to each side of the centre. The
// picture is 128 pixels square and is scaled by 6 horizontally, giving 768 pixels and so the full
// 20 units, while its unscaled height of 128 pixels becomes 128 × 20 / 768, about 3.33 units.
TEST_F(GameSpritesStartup, AnEntryBecomesAQuadAt768PixelsPerTwentyUnits)
{
    ASSERT_TRUE(s_Harness->Step([] {
        MeshSprite* sprite = MakeSprite("WrenSprite");
        ASSERT_NE(nullptr, sprite);
        // Six times the 128-pixel picture is the reference screen's width.
        sprite->scaleX = 6.0f;
        SpriteSheetRecord* entry = LocalizedTextTable::GetText(System::String::New(Sheet::kEntries[1]));
        ASSERT_NE(nullptr, entry);
        // The second argument asks for a rebuild even when nothing has changed. With false, the
        // sprite compares the entry with what it already shows and does the least work that brings
        // it up to date.
        sprite->Apply(entry, false);
        ZizavEngine::Mesh* mesh = MeshOf(sprite);
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ(768, sprite->width);
        EXPECT_EQ(128, sprite->height);
        plat::do2rur::Array<Vector3>* vertices = mesh->get_vertices();
        ASSERT_EQ(4, vertices->Length());
        // Of the quad's four corners, vertex 0 is on the left edge, 1 on the top, 2 on the right
        // and 3 on the bottom, and the texture coordinates below follow the same order. The left
        // edge is -384 pixels × 20 / 768, which is -10. The top is 64 × 20 / 768, about 1.67, half
        // of the quad's height.
        EXPECT_FLOAT_EQ(-10.0f, (*vertices)[0].x);
        EXPECT_FLOAT_EQ(10.0f, (*vertices)[2].x);
        EXPECT_NEAR(128.0f * 10.0f / 768.0f, (*vertices)[1].y, 1e-5f);
        // The size here is the full extent, not the half extent the vertices show, so it is twice
        // the values above: 20 by about 3.33. The collider further down has to agree with it.
        const ZizavEngine::Vector2 size = Cobblecart::ScreenScale::GetScaleFactor(sprite);
        EXPECT_FLOAT_EQ(20.0f, size.x);
        EXPECT_NEAR(128.0f * 20.0f / 768.0f, size.y, 1e-5f);
        // The texture coordinates are the entry's rectangle, corner by corner.
        const Vector4 r = entry->get_TextureRect();
        plat::do2rur::Array<ZizavEngine::Vector2>* uvs = mesh->get_uv();
        ASSERT_EQ(4, uvs->Length());
        EXPECT_FLOAT_EQ(r.x, (*uvs)[0].x);
        EXPECT_FLOAT_EQ(r.y + r.w, (*uvs)[1].y);
        EXPECT_FLOAT_EQ(r.x + r.z, (*uvs)[2].x);
        EXPECT_FLOAT_EQ(r.y, (*uvs)[3].y);
        auto* box = Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(sprite->get_gameObject());
        EXPECT_NEAR(20.0f, box->get_size().x, 1e-4f);
        EXPECT_NEAR(128.0f * 20.0f / 768.0f, box->get_size().y, 1e-4f);

        // The same entry again builds nothing; only a new rectangle writes new coordinates.
        const int builds = sprite->get_QuadBuilds(), writes = sprite->get_UvWrites();
        sprite->Apply(entry, false);
        EXPECT_EQ(builds, sprite->get_QuadBuilds());
        EXPECT_EQ(writes, sprite->get_UvWrites());
        EXPECT_EQ(mesh, MeshOf(sprite));
        // A different record object with the same name and sizes but another rectangle. The build
        // count has to stay while the write count goes up by one, which shows that the sprite
        // judges a record by its contents and does not rebuild because the pointer is new. Its
        // border is 0, so the left coordinate is exactly the rectangle's 0.5.
        SpriteSheetRecord* moved = MakeRecord(Sheet::kEntries[1], 0, 128, 128, 128, 0, Vector4 {0.5f, 0.5f, 0.25f, 0.25f});
        sprite->Apply(moved, false);
        EXPECT_EQ(builds, sprite->get_QuadBuilds());
        EXPECT_EQ(writes + 1, sprite->get_UvWrites());
        EXPECT_FLOAT_EQ(0.5f, (*MeshOf(sprite)->get_uv())[0].x);
        // This record is already shown, so the flag alone causes the extra build.
        sprite->Apply(moved, true);
        EXPECT_EQ(builds + 1, sprite->get_QuadBuilds());
    }));
}

// The expected centres agree with x + w/2 - sourceWidth/2 in whole-number division. A width of 5
// in a source of 6 gives 0 + 2 - 3 = -1, where the exact value is -0.5; a picture at 4, 5 wide in
// a source of 10, gives 4 + 2 - 5 = 1 instead of 1.5. Rounding the final sum instead of each half
// would change these results.
TEST_F(GameSpritesStartup, CentresHalveTowardZeroAndBordersInsetTheRectangle)
{
    struct Case
    {
        const char* name;
        float x, w, sourceWidth, border;
        int centreX;
        float insetU;
    } cases[] = {
        {"even", 0, 6, 6, 0, 0, 0.0f},
        {"odd width halves toward zero", 0, 5, 6, 0, -1, 0.0f},
        {"trimmed to the right", 4, 5, 10, 0, 1, 0.0f},
        {"border of 2 on 100 pixels", 0, 100, 100, 2, 0, 0.02f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(s_Harness->Step([&] {
            MeshSprite* sprite = MakeSprite(c.name);
            sprite->Apply(MakeRecord(c.name, c.x, c.w, c.sourceWidth, 10, c.border, Vector4 {0, 0, 1, 1}), false);
            EXPECT_EQ(c.centreX, sprite->centreX);
            plat::do2rur::Array<ZizavEngine::Vector2>* uvs = MeshOf(sprite)->get_uv();
            // The border takes the same share from both sides of the rectangle: 2 pixels of 100
            // leave the coordinates running from 0.02 to 0.98.
            EXPECT_NEAR(c.insetU, (*uvs)[0].x, 1e-6f);
            EXPECT_NEAR(1.0f - c.insetU, (*uvs)[2].x, 1e-6f);
            // The quad is centred on the centre the pixels give: -2 × 10 / 768 units per pixel.
            plat::do2rur::Array<Vector3>* vertices = MeshOf(sprite)->get_vertices();
            // The quad moves against the sign of the centre. A centre of 1 puts the middle of the
            // quad at -20 / 768, about -0.026 units, and a centre of -1 puts it as far to the
            // right.
            EXPECT_NEAR(static_cast<float>(c.centreX) * -20.0f / 768.0f, ((*vertices)[0].x + (*vertices)[2].x) * 0.5f, 1e-5f);
        }));
    }
}

// The names of started animations in the order they were announced. It stands outside the test
// because the listener is a plain function, which can capture nothing; the test clears it before
// its first selection.
std::vector<std::string> s_Started;
// The listener is registered with a null target, so the first argument is of no use here and the
// name is copied out at once as UTF-8.
void OnStarted(System::Object*, System::String* name)
{
    s_Started.push_back(name->ToUtf8());
}

TEST_F(GameSpritesStartup, TheAnimatorPlaysQueuesAndInterruptsFrameAnimations)
{
    ASSERT_TRUE(s_Harness->Step([] {
        MeshSprite* sprite = MakeSprite("AnimatedWren");
        sprite->spriteName = System::String::New(Sheet::kEntries[0]);
        auto* selector = Cobblecart::AddComponentTo<MeshSpriteSelector>(sprite->get_gameObject());
        auto* follower = Cobblecart::AddComponentTo<MeshSpriteSelector>(MakeSprite("FollowingWren")->get_gameObject());
        // Builds one animation from pairs of a sheet entry's index and the seconds it is shown.
        // The frames hold just a name and a duration at this point; their end times and meshes are
        // checked after Bind.
        const auto animation = [](const char* name, bool loop, std::vector<std::pair<int, float>> frames) {
            auto* made = plat::do2rur::New<Cobblecart::SpriteAnimation>();
            made->name = System::String::New(name);
            made->loop = loop;
            for (const auto& [entry, seconds] : frames)
                made->frames->Add(plat::do2rur::New<Cobblecart::SpriteFrame>(System::String::New(Sheet::kEntries[entry]), seconds));
            return made;
        };
        // The lambda runs anew for each selector, so the two hold equal but separate animation
        // objects. That is why the follower is later checked by the animation's name and not by
        // its pointer.
        for (MeshSpriteSelector* each : {selector, follower})
        {
            each->animations->Add(animation("Wake", false, {{0, 0.1f}, {1, 0.2f}, {2, 0.3f}}));
            each->animations->Add(animation("Fly", true, {{2, 0.1f}, {1, 0.1f}}));
        }
        selector->followers->Add(follower);
        // Just the leading selector is listened to, so a start it passes on to its follower adds
        // no second entry to the list.
        selector->add_animationStarted(nullptr, &OnStarted);
        s_Started.clear();
        // Binding comes after the animations are added, since it is their frames that need the
        // sheet's entries. The follower is bound as well, because it shows meshes of its own
        // frames.
        selector->Bind(LocalizedTextTable::get_Instance());
        follower->Bind(LocalizedTextTable::get_Instance());
        Cobblecart::SpriteAnimation* wake = selector->FindByName(System::String::New("Wake"));
        ASSERT_NE(nullptr, wake);
        // Frame end times add up.
        EXPECT_FLOAT_EQ(0.1f, (*wake->frames)[0]->endTime);
        EXPECT_FLOAT_EQ(0.3f, (*wake->frames)[1]->endTime);
        EXPECT_FLOAT_EQ(0.6f, (*wake->frames)[2]->endTime);
        // Each frame has its mesh ready, and frames of different entries have different ones, so
        // changing frames comes down to giving the filter another mesh.
        EXPECT_NE((*wake->frames)[0]->mesh, (*wake->frames)[1]->mesh);

        // An unknown name plays the first animation; its followers start the same.
        EXPECT_EQ(wake, selector->SelectByName(System::String::New("NoSuchAnimation")));
        EXPECT_EQ((*wake->frames)[0]->mesh, MeshOf(selector));
        EXPECT_EQ(std::vector<std::string> {"Wake"}, s_Started);
        ASSERT_NE(nullptr, follower->get_Current());
        EXPECT_EQ(std::string("Wake"), follower->get_Current()->name->ToUtf8());

        // A long step still advances one frame.
        selector->Advance(5.0f);
        EXPECT_EQ(1, selector->get_FrameIndex());
        EXPECT_EQ((*wake->frames)[1]->mesh, MeshOf(selector));
        // Selecting while it plays queues: the queued one starts after the last frame.
        EXPECT_EQ(wake, selector->SelectByName(System::String::New("Fly")));
        // A hundredth of a second is enough to leave frame 1, because the long step before has
        // already carried the elapsed time past that frame's end at 0.3. The next small step then
        // leaves the last frame and lets the queued animation begin.
        selector->Advance(0.01f);
        EXPECT_EQ(2, selector->get_FrameIndex());
        EXPECT_EQ(wake, selector->get_Current());
        selector->Advance(0.01f);
        Cobblecart::SpriteAnimation* fly = selector->get_Current();
        ASSERT_NE(nullptr, fly);
        EXPECT_EQ(std::string("Fly"), fly->name->ToUtf8());
        // The queued animation is announced when it starts and not when it is asked for, so its
        // name appears just once, after the first.
        EXPECT_EQ(std::vector<std::string>({"Wake", "Fly"}), s_Started);
        // A looping animation starts over after its last frame, unless another is queued.
        selector->Advance(0.1f);
        // Both frames of this animation last 0.1, with ends at 0.1 and 0.2. One step of 0.1
        // reaches frame 1 and the second one wraps to frame 0, while the current animation stays
        // the same object.
        EXPECT_EQ(1, selector->get_FrameIndex());
        selector->Advance(0.1f);
        EXPECT_EQ(0, selector->get_FrameIndex());
        EXPECT_EQ(fly, selector->get_Current());
        EXPECT_EQ((*fly->frames)[0]->mesh, MeshOf(selector));
        // Queued at frame 0 of the loop: the first step shows frame 1, the second reaches the end,
        // and there the queued animation takes the place of another round.
        selector->SelectByName(System::String::New("Wake"));
        selector->Advance(0.1f);
        selector->Advance(0.1f);
        EXPECT_EQ(wake, selector->get_Current());
        // Playing now interrupts at once.
        selector->PlayNow(System::String::New("Fly"));
        // The same object as before is current again, at its first frame, though the other
        // animation had hardly begun. PlayNow neither waits for the last frame nor makes a new
        // animation.
        EXPECT_EQ(fly, selector->get_Current());
        EXPECT_EQ(0, selector->get_FrameIndex());

        // Without animations nothing is selected.
        auto* empty = Cobblecart::AddComponentTo<MeshSpriteSelector>(MakeSprite("StillWren")->get_gameObject());
        EXPECT_EQ(nullptr, empty->SelectByName(System::String::New("Wake")));
        EXPECT_EQ(nullptr, empty->get_Current());
    }));
}

// Listeners that leave or join while the start is announced: each one there as it began hears it.
struct StartListener
{
    // Static members, since listeners are plain functions without a captured state: the order of
    // the calls is gathered here, and the selector lets a listener change the list it is being
    // called from. The test sets both before the first start.
    static inline std::vector<std::string> heard;
    static inline MeshSpriteSelector* selector = nullptr;
    static void Leaving(System::Object*, System::String*)
    {
        // The call is recorded before the listener takes itself off the list, so its one
        // appearance shows it was reached before it left.
        heard.push_back("leaving");
        selector->remove_animationStarted(nullptr, &Leaving);
    }
    static void Joining(System::Object*, System::String*) { heard.push_back("joining"); }
    static void Inviting(System::Object*, System::String*)
    {
        // Changes the list twice during one announcement: it removes itself and appends another
        // listener. The new one must not be called until the next start.
        heard.push_back("inviting");
        selector->remove_animationStarted(nullptr, &Inviting);
        selector->add_animationStarted(nullptr, &Joining);
    }
    static void Staying(System::Object*, System::String*) { heard.push_back("staying"); }
};

TEST_F(GameSpritesStartup, AnAnimationStartReachesTheListenersThereAsItBegins)
{
    ASSERT_TRUE(s_Harness->Step([] {
        MeshSprite* sprite = MakeSprite("AnnouncingWren");
        sprite->spriteName = System::String::New(Sheet::kEntries[0]);
        auto* selector = Cobblecart::AddComponentTo<MeshSpriteSelector>(sprite->get_gameObject());
        auto* wake = plat::do2rur::New<Cobblecart::SpriteAnimation>();
        wake->name = System::String::New("Wake");
        wake->frames->Add(plat::do2rur::New<Cobblecart::SpriteFrame>(System::String::New(Sheet::kEntries[0]), 0.1f));
        selector->animations->Add(wake);
        StartListener::selector = selector;
        StartListener::heard.clear();
        selector->add_animationStarted(nullptr, &StartListener::Leaving);
        selector->add_animationStarted(nullptr, &StartListener::Inviting);
        selector->add_animationStarted(nullptr, &StartListener::Staying);
        selector->PlayNow(System::String::New("Wake"));
        // Although the first listener removes itself, the next two are still reached. A walk over
        // the live list could skip the one that moves into the freed place, or run on to the newly
        // appended one; the expected order rules out both.
        EXPECT_EQ(std::vector<std::string>({"leaving", "inviting", "staying"}), StartListener::heard);
        // The next start: the two that left are gone, the one that joined hears it.
        StartListener::heard.clear();
        // Playing the animation that is already current is a fresh start and is announced again.
        // The listener that joined comes after the one that stayed, since it was added later.
        selector->PlayNow(System::String::New("Wake"));
        EXPECT_EQ(std::vector<std::string>({"staying", "joining"}), StartListener::heard);
        // The static pointer would otherwise keep pointing at this test's selector after the level
        // is rebuilt.
        StartListener::selector = nullptr;
    }));
}

TEST_F(GameSpritesStartup, TheMaterialTablePairsSourcesWithMaterialsAndGroupsThemByTexture)
{
    ASSERT_TRUE(s_Harness->Step([] {
        LocalizedTextTable* sheet = LocalizedTextTable::get_Instance();
        ASSERT_NE(nullptr, sheet);
        // A second texture, distinct from the sheet's, so that grouping has something to separate.
        // Its picture plays no part; the groups go by the texture object.
        auto* other = plat::do2rur::New<ZizavEngine::Texture2D>(2, 2);
        // Each call makes a new material, so two materials can share one texture and still differ
        // by pointer. The lookups depend on that difference and the grouping has to see past it.
        const auto material = [](ZizavEngine::Texture* texture) {
            auto* made = plat::do2rur::New<ZizavEngine::Material>(ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kSprite)));
            made->set_mainTexture(texture);
            return made;
        };
        ZizavEngine::Material* a = material(sheet->texture);
        ZizavEngine::Material* b = material(sheet->texture);
        ZizavEngine::Material* c = material(other);
        auto* sources = plat::do2rur::NewArray<ZizavEngine::Object*>(3);
        auto* table = Cobblecart::AddComponentTo<Cobblecart::MaterialTable>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Materials")));
        table->entries = plat::do2rur::New<System::Collections::Generic::List<Cobblecart::MaterialTableEntry*>>();
        // The two materials that share a texture are placed first and last, with the other one
        // between them. A grouping that merged neighbouring entries alone would give three groups
        // instead of two.
        ZizavEngine::Material* looks[3] = {a, c, b};
        for (int i = 0; i < 3; ++i)
        {
            (*sources)[i] = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(("Source" + std::to_string(i)).c_str()));
            auto* entry = plat::do2rur::New<Cobblecart::MaterialTableEntry>();
            entry->source = (*sources)[i];
            entry->material = looks[i];
            table->entries->Add(entry);
        }
        EXPECT_EQ(c, table->MaterialFor((*sources)[1]));
        // Given a material it holds, the table answers that same material.
        EXPECT_EQ(b, table->MaterialFor(b));
        EXPECT_TRUE(table->HasSource((*sources)[2]));
        // The two questions are kept apart: a material is not a source even when the table holds
        // it, and a source is not a material.
        EXPECT_FALSE(table->HasSource(a));
        EXPECT_TRUE(table->HasMaterial(a));
        EXPECT_FALSE(table->HasMaterial((*sources)[0]));
        // An object that is neither a source nor a material of the table gives null, even though
        // one of the materials draws with it.
        EXPECT_EQ(nullptr, table->MaterialFor(other));
        // The two entries that share the sheet's texture through two materials make one group.
        System::Collections::Generic::List<Cobblecart::TextureGroup*>* groups = table->GroupByTexture();
        // Groups come in the order in which their texture first appears among the entries, and
        // sources keep the entries' order within a group: the first group holds sources 0 and 2,
        // the second holds source 1.
        ASSERT_EQ(2, groups->Count());
        EXPECT_EQ(sheet->texture, (*groups)[0]->texture);
        ASSERT_EQ(2, (*groups)[0]->sources->Count());
        EXPECT_EQ((*sources)[0], (*(*groups)[0]->sources)[0]);
        EXPECT_EQ((*sources)[2], (*(*groups)[0]->sources)[1]);
        EXPECT_EQ(other, (*groups)[1]->texture);
        ASSERT_EQ(1, (*groups)[1]->sources->Count());
    }));
}

// A text mesh of the text, with its font's material on its renderer.
ZizavEngine::TextMesh* MakeText(const char* name, const char* text)
{
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    auto* mesh = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(object);
    // The component can fail to be added, and null is passed on so that the calling test can
    // assert on it.
    if (mesh == nullptr)
        return nullptr;
    mesh->set_text(System::String::New(text));
    // The renderer gets the font's shared material and not a copy. Tests compare it by pointer
    // later, so a copy would break them. Without a living font the renderer keeps the material it
    // had.
    if (auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(object))
        if (ZizavEngine::Font* font = mesh->get_font(); Cobblecart::IsAlive(font))
            renderer->set_sharedMaterial(font->get_material());
    return mesh;
}

std::string TagOf(const char* token)
{
    // Reads the tag that the inline pictures last wrote into the registry's entry. The registry is
    // shared by the whole level, so the answer belongs to the latest text that used the token and
    // has to be read after that text was applied.
    Cobblecart::SpriteToken* entry = Cobblecart::SpriteTokenRegistry::get_Instance()->FindToken(System::String::New(token));
    // A missing entry or tag gives a visible marker instead of null, so that a comparison fails
    // with a readable message and does not crash.
    return entry != nullptr && entry->tag != nullptr ? entry->tag->ToUtf8() : std::string("<no tag>");
}

TEST_F(GameSpritesStartup, ALocalizedLabelGetsItsShaderAndColourBackAfterTheFontReplacedItsMaterial)
{
    // The pointers live outside the steps because the check spans several frames: the label is set
    // up in one step, started by the frames that follow and examined afterwards.
    ZizavEngine::TextMesh* mesh = nullptr;
    Cobblecart::TextShaderOverride* shaded = nullptr;
    ZizavEngine::Shader* sprite = nullptr;
    const ZizavEngine::Color red {0.9f, 0.1f, 0.1f, 1.0f};
    ASSERT_TRUE(s_Harness->Step([&] {
        sprite = ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kSprite));
        mesh = MakeText("Shaded label", Manifest::Screens::kPauseTextKey);
        ASSERT_NE(nullptr, mesh);
        mesh->set_color(red);
        shaded = Cobblecart::AddComponentTo<Cobblecart::TextShaderOverride>(mesh->get_gameObject());
        ASSERT_NE(nullptr, shaded);
        shaded->shader = sprite;
        // Another object's change leaves the label alone.
        shaded->OnTextChanged(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Other label")));
        // Added after the override, so that the override is already on the object when the label's
        // start reports the new text.
        Cobblecart::AddComponentTo<Cobblecart::LocalizedText>(mesh->get_gameObject());
    }));
    ASSERT_NE(nullptr, sprite);
    auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(mesh->get_gameObject());
    ASSERT_NE(nullptr, renderer);
    // No frame has run yet, so the label still has the font's own text shader. This fixes the
    // starting point: the change seen later comes from the label's start.
    EXPECT_EQ(std::string(Manifest::Shaders::kText), renderer->get_sharedMaterial()->get_shader()->get_name()->ToUtf8());
    // The label's start translates it and tells its parents, and the override answers.
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_NE(std::string(Manifest::Screens::kPauseTextKey), mesh->get_text()->ToUtf8());
    // The material is fetched again after the frames, because the one seen before may have been
    // replaced by then.
    ZizavEngine::Material* material = renderer->get_sharedMaterial();
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(sprite, material->get_shader());
    const ZizavEngine::Color shown = material->get_color();
    // The text mesh keeps its colour in eight bits a channel.
    constexpr float kChannelStep = 1.0f / 255.0f;
    EXPECT_NEAR(red.r, shown.r, kChannelStep);
    EXPECT_NEAR(red.g, shown.g, kChannelStep);
    EXPECT_NEAR(red.b, shown.b, kChannelStep);
    EXPECT_NEAR(red.a, shown.a, kChannelStep);
}

// A label tinted on its own material keeps its tint when its language's font replaces the
// material, and the font's material, which every label shares, stays untinted.
TEST_F(GameSpritesStartup, ALocalizedLabelKeepsItsMaterialsColourAcrossTheFontSwitch)
{
    ZizavEngine::TextMesh* mesh = nullptr;
    ZizavEngine::Renderer* renderer = nullptr;
    ZizavEngine::Material* fontMaterial = nullptr;
    ZizavEngine::Color fontColor {};
    ZizavEngine::Font* savedFont = nullptr;
    const ZizavEngine::Color green {0.2f, 0.8f, 0.3f, 0.9f};
    ASSERT_TRUE(s_Harness->Step([&] {
        mesh = MakeText("Tinted label", Manifest::Screens::kPauseTextKey);
        ASSERT_NE(nullptr, mesh);
        // The language's font is the label's own, so the switch changes only the material.
        Cobblecart::Localization* localization = Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance();
        ASSERT_NE(nullptr, localization);
        // The localization object is shared beyond this label, so its font is kept here and put
        // back once the label has been checked.
        savedFont = localization->currentFont;
        ZizavEngine::Font* font = mesh->get_font();
        ASSERT_TRUE(Cobblecart::IsAlive(font));
        localization->currentFont = font;
        fontMaterial = font->get_material();
        ASSERT_TRUE(Cobblecart::IsAlive(fontMaterial));
        // Taken before the tint, as the value to hold the font's material against at the end.
        fontColor = fontMaterial->get_color();
        renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(mesh->get_gameObject());
        ASSERT_NE(nullptr, renderer);
        // Asking the renderer for its material gives it an instance of its own, and the tint goes
        // to that. The check below makes sure of it: if the font's material were still in place,
        // the green would have gone to every label that shares it.
        renderer->get_material()->set_color(green);
        ASSERT_NE(fontMaterial, renderer->get_sharedMaterial());
        Cobblecart::AddComponentTo<Cobblecart::LocalizedText>(mesh->get_gameObject());
    }));
    ASSERT_NE(nullptr, renderer);
    // The label's start translates it with its language's font.
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_NE(std::string(Manifest::Screens::kPauseTextKey), mesh->get_text()->ToUtf8());
        ZizavEngine::Material* shown = renderer->get_sharedMaterial();
        ASSERT_NE(nullptr, shown);
        // Shader and texture match the font's while the colour is the label's green, so the switch
        // has taken over the font's look and kept the tint.
        EXPECT_EQ(fontMaterial->get_shader(), shown->get_shader());
        EXPECT_EQ(fontMaterial->get_mainTexture(), shown->get_mainTexture());
        const ZizavEngine::Color kept = shown->get_color();
        EXPECT_FLOAT_EQ(green.r, kept.r);
        EXPECT_FLOAT_EQ(green.g, kept.g);
        EXPECT_FLOAT_EQ(green.b, kept.b);
        EXPECT_FLOAT_EQ(green.a, kept.a);
        // Read again from the font's material and compared with the value saved before the tint,
        // so a colour written through to the shared material would show up here.
        const ZizavEngine::Color untouched = fontMaterial->get_color();
        EXPECT_FLOAT_EQ(fontColor.r, untouched.r);
        EXPECT_FLOAT_EQ(fontColor.g, untouched.g);
        EXPECT_FLOAT_EQ(fontColor.b, untouched.b);
        EXPECT_FLOAT_EQ(fontColor.a, untouched.a);
        ZizavEngine::Object::Destroy(mesh->get_gameObject());
        // The singleton is asked for again because the pointer from the first step was local to
        // that lambda.
        Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance()->currentFont = savedFont;
    }));
}

TEST_F(GameSpritesStartup, TheLevelsTokenRegistryNamesItsPictures)
{
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::SpriteTokenRegistry* registry = Cobblecart::SpriteTokenRegistry::get_Instance();
        ASSERT_NE(nullptr, registry);
        EXPECT_EQ(registry, Cobblecart::SpriteTokenRegistry::get_Instance());
        System::Collections::Generic::List<System::String*>* tokens = registry->GetTokens();
        ASSERT_EQ(2, tokens->Count());
        EXPECT_EQ(std::string(Manifest::SpriteTokens::kTokens[0]), (*tokens)[0]->ToUtf8());
        // With entries present, the list is built once and the same object is handed out again, so
        // a caller that changed it would change it for the others too.
        EXPECT_EQ(tokens, registry->GetTokens());
        Cobblecart::SpriteToken* coin = registry->FindToken(System::String::New(Manifest::SpriteTokens::kTokens[0]));
        ASSERT_NE(nullptr, coin);
        EXPECT_EQ(std::string(Manifest::SpriteTokens::kTokenSprites[0]), coin->spriteName->ToUtf8());
        // Tokens draw with the sheet's one material. This is what lets several different tokens in
        // one text share a single extra material.
        EXPECT_EQ(LocalizedTextTable::get_Instance()->material, coin->material);
        EXPECT_EQ(nullptr, registry->FindToken(System::String::New("")));
        // A null token is answered with null and raises nothing, unlike a null key given to the
        // frame table.
        EXPECT_EQ(nullptr, registry->FindToken(nullptr));

        // A registry without entries builds its token list anew at every call, and finds no empty
        // token even when an entry has one.
        auto* empty = Cobblecart::AddComponentTo<Cobblecart::SpriteTokenRegistry>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("EmptyRegistry")));
        empty->entries = plat::do2rur::NewArray<Cobblecart::SpriteToken*>(0);
        System::Collections::Generic::List<System::String*>* first = empty->GetTokens();
        EXPECT_EQ(0, first->Count());
        // Two different list objects: an empty list is not kept for the next call, as the level's
        // filled one is.
        EXPECT_NE(first, empty->GetTokens());
        empty->entries = plat::do2rur::NewArray<Cobblecart::SpriteToken*>(1);
        (*empty->entries)[0] = plat::do2rur::New<Cobblecart::SpriteToken>();
        EXPECT_EQ(nullptr, empty->FindToken(System::String::New("")));
    }));
}

TEST_F(GameSpritesStartup, KnownTokensBecomeInlinePicturesDrawnWithTheRenderersExtraMaterials)
{
    const std::string coin = Manifest::SpriteTokens::kTokens[0];
    const std::string gear = Manifest::SpriteTokens::kTokens[1];
    ASSERT_TRUE(s_Harness->Step([&] {
        LocalizedTextTable* sheet = LocalizedTextTable::get_Instance();
        ASSERT_NE(nullptr, sheet);
        ZizavEngine::TextMesh* one = MakeText("OneToken", ("Pay 5 " + coin + " now").c_str());
        ASSERT_NE(nullptr, one);
        auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(one->get_gameObject());
        // Kept before Apply changes the renderer, to show afterwards that the font's material has
        // stayed in first place.
        ZizavEngine::Material* fontLook = renderer->get_sharedMaterial();
        auto* inlined = Cobblecart::AddComponentTo<Cobblecart::InlineSpriteText>(one->get_gameObject());
        inlined->Apply();
        plat::do2rur::Array<ZizavEngine::Material*>* looks = renderer->get_sharedMaterials();
        // The tag's material number is an index into this array. Index 0 must remain the font's,
        // or the letters would be drawn with the sheet; the sheet's material therefore follows at
        // 1.
        ASSERT_EQ(2, looks->Length());
        EXPECT_EQ(fontLook, (*looks)[0]);
        EXPECT_EQ(sheet->material, (*looks)[1]);
        EXPECT_TRUE(renderer->get_enabled());
        // The tag: size from the scale and the font's size, the entry's rectangle and material 1.
        const std::string tag = TagOf(coin.c_str());
        const Vector4 r = LocalizedTextTable::GetText(System::String::New(Manifest::SpriteTokens::kTokenSprites[0]))->get_TextureRect();
        char expected[160];
        // The expected tag is formatted independently of the code under test. The size is rounded
        // down to a whole number, at a scale of 1 here, and %g writes the fractions in short form,
        // so 0.25 appears without trailing zeros. A different number format in the tag would fail
        // the comparison although the values agree.
        std::snprintf(expected, sizeof(expected), "<quad size=%d x=%g y=%g width=%g height=%g material=1>", static_cast<int>(std::floor(one->get_font()->get_fontSize() * 1.0f)), r.x, r.y, r.z, r.w);
        EXPECT_EQ(std::string(expected), tag);
        // The whole text gains a space at each end when a token is replaced, in addition to the
        // spaces that were already around the token.
        EXPECT_EQ(" Pay 5 " + tag + " now ", one->get_text()->ToUtf8());

        // Two tokens of one material: one extra material, index 1 in both tags.
        ZizavEngine::TextMesh* two = MakeText("TwoTokens", (coin + " and " + gear + "~" + coin).c_str());
        // The array is built by a lambda that is called on the spot, so that a single text can be
        // passed as the list this call expects.
        Cobblecart::InlineSpriteText::ApplyToAll([&] {
            auto* list = plat::do2rur::NewArray<ZizavEngine::Component*>(1);
            (*list)[0] = two;
            return list;
        }());
        // The behaviour was added to the object by the call.
        EXPECT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::InlineSpriteText>(two->get_gameObject()));
        EXPECT_EQ(2, Cobblecart::GetComponentOf<ZizavEngine::Renderer>(two->get_gameObject())->get_sharedMaterials()->Length());
        // The second picture has the same index as the first. A material added for each token
        // would have given 2 here and three materials on the renderer.
        EXPECT_NE(std::string::npos, TagOf(gear.c_str()).find("material=1>"));
        EXPECT_EQ(" " + TagOf(coin.c_str()) + " and " + TagOf(gear.c_str()) + " " + TagOf(coin.c_str()) + " ", two->get_text()->ToUtf8());

        // A text without a registered token stays as written, its materials untouched.
        ZizavEngine::TextMesh* plain = MakeText("Plain", "No pictures~here");
        auto* plainRenderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(plain->get_gameObject());
        // Goes through the dialog's own preparation instead of calling the behaviour directly. No
        // spaces are added at the ends and the tilde remains, so a text without tokens is not
        // rewritten in part.
        Cobblecart::Dialog::PrepareChild(plain);
        EXPECT_EQ(std::string("No pictures~here"), plain->get_text()->ToUtf8());
        EXPECT_EQ(1, plainRenderer->get_sharedMaterials()->Length());
    }));
}

// A font over the sheet's 128-pixel entries: 'c' half a unit wide and one high, 'g' one wide and
// two high, 'f' the bordered frame; 'x' has no sprite and is left out.
Cobblecart::SpriteFontText* MakeFontText(float spacing)
{
    // The font is an object of its own, separate from the text that uses it. Its renderer carries
    // the sheet's material, and Refresh gives that material to the text's renderer.
    auto* fontObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSpriteFont"));
    auto* fontRenderer = Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(fontObject);
    fontRenderer->set_sharedMaterial(LocalizedTextTable::get_Instance()->material);
    auto* font = Cobblecart::AddComponentTo<Cobblecart::SpriteFont>(fontObject);
    // The sizes given here are not world units: they grow by a factor of 1 / 0.3 in the layout. So
    // 0.15 by 0.3 becomes half a unit by one, and 0.3 by 0.6 becomes one by two, the values the
    // layout tests expect.
    const auto glyph = [&](const char* key, const char* sprite, float w, float h) {
        font->glyphs->Add(plat::do2rur::New<Cobblecart::Glyph>(System::String::New(key), System::String::New(sprite), w, h));
    };
    glyph("c", Sheet::kEntries[Sheet::kPictureCoin], 0.15f, 0.3f);
    glyph("g", Sheet::kEntries[Sheet::kPictureGear], 0.3f, 0.6f);
    glyph("f", Sheet::kEntries[Sheet::kPictureFrameAsleep], 0.3f, 0.3f);
    glyph("x", "", 1.0f, 1.0f);
    auto* textObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSpriteFontText"));
    Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(textObject);
    Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(textObject);
    auto* text = Cobblecart::AddComponentTo<Cobblecart::SpriteFontText>(textObject);
    // The font is assigned after the component is added and nothing is laid out here. Each test
    // sets its alignment first and then calls Refresh.
    text->font = font;
    text->spacing = spacing;
    return text;
}

TEST_F(GameSpritesStartup, ASpriteFontTextLaysOutOneSheetQuadPerCharacter)
{
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::SpriteFontText* text = MakeFontText(0.0f);
        text->text = System::String::New("cg");
        // For the horizontal alignment 0 starts the line at the origin, 1 centres it and 2 ends it
        // there.
        text->horizontalAlign = 1;
        text->Refresh();
        auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(text->get_gameObject());
        EXPECT_EQ(LocalizedTextTable::get_Instance()->material, renderer->get_sharedMaterial());
        // Four glyphs were added to the font, and the map holds the three that can be drawn.
        EXPECT_EQ(3, text->font->glyphMap->get_Count());
        ZizavEngine::Mesh* mesh = MeshOf(text);
        ASSERT_NE(nullptr, mesh);
        // Centred, the 1.5 units of the text span -0.75 to 0.75; the tall glyph sets the height.
        plat::do2rur::Array<Vector3>* v = mesh->get_vertices();
        // Four vertices per character, in the order of the text: 0 to 3 belong to 'c' and 4 to 7
        // to 'g'. The first spans -0.75 to -0.25, and the second starts where it ends and reaches
        // 0.75.
        ASSERT_EQ(8, v->Length());
        EXPECT_FLOAT_EQ(-0.75f, (*v)[0].x);
        EXPECT_FLOAT_EQ(-0.25f, (*v)[2].x);
        EXPECT_FLOAT_EQ(-0.25f, (*v)[4].x);
        EXPECT_FLOAT_EQ(0.75f, (*v)[6].x);
        EXPECT_FLOAT_EQ(1.0f, (*v)[1].y);
        EXPECT_FLOAT_EQ(2.0f, (*v)[5].y);
        // Two triangles per character, with the second character's indices equal to the first's
        // plus 4.
        const int quad[12] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
        plat::do2rur::Array<std::int32_t>* triangles = mesh->get_triangles();
        ASSERT_EQ(12, triangles->Length());
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(quad[i], (*triangles)[i]);
        const Vector4 gear = LocalizedTextTable::GetText(System::String::New(Sheet::kEntries[Sheet::kPictureGear]))->get_TextureRect();
        // The second character's coordinates start at vertex 4, so these check that each quad
        // takes the rectangle of its own glyph.
        EXPECT_FLOAT_EQ(gear.x, (*mesh->get_uv())[4].x);
        EXPECT_FLOAT_EQ(gear.y + gear.w, (*mesh->get_uv())[5].y);

        // The same text, or an unchanged rebuild, leaves the mesh object alone.
        text->SetText(System::String::New("cg"));
        text->Refresh();
        EXPECT_EQ(mesh, MeshOf(text));
        text->SetText(System::String::New("gc"));
        EXPECT_NE(mesh, MeshOf(text));
        // An empty text is an empty mesh; a character without a glyph is a fault of the font.
        text->SetText(System::String::New(""));
        EXPECT_EQ(0, MeshOf(text)->get_vertices()->Length());
        EXPECT_FLOAT_EQ(0.0f, text->Measure().x);
        // The character was given to the font but is absent from its map, so it cannot be laid out
        // and the call raises instead of skipping it.
        EXPECT_THROW(text->SetText(System::String::New("x")), plat::do2rur::ManagedException);
    }));
}

// The line is 1.5 units wide and 2 high. Aligned right it starts at -1.5; a spacing of 19.2 is
// 19.2 × 20 / 768 = 0.5 units and counts once per character, the last included, giving -2.5. The
// one-unit 'c' has its bottom at 0, 0.5 or 1 for glyph alignments 0, 1 and 2. Vertical alignment
// then lowers the whole line by 0, 1 or 2 units, so the last case is 1 - 2 = -1.
TEST_F(GameSpritesStartup, ASpriteFontTextAlignsItsLineAndItsGlyphsAndInsetsBorderedEntries)
{
    struct Case
    {
        const char* name;
        int horizontal, vertical, glyph;
        float spacing, left, bottom;
    } cases[] = {
        {"left top", 0, 0, 0, 0.0f, 0.0f, 0.0f},
        {"right", 2, 0, 0, 0.0f, -1.5f, 0.0f},
        {"spacing counts in the width", 2, 0, 0, 19.2f, -2.5f, 0.0f},
        {"centred glyph", 0, 0, 1, 0.0f, 0.0f, 0.5f},
        {"bottom glyph", 0, 0, 2, 0.0f, 0.0f, 1.0f},
        {"centred line", 0, 1, 0, 0.0f, 0.0f, -1.0f},
        {"bottom line, bottom glyph", 0, 2, 2, 0.0f, 0.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::SpriteFontText* text = MakeFontText(c.spacing);
            text->horizontalAlign = c.horizontal;
            text->verticalAlign = c.vertical;
            text->glyphAlign = c.glyph;
            // The alignments are in place before the text is set, because the positions are worked
            // out when the mesh is built.
            text->Refresh();
            text->SetText(System::String::New("cg"));
            plat::do2rur::Array<Vector3>* v = MeshOf(text)->get_vertices();
            EXPECT_NEAR(c.left, (*v)[0].x, 1e-5f);
            // The short first glyph's bottom edge within the two-unit line.
            EXPECT_NEAR(c.bottom, (*v)[0].y, 1e-5f);
        }));
    }
    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::SpriteFontText* text = MakeFontText(0.0f);
        text->Refresh();
        text->SetText(System::String::New("f"));
        const Vector4 r = LocalizedTextTable::GetText(System::String::New(Sheet::kEntries[Sheet::kPictureFrameAsleep]))->get_TextureRect();
        // The border is given in pixels of the cell and the inset in fractions of the sheet, so it
        // is scaled by the rectangle's width. A border of 16 in a 128-pixel cell that covers 0.25
        // of the sheet would give 0.03125. The left coordinate moves in by that amount and the
        // right one moves back by it.
        const float inset = r.z * static_cast<float>(Sheet::kEntryBorders[Sheet::kPictureFrameAsleep]) / static_cast<float>(Sheet::kCellPixels);
        plat::do2rur::Array<ZizavEngine::Vector2>* uvs = MeshOf(text)->get_uv();
        EXPECT_FLOAT_EQ(r.x + inset, (*uvs)[0].x);
        EXPECT_FLOAT_EQ(r.x + r.z - inset, (*uvs)[2].x);
    }));
}

// The language decides the sprite: its own from the table, else the one the sprite started with.
TEST_F(GameSpritesStartup, ALocalizedSpriteShowsItsLanguagesEntryAndFallsBackToItsOwn)
{
    MeshSprite* sprite = nullptr;
    Cobblecart::LocalizedMeshSprite* localized = nullptr;
    Cobblecart::Localization* localization = nullptr;
    System::String* languageBefore = nullptr;
    // Tells which entry is on show by the left and bottom edges of the quad's texture rectangle,
    // the same two values rectOf takes from the table. It works for entries without a border,
    // since a border would move the coordinates inwards.
    const auto shown = [&] {
        plat::do2rur::Array<ZizavEngine::Vector2>* uvs = MeshOf(sprite)->get_uv();
        return ZizavEngine::Vector2 {(*uvs)[0].x, (*uvs)[3].y};
    };
    const auto rectOf = [](const char* name) {
        const Vector4 r = LocalizedTextTable::GetText(System::String::New(name))->get_TextureRect();
        return ZizavEngine::Vector2 {r.x, r.y};
    };
    // Exact comparison is enough, as both sides come from the same stored rectangle without
    // further arithmetic.
    const auto same = [](ZizavEngine::Vector2 a, ZizavEngine::Vector2 b) { return a.x == b.x && a.y == b.y; };
    ASSERT_TRUE(s_Harness->Step([&] {
        localization = Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance();
        // The language is shared by the whole game, so the one in use is kept and set again at the
        // end.
        languageBefore = localization->get_CurrentLanguage();
        localization->SetLanguage(System::String::New(Manifest::Screens::kDefaultCode));
        sprite = MakeSprite("TestLocalizedSprite");
        sprite->spriteName = System::String::New(Sheet::kEntries[0]);
        // The sprite shows its own entry before the localized component joins it, which makes
        // entry 0 the picture to fall back to.
        sprite->Apply(LocalizedTextTable::GetText(sprite->spriteName), false);
        localized = Cobblecart::AddComponentTo<Cobblecart::LocalizedMeshSprite>(sprite->get_gameObject());
        // Added out of order, kept sorted by code.
        localized->Add(System::String::New("fr"), System::String::New(Sheet::kEntries[5]));
        localized->Add(System::String::New("de"), System::String::New(Sheet::kEntries[6]));
        localized->Add(System::String::New("es"), System::String::New(""));
        localized->Add(System::String::New("cs"), System::String::New(Sheet::kEntries[7]));
        // The default language is deliberately given another entry than the sprite's own. The
        // cases below expect entry 0 for it, which would fail if the table were read for that
        // language.
        localized->Add(System::String::New(Manifest::Screens::kDefaultCode), System::String::New(Sheet::kEntries[6]));
        ASSERT_EQ(5, localized->get_Count());
        const char* order[5] = {"cs", "de", "en", "es", "fr"};
        // The codes were added as fr, de, es, cs and the default one, so matching this order shows
        // that the list sorts on insertion.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(order[i], localized->At(i)->language->ToUtf8()) << i;
    }));
    // Gives the component a frame to start in before the language changes.
    ASSERT_TRUE(s_Harness->Frames(1));
    struct Case
    {
        const char* language;
        const char* entry;
    };
    // The default language never reads the table; an empty or missing entry falls back.
    const Case cases[] = {{"fr", Sheet::kEntries[5]}, {"en", Sheet::kEntries[0]}, {"es", Sheet::kEntries[0]}, {"cs", Sheet::kEntries[7]}, {"it", Sheet::kEntries[0]}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] { localization->SetLanguage(System::String::New(c.language)); }));
        EXPECT_TRUE(same(rectOf(c.entry), shown())) << c.language;
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        // The code is already in the table, so Set changes that entry and returns it. The count of
        // 4 after one removal confirms that no second entry for the code was added.
        EXPECT_EQ(Sheet::kEntries[6], localized->Set(System::String::New("fr"), System::String::New(Sheet::kEntries[6]))->text->ToUtf8());
        EXPECT_TRUE(localized->Contains(System::String::New("de")));
        localized->Remove(System::String::New("de"));
        EXPECT_FALSE(localized->Contains(System::String::New("de")));
        EXPECT_EQ(4, localized->get_Count());
        localization->SetLanguage(System::String::New("fr"));
        EXPECT_TRUE(same(rectOf(Sheet::kEntries[6]), shown()));
        localization->SetLanguage(languageBefore);
        ZizavEngine::Object::Destroy(sprite->get_gameObject());
    }));
    // Lets a frame pass after the sprite was destroyed, before the test ends.
    ASSERT_TRUE(s_Harness->Frames(1));
}
}

namespace
{
using Cobblecart::SpriteFrame;
using Cobblecart::SpriteFrameTable;
using FrameList = System::Collections::Generic::List<SpriteFrame*>;

// Runs the body and answers the class name of the managed exception it raised, or "none" when it
// finished. Exceptions of other kinds are not caught and pass through to the test framework.
std::string RaisedClass(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        return do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    return "none";
}

TEST_F(GameSpritesStartup, TheFrameTableLoadsItsTwoFilesOnFirstAskAndGivesEachCellOfTheSheet)
{
    ASSERT_TRUE(s_Harness->Step([] {
        SpriteFrameTable* table = Cobblecart::GenericSingleton<SpriteFrameTable>::GetInstance();
        ASSERT_NE(nullptr, table);
        LocalizedTextTable* sheet = LocalizedTextTable::get_Instance();
        ASSERT_NE(nullptr, sheet);
        ZizavEngine::Texture2D* drawn = DeviceCopy(sheet->texture);
        ASSERT_NE(nullptr, drawn);
        for (size_t i = 0; i < std::size(Sheet::kEntries); ++i)
        {
            SCOPED_TRACE(Sheet::kEntries[i]);
            // The first pass through the loop asks a table that may not have been loaded yet; the
            // load happens within the call, and the flag is checked right after it.
            SpriteFrame* frame = table->GetFrame(System::String::New(Sheet::kEntries[i]));
            ASSERT_NE(nullptr, frame);
            EXPECT_TRUE(table->get_IsLoaded());
            EXPECT_EQ(Sheet::kEntries[i], frame->key->ToUtf8());
            // The name is written between quotes.
            EXPECT_EQ(Sheet::kEntries[i], frame->name->ToUtf8());
            EXPECT_EQ(Manifest::SpriteFrames::kAtlasColumn, frame->column2->ToUtf8());
            EXPECT_EQ(0, frame->reservedValue);
            EXPECT_EQ("", frame->extraText->ToUtf8());
            EXPECT_EQ(Sheet::kCellPixels, frame->rectWidth);
            EXPECT_EQ(Sheet::kCellPixels, frame->width);
            EXPECT_EQ(Sheet::kCellPixels, frame->height);
            EXPECT_EQ(0, frame->column13);
            // Only bordered frames have the last column.
            EXPECT_EQ(Sheet::kEntryBorders[i], frame->inset);
            // The rectangle is the sheet's cell: its middle shows the cell's picture.
            const Vector4 cell = LocalizedTextTable::GetText(System::String::New(Sheet::kEntries[i]))->get_TextureRect();
            // The frame table and the sheet table read their rectangles from different sources.
            // Comparing them for each entry catches one being changed without the other.
            EXPECT_FLOAT_EQ(cell.x, frame->uvRect.m_XMin);
            EXPECT_FLOAT_EQ(cell.y, frame->uvRect.m_YMin);
            EXPECT_FLOAT_EQ(cell.z, frame->uvRect.m_Width);
            EXPECT_FLOAT_EQ(cell.w, frame->uvRect.m_Height);
            const float middle = drawn->GetPixelBilinear(frame->uvRect.m_XMin + frame->uvRect.m_Width * 0.5f, frame->uvRect.m_YMin + frame->uvRect.m_Height * 0.5f).a;
            const float below = drawn->GetPixelBilinear(frame->uvRect.m_XMin + frame->uvRect.m_Width * 0.5f, frame->uvRect.m_YMin + frame->uvRect.m_Height * 0.3f).a;
            EXPECT_GT(std::max(middle, below), 0.5f);
        }
        EXPECT_EQ(nullptr, table->GetFrame(System::String::New("NoSuchFrame")));
        EXPECT_TRUE(table->get_IsLoaded());
        // An unknown key gives null, but a null key is an error of the caller and raises.
        EXPECT_EQ("ArgumentNullException", RaisedClass([&] { table->GetFrame(nullptr); }));
    }));
    // The level scene loaded again brings its table again; the kept one stays the only one.
    ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}}));
    // Two frames for the newly loaded table to notice the kept one and go.
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([] {
        auto* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<SpriteFrameTable>());
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(1, found->Length());
        SpriteFrameTable* table = Cobblecart::GenericSingleton<SpriteFrameTable>::GetInstance();
        ASSERT_NE(nullptr, table);
        // Still loaded without a new request for a frame, so the table that stayed is the one
        // filled earlier and not the fresh copy from the scene.
        EXPECT_TRUE(table->get_IsLoaded());
    }));
}

TEST_F(GameSpritesStartup, TheFrameTablesReadersTakeTheirLinesAsTheFilesWriteThem)
{
    ASSERT_TRUE(s_Harness->Step([] {
        SpriteFrameTable* table = Cobblecart::GenericSingleton<SpriteFrameTable>::GetInstance();
        ASSERT_NE(nullptr, table);
        // The readers fill a list passed to them, so the lines below do not touch the table's own
        // frames until RebuildIndex is called.
        auto* records = plat::do2rur::New<FrameList>();
        // 14 and 15 fields are frames; 13 and 16 are not; runs of tabs count as one; CR LF ends
        // leave the carriage return on the last field, where the number takes it as space.
        const std::string frames = "key\tname\tatlas\n"
                                   "a\t\"Alpha\"\tx\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\r\n"
                                   "b\t\t\"B\"\tx\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t-12\r\n"
                                   "\n"
                                   "short\t\"S\"\tx\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\n"
                                   "long\t\"L\"\tx\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\n"
                                   "a\t\"\"\tx\t+1\t 2 \t3\t4\t5\t6\t7\t8\t9\t10\t11\n";
        SpriteFrameTable::ParseFrameText(frames, records);
        // The three-field heading, the blank line, the 13-field line and the 16-field line are
        // passed over. The first a has 14 fields, b has 15 once its doubled tab counts as one, and
        // the second a has 14 again, which makes three.
        ASSERT_EQ(3, records->Count());
        SpriteFrame* a = (*records)[0];
        EXPECT_EQ("Alpha", a->name->ToUtf8());
        // The numbers start at the fourth field, and the test numbers them from 1 so that a value
        // tells its column: width is the ninth number, height the tenth. The last line shows that
        // a plus sign and surrounding spaces are accepted.
        EXPECT_EQ(1, a->rectX);
        EXPECT_EQ(9, a->width);
        EXPECT_EQ(10, a->height);
        EXPECT_EQ(11, a->column13);
        // This line has no fifteenth field, so the inset keeps 0, while b's comes from its extra
        // field.
        EXPECT_EQ(0, a->inset);
        SpriteFrame* b = (*records)[1];
        EXPECT_EQ("B", b->name->ToUtf8());
        EXPECT_EQ(-12, b->inset);
        EXPECT_EQ("", (*records)[2]->name->ToUtf8());
        // A rectangle goes to the first frame of its key; one of no frame changes nothing.
        SpriteFrameTable::ParseUvText("a\t0.25\t1,000.5\t-1e-2\t+.5\r\n\nnone\t1\t1\t1\t1\nb\t1\t2\n", records);
        EXPECT_FLOAT_EQ(0.25f, a->uvRect.m_XMin);
        EXPECT_FLOAT_EQ(1000.5f, a->uvRect.m_YMin);
        EXPECT_FLOAT_EQ(-0.01f, a->uvRect.m_Width);
        EXPECT_FLOAT_EQ(0.5f, a->uvRect.m_Height);
        EXPECT_EQ(0.0f, b->uvRect.m_Width);
        // The second frame with this key gets nothing, because the search stops at the first.
        EXPECT_EQ(0.0f, (*records)[2]->uvRect.m_Width);
        // In the index the later frame of a key wins, so its rectangle stays zero.
        table->RebuildIndex(records);
        EXPECT_EQ((*records)[2], table->GetFrame(System::String::New("a")));
        EXPECT_EQ(nullptr, table->GetFrame(System::String::New(Sheet::kEntries[0])));
        table->Load();
        EXPECT_NE(nullptr, table->GetFrame(System::String::New(Sheet::kEntries[0])));

        // What aborts a read.
        struct Case
        {
            const char* what;
            std::function<void()> body;
            const char* raised;
        };
        // Makes a line of exactly 14 fields, so that it counts as a frame and its fields are
        // really read. With another number of fields it would be passed over and no error could
        // arise.
        auto frameLine = [](const char* name, const char* number) {
            return std::string("k\t") + name + "\tx\t" + number + "\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\n";
        };
        // The number 2147483648 is one more than a signed 32-bit value can hold, and 1e39 lies
        // above the largest single-precision value of about 3.4e38. A name loses one character at
        // each end for its quotes, which a name of one character does not have.
        const Case cases[] = {
            {"a letter in a number", [&] { SpriteFrameTable::ParseFrameText(frameLine("\"N\"", "1x"), records); }, "FormatException"},
            {"a bare sign", [&] { SpriteFrameTable::ParseFrameText(frameLine("\"N\"", "-"), records); }, "FormatException"},
            {"past 32 bits", [&] { SpriteFrameTable::ParseFrameText(frameLine("\"N\"", "2147483648"), records); }, "OverflowException"},
            {"a one-character name", [&] { SpriteFrameTable::ParseFrameText(frameLine("N", "1"), records); }, "ArgumentOutOfRangeException"},
            {"a malformed rectangle", [&] { SpriteFrameTable::ParseUvText("a\t1.2.3\t0\t0\t0\n", records); }, "FormatException"},
            {"a rectangle past single precision", [&] { SpriteFrameTable::ParseUvText("a\t1e39\t0\t0\t0\n", records); }, "OverflowException"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(c.raised, RaisedClass(c.body)) << c.what;
        // The lowest 32-bit value is accepted, so the sign has to be taken into account before the
        // range is judged: its digits alone would be out of range.
        EXPECT_EQ("none", RaisedClass([&] { SpriteFrameTable::ParseFrameText(frameLine("\"N\"", "-2147483648"), records); }));

        // Byte-order marks: UTF-8's is dropped, UTF-16's switches the encoding.
        const std::uint8_t utf8[] = {0xEF, 0xBB, 0xBF, 'k', '\t', 0xC3, 0xA9};
        EXPECT_EQ("k\t\xC3\xA9", SpriteFrameTable::DecodeText(utf8, sizeof utf8));
        // The same text with the low byte of each pair first, so E9 00 is U+00E9 and comes out as
        // the two UTF-8 bytes C3 A9.
        const std::uint8_t utf16[] = {0xFF, 0xFE, 'k', 0, '\t', 0, 0xE9, 0};
        EXPECT_EQ("k\t\xC3\xA9", SpriteFrameTable::DecodeText(utf16, sizeof utf16));
        // Here the high byte comes first. All three inputs give the same UTF-8 text, so the code
        // that splits lines and fields deals with one encoding.
        const std::uint8_t utf16be[] = {0xFE, 0xFF, 0, 'k', 0, '\t', 0, 0xE9};
        EXPECT_EQ("k\t\xC3\xA9", SpriteFrameTable::DecodeText(utf16be, sizeof utf16be));
    }));
}
}
}
