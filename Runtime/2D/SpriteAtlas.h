#pragma once

#include "Runtime/2D/Sprite.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <unordered_map>

class Texture2D;

// An atlas's record of one packed sprite: what binding copies into the sprite's render data.
struct SpriteAtlasData
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect;
    Vector2f textureRectOffset;
    Vector2f atlasRectOffset;
    Vector4f uvTransform = Vector4f(1, 0, 1, 0);
    float downscaleMultiplier = 1.0f;
    uint32_t settingsRaw = 0;

    DECLARE_SERIALIZE(SpriteAtlasData)
};

struct SpriteRenderDataKeyHash
{
    size_t operator()(const SpriteRenderDataKey& key) const;
};

// The placement of many sprites in shared packed textures, found by tag.
class SpriteAtlas : public NamedObject
{
    DECLARE_OBJECT_CLASS(SpriteAtlas, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int32_t kClassID = 687078895;

    SpriteAtlas(MemLabelId label, ObjectCreationMode mode);

    // Loading an atlas registers it nowhere.
    void OnLoaded(int) override {}
    void CheckConsistency() override {}
    void Reset() override {}

    const SpriteAtlasData* GetRenderData(const Sprite& sprite) const;
    bool CanBindTo(const Sprite& sprite) const { return GetRenderData(sprite) != nullptr; }

    const EngineString& GetTag() const { return m_Tag; }
    void SetTag(const char* tag) { m_Tag = tag; }
    // The first record for a key stays.
    void AddRenderData(const SpriteRenderDataKey& key, const SpriteAtlasData& data);
    void AddPackedSprite(Sprite& sprite, const char* name);
    size_t GetRenderDataCount() const { return m_RenderDataMap.size(); }

private:
    std::unordered_map<SpriteRenderDataKey, SpriteAtlasData, SpriteRenderDataKeyHash> m_RenderDataMap;
    // Map insertion order, which is the written order.
    dynamic_array<SpriteRenderDataKey> m_RenderDataOrder;
    dynamic_array<PPtr<Sprite>> m_PackedSprites;
    dynamic_array<EngineString> m_PackedSpriteNamesToIndex;
    EngineString m_Tag;
    bool m_IsVariant;
};
