#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/promo/PromoDownloader.h"
#include "Scripts/Game/promo/PromoFont.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The cross-promotion panel's content: a JSON text naming the listed apps, the layout's sprite
// names, the sprite sheets (a frame description and an image each) and the badge font, all
// downloaded through the engine's web requests into the panel's file cache. When the server
// cannot be reached the cached copies serve; a damaged cached file is refused and fetched again.
namespace ZizavEngine
{
class Texture2D;
class Material;
class Mesh;
}

namespace Cobblecart
{
class AdsService;

struct PromoItemData
{
    std::string id;
    std::string installedImage;
    std::string otherVersionImage;
    std::string newImage;
    std::string urlScheme;
    std::string appStoreId;
    std::string clickTrackingValue;
    std::string schemeSuffix;
};

// A listed app and its installed state (0 not installed, 1 another version, 2 the listed one),
// written by the layout.
struct PromoItem
{
    PromoItemData data;
    std::int32_t state = 0;
};

// A sheet's frames by name, from its description text (layout A or B); false for a
// description that does not read.
bool ParsePromoSheet(const std::string& description, float textureWidth, float textureHeight, std::map<std::string, PromoFrameInfo>& frames);

// What a content text names, read before anything is downloaded. A sprite name that is not a
// text is none.
struct PromoLayout
{
    std::int32_t columns = 0;
    float rowSpacingFactor = 0;
    std::int32_t rows = 0;
    float slideTime = 0;
    float spareValueA = 0;
    ZizavEngine::Color dimColor {1, 1, 1, 1};
    float heightFraction = 0;
    float verticalPlacement = 0;
    std::optional<std::string> backgroundSprite, tabDecorationPrefix, tabSprite, badgeSprite, newOverlaySprite, otherVersionOverlaySprite, spareSprite, pageDotSprite, currentPageDotSprite;
    float pageDotSpacing = 0;
    float scrollEasing = 0;
    float spareValueB = 0;
};

struct PromoParsedContent
{
    std::vector<PromoItem> items;
    PromoLayout layout;
    std::vector<std::pair<std::string, std::string>> sheets; // description URL, image URL
    std::vector<std::pair<std::string, std::string>> fonts;  // data URL, image URL
    bool itemsIsArray = false;
};

// The name itself the first time it is counted, then the name, the separator and the count
// of earlier uses: "a", "a_1", "a_2" with the separator "_".
std::string MakeUniqueName(std::map<std::string, std::int32_t>& nameCounts, const std::string& name);

// The content text's layout, items and resources, the items' picture names counted afresh in the
// counts; false for a text that does not read.
bool PromoParseContent(const std::string& content, PromoParsedContent& out, std::map<std::string, std::int32_t>& nameCounts);

// One image of the content: its sheet's material, its corners in the sheet (left, top, right,
// bottom from the top-left, in the rect's x, y, width and height slots), its place in panel
// units and the last quad built for it.
class PromoSprite : public System::Object
{
    DO2RUR_CLASS(PromoSprite, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, material)
    DO2RUR_FIELD(Public, ZizavEngine::Rect, uvRect)
    DO2RUR_FIELD(Public, ZizavEngine::Rect, rect)
    DO2RUR_FIELD(Public, float, offsetX)
    DO2RUR_FIELD(Public, float, offsetY)
    DO2RUR_FIELD(Public, ZizavEngine::Mesh*, mesh)
    DO2RUR_END
};

// Quads to draw, grouped by material in the order the materials first came.
class PromoLayer : public System::Object
{
    DO2RUR_CLASS(PromoLayer, System::Object)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Material*>*, materials)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Mesh*>*, meshes)
    DO2RUR_FIELD(Public, std::int32_t, count)
    void Add(ZizavEngine::Material* material, ZizavEngine::Mesh* mesh);
    // Destroys every mesh still alive and empties the layer.
    void Clear();
    DO2RUR_END
};

