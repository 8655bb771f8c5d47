/*
 * Downloads the promotion's content, turns it into sprites and meshes, and runs a panel that
 * slides in from the right edge of the screen. LoadContent parses the text, fetches sheets and a
 * font into pending fields and then raises rebuildPending. Update reads the pointer, moves the
 * slide and the scroll, and then swaps the pending data in through RebuildMeshes, which calls
 * Layout. OnRenderObject draws the result and leaves behind the matrices that the next hit tests
 * invert. Native records live in static maps keyed by the panel and are freed by EndLoad or
 * OnDestroy.
 */
#include "Scripts/Game/promo/PromoPanel.h"

#include "Content/Manifest/services/Promo.h"
#include "Libraries/NativeUtilities/NativeUtilities.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/modules/ZizavWebRequestWWWModule.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/level/CoroutineRunner.h"

#include "Platform/Core/values/Json.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <set>

namespace Cobblecart
{
namespace
{
namespace Promo = Manifest::Promo;
using PromoJson = nlohmann::json;

// Drops the folders and the last extension: "icons/cat.big.png" becomes "cat.big". The folders go
// first, so a dot in a folder name cuts nothing.
std::string PromoBaseName(const std::string& fileName)
{
    std::string name = fileName;
    if (const std::size_t slash = name.find_last_of('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos)
        name = name.substr(0, dot);
    return name;
}

// A sheet number as an int; a number past 32 bits refuses the sheet.
int PromoInt(const PromoJson& value)
{
    // The exception ends in the catch of PromoParseContent or ParsePromoSheet, which then return
    // false.
    const std::optional<std::int32_t> number = JsonToInt32(value);
    if (!number)
        throw std::out_of_range("not a 32-bit number");
    return *number;
}

}

std::string MakeUniqueName(std::map<std::string, std::int32_t>& nameCounts, const std::string& name)
{
    // A name not seen before starts at 0 and is returned unchanged. The second use of "cat" gets
    // the separator and 1, the third the separator and 2. LoadSheets rebuilds the same names when
    // it copies frames, so both must number alike.
    const std::int32_t seen = nameCounts[name]++;
    return seen == 0 ? name : name + Promo::kUniqueSeparator + std::to_string(seen);
}

PromoLayout PromoPanel::ParseLayout(const PromoJson& layout)
{
    (void)layout.at(Promo::kLayoutKeys[0]);
    // The numbers passed to the helpers below are positions in kLayoutKeys. A missing key throws,
    // and PromoParseContent turns that into a refusal of the whole content.
    PromoLayout l;
    // A number written with a fraction, even 3.0, is refused here.
    const auto integer = [&](int key) {
        const PromoJson& value = layout.at(Promo::kLayoutKeys[key]);
        if (!value.is_number_integer())
            throw std::invalid_argument("not an integer");
        return PromoInt(value);
    };
    // Whole numbers are accepted too and become floats.
    const auto number = [&](int key) {
        const PromoJson& value = layout.at(Promo::kLayoutKeys[key]);
        if (!value.is_number())
            throw std::invalid_argument("not a number");
        return static_cast<float>(value.get<double>());
    };
    // The key must exist, but a value that is not a string, such as null, means that there is no
    // name.
    const auto name = [&](int key) {
        const PromoJson& value = layout.at(Promo::kLayoutKeys[key]);
        return value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
    };
    l.columns = integer(0);
    l.rowSpacingFactor = number(1);
    l.rows = integer(2);
    l.slideTime = number(3);
    l.spareValueA = number(4);
    const PromoJson& colour = layout.at(Promo::kLayoutKeys[5]);
    const std::string text = colour.is_string() ? colour.get<std::string>() : std::string();
    // Four two-digit hexadecimal numbers after the number sign; any other text is opaque white.
    if (text.size() == 9 && text[0] == '#' && std::all_of(text.begin() + 1, text.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; }))
    {
        float rgba[4];
        // Pair i starts at character 1 + 2 * i, so the last pair is read from position 7. In
        // "#00000080" it is hexadecimal 80, which gives an alpha of 128 / 255, about 0.5.
        for (int i = 0; i < 4; ++i)
            rgba[i] = static_cast<float>(std::strtol(text.substr(1 + 2 * i, 2).c_str(), nullptr, 16)) / 255.0f;
        l.dimColor = ZizavEngine::Color {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    l.heightFraction = number(6);
    l.verticalPlacement = number(7);
    // The order must match keys 8 to 16, because entry i is read from key 8 + i.
    std::optional<std::string>* names[9] = {&l.backgroundSprite, &l.tabDecorationPrefix, &l.tabSprite, &l.badgeSprite, &l.newOverlaySprite, &l.otherVersionOverlaySprite, &l.spareSprite, &l.pageDotSprite, &l.currentPageDotSprite};
    for (int i = 0; i < 9; ++i)
        *names[i] = name(8 + i);
    l.pageDotSpacing = number(17);
    l.scrollEasing = number(18);
    l.spareValueB = number(19);
    return l;
}

std::vector<PromoItem> PromoPanel::ParseItems(const PromoJson& list, std::map<std::string, std::int32_t>& nameCounts)
{
    // Each use of a picture gets a name of its own, so that each has its own quad.
    nameCounts.clear();
    const auto unique = [&](const std::string& name) { return MakeUniqueName(nameCounts, name); };
    // A missing key throws and refuses the content; a value of another type counts as an empty
    // string.
    const auto text = [](const PromoJson& item, const char* key) {
        const PromoJson& value = item.at(key);
        return value.is_string() ? value.get<std::string>() : std::string();
    };
    std::vector<PromoItem> items;
    for (const PromoJson& entry : list)
    {
        PromoItem item;
        PromoItemData& data = item.data;
        data.id = text(entry, Promo::kItemKeys[0]);
        const std::string installed = text(entry, Promo::kItemKeys[1]);
        const std::string other = text(entry, Promo::kItemKeys[2]);
        data.installedImage = unique(installed);
        // An item whose two pictures are the same shares one name and one sprite. With "cat" in
        // all three places, the installed and the other image are both "cat", and the new image
        // gets the separator and 1.
        data.otherVersionImage = other == installed ? data.installedImage : unique(other);
        data.newImage = unique(text(entry, Promo::kItemKeys[3]));
        data.urlScheme = text(entry, Promo::kItemKeys[4]);
        data.schemeSuffix = text(entry, Promo::kItemKeys[5]);
        data.appStoreId = text(entry, Promo::kItemKeys[6]);
        data.clickTrackingValue = text(entry, Promo::kItemKeys[7]);
        items.push_back(item);
    }
    return items;
}

// Returns false for text that cannot be used, and out may then be partly filled. A result of true
// with itemsIsArray false means valid content without an item list, which LoadContent treats as a
// request to show nothing.
bool PromoParseContent(const std::string& content, PromoParsedContent& out, std::map<std::string, std::int32_t>& nameCounts)
{
    try
    {
        const PromoJson root = PromoJson::parse(content);
        if (!root.is_object())
            return false;
        out.layout = PromoPanel::ParseLayout(root.at(Promo::kLayoutKey));
        // The pages' grid divides by its columns and rows: without both it cannot be laid out.
        if (out.layout.columns < 1 || out.layout.rows < 1)
            return false;
        out.itemsIsArray = root.contains(Promo::kItemsKey) && root.at(Promo::kItemsKey).is_array();
        // Returns before the resources are read, so content without items need not name any sheets
        // or fonts.
        if (!out.itemsIsArray)
            return true;
        out.items = PromoPanel::ParseItems(root.at(Promo::kItemsKey), nameCounts);
        const PromoJson& resources = root.at(Promo::kResourcesKey);
        for (const PromoJson& sheet : resources.at("sheets"))
            out.sheets.emplace_back(sheet.at("description").get<std::string>(), sheet.at("image").get<std::string>());
        for (const auto& [name, font] : resources.at("fonts").items())
            out.fonts.emplace_back(font.at("data").get<std::string>(), font.at("image").get<std::string>());
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

namespace
{

// Halves go towards positive infinity: 2.5 becomes 3 and -2.5 becomes -2. Whole numbers skip the
// floating-point step, and a value that is not a number throws.
int PromoRoundHalfUp(const PromoJson& value)
{
    if (value.is_number_integer())
        return PromoInt(value);
    const std::optional<std::int32_t> rounded = DoubleToInt32(std::floor(value.get<double>() + 0.5));
    if (!rounded)
        throw std::out_of_range("not a 32-bit number");
    return *rounded;
}
}

// Fills frames from a sheet's description; the texture size is needed to turn pixel positions into
// texture coordinates. False means a broken description, and frames is then empty.
bool ParsePromoSheet(const std::string& description, float textureWidth, float textureHeight, std::map<std::string, PromoFrameInfo>& frames)
{
    frames.clear();
    try
    {
        const PromoJson root = PromoJson::parse(description);
        const std::string version = root.at("meta").at("version").get<std::string>();
        // The first layout needs an exact version match, while the second is recognised by either
        // of two fragments anywhere in the version.
        const bool layoutA = version == Promo::kSheetVersionA;
        const bool layoutB = !layoutA && (version.find(Promo::kSheetVersionFragments[0]) != std::string::npos || version.find(Promo::kSheetVersionFragments[1]) != std::string::npos);
        // An unknown version is accepted with no frames. If the content needed a sprite from it,
        // HasAllSprites finds the gap later.
        if (!layoutA && !layoutB)
            return true;
        // The first layout may lack the list of frames; in the second its absence throws and
        // refuses the sheet.
        if (layoutA && !root.contains("frames"))
            return true;
        for (const PromoJson& element : root.at("frames"))
        {
            const std::string fileName = element.at("filename").get<std::string>();
            // The first layout names frames by file, so folder and extension are dropped; the
            // second uses the name as it stands.
            const std::string name = layoutA ? PromoBaseName(fileName) : fileName;
            const PromoJson& frame = element.at("frame");
            const int x = PromoInt(frame.at("x")), y = PromoInt(frame.at("y")), w = PromoInt(frame.at("w")), h = PromoInt(frame.at("h"));
            // The anchor is the middle of the frame unless the second layout gives its own. The
            // halves are whole numbers: a width of 65 gives 32.
            int offsetX = w / 2, offsetY = h / 2;
            if (layoutA)
                (void)element.at("rotated").get<bool>();
            else if (element.contains("offset"))
            {
                offsetX = PromoRoundHalfUp(element.at("offset").at("x"));
                offsetY = PromoRoundHalfUp(element.at("offset").at("y"));
            }
            // A repeated name refuses the whole sheet. In the first layout "a/cat.png" and
            // "b/cat.png" collide, since both become "cat".
            if (!frames.emplace(name, MakePromoFrame(float(x), float(y), float(w), float(h), float(offsetX), float(offsetY), textureWidth, textureHeight)).second)
            {
                // A sheet that fails keeps no frames.
                frames.clear();
                return false;
            }
        }
        return true;
    }
    catch (const std::exception&)
    {
        frames.clear();
        return false;
    }
}

std::string PromoPanel::CacheFolder()
{
    return Utf8(ZizavEngine::Application::get_temporaryCachePath()) + "/" + Promo::kCacheFolder;
}

// One downloader serves all panels and is replaced when the cache folder changes. A replacement
// ends earlier references, so callers ask for it anew each time instead of keeping one.
PromoDownloader& PromoPanel::Downloader()
{
    static std::unique_ptr<PromoDownloader> cache;
    if (cache == nullptr || cache->get_CacheFolder() != CacheFolder())
        cache = std::make_unique<PromoDownloader>(CacheFolder());
    return *cache;
}

plat::do2rur::Iterator PromoPanel::LoadFromUrl()
{
    // The content is fetched fresh each start; the cached copy serves when it cannot be.
    auto* request = plat::do2rur::New<ZizavEngine::WWW>(contentUrl);
    co_yield request;
    // Counted before the error is looked at, so a failed request counts as well.
    ++networkFetches;
    System::String* text = nullptr;
    {
        // The inner block frees this string before the next wait, because a waiting frame that is
        // dropped runs no destructors.
        std::string content;
        // After an error the text stays empty, which makes LoadContent fall back to the cached
        // copy.
        if (Utf8(request->get_error()).empty())
            if (plat::do2rur::Array<std::uint8_t>* bytes = request->get_bytes())
                content.assign(reinterpret_cast<const char*>(bytes->Data()), static_cast<std::size_t>(bytes->Length()));
        text = System::String::New(content.c_str());
    }
    // The bytes have been copied into the script string by now, so the request is no longer
    // needed.
    request->Dispose();
    co_yield StartCoroutine(LoadContent(text));
}

// Called right after each download and before its error is checked, so failed downloads enter the
// counts too.
void PromoPanel::CountDownload()
{
    if (Downloader().get_FromCache())
        ++cacheHits;
    else
        ++networkFetches;
}

// Sets out to a new texture even when it returns false, so the caller has to destroy it on
// failure.
bool PromoPanel::TakeTexture(ZizavEngine::Texture2D*& out)
{
    const std::vector<std::uint8_t>& bytes = Downloader().get_Bytes();
    auto* data = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), data->Data());
    // The size is a placeholder: the callers read the width and height after the picture has been
    // decoded.
    out = plat::do2rur::New<ZizavEngine::Texture2D>(2, 2);
    return !bytes.empty() && ZizavEngine::ImageConversion::LoadImage(out, data);
}

// Answers whether the content was taken. It is turned down while contentBlocked is set, which
// LoadContent does at its start, and when it is of another kind.
bool PromoPanel::OnPlacementContent(System::String* kind, System::String*, plat::do2rur::Array<std::uint8_t>* data)
{
    if (contentBlocked || Utf8(kind) != Promo::kContentKind)
        return false;
    std::string text;
    // Missing data becomes empty text, for which LoadContent uses the cached copy.
    if (data != nullptr)
        text.assign(reinterpret_cast<const char*>(data->Data()), static_cast<std::size_t>(data->Length()));
    pendingContent = System::String::New(text.c_str());
    // Runs on the shared runner and not on the panel, so the load can outlast the panel. That is
    // why LoadContent checks IsAlive after each wait.
    plat::do2rur::Ref<CoroutineRunner>(CoroutineRunner::get_Instance())->StartCoroutine(LoadContent(pendingContent));
    // This content has just been started, so StartPendingContent must not start it a second time.
    contentPending = false;
    return true;
}

void PromoPanel::StartPendingContent()
{
    // The flag makes this work once for each piece of content that waits.
    if (!contentPending)
        return;
    StartCoroutine(LoadContent(pendingContent));
    contentPending = false;
}

bool PromoPanel::RegisterPlacement()
{
    // The host stores this result, so a false leaves the placement to be registered when a sign-in
    // ends.
    if (ads == nullptr)
        return false;
    // The latest panel to register receives the content, including content for callbacks added by
    // an earlier panel.
    s_PlacementPanel = this;
    // A stored function must hold no script object: the panel is found through the static.
    ads->addPlacement(Promo::kPlacement, [](const std::string& name, const std::string& contentType, const std::string& bytes) {
        // OnDestroy clears the static, so a callback that comes after the panel's end is answered
        // with false.
        PromoPanel* panel = s_PlacementPanel;
        if (!IsAlive(panel))
            return false;
        auto* data = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), data->Data());
        return panel->OnPlacementContent(System::String::New(contentType.c_str()), System::String::New(name.c_str()), data);
    });
    return true;
}

// Fetches each sheet's description and picture in turn and adds their frames to sprites. The
// arguments are pointers into the load's record, which must live until this ends. Results come
// back through loadIncomplete for a failed download and loadFailed for data that cannot be read.
plat::do2rur::Iterator PromoPanel::LoadSheets(std::map<std::string, PromoFrameInfo>* sprites, const std::vector<std::pair<std::string, std::string>>* entries, const std::set<std::string>* usedNames,
    std::string* description)
{
    for (const auto& [descriptionUrl, imageUrl] : *entries)
    {
        co_yield StartCoroutine(Downloader().Download(descriptionUrl));
        CountDownload();
        if (!Downloader().get_Error().empty())
        {
            loadIncomplete = true;
            co_return;
        }
        // Kept in the load's record: the frame holds nothing that needs destroying.
        *description = Downloader().get_Text();
        // The downloader is shared, so the description had to be copied out before this second
        // download.
        co_yield StartCoroutine(Downloader().Download(imageUrl));
        CountDownload();
        if (!Downloader().get_Error().empty())
        {
            loadIncomplete = true;
            co_return;
        }
        ZizavEngine::Texture2D* texture = nullptr;
        std::map<std::string, PromoFrameInfo> frames;
        // The description is parsed last because its frames need the size of the decoded texture.
        if (!TakeTexture(texture) || !ParsePromoSheet(*description, float(texture->get_width()), float(texture->get_height()), frames))
        {
            // A picture that does not decode is not kept for the next load.
            std::error_code ignored;
            std::filesystem::remove(Downloader().PathOf(PromoDownloader::FileNameForUrl(imageUrl)), ignored);
            // The texture is not in pendingTextures yet, so no later unload would find it; it has
            // to go here.
            if (IsAlive(texture))
                ZizavEngine::Object::DestroyImmediate(texture, true);
            loadFailed = true;
            co_return;
        }
        for (auto& [name, frame] : frames)
        {
            // The count before the texture is appended is the index it is about to get.
            // RebuildMeshes later uses this number to pick the sheet's material.
            frame.sheet = pendingTextureCount;
            // A name that an earlier sheet already gave keeps its first frame.
            sprites->emplace(name, frame);
            // Adds one copy of the frame for each further use of the picture. If the content uses
            // "cat" three times, numbers 1 and 2 are found and 3 ends the loop. MakeUniqueName
            // counts without gaps, so the first missing number is the end.
            for (std::int32_t i = 1; usedNames->count(name + Promo::kUniqueSeparator + std::to_string(i)) != 0; ++i)
                sprites->emplace(name + Promo::kUniqueSeparator + std::to_string(i), frame);
        }
        // Kept where an unload finds them, should a later step fail.
        pendingTextures = Append(pendingTextures, pendingTextureCount, texture);
    }
}

// Works like LoadSheets, with a data file and a picture for each font. The last font in the list
// is the one that remains.
plat::do2rur::Iterator PromoPanel::LoadFonts(const std::vector<std::pair<std::string, std::string>>* fonts, PromoFont* font, std::vector<std::uint8_t>* data)
{
    for (const auto& [dataUrl, imageUrl] : *fonts)
    {
        co_yield StartCoroutine(Downloader().Download(dataUrl));
        CountDownload();
        if (!Downloader().get_Error().empty())
        {
            loadIncomplete = true;
            co_return;
        }
        *data = Downloader().get_Bytes();
        // The font's data was copied out first, because this download uses the same downloader.
        co_yield StartCoroutine(Downloader().Download(imageUrl));
        CountDownload();
        if (!Downloader().get_Error().empty())
        {
            loadIncomplete = true;
            co_return;
        }
        ZizavEngine::Texture2D* texture = nullptr;
        *font = PromoFont();
        // The font needs the size of the decoded picture, so the texture comes first.
        if (!TakeTexture(texture) || !font->Load(*data, float(texture->get_width()), float(texture->get_height())))
        {
            std::error_code ignored;
            std::filesystem::remove(Downloader().PathOf(PromoDownloader::FileNameForUrl(imageUrl)), ignored);
            // This texture has not reached pendingFont. One from an earlier font in the list is
            // freed by the Unload in ReportLoadFailure.
            if (IsAlive(texture))
                ZizavEngine::Object::DestroyImmediate(texture, true);
            loadFailed = true;
            co_return;
        }
        // A later font replaces the one before.
        if (IsAlive(pendingFont))
            ZizavEngine::Object::DestroyImmediate(pendingFont, true);
        pendingFont = texture;
    }
}

namespace
{
// The panel's layout fields from the content's layout block.
void ApplyPromoLayout(PromoPanel& panel, const PromoLayout& l)
{
    // A name missing from the content stays null and does not become an empty string.
    const auto text = [](const std::optional<std::string>& name) { return name ? System::String::New(name->c_str()) : nullptr; };
    // PromoParseContent has refused anything below 1 for columns and rows, which the divisions in
    // Layout rely on.
    panel.columns = l.columns;
    panel.rowSpacingFactor = l.rowSpacingFactor;
    panel.rows = l.rows;
    panel.slideTime = l.slideTime;
    panel.spareValueA = l.spareValueA;
    panel.dimColor = l.dimColor;
    panel.heightFraction = l.heightFraction;
    panel.verticalPlacement = l.verticalPlacement;
    panel.backgroundSprite = text(l.backgroundSprite);
    panel.tabDecorationPrefix = text(l.tabDecorationPrefix);
    panel.tabSprite = text(l.tabSprite);
    panel.badgeSprite = text(l.badgeSprite);
    panel.newOverlaySprite = text(l.newOverlaySprite);
    panel.otherVersionOverlaySprite = text(l.otherVersionOverlaySprite);
    panel.spareSprite = text(l.spareSprite);
    panel.pageDotSprite = text(l.pageDotSprite);
    panel.currentPageDotSprite = text(l.currentPageDotSprite);
    panel.pageDotSpacing = l.pageDotSpacing;
    panel.scrollEasing = l.scrollEasing;
    panel.spareValueB = l.spareValueB;
}

// One sprite per frame of the loaded sheets.
void MakePromoSprites(PromoPanel& panel)
{
    // Starts a new list, so no sprite of the earlier content is carried over. Materials are still
    // missing here; RebuildMeshes assigns them.
    panel.sprites = nullptr;
    panel.spriteCount = 0;
    for (const auto& [name, frame] : panel.get_Sprites())
    {
        auto* sprite = plat::do2rur::New<PromoSprite>();
        sprite->name = System::String::New(name.c_str());
        // The four fields hold left, top, right and bottom, not a position and a size.
        // BuildSpriteQuad reads m_Width as the right edge and m_Height as the bottom edge.
        sprite->uvRect = ZizavEngine::Rect {frame.uv[0], frame.uv[1], frame.uv[2], frame.uv[3]};
        // Just the size counts for now; BuildSpriteQuad fills in the position when the sprite is
        // placed.
        sprite->rect = ZizavEngine::Rect {0, 0, frame.rect[2], frame.rect[3]};
        sprite->offsetX = frame.offset[0];
        sprite->offsetY = frame.offset[1];
        panel.sprites = Append(panel.sprites, panel.spriteCount, sprite);
    }
}
}

plat::do2rur::Iterator PromoPanel::LoadContent(System::String* contentText)
{
    // Makes OnPlacementContent refuse further content while this load runs.
    contentBlocked = true;
    loadFailed = false;
    loadIncomplete = false;
    // A frame is never destroyed, only collected: what the load keeps across its waits lives in
    // its record, which the load's end or the panel's destruction frees.
    PendingLoad* load = BeginLoad();
    // The text is copied into native memory, so the load does not depend on the script string
    // across its waits.
    load->content = Utf8(contentText);
    load->cached = Downloader().ReadCachedText(Promo::kContentFile);
    // Neither new text nor a stored copy exists, as on a first start without a connection, so
    // there is nothing to show.
    if (load->content.empty() && load->cached.empty())
    {
        EndLoad(load);
        loadFailed = true;
        ReportLoadFailure();
        contentBlocked = false;
        co_return;
    }
    // Received text wins over the stored copy, and the file is written just when the two differ.
    if (load->content.empty())
        load->content = load->cached;
    else if (load->content != load->cached)
        Downloader().WriteCachedText(Promo::kContentFile, load->content);
    // After every wait the panel is checked before load is touched: OnDestroy erases the panel's
    // records, so the pointer would then lead to freed memory.
    co_yield nullptr;
    // The shared runner outlives a panel destroyed meanwhile.
    if (!IsAlive(this))
        co_return;
    if (!PromoParseContent(load->content, load->parsed, Loaded().nameCounts))
    {
        // The record is released before the failure is reported, and load must not be used after
        // this call.
        EndLoad(load);
        loadFailed = true;
        ReportLoadFailure();
        co_return;
    }
    // Valid content without an item list takes down what was shown, without reporting a failure.
    if (!load->parsed.itemsIsArray)
    {
        EndLoad(load);
        rebuildPending = false;
        Unload();
        co_return;
    }
    // LoadSheets needs these names to know how many numbered copies of each frame to make.
    for (const PromoItem& item : load->parsed.items)
        load->usedNames.insert({item.data.installedImage, item.data.otherVersionImage, item.data.newImage});
    {
        // The sheets of the previous unfinished load go; this one's take their place.
        plat::do2rur::Array<ZizavEngine::Material*>* noMaterials = nullptr;
        // Pending sheets have no materials yet, so an empty list is passed and the textures alone
        // are destroyed.
        DestroyTextures(pendingTextures, noMaterials, pendingTextureCount);
    }
    // The addresses stay valid during the wait because BeginLoad puts each record in its own
    // allocation.
    co_yield StartCoroutine(LoadSheets(&load->sprites, &load->parsed.sheets, &load->usedNames, &load->description));
    if (!IsAlive(this))
        co_return;
    // The inner coroutine returns no value, so its outcome is read from these two flags.
    if (loadFailed || loadIncomplete)
    {
        EndLoad(load);
        ReportLoadFailure();
        co_return;
    }
    co_yield StartCoroutine(LoadFonts(&load->parsed.fonts, &load->font, &load->fontData));
    if (!IsAlive(this))
        co_return;
    if (loadFailed || loadIncomplete)
    {
        EndLoad(load);
        ReportLoadFailure();
        co_return;
    }
    {
        // The results are copied from the load's record into the panel's lasting one, and the
        // load's record is freed after its last use.
        LoadedContent& loaded = Loaded();
        loaded.items = load->parsed.items;
        loaded.sprites = load->sprites;
        loaded.font = load->font;
        ApplyPromoLayout(*this, load->parsed.layout);
        EndLoad(load);
    }
    // The sprites are made now so that the check below sees what the drawing will use.
    MakePromoSprites(*this);
    // A layout or item that names a picture absent from the sheets fails here, before any mesh is
    // built from it.
    if (!HasAllSprites())
    {
        loadFailed = true;
        ReportLoadFailure();
        co_return;
    }
    // The next visible Update builds the meshes. Until it clears this flag OnRenderObject draws
    // nothing, because the new sprites have no materials or meshes yet.
    rebuildPending = true;
    contentReady = true;
    // Marked before the pruning, so that the stored content text counts as used.
    Downloader().MarkUsed(Promo::kContentFile);
    Downloader().PruneCache();
    contentBlocked = false;
}

PromoPanel::PendingLoad* PromoPanel::BeginLoad()
{
    // A panel can have several loads under way, each with its own record. The records are
    // allocated one by one, so the returned pointer stays valid when the list grows.
    std::vector<std::unique_ptr<PendingLoad>>& loads = s_Pending[this];
    loads.push_back(std::make_unique<PendingLoad>());
    return loads.back().get();
}

void PromoPanel::EndLoad(PendingLoad* load)
{
    // The entry is missing once OnDestroy has erased it, and then there is nothing left to free.
    auto panel = s_Pending.find(this);
    if (panel == s_Pending.end())
        return;
    std::vector<std::unique_ptr<PendingLoad>>& loads = panel->second;
    loads.erase(std::remove_if(loads.begin(), loads.end(), [load](const std::unique_ptr<PendingLoad>& kept) { return kept.get() == load; }), loads.end());
    // Empty lists are removed, so the map holds entries for panels with an open load alone.
    if (loads.empty())
        s_Pending.erase(panel);
}

std::size_t PromoPanel::PendingLoadCount()
{
    std::size_t count = 0;
    for (const auto& [panel, loads] : s_Pending)
        count += loads.size();
    return count;
}

namespace
{
using ZizavEngine::Matrix4x4;
using ZizavEngine::Matrix4x4Math;
using ZizavEngine::Vector3;

constexpr ZizavEngine::Quaternion kPromoIdentity {0, 0, 0, 1};
constexpr Vector3 kPromoOne {1, 1, 1};
constexpr ZizavEngine::Vector4 kPromoNormalTint {1, 1, 1, 1};
// Half brightness at full opacity, used for an icon while it is pressed.
constexpr ZizavEngine::Vector4 kPromoPressedTint {0.5f, 0.5f, 0.5f, 1};

float PromoScreenWidth()
{
    return static_cast<float>(ZizavEngine::Screen::get_width());
}

float PromoScreenHeight()
{
    return static_cast<float>(ZizavEngine::Screen::get_height());
}

Matrix4x4 PromoTranslation(float x, float y)
{
    return Matrix4x4Math::TRS(Vector3 {x, y, 0}, kPromoIdentity, kPromoOne);
}

// The two triangles of every quad, facing the viewer.
plat::do2rur::Array<std::int32_t>* PromoQuadIndices()
{
    auto* indices = plat::do2rur::NewArray<std::int32_t>(6);
    // Corners have to be filled in going round the quad; the two triangles share the diagonal from
    // corner 0 to corner 2.
    const std::int32_t table[6] = {0, 1, 2, 0, 2, 3};
    std::copy(table, table + 6, indices->Data());
    return indices;
}

void PromoDestroy(ZizavEngine::Object* object)
{
    if (IsAlive(object))
        ZizavEngine::Object::DestroyImmediate(object);
}

// Destroys the material and, unless told otherwise, its main texture. Null and already destroyed
// materials are accepted.
void PromoDestroyMaterial(ZizavEngine::Material* material, bool withTexture = true)
{
    if (!IsAlive(material))
        return;
    // The texture is fetched first, since the material cannot be asked for it once it is
    // destroyed.
    if (ZizavEngine::Texture* texture = withTexture ? material->get_mainTexture() : nullptr; IsAlive(texture))
        ZizavEngine::Object::DestroyImmediate(texture, true);
    ZizavEngine::Object::DestroyImmediate(material, true);
}

ZizavEngine::Material* PromoMaterial(const char* shaderName)
{
    ZizavEngine::Shader* shader = ZizavEngine::Shader::Find(System::String::New(shaderName));
    // A shader that is not found gives null, which the caller has to expect.
    return IsAlive(shader) ? plat::do2rur::New<ZizavEngine::Material>(shader) : nullptr;
}

void PromoTint(ZizavEngine::Material* material, ZizavEngine::Vector4 tint)
{
    material->SetVector(System::String::New(Manifest::Promo::kTintProperty), tint);
}

bool PromoRectContains(const ZizavEngine::Rect& r, Vector3 p)
{
    return r.Contains(p);
}
}

void PromoLayer::Add(ZizavEngine::Material* material, ZizavEngine::Mesh* mesh)
{
    // Append moves on the count it is given. The first call works on a copy so that the material
    // and its mesh land at the same index, and the second advances the real count.
    std::int32_t materialCount = count;
    materials = Append(materials, materialCount, material);
    meshes = Append(meshes, count, mesh);
}

void PromoLayer::Clear()
{
    // The layer destroys its meshes but merely drops its materials, which other sprites of the
    // same sheet share and DestroyTextures frees.
    for (std::int32_t i = 0; i < count; ++i)
        PromoDestroy((*meshes)[i]);
    materials = nullptr;
    meshes = nullptr;
    count = 0;
}

void PromoPanel::Ctor()
{
    // One slot more than the number of samples kept, because TakeSample shifts the oldest into
    // index kMaxSamples.
    pointerSamples = plat::do2rur::NewArray<ZizavEngine::Vector3>(kMaxSamples + 1);
    overlayLayer = plat::do2rur::New<PromoLayer>();
    iconLayer = plat::do2rur::New<PromoLayer>();
    tabLayer = plat::do2rur::New<PromoLayer>();
    visible = true;
    // Pointer positions are divided by scale, so it needs a value other than zero before
    // RebuildMeshes computes the real one.
    scale = 1.0f;
    // HandleInput inverts this matrix and can run before the first drawing sets it.
    scrollMatrix = Matrix4x4Math::identity();
}

void PromoPanel::Start()
{
    visible = true;
    if (contentReady && !wasVisible)
        SetMode(kAppearing);
    projection = Matrix4x4Math::Ortho(0, PromoScreenWidth(), PromoScreenHeight(), 0, 0.1f, 100.0f);
    MakeDimMaterial();
    // Without an address the panel waits for content from its ad placement.
    if (!Utf8(contentUrl).empty())
        StartCoroutine(LoadFromUrl());
}

void PromoPanel::MakeDimMaterial()
{
    dimMaterial = PromoMaterial(Manifest::Promo::kDimShader);
    // Starts fully transparent; AnimateMode raises the alpha as the panel slides in. A missing
    // shader leaves dimMaterial null, and the drawing then skips the dimming.
    if (dimMaterial != nullptr)
        dimMaterial->SetColor(System::String::New(Manifest::Promo::kDimProperty), ZizavEngine::Color {0, 0, 0, 0});
}

void PromoPanel::OnDestroy()
{
    // A newer panel may have taken over the placement, and its registration must stay.
    if (s_PlacementPanel == this)
        s_PlacementPanel = nullptr;
    if (contentReady)
        Unload();
    // Frees the native data held outside the script object. A load still waiting on the shared
    // runner finds the panel dead and stops without touching it.
    s_Loaded.erase(this);
    s_Pending.erase(this);
}

// Creates the record on first use. It has its own allocation, so the reference stays good while
// other panels add theirs. A call after OnDestroy would create a new record under a dead panel's
// key.
PromoPanel::LoadedContent& PromoPanel::Loaded()
{
    std::unique_ptr<LoadedContent>& loaded = s_Loaded[this];
    if (loaded == nullptr)
        loaded = std::make_unique<LoadedContent>();
    return *loaded;
}

// When the game comes back, Layout asks again which apps are installed and renews the icons,
// overlays and badge number. It is skipped while a rebuild is pending, because background still
// belongs to the earlier content and RebuildMeshes calls Layout itself.
void PromoPanel::OnApplicationPause(bool paused)
{
    // The apps may have been installed meanwhile.
    if (!paused && contentReady && background != nullptr && !rebuildPending && !loadFailed && !loadIncomplete)
        Layout();
}

void PromoPanel::set_Visible(bool value)
{
    visible = value;
    // The slide-in starts on the change from hidden to shown and is not repeated while the panel
    // stays visible.
    if (value && contentReady && !wasVisible)
        SetMode(kAppearing);
}

void PromoPanel::add_ModeChanged(ModeHandler* handler)
{
    ZizavEngine::Events::CombineInto(ModeChanged, handler);
}

void PromoPanel::remove_ModeChanged(ModeHandler* handler)
{
    ZizavEngine::Events::RemoveFrom(ModeChanged, handler);
}

// Every change of mode goes through here so that positions are reset and listeners told. The mode
// and the positions are set before the listeners run, so they see the new state.
void PromoPanel::SetMode(std::int32_t m)
{
    mode = m;
    // A closed panel goes back to its first page, and the drawn scroll jumps there without
    // gliding.
    if (m == kClosed)
        shownScroll = scroll = targetScroll = 0.0f, targetPage = 0;
    // The tab starts its own width beyond the right edge. Setting the drawn position too keeps it
    // from gliding there from its old place.
    if (m == kAppearing)
        slidePosition = shownSlidePosition = tabWidth;
    if (ModeChanged != nullptr)
        ModeChanged->Invoke(m);
    // A zero position means that there is no previous pointer: HandleInput then reports no
    // movement for the next frame, so the panel does not jump.
    lastPointer = ZizavEngine::Vector2 {0, 0};
    panelDragDistance = 0.0f;
}

std::int32_t PromoPanel::get_CurrentPage()
{
    // Both values are zero or negative, so the quotient is the page as a fraction. With pages 600
    // wide, a scroll of -960 gives 1.6, which truncates to 1 and then rounds up to 2. Exactly 1.5
    // stays on page 1.
    const float t = openExtreme != 0.0f ? scroll / openExtreme : 0.0f;
    // Pulling past the first page gives a negative quotient, which the clamp turns into 0. Past
    // the last page the clamp and the minimum below hold the result at lastPage.
    std::int32_t page = std::clamp(static_cast<std::int32_t>(t), 0, std::max(lastPage, 0));
    if (t - static_cast<float>(page) > 0.5f)
        page = std::min(lastPage, page + 1);
    return page;
}

PromoSprite* PromoPanel::FindSprite(const std::string& name)
{
    // An empty name means that no sprite was asked for, so it finds nothing.
    if (name.empty())
        return nullptr;
    for (std::int32_t i = 0; i < spriteCount; ++i)
        if (Utf8((*sprites)[i]->name) == name)
            return (*sprites)[i];
    return nullptr;
}

PromoSprite* PromoPanel::FindSprite(System::String* name)
{
    return FindSprite(Utf8(name));
}

// Checks the layout's seven fixed sprites and each item's installed picture. Numbered tab
// decorations are not required, since RebuildMeshes stops at the first number that has none.
bool PromoPanel::HasAllSprites()
{
    for (System::String* name : {backgroundSprite, tabSprite, badgeSprite, newOverlaySprite, otherVersionOverlaySprite, pageDotSprite, currentPageDotSprite})
        if (FindSprite(name) == nullptr)
            return false;
    for (const PromoItem& item : Loaded().items)
        if (FindSprite(item.data.installedImage) == nullptr)
            return false;
    return true;
}

// Returns 2 when the app answers to its scheme with the suffix, 1 when it answers to the bare
// scheme alone, and 0 when neither works. The narrower question comes first, because an answer to
// the bare scheme would hide the difference.
std::int32_t PromoPanel::InstalledState(const PromoItemData& item)
{
    // The editor cannot ask the system about other apps: every app counts as not installed.
    if (ZizavEngine::Application::get_isEditor())
        return 0;
    if (CanOpenApp(item.urlScheme, item.schemeSuffix))
        return 2;
    return CanOpenApp(item.urlScheme, std::string()) ? 1 : 0;
}

bool PromoPanel::OpenAppStorePage(const std::string& appId)
{
    return OpenStoreRatingPage(appId.c_str());
}

bool PromoPanel::CanOpenApp(const std::string& scheme, const std::string& suffix)
{
    return CanOpenAppWithScheme(scheme.c_str(), suffix.c_str());
}

bool PromoPanel::OpenApp(const std::string& scheme)
{
    return OpenAppWithScheme(scheme.c_str());
}

std::vector<std::int32_t> PromoPanel::get_ItemStates()
{
    std::vector<std::int32_t> states;
    for (const PromoItem& item : Loaded().items)
        states.push_back(item.state);
    return states;
}

PromoSprite* PromoPanel::ShownSprite(std::size_t item)
{
    const PromoItem& shown = Loaded().items[item];
    const PromoItemData& data = shown.data;
    const std::int32_t state = shown.state;
    // May return null when the chosen picture has no frame, which HitItem checks for. The index
    // must be within the list of items.
    return FindSprite(state == 2 ? data.installedImage : state == 1 ? data.otherVersionImage
                                                                    : data.newImage);
}

// Places the sprite so that its anchor lies at x, y, and makes a new mesh for it. A sprite of 100
// by 60 with anchor 50, 30 placed at 200, 80 covers 150 to 250 across and 50 to 110 down. The
// earlier mesh is not destroyed here; the layer or DestroyMeshes has to do that first.
ZizavEngine::Mesh* PromoPanel::BuildSpriteQuad(float x, float y, PromoSprite* sprite, float depth)
{
    plat::do2rur::Ref<PromoSprite> s(sprite);
    // The position is written into the sprite itself, because HandleInput and HitItem test pointer
    // positions against this rectangle.
    s->rect.m_XMin = x - s->offsetX;
    s->rect.m_YMin = y - s->offsetY;
    const float rx = s->rect.m_XMin, ry = s->rect.m_YMin, w = s->rect.m_Width, h = s->rect.m_Height;
    auto* vertices = plat::do2rur::NewArray<Vector3>(4);
    (*vertices)[0] = Vector3 {rx, ry, depth};
    (*vertices)[1] = Vector3 {rx + w, ry, depth};
    (*vertices)[2] = Vector3 {rx + w, ry + h, depth};
    (*vertices)[3] = Vector3 {rx, ry + h, depth};
    // These are edges despite the field names. The vertical ones are subtracted from 1 below,
    // since sheets count from the top and textures from the bottom.
    const float left = s->uvRect.m_XMin, top = s->uvRect.m_YMin, right = s->uvRect.m_Width, bottom = s->uvRect.m_Height;
    auto* uvs = plat::do2rur::NewArray<ZizavEngine::Vector2>(4);
    (*uvs)[0] = ZizavEngine::Vector2 {left, 1 - top};
    (*uvs)[1] = ZizavEngine::Vector2 {right, 1 - top};
    (*uvs)[2] = ZizavEngine::Vector2 {right, 1 - bottom};
    (*uvs)[3] = ZizavEngine::Vector2 {left, 1 - bottom};
    auto* mesh = plat::do2rur::New<ZizavEngine::Mesh>();
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_triangles(PromoQuadIndices());
    mesh->UploadMeshData(true);
    // A sprite remembers its latest mesh alone, and HandleInput marks that mesh as pressed. This
    // is why each use of a picture has a sprite of its own.
    s->mesh = mesh;
    return mesh;
}

void PromoPanel::AddToLayer(float x, float y, PromoSprite* sprite, float depth, PromoLayer* layer)
{
    ZizavEngine::Mesh* mesh = BuildSpriteQuad(x, y, sprite, depth);
    // The layer now owns the mesh and destroys it in Clear. The sprite's material must be set by
    // now, since the layer stores it beside the mesh.
    plat::do2rur::Ref<PromoLayer>(layer)->Add(sprite->material, mesh);
}

// Places the items on pages of columns by rows, refreshes their installed states and rebuilds the
// badge number. It needs background, the sprites' materials and the loaded items, so RebuildMeshes
// calls it after setting them.
void PromoPanel::Layout()
{
    ClearLayer(iconLayer);
    ClearLayer(overlayLayer);
    PromoDestroy(badgeText);
    badgeText = nullptr;
    badgeCount = 0;
    plat::do2rur::Ref<PromoSprite> back(background);
    const std::int32_t W = static_cast<std::int32_t>(back->rect.m_Width);
    const float H = back->rect.m_Height;
    std::int32_t cw = std::numeric_limits<std::int32_t>::min(), ch = std::numeric_limits<std::int32_t>::min();
    std::vector<PromoItem>& items = Loaded().items;
    // All cells share one size, that of the widest and the tallest picture found among the
    // installed and new images.
    for (const PromoItem& item : items)
        for (const std::string* name : {&item.data.installedImage, &item.data.newImage})
        {
            plat::do2rur::Ref<PromoSprite> sprite(FindSprite(*name));
            cw = std::max(cw, static_cast<std::int32_t>(sprite->rect.m_Width));
            ch = std::max(ch, static_cast<std::int32_t>(sprite->rect.m_Height));
        }
    // The space left over is split evenly, with a gap at each border. With a width of 600, three
    // columns and cells of 160 the gap is (600 - 480) / 4 = 30.
    const std::int32_t gx = (W - columns * cw) / (columns + 1);
    const std::int32_t gy = (static_cast<std::int32_t>(H) - rows * ch) / (rows + 1);
    // The column c keeps counting across pages, while the row r starts again on each page p.
    std::int32_t c = 0, r = 0, p = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const std::int32_t state = InstalledState(items[i].data);
        items[i].state = state;
        // An item found under the bare scheme alone still counts for the badge.
        if (state != 2)
            ++badgeCount;
        // Set when an item is placed, so a page filled exactly adds no empty one: with three
        // columns and two rows, 6 items leave lastPage at 0 and 7 items make it 1.
        lastPage = p;
        plat::do2rur::Ref<PromoSprite> shown(ShownSprite(i));
        const float w = shown->rect.m_Width, h = shown->rect.m_Height;
        const float ox = back->offsetX;
        // One column further adds a cell and a gap, 160 + 30 = 190. The first column of the next
        // page has c = 3 and p = 1, which adds 3 * 190 + 30 = 600, the width of the background.
        // The p * gx term thus makes the page step match the scroll step, apart from rounding.
        const float x = static_cast<float>(p * gx) - 0.5f * ox + static_cast<float>(gx) + static_cast<float>(cw / 2) + static_cast<float>((c - 1) * cw) + w + static_cast<float>(c * gx);
        // The factor stretches the gaps between rows but not the cells. With cells of 150, a gap
        // of 33 and a factor of 0.5, each row lies 166.5 below the last.
        const float y = static_cast<float>(ch / 2) + static_cast<float>(gy) + static_cast<float>((r - 1) * ch) + h + rowSpacingFactor * static_cast<float>(r * gy);
        AddToLayer(x, y, shown, -0.8f, iconLayer);
        // Overlays go into a layer of their own, which is drawn after all the icons. Installed
        // items get none.
        if (state != 2)
            AddToLayer(x, y, FindSprite(state == 0 ? newOverlaySprite : otherVersionOverlaySprite), -0.7f, overlayLayer);
        // Fills a row, then the next row of the same page, then a new page. With three columns and
        // two rows, the third item sends c from 2 back to 0 and r to 1; after the sixth, p becomes
        // 1, r returns to 0 and c goes on to 3.
        if ((c + 1) % columns != 0)
            ++c;
        else if ((r + 1) % rows != 0)
            c -= c % columns, ++r;
        else
            ++p, r = 0, ++c;
    }
    // With nothing left to install, badgeText stays null and DrawBadge draws nothing.
    if (badgeCount >= 1)
    {
        plat::do2rur::Ref<PromoSprite> b(badge);
        PromoTextMesh text;
        LoadedContent& loaded = Loaded();
        loaded.badgeDigits.clear();
        for (char digit : std::to_string(badgeCount))
            loaded.badgeDigits += static_cast<char16_t>(digit);
        // The badge's quad is built around the origin, so half its size minus its anchor is its
        // middle. If the text cannot be built, the badge is drawn without a number.
        if (loaded.font.BuildTextMesh(loaded.badgeDigits, b->rect.m_Width * 0.5f - b->offsetX, b->rect.m_Height * 0.5f - b->offsetY, -0.7f, text))
        {
            // The vertices come as three floats per corner, so 12 floats make the 4 corners of a
            // quad.
            const std::int32_t corners = static_cast<std::int32_t>(text.vertices.size() / 3);
            auto* vertices = plat::do2rur::NewArray<Vector3>(corners);
            auto* uvs = plat::do2rur::NewArray<ZizavEngine::Vector2>(corners);
            // The vertical texture coordinate is flipped in the same way as for the sprites.
            for (std::int32_t k = 0; k < corners; ++k)
            {
                (*vertices)[k] = Vector3 {text.vertices[k * 3], text.vertices[k * 3 + 1], text.vertices[k * 3 + 2]};
                (*uvs)[k] = ZizavEngine::Vector2 {text.uvs[k * 2], 1 - text.uvs[k * 2 + 1]};
            }
            auto* triangles = plat::do2rur::NewArray<std::int32_t>(static_cast<std::int32_t>(text.triangles.size()));
            std::copy(text.triangles.begin(), text.triangles.end(), triangles->Data());
            badgeText = plat::do2rur::New<ZizavEngine::Mesh>();
            badgeText->set_vertices(vertices);
            badgeText->set_uv(uvs);
            badgeText->set_triangles(triangles);
            badgeText->UploadMeshData(true);
        }
    }
}

// Has to run while background, the dots and the badge still point to the old sprites. Once they
// point to new ones, the old meshes could no longer be reached through them.
void PromoPanel::DestroyMeshes()
{
    ClearLayer(iconLayer);
    ClearLayer(overlayLayer);
    ClearLayer(tabLayer);
    // The loop goes over references, so the fields themselves are set to null.
    for (ZizavEngine::Mesh*& mesh : {std::ref(screenQuad), std::ref(badgeText)})
    {
        PromoDestroy(mesh);
        mesh = nullptr;
    }
    // These sprites are drawn one by one and belong to no layer, so their meshes are destroyed
    // through the sprite.
    for (PromoSprite* sprite : {background, pageDot, currentPageDot, badge})
        if (sprite != nullptr)
            PromoDestroy(sprite->mesh);
}

// Destroys the first count sheets with their materials, then clears the caller's fields through
// the references. Either array may be null, as for pending sheets, which have no materials.
void PromoPanel::DestroyTextures(plat::do2rur::Array<ZizavEngine::Texture2D*>*& sheets, plat::do2rur::Array<ZizavEngine::Material*>*& materials, std::int32_t& count)
{
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (materials != nullptr)
            PromoDestroyMaterial((*materials)[i]);
        // The material may have taken its texture along already, so the sheet is destroyed here
        // just when it is still alive.
        if (sheets != nullptr && IsAlive((*sheets)[i]))
            ZizavEngine::Object::DestroyImmediate((*sheets)[i], true);
    }
    sheets = nullptr;
    materials = nullptr;
    count = 0;
}

