/*
 * Stores, for each packed sprite, where it lies in the shared textures, and finds that record by
 * the sprite's render data key. A hash map serves the lookups while a separate key list remembers
 * insertion order, so that saving gives the same sequence each time. AddRenderData is the one
 * place that inserts into both, and reading stored data goes through it as well.
 * Sprite::BindToAtlas asks for a record and copies its fields.
 */
#include "Runtime/2D/SpriteAtlas.h"

#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS(SpriteAtlas)
IMPLEMENT_OBJECT_SERIALIZE(SpriteAtlas)

namespace
{
// One stored entry of the render-data map.
struct SpriteAtlasMapEntry
{
    static constexpr bool kIsMapPair = true;
    SpriteRenderDataKey first;
    SpriteAtlasData second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};
}

template<class TransferFunction>
void SpriteAtlasData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(atlasRectOffset, "atlasRectOffset");
    transfer.Transfer(uvTransform, "uvTransform");
    transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");
    transfer.Transfer(settingsRaw, "settingsRaw");
}

// Hashes the 24 bytes of the key, 16 from the GUID and 8 from the number, one at a time. It covers
// the same fields as operator==, so equal keys get equal hashes; a field added to one must be
// added to the other.
size_t SpriteRenderDataKeyHash::operator()(const SpriteRenderDataKey& key) const
{
    uint64_t hash = 1469598103934665603ull;
    uint8_t bytes[24];
    memcpy(bytes, key.first.data, 16);
    memcpy(bytes + 16, &key.second, 8);
    for (uint8_t byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    return size_t(hash);
}

void SpriteAtlas::RegisterClass()
{
    RegisterObjectClass<SpriteAtlas>(kClassID, "SpriteAtlas");
}

SpriteAtlas::SpriteAtlas(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_RenderDataOrder(label)
    , m_PackedSprites(label)
    , m_PackedSpriteNamesToIndex(label)
    , m_IsVariant(false)
{
}

// Null means that this atlas holds no record for the sprite. The pointer leads into the map and
// survives later insertions, but not the clear done on reading.
const SpriteAtlasData* SpriteAtlas::GetRenderData(const Sprite& sprite) const
{
    auto it = m_RenderDataMap.find(sprite.GetRenderDataKey());
    return it != m_RenderDataMap.end() ? &it->second : nullptr;
}

void SpriteAtlas::AddRenderData(const SpriteRenderDataKey& key, const SpriteAtlasData& data)
{
    // The key joins the order list only when the map took it. This keeps the two in step, and
    // Transfer relies on it when it calls at() for each listed key.
    if (m_RenderDataMap.emplace(key, data).second)
        m_RenderDataOrder.push_back(key);
}

// The two arrays run in parallel: the name at an index belongs to the sprite at the same index.
void SpriteAtlas::AddPackedSprite(Sprite& sprite, const char* name)
{
    m_PackedSprites.push_back(PPtr<Sprite>(&sprite));
    m_PackedSpriteNamesToIndex.push_back(EngineString(name));
}

template<class TransferFunction>
void SpriteAtlas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PackedSprites, "m_PackedSprites");
    transfer.Align();
    transfer.Transfer(m_PackedSpriteNamesToIndex, "m_PackedSpriteNamesToIndex");
    transfer.Align();
    transfer.Align();
    constexpr TransferKind kind = TransferFunction::kKind;
    // The map is stored as a plain array of pairs in insertion order, since the iteration order of
    // an unordered map is not fixed.
    dynamic_array<SpriteAtlasMapEntry> entries(kMemTempAlloc);
    if constexpr (kind != TransferKind::kBinaryRead && kind != TransferKind::kCheckedRead)
        for (const SpriteRenderDataKey& key : m_RenderDataOrder)
            entries.push_back(SpriteAtlasMapEntry {key, m_RenderDataMap.at(key)});
    transfer.Transfer(entries, "m_RenderDataMap");
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
    {
        m_RenderDataMap.clear();
        m_RenderDataOrder.clear();
        for (const SpriteAtlasMapEntry& entry : entries)
            AddRenderData(entry.first, entry.second);
    }
    else if constexpr (kind == TransferKind::kRemapPPtr)
    {
        // The entries are copies, so references changed by the remap have to be written back. The
        // keys hold no references and still find their records.
        for (const SpriteAtlasMapEntry& entry : entries)
            m_RenderDataMap.at(entry.first) = entry.second;
    }
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Align();
    transfer.Transfer(m_IsVariant, "m_IsVariant");
    transfer.Align();
}