class PromoPanel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PromoPanel, ZizavEngine::NuboBehaviour)
public:
    enum PromoPanelMode : std::int32_t
    {
        kWaiting = 0,
        kDragging = 1,
        kClosing = 2,
        kClosed = 3,
        kOpening = 4,
        kOpen = 5,
        kAppearing = 6,
    };
    // What a pressed icon's mesh carries in its hide flags.
    static constexpr std::int32_t kPressedMark = 52;
    static constexpr std::int32_t kMaxSamples = 10;

    using ModeHandler = ZizavEngine::Events::ZizavAction<std::int32_t>;
    DO2RUR_FIELD(Public, ModeHandler*, ModeChanged)
    // Where this build's content comes from (the ads placement's content in the original).
    DO2RUR_FIELD(Public, System::String*, contentUrl)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Vector3>*, pointerSamples)
    DO2RUR_FIELD(Public, std::int32_t, sampleCount)
    DO2RUR_FIELD(Public, std::int32_t, currentPage)
    DO2RUR_FIELD(Public, bool, visible)
    DO2RUR_FIELD(Public, bool, wasVisible)
    DO2RUR_FIELD(Public, bool, contentReady)
    DO2RUR_FIELD(Public, bool, contentBlocked)
    // The layout values of the content.
    DO2RUR_FIELD(Public, std::int32_t, columns)
    DO2RUR_FIELD(Public, float, rowSpacingFactor)
    DO2RUR_FIELD(Public, std::int32_t, rows)
    DO2RUR_FIELD(Public, float, slideTime)
    DO2RUR_FIELD(Public, float, spareValueA)
    DO2RUR_FIELD(Public, ZizavEngine::Color, dimColor)
    DO2RUR_FIELD(Public, float, heightFraction)
    DO2RUR_FIELD(Public, float, verticalPlacement)
    DO2RUR_FIELD(Public, System::String*, backgroundSprite)
    DO2RUR_FIELD(Public, System::String*, tabDecorationPrefix)
    DO2RUR_FIELD(Public, System::String*, tabSprite)
    DO2RUR_FIELD(Public, System::String*, badgeSprite)
    DO2RUR_FIELD(Public, System::String*, newOverlaySprite)
    DO2RUR_FIELD(Public, System::String*, otherVersionOverlaySprite)
    DO2RUR_FIELD(Public, System::String*, spareSprite)
    DO2RUR_FIELD(Public, System::String*, pageDotSprite)
    DO2RUR_FIELD(Public, System::String*, currentPageDotSprite)
    DO2RUR_FIELD(Public, float, pageDotSpacing)
    DO2RUR_FIELD(Public, float, scrollEasing)
    DO2RUR_FIELD(Public, float, spareValueB)
    DO2RUR_FIELD(Public, bool, rebuildPending)
    DO2RUR_FIELD(Public, plat::do2rur::Array<PromoSprite*>*, sprites)
    DO2RUR_FIELD(Public, std::int32_t, spriteCount)
    // The sheets in use, with a material each, and those of content being loaded.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Texture2D*>*, textures)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Material*>*, sheetMaterials)
    DO2RUR_FIELD(Public, std::int32_t, textureCount)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Texture2D*>*, pendingTextures)
    DO2RUR_FIELD(Public, std::int32_t, pendingTextureCount)
    // The badge font's material in use (it owns the font's atlas), and the atlas of the font
    // being loaded.
    DO2RUR_FIELD(Public, ZizavEngine::Material*, fontMaterial)
    DO2RUR_FIELD(Public, ZizavEngine::Texture2D*, pendingFont)
    DO2RUR_FIELD(Public, PromoSprite*, background)
    DO2RUR_FIELD(Public, PromoLayer*, overlayLayer)
    DO2RUR_FIELD(Public, PromoLayer*, iconLayer)
    DO2RUR_FIELD(Public, PromoLayer*, tabLayer)
    DO2RUR_FIELD(Public, std::int32_t, lastPage)
    DO2RUR_FIELD(Public, float, scale)
    DO2RUR_FIELD(Public, float, verticalOffset)
    DO2RUR_FIELD(Public, float, slidePosition)
    DO2RUR_FIELD(Public, float, shownSlidePosition)
    DO2RUR_FIELD(Public, ZizavEngine::Matrix4x4, projection)
    DO2RUR_FIELD(Public, ZizavEngine::Matrix4x4, panelMatrix)
    DO2RUR_FIELD(Public, ZizavEngine::Matrix4x4, panelTransform)
    DO2RUR_FIELD(Public, ZizavEngine::Matrix4x4, scrollMatrix)
    DO2RUR_FIELD(Public, std::int32_t, mode)
    DO2RUR_FIELD(Public, float, targetScroll)
    DO2RUR_FIELD(Public, float, scroll)
    DO2RUR_FIELD(Public, float, shownScroll)
    DO2RUR_FIELD(Public, float, openExtreme)
    DO2RUR_FIELD(Public, float, tabWidth)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, lastPointer)
    DO2RUR_FIELD(Public, float, pointerDeltaX)
    DO2RUR_FIELD(Public, float, panelDragDistance)
    DO2RUR_FIELD(Public, float, tapThreshold)
    DO2RUR_FIELD(Public, bool, scrollDragging)
    DO2RUR_FIELD(Public, float, scrollDragDistance)
    DO2RUR_FIELD(Public, std::int32_t, targetPage)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, backgroundOffset)
    DO2RUR_FIELD(Public, float, swipeThreshold)
    DO2RUR_FIELD(Public, PromoSprite*, pressedSprite)
    DO2RUR_FIELD(Public, PromoSprite*, pageDot)
    DO2RUR_FIELD(Public, PromoSprite*, currentPageDot)
    DO2RUR_FIELD(Public, float, pageDotStep)
    DO2RUR_FIELD(Public, PromoSprite*, badge)
    DO2RUR_FIELD(Public, std::int32_t, badgeCount)
    DO2RUR_FIELD(Public, ZizavEngine::Mesh*, badgeText)
    DO2RUR_FIELD(Public, ZizavEngine::Mesh*, screenQuad)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, dimMaterial)
    DO2RUR_FIELD(Public, bool, loadFailed)
    DO2RUR_FIELD(Public, bool, loadIncomplete)
    DO2RUR_FIELD(Public, bool, flag)
    // Content the ads placement handed over, and whether its load has still to start.
    DO2RUR_FIELD(Public, System::String*, pendingContent)
    DO2RUR_FIELD(Public, bool, contentPending)
    DO2RUR_FIELD(Public, std::int32_t, networkFetches)
    DO2RUR_FIELD(Public, std::int32_t, cacheHits)
    // Meshes the last frame's draw handed to the device.
    DO2RUR_FIELD(Public, std::int32_t, drawnMeshes)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnRenderObject();
    DO2RUR_METHOD(OnRenderObject)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnApplicationPause(bool paused);
    DO2RUR_METHOD(OnApplicationPause)

    std::int32_t get_Mode() { return mode; }
    void set_Mode(std::int32_t value) { mode = value; }
    bool get_Flag() { return flag; }
    void set_Flag(bool value) { flag = value; }
    bool get_Visible() { return visible; }
    void set_Visible(bool value);
    void add_ModeChanged(ModeHandler* handler);
    void remove_ModeChanged(ModeHandler* handler);
    void SetMode(std::int32_t m);
    std::int32_t get_CurrentPage();

    PromoSprite* FindSprite(System::String* name);
    PromoSprite* FindSprite(const std::string& name);
    bool HasAllSprites();
    void Layout();
    void RebuildMeshes();
    void Unload();
    bool ActivateItemAt(ZizavEngine::Vector3 q);
    void ReportLoadFailure();
    // The dimming quad's material, clear until the panel slides.
    void MakeDimMaterial();
    void HandleInput();
    void AnimateMode();
    // The state of an app: 0 not installed, 1 another version, 2 the listed one.
    static std::int32_t InstalledState(const PromoItemData& item);

    // Rendering in the panel's own orthographic space.
    ZizavEngine::Mesh* BuildSpriteQuad(float x, float y, PromoSprite* sprite, float depth);
    void AddToLayer(float x, float y, PromoSprite* sprite, float depth, PromoLayer* layer);
    ZizavEngine::Matrix4x4 ClipProjection(ZizavEngine::Rect pixels);
    void DrawLayer(PromoLayer* layer, ZizavEngine::Matrix4x4 matrix);
    void DrawLayerClipped(PromoLayer* layer, ZizavEngine::Matrix4x4 drawMatrix, ZizavEngine::Matrix4x4 cullMatrix, float clipLeft);
    void DrawBackground();
    void DrawPageDots();
    void DrawBadge();
    static void ClearLayer(PromoLayer* layer)
    {
        if (layer != nullptr)
            layer->Clear();
    }
    void DestroyMeshes();
    // Each sheet's material and texture destroyed, the lists emptied.
    static void DestroyTextures(plat::do2rur::Array<ZizavEngine::Texture2D*>*& sheets, plat::do2rur::Array<ZizavEngine::Material*>*& materials, std::int32_t& count);
    // The font material's atlas, then the material.
    static void DestroyFont(ZizavEngine::Material*& material);
    // The content's layout block; throws for a missing key or a number of the wrong type.
    static PromoLayout ParseLayout(const nlohmann::json& layout);
    // One item per entry of the content's list; each use of a picture name gets a name of its
    // own (the counts start again). Throws for a missing key.
    static std::vector<PromoItem> ParseItems(const nlohmann::json& list, std::map<std::string, std::int32_t>& nameCounts);
    // The native calls: the app's store page, whether the app (in the variant, when given) is
    // installed, and opening it.
    static bool OpenAppStorePage(const std::string& appId);
    static bool CanOpenApp(const std::string& scheme, const std::string& suffix);
    static bool OpenApp(const std::string& scheme);

    plat::do2rur::Iterator LoadFromUrl();
    plat::do2rur::Iterator LoadContent(System::String* content);
    // The content handler of the ads placement: false, and nothing done, while a load runs or
    // for content of another kind; else the load starts on the shared runner.
    bool OnPlacementContent(System::String* kind, System::String* ignored, plat::do2rur::Array<std::uint8_t>* data);
    void StartPendingContent();
    DO2RUR_METHOD(StartPendingContent)
    // The ads service the owner hands in: the placement is registered and tracked through it.
    AdsService* get_Ads() { return ads; }
    void set_Ads(AdsService* value) { ads = value; }
    // Registers the panel's placement with the ads service; its content comes to this panel.
    // False, doing nothing, without a service.
    bool RegisterPlacement();
    // An event of the panel's placement to the ads service (0 the content first shown, 1 a tap
    // on an app, with its value); none once that service has gone with its session.
    void TrackPlacementEvent(std::int32_t kind, const std::string* value);
    // One sheet per entry (description, image), into `pendingTextures`, and a sprite per
    // frame and per further use of its name; stops at the first failure with its flag set.
    // `description` holds each sheet's description while its picture downloads.
    plat::do2rur::Iterator LoadSheets(std::map<std::string, PromoFrameInfo>* sprites, const std::vector<std::pair<std::string, std::string>>* entries, const std::set<std::string>* usedNames,
        std::string* description);
    // Each font entry (data, image) in turn; the last one loaded is the badge's.
    // `data` holds each font's file while its picture downloads.
    plat::do2rur::Iterator LoadFonts(const std::vector<std::pair<std::string, std::string>>* fonts, PromoFont* font, std::vector<std::uint8_t>* data);

    // What this panel's last successful load left for drawing: its apps, its sheets' frames by
    // sprite name and its badge font.
    const std::vector<PromoItem>& get_Items() { return Loaded().items; }
    std::vector<std::int32_t> get_ItemStates();
    const std::map<std::string, PromoFrameInfo>& get_Sprites() { return Loaded().sprites; }
    const PromoFont& get_Font() { return Loaded().font; }
    // The badge's count as the font's quads, centred on the point.
    bool BuildBadgeMesh(float x, float y, PromoTextMesh& out);
    static PromoDownloader& Downloader();
    static std::string CacheFolder();
    // Loads of every panel that have not ended yet.
    static std::size_t PendingLoadCount();
    DO2RUR_END