void PromoPanel::DestroyFont(ZizavEngine::Material*& material)
{
    // The font's picture is the material's main texture and goes with it.
    PromoDestroyMaterial(material);
    material = nullptr;
}

// Turns the loaded data into what is drawn. The order matters: old resources go first, then
// materials are made, sprites get them, sizes follow, and the quads come last because each layer
// entry copies its sprite's material.
void PromoPanel::RebuildMeshes()
{
    // 1. What the previous content built goes; the loaded sheets and font take its place.
    DestroyMeshes();
    DestroyTextures(textures, sheetMaterials, textureCount);
    // The sheets change owner here. The pending fields are emptied so that a later load, which
    // destroys pending textures, cannot destroy those in use.
    textures = pendingTextures;
    textureCount = pendingTextureCount;
    pendingTextures = nullptr;
    pendingTextureCount = 0;
    sheetMaterials = plat::do2rur::NewArray<ZizavEngine::Material*>(std::max(textureCount, 1));
    // Material i holds sheet i, the same numbering that LoadSheets stored in each frame.
    for (std::int32_t i = 0; i < textureCount; ++i)
    {
        ZizavEngine::Material* material = PromoMaterial(Manifest::Promo::kSheetShader);
        plat::do2rur::Ref<ZizavEngine::Material>(material)->set_mainTexture((*textures)[i]);
        (*sheetMaterials)[i] = material;
    }
    // The old font goes even if the new content brings none; the badge is then drawn without a
    // number.
    DestroyFont(fontMaterial);
    if (IsAlive(pendingFont))
    {
        fontMaterial = PromoMaterial(Manifest::Promo::kSheetShader);
        plat::do2rur::Ref<ZizavEngine::Material>(fontMaterial)->set_mainTexture(pendingFont);
    }
    // The texture now belongs to fontMaterial, and Unload must not find it a second time.
    pendingFont = nullptr;
    for (std::int32_t i = 0; i < spriteCount; ++i)
    {
        // The sprites were made before the materials existed, so each finds its sheet again by
        // name. A sheet number out of range leaves the sprite without a material.
        const std::map<std::string, PromoFrameInfo>& frames = Loaded().sprites;
        const auto frame = frames.find(Utf8((*sprites)[i]->name));
        const std::int32_t sheet = frame != frames.end() ? frame->second.sheet : 0;
        (*sprites)[i]->material = sheet < textureCount ? (*sheetMaterials)[sheet] : nullptr;
    }
    // Unloading an earlier content took the dimming material with it.
    if (!IsAlive(dimMaterial))
        MakeDimMaterial();
    // 2. and 3. The panel's size follows the background and the screen.
    background = FindSprite(backgroundSprite);
    badge = FindSprite(badgeSprite);
    currentPageDot = FindSprite(currentPageDotSprite);
    pageDot = FindSprite(pageDotSprite);
    plat::do2rur::Ref<PromoSprite> back(background);
    const float W = PromoScreenWidth(), H = PromoScreenHeight();
    // The slide position of a fully open panel, -600 for a background 600 wide. The same value is
    // the scroll step from one page to the next.
    openExtreme = -back->rect.m_Width;
    swipeThreshold = back->rect.m_Width;
    // Screen pixels per panel unit. On a screen 1000 high, with heightFraction 0.6 and a
    // background 400 high, it is 600 / 400 = 1.5.
    scale = heightFraction * H / back->rect.m_Height;
    // Shares out the height the panel leaves free. With 400 pixels free, a placement of 1 puts 200
    // above the panel and so centres it, while 3 puts 400 / (1/3 + 1) = 300 above it.
    verticalOffset = (H - heightFraction * H) / (1.0f / verticalPlacement + 1.0f);
    // 4. The dimming quad over the whole screen, then the pages.
    auto* vertices = plat::do2rur::NewArray<Vector3>(4);
    (*vertices)[0] = Vector3 {0, 0, -10};
    (*vertices)[1] = Vector3 {W / scale, 0, -10};
    (*vertices)[2] = Vector3 {W / scale, H / scale, -10};
    (*vertices)[3] = Vector3 {0, H / scale, -10};
    auto* uvs = plat::do2rur::NewArray<ZizavEngine::Vector2>(4);
    (*uvs)[0] = ZizavEngine::Vector2 {0, 0};
    (*uvs)[1] = ZizavEngine::Vector2 {1, 0};
    (*uvs)[2] = ZizavEngine::Vector2 {1, 1};
    (*uvs)[3] = ZizavEngine::Vector2 {0, 1};
    // The corners are in panel units, W / scale by H / scale, the same extent that OnRenderObject
    // projects, so the quad covers the screen.
    screenQuad = plat::do2rur::New<ZizavEngine::Mesh>();
    screenQuad->set_vertices(vertices);
    screenQuad->set_uv(uvs);
    screenQuad->set_triangles(PromoQuadIndices());
    screenQuad->UploadMeshData(true);
    Layout();
    // 5. to 8. The tab, the background, the tab's decorations, the page dots and the badge.
    plat::do2rur::Ref<PromoSprite> tab(FindSprite(tabSprite));
    AddToLayer(0, 0, tab, -0.1f, tabLayer);
    tabWidth = tab->rect.m_Width;
    // Total movement below a tenth of the tab's width still counts as a tap: 8 units for a tab of
    // 80.
    tapThreshold = 0.1f * tabWidth;
    // This also sets the background's rectangle, against which HandleInput tests presses.
    BuildSpriteQuad(0, 0, background, -0.1f);
    backgroundOffset = ZizavEngine::Vector2 {back->offsetX, back->offsetY};
    // Decorations are numbered from 1 without gaps, and the first missing number ends the loop. An
    // empty prefix ends it too, or a sprite that happens to be called "1" would be taken for one.
    for (std::int32_t n = 1;; ++n)
    {
        PromoSprite* decoration = FindSprite(Utf8(tabDecorationPrefix) + std::to_string(n));
        if (decoration == nullptr || Utf8(tabDecorationPrefix).empty())
            break;
        AddToLayer(0, 0, decoration, -1.0f, tabLayer);
    }
    // The dots are built once at the origin; DrawPageDots moves them with a matrix for each page.
    BuildSpriteQuad(0, 0, pageDot, -1.0f);
    BuildSpriteQuad(0, 0, currentPageDot, -1.0f);
    // Distance between neighbouring dots: a dot 20 wide with a spacing of 1.5 gives 30.
    pageDotStep = pageDot->rect.m_Width * pageDotSpacing;
    BuildSpriteQuad(0, 0, badge, -0.7f);
}

