/*
 * Brings the picture of a challenge slot onto its material and switches the scene objects that go
 * with each stage. A request runs from Ask through the internet check, then waits for the manager
 * and the services, and ends in Load. The loader's answer comes back through static handlers,
 * which find the picture and its material again by slot in a static table, so a picture must be
 * registered before an answer can reach it. SetState holds the stages together: it switches the
 * objects, runs the callbacks and decides whether another load may start.
 */
#include "Scripts/Game/daily/ChallengePicture.h"
#include "Scripts/Game/level/CoroutineRunner.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <fstream>

namespace Cobblecart
{
namespace
{
// Lets the state code pass its object fields straight in; one that is not alive is skipped.
void PictureShow(ZizavEngine::GameObject* object, bool shown)
{
    if (IsAlive(object))
        object->SetActive(shown);
}

// The file's bytes, or false when it cannot be opened or read whole.
bool PictureReadFile(const std::string& path, plat::do2rur::Array<std::uint8_t>*& bytes)
{
    // Opened at the end, so the first position read is the file's length.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::streamoff length = file.tellg();
    // A failed position query gives a negative length. A file of exactly kLargestFile bytes is
    // already refused.
    if (length < 0 || length >= ChallengePicture::kLargestFile)
        return false;
    file.seekg(0);
    bytes = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(length));
    // An empty file counts as read, with an empty array; whether it is a picture is decided later
    // by LoadImage.
    return length == 0 || static_cast<bool>(file.read(reinterpret_cast<char*>(bytes->Data()), length));
}
}

// The first entry with this slot settles the answer: if its picture is no longer alive the result
// is null, and the search does not go on.
ChallengePicture* ChallengePicture::PictureOf(std::int32_t slot)
{
    for (std::int32_t i = 0; i < kCapacity; ++i)
        if (s_Pictures[i] != nullptr && s_Slots[i] == slot)
            return IsAlive(s_Pictures[i]) ? s_Pictures[i] : nullptr;
    return nullptr;
}

// Gives the material stored at registration. It can be null while PictureOf finds a picture,
// namely when the picture object had no renderer.
ZizavEngine::Material* ChallengePicture::MaterialOf(std::int32_t slot)
{
    for (std::int32_t i = 0; i < kCapacity; ++i)
        if (s_Pictures[i] != nullptr && s_Slots[i] == slot)
            return IsAlive(s_Materials[i]) ? s_Materials[i] : nullptr;
    return nullptr;
}

void ChallengePicture::Awake()
{
    Register();
}

void ChallengePicture::OnEnable()
{
    // The picture asks whenever its slot is shown; until the reachability check answers it looks
    // as if it loads (the offline look is for a check that said so).
    Ask(false);
}

void ChallengePicture::OnDestroy()
{
    Unregister();
}

// Takes the entry that already has this slot, otherwise the first empty one. With entry 0 empty
// and this slot held in entry 2, the loop notes 0, then meets 2 and takes that, so a slot does not
// get a second entry. When neither exists the picture stays out of the table.
void ChallengePicture::Register()
{
    started = false;
    std::int32_t free = -1;
    for (std::int32_t i = 0; i < kCapacity; ++i)
    {
        if (s_Pictures[i] != nullptr && s_Slots[i] == slot)
        {
            free = i;
            break;
        }
        if (free < 0 && s_Pictures[i] == nullptr)
            free = i;
    }
    if (free >= 0)
    {
        s_Slots[free] = slot;
        s_Pictures[free] = this;
        ZizavEngine::Renderer* renderer = IsAlive(pictureObject) ? GetComponentOf<ZizavEngine::Renderer>(pictureObject) : nullptr;
        s_Materials[free] = renderer != nullptr ? renderer->get_material() : nullptr;
    }
    SetState(kIdle);
}

// Compares the picture, not the slot: if another picture has since taken over the entry, that
// registration stays. The subscriptions and the pending internet request go as well, since they
// hold this object as their target.
void ChallengePicture::Unregister()
{
    for (std::int32_t i = 0; i < kCapacity; ++i)
        if (s_Pictures[i] == this)
        {
            s_Pictures[i] = nullptr;
            s_Materials[i] = nullptr;
        }
    DailyChallengeManager::Initialized().Remove(this, &ChallengePicture::OnManagerReady);
    DailyChallengeManager::Refreshed().Remove(this, &ChallengePicture::OnRefreshed);
    GameServices::remove_Ready(this, &ChallengePicture::OnServicesReady);
    InternetCheck::CancelRequest(GameCallbackDelegate::Bind<&ChallengePicture::OnInternetResult>(this));
}

