#include "Scripts/Game/promo/PromoPanel.h"

#include "Content/Manifest.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/ZizavWebRequestWWWModule.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <memory>

namespace Cobblecart
{
namespace
{
namespace Promo = Manifest::Promo;
using PromoJson = nlohmann::json;

std::string PromoText(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

std::string PromoBaseName(const std::string& fileName)
{
    std::string name = fileName;
    if (const std::size_t slash = name.find_last_of('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos)
        name = name.substr(0, dot);
    return name;
}

// What a content text names, read before anything is downloaded.
struct PromoParsedContent
{
    std::vector<PromoItemData> items;
    std::vector<std::string> layoutSprites;
    std::vector<std::pair<std::string, std::string>> sheets; // description URL, image URL
    std::vector<std::pair<std::string, std::string>> fonts;  // data URL, image URL
    bool itemsIsArray = false;
};

bool PromoParseContent(const std::string& content, PromoParsedContent& out)
{
    try
    {
        const PromoJson root = PromoJson::parse(content);
        if (!root.is_object())
            return false;
        const PromoJson& layout = root.at(Promo::kLayoutKey);
        for (const char* key : Promo::kLayoutSpriteKeys)
            if (layout.contains(key) && !layout.at(key).get<std::string>().empty())
                out.layoutSprites.push_back(layout.at(key).get<std::string>());
        out.itemsIsArray = root.contains(Promo::kItemsKey) && root.at(Promo::kItemsKey).is_array();
        if (!out.itemsIsArray)
            return true;
        for (const PromoJson& item : root.at(Promo::kItemsKey))
        {
            PromoItemData data;
            data.id = item.at("id").get<std::string>();
            data.installedImage = item.at("installed").get<std::string>();
            data.otherVersionImage = item.value("other", data.installedImage);
            data.newImage = item.at("new").get<std::string>();
            data.urlScheme = item.value("scheme", std::string());
            data.appStoreId = item.value("store", std::string());
            out.items.push_back(data);
        }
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

int PromoRoundHalfUp(const PromoJson& value)
{
    if (value.is_number_integer())
        return value.get<int>();
    return static_cast<int>(std::floor(value.get<double>() + 0.5));
}
}

bool ParsePromoSheet(const std::string& description, float textureWidth, float textureHeight, std::map<std::string, PromoFrameInfo>& frames)
{
    frames.clear();
    try
    {
        const PromoJson root = PromoJson::parse(description);
        const std::string version = root.at("meta").at("version").get<std::string>();
        const bool layoutA = version == Promo::kSheetVersionA;
        const bool layoutB = !layoutA && (version.find(Promo::kSheetVersionFragments[0]) != std::string::npos || version.find(Promo::kSheetVersionFragments[1]) != std::string::npos);
        if (!layoutA && !layoutB)
            return true;
        if (layoutA && !root.contains("frames"))
            return true;
        for (const PromoJson& element : root.at("frames"))
        {
            const std::string fileName = element.at("filename").get<std::string>();
            const std::string name = layoutA ? PromoBaseName(fileName) : fileName;
            const PromoJson& frame = element.at("frame");
            const int x = frame.at("x").get<int>(), y = frame.at("y").get<int>(), w = frame.at("w").get<int>(), h = frame.at("h").get<int>();
            int offsetX = w / 2, offsetY = h / 2;
            if (layoutA)
                (void)element.at("rotated").get<bool>();
            else if (element.contains("offset"))
            {
                offsetX = PromoRoundHalfUp(element.at("offset").at("x"));
                offsetY = PromoRoundHalfUp(element.at("offset").at("y"));
            }
            if (!frames.emplace(name, MakePromoFrame(float(x), float(y), float(w), float(h), float(offsetX), float(offsetY), textureWidth, textureHeight)).second)
                return false;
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
    return PromoText(ZizavEngine::Application::get_temporaryCachePath()) + "/" + Promo::kCacheFolder;
}

PromoCache& PromoPanel::Cache()
{
    static std::unique_ptr<PromoCache> cache;
    if (cache == nullptr || cache->get_Folder() != CacheFolder())
        cache = std::make_unique<PromoCache>(CacheFolder());
    return *cache;
}

void PromoPanel::Start()
{
    if (!PromoText(contentUrl).empty())
        StartCoroutine(LoadFromUrl());
}

plat::do2rur::Iterator PromoPanel::LoadFromUrl()
{
    // The content is fetched fresh each start; the cached copy serves when it cannot be.
    auto* request = plat::do2rur::New<ZizavEngine::WWW>(contentUrl);
    co_yield request;
    ++networkFetches;
    std::string content;
    if (PromoText(request->get_error()).empty())
        if (plat::do2rur::Array<std::uint8_t>* bytes = request->get_bytes())
            content.assign(reinterpret_cast<const char*>(bytes->Data()), static_cast<std::size_t>(bytes->Length()));
    request->Dispose();
    co_yield StartCoroutine(LoadContent(System::String::New(content.c_str())));
}

plat::do2rur::Iterator PromoPanel::Download(System::String* url)
{
    downloaded = nullptr;
    downloadError = nullptr;
    const std::string name = PromoCache::FileNameForUrl(PromoText(url));
    std::vector<std::uint8_t> bytes;
    if (Cache().Read(name, bytes))
    {
        ++cacheHits;
        downloaded = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), downloaded->Data());
        co_return;
    }
    auto* request = plat::do2rur::New<ZizavEngine::WWW>(url);
    co_yield request;
    ++networkFetches;
    const std::string error = PromoText(request->get_error());
    plat::do2rur::Array<std::uint8_t>* fetched = request->get_bytes();
    request->Dispose();
    // A failed or empty download is not kept: the next load fetches it again.
    if (!error.empty() || fetched == nullptr || fetched->Length() == 0)
    {
        downloadError = System::String::New(error.empty() ? Promo::kEmptyDownloadError : error.c_str());
        co_return;
    }
    Cache().Write(name, std::vector<std::uint8_t>(fetched->Data(), fetched->Data() + fetched->Length()));
    downloaded = fetched;
}

bool PromoPanel::TakeTexture(ZizavEngine::Texture2D*& out)
{
    out = plat::do2rur::New<ZizavEngine::Texture2D>(2, 2);
    return downloaded != nullptr && ZizavEngine::ImageConversion::LoadImage(out, downloaded);
}

plat::do2rur::Iterator PromoPanel::LoadContent(System::String* contentText)
{
    contentBlocked = true;
    loadFailed = false;
    loadIncomplete = false;
    std::string content = PromoText(contentText);
    const std::string cached = Cache().ReadText(Promo::kContentFile);
    if (content.empty() && cached.empty())
    {
        loadFailed = true;
        ReportLoadFailure();
        contentBlocked = false;
        co_return;
    }
    if (content.empty())
        content = cached;
    else if (content != cached)
        Cache().WriteText(Promo::kContentFile, content);
    co_yield nullptr;
    PromoParsedContent parsed;
    if (!PromoParseContent(content, parsed))
    {
        loadFailed = true;
        ReportLoadFailure();
        co_return;
    }
    if (!parsed.itemsIsArray)
    {
        rebuildPending = false;
        co_return;
    }
    std::map<std::string, std::int32_t> nameCounts;
    for (const PromoItemData& item : parsed.items)
        for (const std::string* image : {&item.installedImage, &item.otherVersionImage, &item.newImage})
            if (image != &item.otherVersionImage || item.otherVersionImage != item.installedImage)
                ++nameCounts[*image];
    std::map<std::string, PromoFrameInfo> sprites;
    std::int32_t count = 0;
    plat::do2rur::Array<ZizavEngine::Texture2D*>* textures = nullptr;
    for (const auto& [descriptionUrl, imageUrl] : parsed.sheets)
    {
        co_yield StartCoroutine(Download(System::String::New(descriptionUrl.c_str())));
        if (downloadError != nullptr)
        {
            loadIncomplete = true;
            break;
        }
        const std::string description(reinterpret_cast<const char*>(downloaded->Data()), static_cast<std::size_t>(downloaded->Length()));
        co_yield StartCoroutine(Download(System::String::New(imageUrl.c_str())));
        if (downloadError != nullptr)
        {
            loadIncomplete = true;
            break;
        }
        ZizavEngine::Texture2D* texture = nullptr;
        std::map<std::string, PromoFrameInfo> frames;
        if (!TakeTexture(texture) || !ParsePromoSheet(description, float(texture->get_width()), float(texture->get_height()), frames))
        {
            // A picture that does not decode is not kept for the next load.
            std::error_code ignored;
            std::filesystem::remove(Cache().PathOf(PromoCache::FileNameForUrl(imageUrl)), ignored);
            loadFailed = true;
            break;
        }
        textures = Append(textures, count, texture);
        for (const auto& [name, frame] : frames)
        {
            const auto counted = nameCounts.find(name);
            const std::int32_t copies = counted != nameCounts.end() ? counted->second : 1;
            for (std::int32_t i = 0; i < copies; ++i)
                sprites.emplace(i == 0 ? name : name + Promo::kUniqueSeparator + std::to_string(i), frame);
        }
    }
    if (loadFailed || loadIncomplete)
    {
        ReportLoadFailure();
        co_return;
    }
    PromoFont font;
    for (const auto& [dataUrl, imageUrl] : parsed.fonts)
    {
        co_yield StartCoroutine(Download(System::String::New(dataUrl.c_str())));
        if (downloadError != nullptr)
        {
            loadIncomplete = true;
            break;
        }
        const std::vector<std::uint8_t> data(downloaded->Data(), downloaded->Data() + downloaded->Length());
        co_yield StartCoroutine(Download(System::String::New(imageUrl.c_str())));
        if (downloadError != nullptr)
        {
            loadIncomplete = true;
            break;
        }
        ZizavEngine::Texture2D* texture = nullptr;
        font = PromoFont();
        if (!TakeTexture(texture) || !font.Load(data, float(texture->get_width()), float(texture->get_height())))
        {
            std::error_code ignored;
            std::filesystem::remove(Cache().PathOf(PromoCache::FileNameForUrl(imageUrl)), ignored);
            loadFailed = true;
            break;
        }
        fontTexture = texture;
    }
    if (loadFailed || loadIncomplete)
    {
        ReportLoadFailure();
        co_return;
    }
    bool hasAll = true;
    for (const std::string& name : parsed.layoutSprites)
        hasAll = hasAll && sprites.count(name) != 0;
    for (const PromoItemData& item : parsed.items)
        for (const std::string* image : {&item.installedImage, &item.otherVersionImage, &item.newImage})
            hasAll = hasAll && sprites.count(*image) != 0;
    s_Items = parsed.items;
    s_Sprites = sprites;
    s_Font = font;
    sheetTextures = textures;
    sheetCount = count;
    rebuildPending = true;
    contentReady = true;
    if (!hasAll)
    {
        loadFailed = true;
        ReportLoadFailure();
        co_return;
    }
    Cache().MarkUsed(Promo::kContentFile);
    Cache().Prune();
    contentBlocked = false;
}

void PromoPanel::ReportLoadFailure()
{
    contentReady = false;
    s_Items.clear();
    s_Sprites.clear();
}

bool PromoPanel::BuildBadgeMesh(float x, float y, PromoTextMesh& out)
{
    // Every listed app counts until the device reports it installed; nothing here is.
    const std::u16string text = [] {
        std::u16string digits;
        for (char c : std::to_string(s_Items.size()))
            digits += static_cast<char16_t>(c);
        return digits;
    }();
    return s_Font.BuildTextMesh(text, x, y, 0.0f, out);
}
}