// Frees the meshes, materials and textures, both those in use and those pending, and stops updates
// and drawing by clearing contentReady. The lists of items and sprites remain; ReportLoadFailure
// clears them.
void PromoPanel::Unload()
{
    DestroyMeshes();
    // The dimming material alone is destroyed, without a texture it may refer to.
    PromoDestroyMaterial(dimMaterial, false);
    dimMaterial = nullptr;
    DestroyTextures(textures, sheetMaterials, textureCount);
    plat::do2rur::Array<ZizavEngine::Material*>* none = nullptr;
    DestroyTextures(pendingTextures, none, pendingTextureCount);
    DestroyFont(fontMaterial);
    if (IsAlive(pendingFont))
        ZizavEngine::Object::DestroyImmediate(pendingFont, true);
    pendingFont = nullptr;
    contentReady = false;
}

void PromoPanel::ReportLoadFailure()
{
    if (!loadFailed && !loadIncomplete)
        return;
    rebuildPending = false;
    // A failed load also takes down content that was shown before, so the panel does not go on
    // with half-replaced data.
    Unload();
    Loaded().items.clear();
    Loaded().sprites.clear();
    sprites = nullptr;
    spriteCount = 0;
    // When both flags are set, the reason sent is that of loadFailed.
    LogEvent(Manifest::Promo::kLoadFailedEvent, Manifest::Promo::kReasonKey, loadFailed ? Manifest::Promo::kFailedText : Manifest::Promo::kIncompleteText);
}