void ChallengePicture::SetOnShown(System::Object* target, Callback callback)
{
    onShownTarget = target;
    onShown = reinterpret_cast<std::intptr_t>(callback);
}

void ChallengePicture::SetOnLoading(System::Object* target, Callback callback)
{
    onLoadingTarget = target;
    onLoading = reinterpret_cast<std::intptr_t>(callback);
}

void ChallengePicture::OnPressed()
{
    Ask(true);
}

void ChallengePicture::Ask(bool pressed)
{
    if (busy)
        return;
    // A picture already shown needs no new load. Entering kShown again brings the completed mark,
    // the material's value and the overlay up to date, and the method ends here.
    if (ready)
    {
        if (state == kShown)
            SetState(kShown);
        if (state != kIdle && state != kFailed)
            return;
    }
    if (pressed)
        ShowOffline();
    else
        ShowChecking();
    InternetCheck::Request(GameCallbackDelegate::Bind<&ChallengePicture::OnInternetResult>(this));
}

void ChallengePicture::OnInternetResult(System::Object* target, bool connected)
{
    auto* picture = plat::do2rur::As<ChallengePicture>(target);
    if (!IsAlive(picture))
        return;
    if (!connected)
    {
        picture->ShowOffline();
        return;
    }
    // Once started, the picture has passed the manager and services checks and listens for
    // refreshes, so only the load is left to do.
    if (picture->started)
    {
        picture->Load();
        return;
    }
    DailyChallengeManager* manager = GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    if (IsAlive(manager) && manager->get_IsInitialized())
        OnManagerReady(picture);
    else
    {
        picture->ShowOffline();
        // Removing first keeps a single subscription, however often the picture asks before the
        // manager is ready.
        DailyChallengeManager::Initialized().Remove(picture, &ChallengePicture::OnManagerReady);
        DailyChallengeManager::Initialized().Add(picture, &ChallengePicture::OnManagerReady);
    }
}

// Reached directly from the internet answer, from the manager's Initialized event and again from
// OnServicesReady. It goes on only when the services are ready too; until then it leaves itself to
// be called back.
void ChallengePicture::OnManagerReady(System::Object* target)
{
    auto* picture = plat::do2rur::As<ChallengePicture>(target);
    if (!IsAlive(picture))
        return;
    if (!GameServices::get_IsReady())
    {
        GameServices::add_Ready(picture, &ChallengePicture::OnServicesReady);
        return;
    }
    picture->started = true;
    DailyChallengeManager::Refreshed().Remove(picture, &ChallengePicture::OnRefreshed);
    DailyChallengeManager::Refreshed().Add(picture, &ChallengePicture::OnRefreshed);
    GameServices::remove_Ready(picture, &ChallengePicture::OnServicesReady);
    picture->Load();
}

void ChallengePicture::OnServicesReady(System::Object* target)
{
    OnManagerReady(target);
}

void ChallengePicture::OnRefreshed(System::Object* target)
{
    // A new day's challenge has a picture of its own.
    if (auto* picture = plat::do2rur::As<ChallengePicture>(target); IsAlive(picture))
    {
        // Load returns at once while busy is set, so without this a refresh during a running load
        // would be ignored.
        picture->busy = false;
        picture->Load();
    }
}

// Switches objects only. The state, busy and ready stay as they are, so a later Ask is not held up
// by this look.
void ChallengePicture::ShowOffline()
{
    PictureShow(frameObject, false);
    PictureShow(placeholderObject, false);
    PictureShow(loadingObject, false);
    PictureShow(completedMark, false);
    PictureShow(pictureObject, true);
    PictureShow(errorObject, true);
}

void ChallengePicture::ShowChecking()
{
    PictureShow(frameObject, false);
    PictureShow(placeholderObject, false);
    PictureShow(pictureObject, false);
    PictureShow(completedMark, false);
    PictureShow(errorObject, false);
    PictureShow(loadingObject, true);
}

void ChallengePicture::Load()
{
    // A hidden picture loads when it is shown again.
    Assets* loader = GameServices::get_ContentLoader();
    // SetState(kLoading) sets busy, which keeps a second request from starting while one is under
    // way.
    if (busy || loader == nullptr || !get_gameObject()->get_activeInHierarchy())
        return;
    DailyChallengeManager* manager = GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    // The range test protects the indexing of the manager's entries further down.
    if (!IsAlive(manager) || slot < 0 || slot >= manager->get_Count())
        return;
    // Must come before the request: an answer given during loader->Load would otherwise have its
    // state overwritten by kLoading.
    SetState(kLoading);
    // On the shared runner: a picture hidden while it loads must still see its time run out, or
    // it would stay busy for good once the answer never comes.
    if (CoroutineRunner* runner = CoroutineRunner::get_Instance(); IsAlive(runner))
        runner->StartCoroutine(LoadTimeout());
    else
        StartCoroutine(LoadTimeout());
    // The entry's long description serves as the asset name. It is kept in the field because
    // OnAssetLoaded uses it to pick the matching path.
    assetName = System::String::New(manager->get_Entries()[static_cast<std::size_t>(slot)].GetLongDescription().c_str());
    auto* names = plat::do2rur::NewArray<System::String*>(1);
    (*names)[0] = assetName;
    ++loadCount;
    loader->Load(names, this, &ChallengePicture::HandleLoaded, &ChallengePicture::HandleFailed, nullptr);
}

