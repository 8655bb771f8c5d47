// The texture-sheet module's sprite list turned into the frames and texture the renderer draws.
#include "Modules/ParticleSystem/modules/UVModule.h"
#include "Runtime/2D/SpriteTesting.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

namespace
{
class SheetSpriteTests : public SpriteTests
{
protected:
    static SpriteData Entry(Object* object)
    {
        SpriteData data;
        data.sprite = object;
        return data;
    }

    static void ExpectFrame(const SpriteFrameInfo& frame, float uMin, float vMin, float uMax, float vMax, float pivotX, float pivotY, float scaleX,
        float scaleY, const char* what)
    {
        const float got[8] = {frame.uvMin[0], frame.uvMin[1], frame.uvMax[0], frame.uvMax[1], frame.pivotOffset[0], frame.pivotOffset[1], frame.sizeScale[0], frame.sizeScale[1]};
        const float want[8] = {uMin, vMin, uMax, vMax, pivotX, pivotY, scaleX, scaleY};
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR(want[k], got[k], 1e-6f) << what << " field " << k;
    }

    static TextureID MainTexOf(const Renderer& renderer)
    {
        const ShaderPropertySheet* sheet = renderer.GetPropertyBlock();
        if (sheet == nullptr)
            return TextureID();
        const ShaderPropertySheet::TextureBindingRecord* value = sheet->GetTexture(ShaderLab::FastPropertyName("_MainTex").index);
        return value != nullptr ? value->texture : TextureID();
    }
};

TEST_F(SheetSpriteTests, SpriteModeDrawsTheListsSpritesFromTheFirstSpritesTexture)
{
    Texture2D& sheet = MakeOpaqueTexture(100, 100);
    Sprite& a = MakeSprite(&sheet, Rectf(0, 0, 50, 50));
    Sprite& b = MakeSprite(&sheet, Rectf(50, 0, 50, 25), 100.0f, Vector2f(0, 0));
    SpriteRenderer& renderer = MakeRenderer("Renderer", nullptr);
    UVModule uv(kMemTempAlloc);
    uv.enabled = true;
    uv.mode = 1;
    // A null entry and an object that is no sprite are skipped.
    uv.sprites.clear();
    for (Object* object : {static_cast<Object*>(&a), static_cast<Object*>(nullptr), static_cast<Object*>(&sheet), static_cast<Object*>(&b)})
        uv.sprites.push_back(Entry(object));
    uv.PrepareSprites(renderer);
    ASSERT_EQ(2u, uv.spriteFrames.size());
    ExpectFrame(uv.spriteFrames[0], 0, 0, 0.5f, 0.5f, 0, 0, 1, 1, "first");
    // Sized against the first sprite's width; its pivot at its lower left corner.
    ExpectFrame(uv.spriteFrames[1], 0.5f, 0, 1, 0.25f, 0.5f, 0.5f, 1, 0.5f, "second");
    EXPECT_TRUE(uv.mainTexOverridden);
    EXPECT_EQ(sheet.GetTextureID(), MainTexOf(renderer));

    // On another texture the second sprite cannot share the draw: both show the first.
    Texture2D& other = MakeOpaqueTexture(10, 10);
    Sprite& c = MakeSprite(&other, Rectf(0, 0, 10, 10));
    uv.sprites[3] = Entry(&c);
    uv.PrepareSprites(renderer);
    ASSERT_EQ(2u, uv.spriteFrames.size());
    ExpectFrame(uv.spriteFrames[1], 0, 0, 0.5f, 0.5f, 0, 0, 1, 1, "copied");

    // Leaving sprite mode gives the renderer its own texture back.
    uv.mode = 0;
    uv.PrepareSprites(renderer);
    EXPECT_FALSE(uv.mainTexOverridden);
    EXPECT_EQ(nullptr, renderer.GetPropertyBlock());

    // Nothing usable: the default entry, and no override.
    uv.mode = 1;
    uv.sprites.clear();
    uv.sprites.push_back(Entry(nullptr));
    uv.PrepareSprites(renderer);
    ASSERT_EQ(1u, uv.spriteFrames.size());
    ExpectFrame(uv.spriteFrames[0], 0, 0, 0, 0, 0, 0, 1, 1, "default");
    EXPECT_FALSE(uv.mainTexOverridden);
}
}