void PromoPanel::LogEvent(const char* name, const char* key, const std::string& value)
{
    CloudAnalyticsProxy* analytics = GameServices::get_Analytics();
    // Without an analytics service the event is dropped, not kept for later.
    if (analytics == nullptr)
        return;
    // An event without a key is sent without parameters, and value is ignored.
    if (key == nullptr)
    {
        analytics->Log(System::String::New(name));
        return;
    }
    AnalyticsParameters* parameters = AnalyticsParameters::Make();
    parameters->Set(key, value);
    analytics->Log(System::String::New(name), parameters);
}

void PromoPanel::Update()
{
    if (!visible || !contentReady)
    {
        // Remembered while hidden too, so that the next visible frame can be recognised as a new
        // showing.
        wasVisible = visible;
        return;
    }
    // The pointer is read first because AnimateMode uses the pointerDeltaX computed there in the
    // same frame.
    HandleInput();
    AnimateMode();
    if (rebuildPending)
    {
        // Has to come before kAppearing, because SetMode starts the slide at tabWidth, which is
        // computed here.
        RebuildMeshes();
        rebuildPending = false;
        // New content for a panel that has left the waiting mode keeps the current mode.
        if (mode == kWaiting)
        {
            SetMode(kAppearing);
            // The first showing of this content.
            TrackPlacementEvent(0, nullptr);
        }
    }
    // Sent once per showing, and after the rebuild, so that badgeCount belongs to the current
    // content.
    if (!wasVisible)
        LogEvent(Manifest::Promo::kShownEvent, Manifest::Promo::kBadgeKey, std::to_string(badgeCount));
    wasVisible = visible;
}

