// A start of the boot scene, in a process of its own: the other boot cases have sources of
// their own (the engine starts once per process).
#include "Scripts/Game/boot/GameBootStartupTesting.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/DrawingTesting.h"

namespace boot_testing
{
namespace game_boot_sheet_sprite_startup_tests
{
namespace
{
// The boot scene has no sheet table of its own: a sheet sprite there takes the sheet from its
// prefab among the resources, with the sheet's drawn texture and material, and builds its quad.
TEST_F(GameBootStartup, ASheetSpriteOutsideTheLevelTakesTheSheetFromTheResources)
{
    namespace Sheet = Manifest::SpriteSheet;
    using Cobblecart::LocalizedTextTable;
    Boot(nullptr);
    ASSERT_EQ(Menus::kBootScene, ActiveScene());
    const char* coin = Sheet::kEntries[Sheet::kPictureCoin];
    Cobblecart::MeshSprite* sprite = nullptr;
    ASSERT_TRUE(m_Harness->Step([&] {
        EXPECT_EQ(nullptr, Cobblecart::GenericSingleton<LocalizedTextTable>::GetInstance());
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("CoinSprite"));
        Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(object);
        Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(object);
        sprite = Cobblecart::AddComponentTo<Cobblecart::MeshSprite>(object);
        sprite->fitCollider = false;
        sprite->spriteName = System::String::New(coin);
    }));
    // The sprite's start shows its entry.
    ASSERT_TRUE(Frames(2));
    ASSERT_TRUE(m_Harness->Step([&] {
        LocalizedTextTable* table = LocalizedTextTable::get_Instance();
        ASSERT_NE(nullptr, table);
        EXPECT_EQ(static_cast<int>(std::size(Sheet::kEntries)), table->get_RecordCount());
        ASSERT_NE(nullptr, table->texture);
        EXPECT_EQ(Sheet::kTextureSize, table->texture->get_width());
        ASSERT_NE(nullptr, table->material);
        EXPECT_EQ(static_cast<ZizavEngine::Texture*>(table->texture), table->material->get_mainTexture());
        Cobblecart::SpriteSheetRecord* record = LocalizedTextTable::GetText(System::String::New(coin));
        ASSERT_NE(nullptr, record);
        auto* filter = Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(sprite->get_gameObject());
        ASSERT_NE(nullptr, filter->get_sharedMesh());
        EXPECT_EQ(Sheet::kCellPixels, sprite->width);
        EXPECT_EQ(Sheet::kCellPixels, sprite->height);
        const ZizavEngine::Vector4 expected = record->get_TextureRect();
        EXPECT_FLOAT_EQ(expected.x, sprite->uvRect.x);
        EXPECT_FLOAT_EQ(expected.y, sprite->uvRect.y);
        EXPECT_FLOAT_EQ(expected.z, sprite->uvRect.z);
        // The coin is drawn in its cell of the resources' texture.
        ZizavEngine::Texture2D* drawn = DeviceCopy(table->texture);
        ASSERT_NE(nullptr, drawn);
        EXPECT_GT(drawn->GetPixelBilinear(expected.x + expected.z * 0.5f, expected.y + expected.w * 0.5f).a, 0.5f);
    }));
}
}
}
}
