/*
 * Keeps each achievement's progress in memory, mirrors it to a protected file, and runs the
 * on-screen banner for an achievement. The progress and definition maps are static, so they belong
 * to the process and not to one store object; a single kept store fills them in Awake. Save and
 * LoadFrom first wait for the background write that a first start may have begun, so two accesses
 * to the file do not overlap. The banner reads definitions from the store to choose an icon, plays
 * its clip, and leaves a coroutine behind to release the icon texture.
 */
#include "Scripts/Game/achievements/AchievementStore.h"

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/RaceHud.h"
#include "Content/Manifest/menus/Screens.h"
#include "Platform/Core/storage/AtomicFile.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/KeyedList.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Engine/Coroutine.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace Cobblecart
{
namespace Screens = Manifest::Screens;

namespace
{
// The first start's write: its sync would hold the scene load that woke the store.
struct PendingWrite
{
    // Joinable from the moment Awake assigns a running thread until FinishWriting or the
    // destructor joins it.
    std::thread thread;
    // Destroying a std::thread that is still joinable ends the process, so static teardown waits
    // for the write here.
    ~PendingWrite()
    {
        if (thread.joinable())
            thread.join();
    }
};

PendingWrite& Pending()
{
    // Built on first use and shared by every caller, so there is one pending write for the whole
    // process.
    static PendingWrite pending;
    return pending;
}
}

// After a join the thread is no longer joinable, so repeated calls, or calls when no write was
// started, return at once.
void AchievementStore::FinishWriting()
{
    if (Pending().thread.joinable())
        Pending().thread.join();
}

void AchievementStore::Awake()
{
    // The level scene brings one with every load: the first one stays.
    if (AchievementStore* kept = GenericSingleton<AchievementStore>::GetStoredInstance(); kept != nullptr && kept != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        // A duplicate must stop here: the maps cleared below are static, and going on would wipe
        // the kept store's progress.
        return;
    }
    GenericSingleton<AchievementStore>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(this);
    // Set before File() is called, which would otherwise fall back to the bare file name outside
    // the data folder.
    filePath = System::String::New((GamePlatform::get_PersistentDataPath() + "/" + Screens::kAchievementFile).c_str());
    protectFile = true;
    s_Progress.clear();
    s_ById.clear();
    definitionsIndexed = false;
    IndexDefinitions();
    // One file object serves both the load and the first write, so its key is derived once.
    const AchievementFile file = File();
    // LoadFrom sets s_LastLoad, so it has to be the left operand. Only a missing file is replaced
    // by defaults; a refused one stays on disk as it is until the next Save.
    if (!LoadFrom(file) && s_LastLoad == AchievementFile::LoadResult::kMissing)
    {
        for (const auto& [id, definition] : s_ById)
            s_Progress[id] = AchievementProgress {};
        // Sealed here, on the script thread; only the atomic write runs on the other.
        FinishWriting();
        // Assigning to a std::thread that is still joinable would end the process, hence the wait
        // just above. The lambda holds its own path and bytes, so later changes to s_Progress do
        // not reach this write.
        Pending().thread = std::thread([path = file.GetPath(), bytes = file.FileBytes(s_Progress)] { plat::WriteFileAtomically(path, bytes); });
    }
}

void AchievementStore::OnDestroy()
{
    // The kept store goes at quit: the file is on disk before the process ends.
    if (GenericSingleton<AchievementStore>::GetStoredInstance() == this)
        FinishWriting();
}

void AchievementStore::OnApplicationPause(bool paused)
{
    if (paused)
        Save();
}

// Made anew from the current fields on each call, so a changed path or key text takes effect at
// the next save or load.
AchievementFile AchievementStore::File()
{
    const std::string key = keyText != nullptr && keyText->get_Length() > 0 ? keyText->ToUtf8() : std::string(Screens::kAchievementKeyText);
    return AchievementFile(filePath != nullptr ? filePath->ToUtf8() : std::string(Screens::kAchievementFile), key, protectFile);
}

// Null definitions and null ids are skipped, and a later duplicate replaces an earlier one: ids a,
// b, a give a the index 2 and b the index 1. Without a definitions array the index is empty but
// still counts as built.
void AchievementStore::IndexDefinitions()
{
    s_ById.clear();
    for (std::int32_t i = 0; definitions != nullptr && i < definitions->Length(); ++i)
        if (AchievementDefinition* definition = (*definitions)[i]; definition != nullptr && definition->id != nullptr)
            s_ById[definition->id->ToUtf8()] = i;
    definitionsIndexed = true;
}

// Indexes on demand if Awake has not done so. The reference is to the static map itself, so a
// later indexing changes what the caller sees.
const std::map<std::string, std::int32_t>& AchievementStore::get_Definitions()
{
    if (!definitionsIndexed)
        IndexDefinitions();
    return s_ById;
}

AchievementDefinition* AchievementStore::GetDefinition(const std::string& id)
{
    const auto& byId = get_Definitions();
    const auto found = byId.find(id);
    // The index may be older than the array: if definitions was since replaced by a shorter one,
    // the length check turns a stale index into null.
    if (found == byId.end() || definitions == nullptr || found->second >= definitions->Length())
        return nullptr;
    return (*definitions)[found->second];
}

// Replaces the whole entry as given: a lower percent overwrites a higher one, and the id need not
// be defined.
void AchievementStore::SetProgress(const std::string& id, double percent, bool isComplete, bool isAnnounced)
{
    s_Progress[id] = AchievementProgress {percent, isComplete, isAnnounced};
    Save();
}

AchievementProgress AchievementStore::GetProgress(const std::string& id)
{
    // Looked up with find and not with [], which would add an entry for an unknown id that the
    // next Save would then write.
    const auto found = s_Progress.find(id);
    return found != s_Progress.end() ? found->second : AchievementProgress {};
}

std::int32_t AchievementStore::GetNumericId(const std::string& id)
{
    AchievementDefinition* definition = GetDefinition(id);
    if (definition == nullptr)
        plat::do2rur::Throw(plat::do2rur::New<KeyedListMissingKeyException>(System::String::New("The achievement is not defined.")));
    // Debug and release builds have their own ids. They are held as doubles, and the cast drops
    // any fraction.
    const double value = ZizavEngine::Debug::get_isDebugBuild() ? definition->debugId : definition->releaseId;
    return static_cast<std::int32_t>(value);
}

// The definitions stay indexed; GetProgress then answers with default values for every id.
void AchievementStore::ClearAll()
{
    s_Progress.clear();
    Save();
}

bool AchievementStore::Save()
{
    // Without this wait the first start's older bytes could land after the newer ones and undo
    // this save.
    FinishWriting();
    return File().Save(s_Progress);
}

bool AchievementStore::Load()
{
    return LoadFrom(File());
}

// Waits first, so a load soon after the first start does not look for the file before it is
// written. The result stays in s_LastLoad for Awake and get_LastLoad; a missing file gives no
// warning, since a first start has none.
bool AchievementStore::LoadFrom(const AchievementFile& file)
{
    FinishWriting();
    s_LastLoad = file.Load(s_Progress);
    if (s_LastLoad == AchievementFile::LoadResult::kTooShort)
        ZizavEngine::Debug::LogWarning(System::String::New(AchievementFile::kTooShortMessage));
    else if (s_LastLoad == AchievementFile::LoadResult::kBadDigest || s_LastLoad == AchievementFile::LoadResult::kBadDocument)
        ZizavEngine::Debug::LogWarning(System::String::New(AchievementFile::kBadDigestMessage));
    return s_LastLoad == AchievementFile::LoadResult::kLoaded;
}

// Looks the parts up by name below the banner's own transform. A child that is not found leaves
// its field as it was, and without the root none of the fields change.
void AchievementBanner::FindParts()
{
    ZizavEngine::Transform* own = get_transform();
    if (ZizavEngine::Transform* root = own->Find(System::String::New(Screens::kBannerRoot)); IsAlive(root))
    {
        bannerRoot = root->get_gameObject();
        if (ZizavEngine::Transform* icon = root->Find(System::String::New(Screens::kBannerIcon)); IsAlive(icon))
            iconRenderer = GetComponentOf<ZizavEngine::Renderer>(icon->get_gameObject());
        if (ZizavEngine::Transform* sprite = root->Find(System::String::New(Screens::kBannerSprite)); IsAlive(sprite))
            iconSprite = GetComponentOf<ZizavEngine::SpriteRenderer>(sprite->get_gameObject());
        if (ZizavEngine::Transform* title = root->Find(System::String::New(Screens::kBannerTitle)); IsAlive(title))
        {
            titleText = GetComponentOf<ZizavEngine::TextMesh>(title->get_gameObject());
            titleHelper = GetComponentOf<LocalizedText>(title->get_gameObject());
        }
    }
}

void AchievementBanner::Awake()
{
    if (AchievementBanner* kept = GenericSingleton<AchievementBanner>::GetStoredInstance(); kept != nullptr && kept != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    GenericSingleton<AchievementBanner>::SetPersistentInstance(this);
    // Has to run before the root is placed, because it may be what sets bannerRoot.
    FindParts();
    if (IsAlive(bannerRoot))
        bannerRoot->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, Screens::kBannerParkedY, 0.0f});
    ZizavEngine::Object::DontDestroyOnLoad(this);
}