void PromoPanel::AnimateMode()
{
    const float dt = ZizavEngine::Time::get_deltaTime();
    switch (mode)
    {
    case kDragging:
        slidePosition += pointerDeltaX;
        // Adds up the whole path, so moving out and back does not count as a tap.
        panelDragDistance += std::fabs(pointerDeltaX);
        // Keeps the position between fully open, which is negative, and closed at 0.
        slidePosition = slidePosition >= 0.0f ? 0.0f : slidePosition <= openExtreme ? openExtreme
                                                                                    : slidePosition;
        break;
    case kClosing:
        // The speed falls with the distance left, and apart from the added 1 a full slide takes
        // slideTime seconds. With openExtreme -600 and slideTime 0.5 it starts at 2401 units per
        // second. The added 1 makes the panel arrive instead of creeping near the end. Both
        // factors under the root are zero or negative, so their product is not negative.
        slidePosition += (1.0f + (2.0f / slideTime) * std::sqrt(openExtreme * slidePosition)) * dt;
        if (slidePosition >= 0.0f)
        {
            slidePosition = 0.0f;
            SetMode(kClosed);
            LogEvent(Manifest::Promo::kClosedEvent, nullptr, std::string());
        }
        break;
    case kOpening:
        // The mirror image of closing: the root now uses the distance left to openExtreme, and the
        // panel moves left.
        slidePosition += (-1.0f - (2.0f / slideTime) * std::sqrt(-openExtreme * (slidePosition - openExtreme))) * dt;
        if (slidePosition <= openExtreme)
        {
            slidePosition = openExtreme;
            SetMode(kOpen);
            LogEvent(Manifest::Promo::kOpenedEvent, nullptr, std::string());
        }
        break;
    case kOpen:
        if (scrollDragging)
        {
            float delta = pointerDeltaX;
            // The pages resist being pulled past the first or the last.
            if (scroll > 0.0f || scroll < openExtreme * static_cast<float>(lastPage))
                delta *= 0.2f;
            scroll += delta;
            // HandleInput compares this distance with 16 to tell a tap from a scroll.
            scrollDragDistance += std::fabs(delta);
        }
        else
        {
            scrollDragDistance = 0.0f;
            // Moves a share of the remaining distance each frame. With an easing of 10 and a frame
            // of 0.02 seconds that is a fifth.
            scroll += dt * scrollEasing * (targetScroll - scroll);
        }
        break;
    case kAppearing:
        // Four tab widths per second, so the tab is in place after a quarter of a second. The mode
        // then becomes kClosed, in which the tab remains in view.
        slidePosition -= 4.0f * tabWidth * dt;
        if (slidePosition <= 0.0f)
        {
            slidePosition = 0.0f;
            SetMode(kClosed);
        }
        break;
    default:
        break;
    }
    // The check on openExtreme avoids a division by zero below.
    if ((mode == kDragging || mode == kClosing || mode == kOpening) && IsAlive(dimMaterial) && openExtreme != 0.0f)
    {
        ZizavEngine::Color dim = dimColor;
        // The shade follows the slide: at -300 of -600 it has half the alpha of dimColor.
        dim.a *= slidePosition / openExtreme;
        dimMaterial->SetColor(System::String::New(Manifest::Promo::kDimProperty), dim);
    }
}