private:
    AdsService* ads = nullptr;
    // The last download's bytes as a picture; false when they do not decode.
    bool TakeTexture(ZizavEngine::Texture2D*& out);
    void CountDownload();
    void LogEvent(const char* name, const char* key, const std::string& value);
    ZizavEngine::Vector3 PanelPoint(ZizavEngine::Vector2 pointer);
    void TakeSample(ZizavEngine::Vector3 p);
    float SwipeSpeed();
    std::int32_t HitItem(ZizavEngine::Vector3 q);
    PromoSprite* ShownSprite(std::size_t item);
    // The panel's native data, kept outside the collected object: made with its first use,
    // dropped when the panel goes.
    struct LoadedContent
    {
        std::vector<PromoItem> items;
        std::map<std::string, PromoFrameInfo> sprites;
        PromoFont font;
        std::u16string badgeDigits;
        // The uses of each picture name the last content's items made, behind their unique names.
        std::map<std::string, std::int32_t> nameCounts;
    };
    LoadedContent& Loaded();
    static inline std::map<const PromoPanel*, std::unique_ptr<LoadedContent>> s_Loaded;
    // What a running load keeps across its waits, outside its frame (frames are collected, never
    // destroyed): one record per load, freed as the load ends or with the panel.
    struct PendingLoad
    {
        std::string content;
        std::string cached;
        PromoParsedContent parsed;
        std::set<std::string> usedNames;
        std::map<std::string, PromoFrameInfo> sprites;
        PromoFont font;
        std::string description;
        std::vector<std::uint8_t> fontData;
    };
    PendingLoad* BeginLoad();
    void EndLoad(PendingLoad* load);
    static inline std::map<const PromoPanel*, std::vector<std::unique_ptr<PendingLoad>>> s_Pending;
    // Static data is a root of the collector.
    static inline PromoPanel* s_PlacementPanel = nullptr;
};
}