AchievementBanner* AchievementBanner::get_Instance()
{
    return GenericSingleton<AchievementBanner>::GetInstance();
}

// Picks the icon, sets the title, places the banner for the current camera, then starts the clip
// and its clean-up. An undefined id raises an error only when a store is there to ask; without one
// the banner still shows.
void AchievementBanner::Show(System::String* id)
{
    if (id == nullptr)
        return;
    AchievementStore* store = GenericSingleton<AchievementStore>::GetInstance();
    if (IsAlive(store) && store->get_Definitions().count(id->ToUtf8()) == 0)
        plat::do2rur::Throw(plat::do2rur::New<KeyedListMissingKeyException>(System::String::New("The achievement is not defined.")));
    // Loaded on the first announcement and kept in the field for later ones.
    if (iconSprites == nullptr)
        iconSprites = ZizavEngine::Resources::LoadAll(System::String::New(Screens::kBannerIconFolder), TypeOfClass<ZizavEngine::Sprite>());
    AchievementDefinition* definition = IsAlive(store) ? store->GetDefinition(id->ToUtf8()) : nullptr;
    const std::string iconName = definition != nullptr && definition->iconName != nullptr ? definition->iconName->ToUtf8() : std::string();
    ZizavEngine::Sprite* icon = nullptr;
    for (std::int32_t i = 0; iconSprites != nullptr && i < iconSprites->Length() && icon == nullptr; ++i)
        if (auto* sprite = plat::do2rur::As<ZizavEngine::Sprite>((*iconSprites)[i]); IsAlive(sprite) && sprite->get_name()->ToUtf8() == iconName)
            icon = sprite;
    // A null icon is set too, which clears the sprite of the previous announcement.
    if (IsAlive(iconSprite))
        iconSprite->set_sprite(icon);
    // Without a sprite of its name the icon is a texture of the resources, on the other renderer.
    const bool usedTexture = icon == nullptr;
    if (usedTexture && IsAlive(iconRenderer))
    {
        auto* texture = plat::do2rur::As<ZizavEngine::Texture>(ZizavEngine::Resources::Load(System::String::New((Screens::kBannerTexturePrefix + iconName).c_str()), TypeOfClass<ZizavEngine::Texture2D>()));
        if (ZizavEngine::Material* material = iconRenderer->get_material(); IsAlive(material))
            material->set_mainTexture(texture);
    }
    // Just one of the two renderers is left on, so an icon from an earlier announcement does not
    // show beside the new one.
    if (IsAlive(iconSprite))
        iconSprite->set_enabled(!usedTexture);
    if (IsAlive(iconRenderer))
        iconRenderer->set_enabled(usedTexture);
    if (IsAlive(titleHelper))
    {
        // The label's mesh is made when it first starts: set the key, then translate it.
        titleHelper->Initialize();
        titleText = titleHelper->textMesh;
    }
    if (IsAlive(titleText))
    {
        // The id doubles as the translation key; without a helper it remains as the visible text.
        titleText->set_text(id);
        if (IsAlive(titleHelper))
        {
            // In the language now chosen: the default language's own table and font when it is that one.
            Localization* localization = GenericSingleton<Localization>::GetInstance();
            TextMeshHelper::RefreshText(titleHelper, IsAlive(localization) ? localization->get_CurrentLanguage() : nullptr);
        }
    }
    // The banner comes down at the top of the view wherever the camera looks, at its zoom.
    if (ZizavEngine::Camera* camera = CachedBehaviour::get_mainCamera(); IsAlive(camera))
    {
        const ZizavEngine::Vector3 at = camera->get_transform()->get_position();
        // Keeps the banner's share of the view constant: at twice kViewHalfHeight the scale is 2.
        const float scale = camera->get_orthographicSize() / Manifest::Level::kViewHalfHeight;
        float y = at.y;
        // A cake race's badges hold the view's top: the banner comes down below them, so that
        // neither covers the other.
        if (ZizavEngine::Transform* hud = camera->get_transform()->Find(System::String::New(Manifest::RaceHud::kObject)); IsAlive(hud) && hud->get_gameObject()->get_activeInHierarchy())
            for (const char* name : Manifest::RaceHud::kBadges)
                if (ZizavEngine::Transform* badge = hud->Find(System::String::New(name)); IsAlive(badge) && badge->get_gameObject()->get_activeInHierarchy())
                    if (auto* drawn = GetComponentOf<ZizavEngine::Renderer>(badge->get_gameObject()); IsAlive(drawn))
                    {
                        const ZizavEngine::Bounds box = drawn->get_bounds();
                        const float lowest = box.m_Center.y - box.m_Extents.y;
                        // Solved so that the banner's top edge, y plus shown height plus half
                        // height, lies kBannerBelowBadges under the badge, all scaled. If the
                        // three constants added up to 4 at scale 1, a badge bottom at 3.5 would
                        // give -0.5. The minimum lets the lowest badge decide and never raises the
                        // banner above the camera's y.
                        y = std::min(y, lowest - (Screens::kBannerBelowBadges + Screens::kBannerShownY + Screens::kBannerHalfHeight) * scale);
                    }
        // This object is moved and scaled, not bannerRoot, which carries the animation.
        get_transform()->set_position(ZizavEngine::Vector3 {at.x, y, 0.0f});
        get_transform()->set_localScale(ZizavEngine::Vector3 {scale, scale, 1.0f});
    }
    if (auto* animation = GetComponentOf<ZizavEngine::Animation>(bannerRoot))
    {
        // Stopped first, so an announcement made while the last is still running starts the clip
        // over.
        animation->Stop();
        animation->Play(System::String::New(Screens::kBannerClip));
    }
    ++shownCount;
    StartCoroutine(CleanUp());
}