// Turns screen pixels into the panel's own coordinates, which start at the top. With scale 1.5 and
// a height of 1000, the pixel 300, 250 becomes 200, 500 before the panel's place is taken off. The
// matrix comes from the last drawing, so the test matches what was on screen.
Vector3 PromoPanel::PanelPoint(ZizavEngine::Vector2 pointer)
{
    const Vector3 screen {pointer.x / scale, PromoScreenHeight() / scale - pointer.y / scale, 0};
    return Matrix4x4Math::MultiplyPoint(Matrix4x4Math::Inverse(panelMatrix), screen);
}

void PromoPanel::TakeSample(Vector3 p)
{
    // Runs from the oldest to the newest so that no sample is overwritten before it has moved. The
    // newest is at index 0, and z holds its time.
    for (std::int32_t i = std::min(sampleCount, kMaxSamples); i > 0; --i)
        (*pointerSamples)[i] = (*pointerSamples)[i - 1];
    (*pointerSamples)[0] = Vector3 {p.x, p.y, ZizavEngine::Time::get_time()};
    sampleCount = std::min(sampleCount + 1, kMaxSamples);
}

// Positive means a movement to the left, because the time span is taken as oldest minus newest and
// so is negative. Moving 60 units left in 0.1 seconds gives -60 / -100 * 1500 = 900. No samples,
// or no time between them, gives 0.
float PromoPanel::SwipeSpeed()
{
    if (sampleCount == 0)
        return 0.0f;
    const Vector3 newest = (*pointerSamples)[0], oldest = (*pointerSamples)[sampleCount - 1];
    const float span = (oldest.z - newest.z) * 1000.0f;
    return span != 0.0f ? (newest.x - oldest.x) / span * 1500.0f : 0.0f;
}