void ChallengePicture::SetState(std::int32_t value)
{
    state = value;
    DailyChallengeManager* manager = GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    // The slot is checked against the count before IsCompleted is asked; without a manager or
    // entries the challenge counts as not completed.
    const bool completed = IsAlive(manager) && manager->get_HasEntries() && slot >= 0 && slot < manager->get_Count() && manager->IsCompleted(slot);
    auto hideOverlay = [this] {
        if (IsAlive(overlay))
            overlay->SetActive(false);
    };
    switch (value)
    {
    case kLoading:
        ready = false;
        PictureShow(errorObject, false);
        PictureShow(placeholderObject, false);
        PictureShow(pictureObject, false);
        PictureShow(completedMark, false);
        PictureShow(loadingObject, true);
        hideOverlay();
        if (auto callback = reinterpret_cast<Callback>(onLoading))
            callback(onLoadingTarget);
        break;
    case kFailed:
        PictureShow(pictureObject, false);
        PictureShow(loadingObject, false);
        PictureShow(completedMark, false);
        PictureShow(errorObject, true);
        ready = false;
        hideOverlay();
        break;
    case kShown:
    {
        PictureShow(frameObject, true);
        PictureShow(placeholderObject, false);
        PictureShow(loadingObject, false);
        PictureShow(errorObject, false);
        PictureShow(pictureObject, true);
        PictureShow(completedMark, completed);
        if (ZizavEngine::Material* material = MaterialOf(slot))
            material->SetFloat(System::String::New(CompletedPropertyName), completed ? 1.0f : 0.0f);
        UpdateOverlay(completed);
        ready = true;
        if (auto callback = reinterpret_cast<Callback>(onShown))
        {
            // Cleared before the call, so the callback runs once per registration and may register
            // a new one from inside without losing it. The loading callback, in contrast, is kept
            // and runs at each load.
            onShown = 0;
            System::Object* callbackTarget = onShownTarget;
            onShownTarget = nullptr;
            callback(callbackTarget);
        }
        break;
    }
    case kWaitingToRetry:
        if (get_gameObject()->get_activeInHierarchy())
            StartCoroutine(RetryLater());
        // The waiting stage looks just like the idle one, but the state stays kWaitingToRetry,
        // which RetryLater checks before it loads.
        [[fallthrough]];
    case kIdle:
        PictureShow(pictureObject, false);
        PictureShow(loadingObject, false);
        PictureShow(completedMark, false);
        PictureShow(placeholderObject, false);
        ready = false;
        hideOverlay();
        break;
    default: break;
    }
    // Written after the switch, so the callbacks above still see the earlier value. Every state
    // but kLoading clears it.
    busy = value == kLoading;
}

// Counts unscaled time, so a paused or slowed game does not stretch the wait.
plat::do2rur::Iterator ChallengePicture::LoadTimeout()
{
    float waited = 0.0f;
    while (waited < kLoadTimeoutSeconds)
    {
        co_yield nullptr;
        waited += ZizavEngine::Time::get_unscaledDeltaTime();
    }
    // The shared runner can outlive this picture, hence the alive check. A load that has already
    // ended has left kLoading, and the timeout then does nothing.
    if (IsAlive(this) && state == kLoading)
        SetState(kWaitingToRetry);
}

plat::do2rur::Iterator ChallengePicture::RetryLater()
{
    float waited = 0.0f;
    while (waited < kRetrySeconds)
    {
        co_yield nullptr;
        waited += ZizavEngine::Time::get_unscaledDeltaTime();
    }
    // If something else has changed the state during the wait, such as a press that started a
    // load, the retry is dropped.
    if (state == kWaitingToRetry)
        Load();
}

void ChallengePicture::HandleLoaded(System::Object* target, plat::do2rur::Array<System::String*>* names, plat::do2rur::Array<System::String*>* paths)
{
    // Only the slot is passed on; the answer then goes to whichever picture is registered for it.
    if (auto* picture = plat::do2rur::As<ChallengePicture>(target); IsAlive(picture))
        OnAssetLoaded(names, paths, picture->slot);
}

