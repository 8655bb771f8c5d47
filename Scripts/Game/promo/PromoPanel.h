#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/promo/PromoCache.h"
#include "Scripts/Game/promo/PromoFont.h"

// The cross-promotion panel's content: a JSON text naming the listed apps, the layout's sprite
// names, the sprite sheets (a frame description and an image each) and the badge font, all
// downloaded through the engine's web requests into the panel's file cache. When the server
// cannot be reached the cached copies serve; a damaged cached file is refused and fetched again.
namespace ZizavEngine
{
class Texture2D;
}

namespace Cobblecart
{
struct PromoItemData
{
    std::string id;
    std::string installedImage;
    std::string otherVersionImage;
    std::string newImage;
    std::string urlScheme;
    std::string appStoreId;
};

// A sheet's frames by name, from its description text (layout A or B); false for a
// description that does not read.
bool ParsePromoSheet(const std::string& description, float textureWidth, float textureHeight, std::map<std::string, PromoFrameInfo>& frames);

class PromoPanel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PromoPanel, ZizavEngine::NuboBehaviour)
public:
    // Where this build's content comes from (the ads placement's content in the original).
    DO2RUR_FIELD(Public, System::String*, contentUrl)
    DO2RUR_FIELD(Public, bool, contentBlocked)
    DO2RUR_FIELD(Public, bool, loadFailed)
    DO2RUR_FIELD(Public, bool, loadIncomplete)
    DO2RUR_FIELD(Public, bool, contentReady)
    DO2RUR_FIELD(Public, bool, rebuildPending)
    // The last download's result.
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::uint8_t>*, downloaded)
    DO2RUR_FIELD(Private, System::String*, downloadError)
    DO2RUR_FIELD(Public, std::int32_t, networkFetches)
    DO2RUR_FIELD(Public, std::int32_t, cacheHits)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Texture2D*>*, sheetTextures)
    DO2RUR_FIELD(Public, std::int32_t, sheetCount)
    DO2RUR_FIELD(Public, ZizavEngine::Texture2D*, fontTexture)

    void Start();
    DO2RUR_METHOD(Start)
    plat::do2rur::Iterator LoadFromUrl();
    plat::do2rur::Iterator LoadContent(System::String* content);
    // Downloads into `downloaded`, from the cache when a sound copy is there.
    plat::do2rur::Iterator Download(System::String* url);
    void ReportLoadFailure();

    // What the last successful load left for drawing.
    static const std::vector<PromoItemData>& get_Items() { return s_Items; }
    static const std::map<std::string, PromoFrameInfo>& get_Sprites() { return s_Sprites; }
    static const PromoFont& get_Font() { return s_Font; }
    // The badge's count (apps not installed) as the font's quads, centred on the point.
    static bool BuildBadgeMesh(float x, float y, PromoTextMesh& out);
    static PromoCache& Cache();
    static std::string CacheFolder();
    DO2RUR_END

private:
    bool TakeTexture(ZizavEngine::Texture2D*& out);
    static inline std::vector<PromoItemData> s_Items;
    static inline std::map<std::string, PromoFrameInfo> s_Sprites;
    static inline PromoFont s_Font;
};
}