// Polls every half second until the clip ends; with no live animation it goes straight on. When a
// second Show restarts the clip, the first coroutine waits for that one as well.
plat::do2rur::Iterator AchievementBanner::CleanUp()
{
    for (auto* animation = GetComponentOf<ZizavEngine::Animation>(bannerRoot); IsAlive(animation) && animation->get_isPlaying();)
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.5f);
    ZizavEngine::Material* material = IsAlive(iconRenderer) ? iconRenderer->get_material() : nullptr;
    if (!IsAlive(material))
        co_return;
    ZizavEngine::Texture* texture = material->get_mainTexture();
    // Taken off the material before it is unloaded, so the material does not point at a released
    // texture. A second clean-up then finds null and unloads nothing.
    material->set_mainTexture(nullptr);
    if (IsAlive(texture))
        ZizavEngine::Resources::UnloadAsset(texture);
}

void AchievementBanner::ShowAll()
{
    StartCoroutine(ShowEach());
}

// The three-second wait is fixed and does not follow the clip: a longer clip is cut off by the
// next Show.
plat::do2rur::Iterator AchievementBanner::ShowEach()
{
    AchievementStore* store = GenericSingleton<AchievementStore>::GetInstance();
    if (!IsAlive(store))
        co_return;
    // The ids are copied: the loop outlives no map iterator across its waits.
    std::vector<std::string> ids;
    for (const auto& [id, index] : store->get_Definitions())
        ids.push_back(id);
    for (const std::string& id : ids)
    {
        Show(System::String::New(id.c_str()));
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(3.0f);
    }
}
}