// Returns the first item whose shown picture contains q, or -1. The point must have the scroll
// taken off, because the rectangles are those Layout set on the unscrolled pages.
std::int32_t PromoPanel::HitItem(Vector3 q)
{
    const std::size_t count = Loaded().items.size();
    for (std::size_t i = 0; i < count; ++i)
        if (PromoSprite* sprite = ShownSprite(i); sprite != nullptr && PromoRectContains(sprite->rect, q))
            return static_cast<std::int32_t>(i);
    return -1;
}

void PromoPanel::HandleInput()
{
    const PointerRecord& input = GetPointerInput();
    // The pointer in screen pixels, origin bottom left.
    const float sx = input.screenWidth > 0 ? PromoScreenWidth() / input.screenWidth : 1.0f;
    // Input positions are measured against the input's own screen size and are scaled to the
    // drawing's pixels; an unknown size leaves them unscaled.
    const float sy = input.screenHeight > 0 ? PromoScreenHeight() / input.screenHeight : 1.0f;
    // Without any contact the last position is kept, so that the movement is zero.
    ZizavEngine::Vector2 pointer = input.touchCount > 0 || input.pressed || input.held || input.released ? ZizavEngine::Vector2 {input.position.x * sx, input.position.y * sy} : lastPointer;
    // Zero marks a fresh start, set by SetMode and after a release, and gives no movement for this
    // frame.
    if (lastPointer.x == 0.0f && lastPointer.y == 0.0f)
        pointerDeltaX = 0.0f;
    else
        pointerDeltaX = (pointer.x - lastPointer.x) / scale;
    lastPointer = pointer;
    const Vector3 p = PanelPoint(pointer);
    // p is relative to the panel and fits the tab and background; q also has the scroll taken off
    // and fits the icons.
    const Vector3 q = Matrix4x4Math::MultiplyPoint(Matrix4x4Math::Inverse(scrollMatrix), p);

    // In the three excluded modes nothing is slid out that could be closed.
    if (ZizavEngine::Input::GetKeyDownInt(27) && mode != kWaiting && mode != kClosed && mode != kAppearing)
        SetMode(kClosing);
    if (input.pressed)
    {
        // The speed of a swipe must come from this press alone, so old samples are dropped.
        sampleCount = 0;
        TakeSample(p);
        PromoSprite* tab = FindSprite(tabSprite);
        // The tab is tested before the background, so a press where the two overlap drags the
        // panel.
        if (tab != nullptr && PromoRectContains(tab->rect, p))
        {
            if (mode != kDragging)
                SetMode(kDragging);
        }
        else if (PromoSprite* back = FindSprite(backgroundSprite); back != nullptr && PromoRectContains(back->rect, p) && mode != kClosing && mode != kAppearing)
        {
            if (mode == kOpen && !scrollDragging)
            {
                scrollDragging = true;
                // The page at the moment of the press. A swipe goes one page on from here, however
                // far the drag has moved by then.
                currentPage = get_CurrentPage();
            }
            if (pressedSprite == nullptr)
                if (const std::int32_t hit = HitItem(q); hit >= 0)
                {
                    pressedSprite = ShownSprite(static_cast<std::size_t>(hit));
                    // The mesh's hide flags serve as the pressed mark, which DrawLayerClipped
                    // turns into a darker tint. While the pages still glide by 8 units or more,
                    // the icon is remembered but not darkened.
                    if (IsAlive(pressedSprite->mesh))
                        pressedSprite->mesh->set_hideFlags(std::fabs(targetScroll - scroll) < 8.0f ? kPressedMark : 0);
                }
        }
    }
    else if (input.held)
    {
        TakeSample(p);
        // After 16 units the gesture counts as a scroll, so the icon loses its pressed look.
        if (pressedSprite != nullptr && scrollDragDistance > 16.0f && IsAlive(pressedSprite->mesh))
            pressedSprite->mesh->set_hideFlags(0);
    }
    else if (input.released)
    {
        const std::int32_t modeAtRelease = mode;
        if (scrollDragging)
        {
            // The nearest page is the target unless a fast swipe overrides it.
            targetPage = get_CurrentPage();
            const float v = SwipeSpeed();
            if (std::fabs(v) >= swipeThreshold)
                targetPage = v > 0.0f ? std::min(currentPage + 1, lastPage) : std::max(currentPage - 1, 0);
            else if (pressedSprite != nullptr)
            {
                if (IsAlive(pressedSprite->mesh))
                    pressedSprite->mesh->set_hideFlags(0);
                // A release after less than 16 units is a tap and opens the item under the
                // pointer.
                if (scrollDragDistance < 16.0f)
                    ActivateItemAt(q);
                pressedSprite = nullptr;
            }
            if (pressedSprite != nullptr && IsAlive(pressedSprite->mesh))
                pressedSprite->mesh->set_hideFlags(0);
            // Cleared after swipes as well, since a new press looks for an icon just when none is
            // remembered.
            pressedSprite = nullptr;
            scrollDragging = false;
            lastPointer = ZizavEngine::Vector2 {0, 0};
            // Page 2 of pages 600 wide lies at -1200; AnimateMode glides there.
            targetScroll = openExtreme * static_cast<float>(targetPage);
        }
        else if (modeAtRelease == kOpen)
            SetMode(kClosing);
        if (mode == kDragging)
        {
            const float v = SwipeSpeed();
            const float half = 0.5f * openExtreme;
            // A fast swipe decides by its direction alone, however far the panel has come: left
            // opens and right closes.
            if (std::fabs(v) >= swipeThreshold)
                SetMode(v > 0.0f ? kOpening : kClosing);
            else if (panelDragDistance < tapThreshold)
                SetMode(slidePosition < half ? kClosing : kOpening);
            else if (slidePosition < half)
                SetMode(kOpening);
            else if (slidePosition > half)
                SetMode(kClosing);
        }
    }
}

void PromoPanel::TrackPlacementEvent(std::int32_t kind, const std::string* value)
{
    // A new session deletes the service of the old one: only the live one is told.
    if (ads == nullptr || ads != GameServices::get_Ads())
        return;
    if (value != nullptr)
        ads->trackEvent(Promo::kPlacement, kind, *value);
    else
        ads->trackEvent(Promo::kPlacement, kind);
}

bool PromoPanel::ActivateItemAt(Vector3 q)
{
    const std::int32_t hit = HitItem(q);
    if (hit < 0)
        return false;
    const PromoItem& hitItem = Loaded().items[static_cast<std::size_t>(hit)];
    const PromoItemData& item = hitItem.data;
    // The state comes from the last Layout; the system is not asked again at the tap.
    const std::int32_t state = hitItem.state;
    // An installed app is tracked by its scheme, any other item by its own tracking value.
    TrackPlacementEvent(1, state == 2 ? &item.urlScheme : &item.clickTrackingValue);
    if (state == 2)
    {
        LogEvent(Manifest::Promo::kOpenAppEvent, Manifest::Promo::kSchemeKey, item.urlScheme);
        return OpenApp(item.urlScheme);
    }
    // Items with state 0 and 1 both lead to the store page but are logged as different events.
    LogEvent(state == 0 ? Manifest::Promo::kStoreNewEvent : Manifest::Promo::kStoreOtherEvent, Manifest::Promo::kStoreIdKey, item.appStoreId);
    return OpenAppStorePage(item.appStoreId);
}