void ChallengePicture::HandleFailed(System::Object* target, plat::do2rur::Array<System::String*>*, plat::do2rur::Array<System::String*>*, std::int32_t, System::String*)
{
    if (auto* picture = plat::do2rur::As<ChallengePicture>(target); IsAlive(picture))
        OnAssetFailed(picture->slot);
}

void ChallengePicture::OnAssetLoaded(plat::do2rur::Array<System::String*>* names, plat::do2rur::Array<System::String*>* paths, std::int32_t slot)
{
    ChallengePicture* picture = PictureOf(slot);
    ZizavEngine::Material* material = MaterialOf(slot);
    // Without a registered picture, its material or a wanted name the answer is dropped and the
    // state is left alone.
    if (picture == nullptr || material == nullptr || picture->assetName == nullptr || picture->assetName->get_Length() == 0)
        return;
    const std::string wanted = picture->assetName->ToUtf8();
    std::string path;
    // Stops at the shorter array: with two names and one path only index 0 is looked at. Among
    // several matches the last one wins.
    for (std::int32_t i = 0; names != nullptr && paths != nullptr && i < names->Length() && i < paths->Length(); ++i)
        if ((*names)[i] != nullptr && (*names)[i]->ToUtf8() == wanted && (*paths)[i] != nullptr)
            path = (*paths)[i]->ToUtf8();
    plat::do2rur::Array<std::uint8_t>* bytes = nullptr;
    // No path for the wanted name is treated like an unreadable file: both end in the error look.
    if (path.empty() || !PictureReadFile(path, bytes))
    {
        OnAssetFailed(slot);
        return;
    }
    auto* texture = plat::do2rur::New<ZizavEngine::Texture2D>(0, 0);
    // Bytes that are no picture leave the slot in its error look, not with an empty texture.
    if (!ZizavEngine::ImageConversion::LoadImage(texture, bytes))
    {
        ZizavEngine::Object::Destroy(texture);
        OnAssetFailed(slot);
        return;
    }
    // The texture goes in before kShown, because that state reveals the picture object.
    material->set_mainTexture(texture);
    picture->SetState(kShown);
}

// Unlike a timeout, a failure starts no retry of its own. The picture loads again after a press,
// when it is next enabled or on a refresh.
void ChallengePicture::OnAssetFailed(std::int32_t slot)
{
    ChallengePicture* picture = PictureOf(slot);
    if (picture == nullptr || MaterialOf(slot) == nullptr)
        return;
    picture->busy = false;
    picture->SetState(kFailed);
}

// Builds the overlay anew each time: the old copy goes first, and a completed challenge gets none.
void ChallengePicture::UpdateOverlay(bool completed)
{
    if (IsAlive(overlay))
        ZizavEngine::Object::Destroy(overlay);
    overlay = nullptr;
    if (completed || !IsAlive(overlayParent))
        return;
    DailyChallengeManager* manager = GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    if (!IsAlive(manager) || manager->collectiblePrefabs == nullptr || manager->collectiblePrefabs->Length() == 0)
        return;
    const std::int32_t kind = manager->GetKind(slot);
    // A kind outside the array falls back to the first prefab: with three prefabs, both -1 and 5
    // give index 0.
    ZizavEngine::GameObject* prefab = (*manager->collectiblePrefabs)[kind >= 0 && kind < manager->collectiblePrefabs->Length() ? kind : 0];
    // Only the named child is copied, not the whole prefab; without that child there is no
    // overlay.
    ZizavEngine::Transform* look = IsAlive(prefab) ? prefab->get_transform()->Find(System::String::New(OverlayChildName)) : nullptr;
    if (look == nullptr)
        return;
    overlay = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(look->get_gameObject()));
    if (!IsAlive(overlay))
        return;
    const std::int32_t layer = overlayParent->get_gameObject()->get_layer();
    overlay->set_layer(layer);
    ZizavEngine::Transform* placed = overlay->get_transform();
    // Reaches the direct children only; objects deeper down keep the layer they were copied with.
    for (std::int32_t i = 0; i < placed->get_childCount(); ++i)
        placed->GetChild(i)->get_gameObject()->set_layer(layer);
    placed->SetParent(overlayParent, false);
    // Set after the parenting, so that zero means the new parent's origin.
    placed->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
    overlay->SetActive(true);
    plat::do2rur::Array<ZizavEngine::Component*>* renderers = overlay->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), true);
    for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]))
            renderer->set_sortingLayerName(System::String::New(OverlaySortingLayer));
}
}