// Sets the viewport to the given rectangle and returns a projection that keeps everything where it
// would be on the full screen, so the viewport merely cuts. The caller has to restore the
// viewport, and the rectangle must not be empty, because the code divides by its size.
Matrix4x4 PromoPanel::ClipProjection(ZizavEngine::Rect pixels)
{
    ZizavEngine::GL::Viewport(pixels);
    const float W = PromoScreenWidth(), H = PromoScreenHeight();
    const float x = pixels.m_XMin / W, w = pixels.m_Width / W, y = pixels.m_YMin / H, h = pixels.m_Height / H;
    const Matrix4x4 move = Matrix4x4Math::TRS(Vector3 {-2 * x / w, -2 * y / h, 0}, kPromoIdentity, kPromoOne);
    // For the right half of the screen x and w are 0.5, so the scale is 2, this shift is 1 and the
    // move is -2. The middle of the screen, 0, then maps to -1, the strip's left edge, and 1 stays
    // at 1.
    const Matrix4x4 fit = Matrix4x4Math::TRS(Vector3 {1 / w - 1, 1 / h - 1, 0}, kPromoIdentity, Vector3 {1 / w, 1 / h, 1});
    return Matrix4x4Math::Multiply(Matrix4x4Math::Multiply(move, fit), projection);
}

namespace
{
// The layer's live materials in the order they came, each with its meshes in order.
template<class Draw>
void ForEachByMaterial(PromoLayer* layer, Draw draw)
{
    // A material is handled where it first occurs, together with all its later meshes. Entries
    // with materials A, B, A are drawn as first, third, second.
    for (std::int32_t first = 0; first < layer->count; ++first)
    {
        ZizavEngine::Material* material = (*layer->materials)[first];
        bool seen = false;
        for (std::int32_t k = 0; k < first && !seen; ++k)
            seen = (*layer->materials)[k] == material;
        if (seen || !IsAlive(material))
            continue;
        for (std::int32_t i = first; i < layer->count; ++i)
            if ((*layer->materials)[i] == material)
                draw(material, (*layer->meshes)[i]);
    }
}

// The sprite's mesh in its material, normally tinted; false where the material has no pass.
bool DrawSprite(PromoSprite* sprite, Matrix4x4 matrix)
{
    plat::do2rur::Ref<ZizavEngine::Material> material(sprite->material);
    // Sheets share a material between sprites, and a pressed icon may have left it dark, so the
    // tint is set again before drawing.
    PromoTint(material, kPromoNormalTint);
    if (!material->SetPass(0))
        return false;
    ZizavEngine::Graphics::DrawMeshNow(sprite->mesh, matrix);
    return true;
}
}

void PromoPanel::DrawLayer(PromoLayer* layer, Matrix4x4 matrix)
{
    ForEachByMaterial(layer, [&](ZizavEngine::Material* material, ZizavEngine::Mesh* mesh) {
        if (material->SetPass(0))
        {
            ZizavEngine::Graphics::DrawMeshNow(mesh, matrix);
            ++drawnMeshes;
        }
    });
}

void PromoPanel::DrawLayerClipped(PromoLayer* layer, Matrix4x4 drawMatrix, Matrix4x4 cullMatrix, float clipLeft)
{
    // cullMatrix contains shifts alone, so its horizontal shift is enough to place a mesh's bounds
    // in panel units. drawMatrix cannot serve for this, since it already includes the projection.
    const float t = Matrix4x4Math::At(cullMatrix, 0, 3);
    const float right = PromoScreenWidth() / scale;
    ForEachByMaterial(layer, [&](ZizavEngine::Material* material, ZizavEngine::Mesh* mesh) {
        if (!IsAlive(mesh))
            return;
        const ZizavEngine::Bounds b = mesh->get_bounds();
        const float minX = b.m_Center.x - b.m_Extents.x, maxX = b.m_Center.x + b.m_Extents.x;
        // Only icons wholly inside the visible strip.
        if (minX + t < clipLeft || maxX + t > right)
            return;
        // Set for each mesh, because a pressed and an unpressed icon can share one material.
        PromoTint(material, mesh->get_hideFlags() == 0 ? kPromoNormalTint : kPromoPressedTint);
        if (material->SetPass(0))
        {
            ZizavEngine::Graphics::DrawMeshNow(mesh, drawMatrix);
            ++drawnMeshes;
        }
    });
}

void PromoPanel::DrawBackground()
{
    if (DrawSprite(background, panelTransform))
        ++drawnMeshes;
}

void PromoPanel::DrawPageDots()
{
    // A single page needs no dots.
    if (lastPage < 1)
        return;
    // One pass serves all the dots, so the current page's dot is drawn with the material of
    // pageDot too.
    plat::do2rur::Ref<ZizavEngine::Material> material(pageDot->material);
    PromoTint(material, kPromoNormalTint);
    if (!material->SetPass(0))
        return;
    const std::int32_t n = lastPage + 1, c = get_CurrentPage();
    for (std::int32_t i = 0; i < n; ++i)
    {
        PromoSprite* sprite = i == c ? currentPageDot : pageDot;
        // Centres the row, with swipeThreshold standing for the background's width. With a width
        // of 600, a step of 30, three pages and an anchor of 300, the dots are at -45, -15 and 15.
        const float x = (swipeThreshold - pageDotStep * static_cast<float>(n)) * 0.5f - backgroundOffset.x + pageDotStep * static_cast<float>(i);
        ZizavEngine::Graphics::DrawMeshNow(sprite->mesh, Matrix4x4Math::Multiply(panelTransform, PromoTranslation(x, 0)));
        ++drawnMeshes;
    }
}

void PromoPanel::DrawBadge()
{
    if (badgeCount < 1)
        return;
    if (DrawSprite(badge, panelTransform))
        ++drawnMeshes;
    // A missing font or number leaves the plain badge on screen.
    if (!IsAlive(fontMaterial) || !IsAlive(badgeText))
        return;
    PromoTint(fontMaterial, kPromoNormalTint);
    if (fontMaterial->SetPass(0))
    {
        ZizavEngine::Graphics::DrawMeshNow(badgeText, panelTransform);
        ++drawnMeshes;
    }
}

void PromoPanel::OnRenderObject()
{
    // Reset before the early return, so a frame without drawing reports 0.
    drawnMeshes = 0;
    // While a rebuild is pending the sprites have changed but their materials and meshes have not
    // been made.
    if (mode == kWaiting || !visible || !contentReady || rebuildPending || background == nullptr)
        return;
    const float dt = ZizavEngine::Time::get_deltaTime();
    // The drawn positions follow the real ones by a share of 100 * dt: at 0.005 seconds per frame,
    // half of the difference.
    shownSlidePosition = ZizavEngine::Mathf::Lerp(shownSlidePosition, slidePosition, 100.0f * dt);
    shownScroll = ZizavEngine::Mathf::Lerp(shownScroll, scroll, 100.0f * dt);
    const float W = PromoScreenWidth(), H = PromoScreenHeight();
    // Panel units with y growing downwards. The mesh depths, from -0.1 to the dimming quad's -10,
    // have to lie between these two planes.
    projection = Matrix4x4Math::Ortho(0, W / scale, H / scale, 0, 0.01f, 10.0f);
    const std::string device = Utf8(ZizavEngine::SystemInfo::get_graphicsDeviceVersion());
    if (device.find(Manifest::Promo::kZeroToOneDepthMarkers[0]) != std::string::npos || device.find(Manifest::Promo::kZeroToOneDepthMarkers[1]) != std::string::npos)
    {
        // For devices whose depth runs from 0 to 1. With the planes at 0.01 and 10 the factors are
        // -1 / 9.99 and -0.01 / 9.99, which send -0.01 to 0 and -10 to 1. They must change
        // together with the planes above.
        Matrix4x4Math::At(projection, 2, 2) = -0.1001001f;
        Matrix4x4Math::At(projection, 2, 3) = -0.001001f;
    }
    // The origin lies on the right edge of the screen, so a slide of 0 leaves the panel closed and
    // negative values pull it in. PanelPoint inverts this matrix at the next input.
    panelMatrix = PromoTranslation(W / scale + shownSlidePosition, verticalOffset / scale);
    panelTransform = Matrix4x4Math::Multiply(projection, panelMatrix);
    scrollMatrix = PromoTranslation(shownScroll, 0);
    // While the tab appears, or once the panel is fully closed, just the tab and the badge are
    // drawn. A closed panel whose drawn position still lags behind is drawn in full until it
    // arrives.
    if (!(mode == kAppearing || (mode == kClosed && shownSlidePosition >= 0.0f)))
    {
        if (IsAlive(dimMaterial) && dimMaterial->SetPass(0))
        {
            // Uses the bare projection, so the shade stays in place while the panel slides over
            // it.
            ZizavEngine::Graphics::DrawMeshNow(screenQuad, projection);
            ++drawnMeshes;
        }
        DrawBackground();
        // The strip runs from the background's left edge to the right edge of the screen, in
        // pixels. With W 1500, a slide of -600, an anchor of 300 and scale 1.5 it starts at 150
        // and is 1350 wide.
        ZizavEngine::Rect clip {W + (shownSlidePosition - backgroundOffset.x) * scale, 0, 0, H};
        clip.m_Width = W - clip.m_XMin;
        const Matrix4x4 cull = Matrix4x4Math::Multiply(panelMatrix, scrollMatrix);
        // ClipProjection also sets the viewport, so both icon layers have to be drawn after this
        // line and before the viewport is restored.
        const Matrix4x4 icons = Matrix4x4Math::Multiply(ClipProjection(clip), cull);
        DrawLayerClipped(iconLayer, icons, cull, clip.m_XMin / scale);
        DrawLayerClipped(overlayLayer, icons, cull, clip.m_XMin / scale);
        // Back to the full screen, or the dots, tab and badge would be squeezed into the strip.
        ZizavEngine::GL::Viewport(ZizavEngine::Rect {0, 0, W, H});
        DrawPageDots();
    }
    DrawLayer(tabLayer, panelTransform);
    DrawBadge();
}

// Counts the items anew from their states and does not use badgeCount. Unlike Layout it also
// builds a text for zero, "0", and it puts the mesh at depth 0. The result is false when the font
// cannot build the text.
bool PromoPanel::BuildBadgeMesh(float x, float y, PromoTextMesh& out)
{
    std::u16string digits;
    std::size_t count = 0;
    const LoadedContent& loaded = Loaded();
    for (const PromoItem& item : loaded.items)
        count += item.state == 2 ? 0 : 1;
    for (char c : std::to_string(count))
        digits += static_cast<char16_t>(c);
    return loaded.font.BuildTextMesh(digits, x, y, 0.0f, out);
}
}
