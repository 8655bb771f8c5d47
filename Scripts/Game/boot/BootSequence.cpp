/*
 * Carries the game from the boot scene to its first screen in coroutines. Start creates the
 * missing service objects, sets the download display going and begins MainRoutine, either directly
 * or from the first event that says the services are ready or have failed. MainRoutine plays the
 * splashes while the update check runs, waits until hold is cleared, marks the boot ready, then
 * waits a limited time for game data and for outstanding backend calls. The service and download
 * handlers are static and get the boot object as target, so they check that it is alive before
 * using it.
 */
#include "Scripts/Game/boot/BootSequence.h"

#include "Content/Manifest/services/Backend.h"
#include "Content/Manifest/services/KeyedEntries.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/Backend/Sync/BackendEventReporter.h"
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"
#include "Scripts/Game/Backend/Sync/SyncedProgressStore.h"
#include "Scripts/Game/boot/BootReadyFlag.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/flow/SceneLoader.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/boot/UpdateNotice.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Engine/Application.h"

#include <cstdio>

namespace Cobblecart
{
namespace
{
namespace Menus = Manifest::Menus;

// The text meshes of the object and its descendants, inactive ones too.
plat::do2rur::Array<ZizavEngine::TextMesh*>* BootTextMeshes(ZizavEngine::GameObject* root)
{
    plat::do2rur::Array<ZizavEngine::Component*>* found = root->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
    const std::int32_t count = found != nullptr ? found->Length() : 0;
    auto* meshes = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*meshes)[i] = plat::do2rur::As<ZizavEngine::TextMesh>((*found)[i]);
    return meshes;
}

ZizavEngine::TextMesh* FirstProgressText(plat::do2rur::Array<ZizavEngine::TextMesh*>* texts)
{
    // Null stands for a missing, empty or dead first entry, so callers need one test only.
    return texts != nullptr && texts->Length() > 0 && IsAlive((*texts)[0]) ? (*texts)[0] : nullptr;
}
}

plat::do2rur::Iterator BootSequence::Start()
{
    s_Stage = kStageStarted;
    shownIndex = -1;
    // Each of these service objects is made only when its singleton is missing, so a boot run
    // again does not add a second.
    if (!GenericSingleton<GameServices>::IsInstantiated())
        AddComponentTo<GameServices>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Menus::kOnlineServicesObject)));
    // The login manager finds its event reporter on its own object when it wakes.
    if (!GenericSingleton<BackendLoginManager>::IsInstantiated())
    {
        auto* login = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Manifest::Backend::kLoginObject));
        AddComponentTo<BackendEventReporter>(login);
        AddComponentTo<BackendLoginManager>(login);
    }
    // The catalogue of keyed entries waits for the sign-in's login document.
    if (!GenericSingleton<KeyedEntries>::IsInstantiated())
        AddComponentTo<KeyedEntries>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Manifest::KeyedEntries::kObject)));
    // Must be in place before DownloadRoutine subscribes, since OnProgress compares this text with
    // the wanted key.
    if (progressKey == nullptr)
        progressKey = System::String::New("");
    StartCoroutine(DownloadRoutine());
    co_yield nullptr;
    // The persistent service object outlives the boot scene until the boot is done.
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Menus::kServiceObject));
    serviceObject = AddComponentTo<UpdateGateLoader>(holder);
    ZizavEngine::Object::DontDestroyOnLoad(holder);
    GameProgress::DeleteKey(Menus::kBootClearedKey);
    // Services already settled, either way, go straight to MainRoutine. Otherwise both events lead
    // to one handler and this routine ends; the handler starts MainRoutine in its place.
    if (!GameServices::get_IsReady() && !GameServices::get_IsUnavailable())
    {
        GameServices::add_Ready(this, &BootSequence::HandleServicesReady);
        GameServices::add_Failed(this, &BootSequence::HandleServicesReady);
        co_return;
    }
    StartCoroutine(MainRoutine());
}

void BootSequence::HandleServicesReady(System::Object* target)
{
    // Both subscriptions go at the first event; a later one would start MainRoutine a second time.
    GameServices::remove_Ready(target, &BootSequence::HandleServicesReady);
    GameServices::remove_Failed(target, &BootSequence::HandleServicesReady);
    if (auto* boot = plat::do2rur::As<BootSequence>(target); IsAlive(boot))
        boot->StartCoroutine(boot->MainRoutine());
}

plat::do2rur::Iterator BootSequence::MainRoutine()
{
    // The synced progress store rides on the login manager's object, which outlives every scene;
    // it starts once the services' sign-in is over, so that the sign-in's new session is behind it.
    if (BackendLoginManager* login = GenericSingleton<BackendLoginManager>::GetStoredInstance(); IsAlive(login))
        if (GetComponentOf<SyncedProgressStore>(login->get_gameObject()) == nullptr)
            AddComponentTo<SyncedProgressStore>(login->get_gameObject());
    if (ZizavEngine::Application::get_isEditor())
        GameProgress::SetInt(Menus::kBootAnswerKey, 0);
    // Stays false without a service object: no check runs then, so no answer would come to clear
    // it.
    hold = false;
    s_Stage = kStageSplashes;
    // The update check holds the boot after its splashes until its answer is in.
    if (IsAlive(serviceObject))
    {
        // Set before Begin: an answer may come inside that call, and setting hold afterwards would
        // undo its release.
        hold = true;
        serviceObject->Begin(UpdateGateLoader::ResultCallback::Bind<&BootSequence::OnUpdateChecked>(this));
    }
    // The check runs alongside the splashes: with 5 seconds of splashes, an answer after 3 adds no
    // wait and one after 8 adds 3.
    co_yield StartCoroutine(SplashRoutine());
    while (hold)
        co_yield nullptr;
    s_Stage = kStageWaits;
    // The boot loader's start screen may come now.
    BootReadyFlag::set_IsReady(true);
    if (StateToggleHost* host = StateToggleHost::get_Instance(); IsAlive(host))
        host->Initialize();
    // The game data comes from the services: with them marked unavailable (no connection, no
    // session) it is read from the shipped copy when asked for, and the cap would only hold the
    // player on the splash.
    float timer = kWaitCap;
    // Ends at the first of three things: the data is loaded, the services are marked unavailable,
    // or the cap runs out.
    while (!GameDataTable::get_IsLoaded() && !GameServices::get_IsUnavailable() && timer > 0.0f)
    {
        timer -= GameTime::get_RealDeltaTime();
        co_yield nullptr;
    }
    // The cap is refilled, so the two waits together may take about twice kWaitCap.
    timer = kWaitCap;
    while (timer > 0.0f && BackendHttpTransport::get_OutstandingCount() > 0)
    {
        timer -= GameTime::get_RealDeltaTime();
        co_yield nullptr;
    }
    // A timer above zero means the count reached zero in time, which leaves nothing to forget.
    if (timer <= 0.0f)
        BackendHttpTransport::ForgetOutstanding();
    s_Stage = kStageFinished;
    SceneLoader::set_IsReady(true);
    // No yield follows, so the remaining lines run in the same step as this call.
    ZizavEngine::Object::Destroy(this);
    // In the grace state the service object is left alive past the boot; in the other states it
    // goes with the boot.
    if (UpdateGate::get_State() != UpdateGate::kRequiredInGrace && IsAlive(serviceObject))
        ZizavEngine::Object::Destroy(serviceObject->get_gameObject());
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance())
        flow->ShowScreen1();
}

void BootSequence::OnUpdateChecked(std::int32_t state)
{
    // Show tells whether the notice took over. If so, hold stays set and the notice is handed this
    // boot to answer to; with no notice, or nothing to show, the boot is released at once.
    if (IsAlive(updateNotice) && updateNotice->Show(state, UpdateGate::SecondsLeft()))
    {
        updateNotice->boot = this;
        return;
    }
    Release();
}

plat::do2rur::Iterator BootSequence::SplashRoutine()
{
    if (splashes == nullptr || splashes->Length() == 0)
        co_return;
    ZizavEngine::GameObject* previous = ShowSplash(0);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>((*splashes)[0]->duration);
    for (std::int32_t i = 1; i < splashes->Length(); ++i)
    {
        // The next splash is up before the previous one goes, so no gap appears between them. A
        // missing prefab gives null, which HideSplash ignores on the next turn.
        ZizavEngine::GameObject* shown = ShowSplash(i);
        HideSplash(previous);
        previous = shown;
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>((*splashes)[i]->duration);
    }
    // The last splash stays.
}

void BootSequence::HandleProgress(System::Object* target, double done, double total, std::int32_t firstCount, std::int32_t secondCount)
{
    if (auto* boot = plat::do2rur::As<BootSequence>(target); IsAlive(boot))
        boot->OnProgress(done, total, firstCount, secondCount);
}

plat::do2rur::Iterator BootSequence::DownloadRoutine()
{
    ContentDownloader::add_Progress(this, &BootSequence::HandleProgress);
    // Waits for a download to begin or to be over already; in the second case no progress screen
    // is made.
    while (!ContentDownloader::get_IsRunning() && !ContentDownloader::get_IsFinished())
        co_yield nullptr;
    if (ContentDownloader::get_IsRunning() && !ContentDownloader::get_IsFinished() && IsAlive(progressPrefab))
    {
        progressScreen = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(progressPrefab));
        progressScreen->SetActive(true);
        ZizavEngine::Transform* label = progressScreen->get_transform()->Find(System::String::New(Menus::kProgressLabel));
        if (label != nullptr)
        {
            progressLabel = GetComponentOf<LocalizedText>(label->get_gameObject());
            progressTexts = BootTextMeshes(label->get_gameObject());
        }
        ZizavEngine::TextMesh* first = FirstProgressText(progressTexts);
        if (IsAlive(progressLabel) && first != nullptr)
        {
            // The first mesh is the source for all of them, so the copy comes after the key, the
            // refresh and the suffix.
            first->set_text(System::String::New(Menus::kProgressStartKey));
            TextMeshHelper::RefreshText(progressLabel, nullptr);
            TextMeshHelper::SetSuffix(progressLabel, System::String::New(""));
            TextMeshHelper::SetTextAll(progressTexts, first->get_text(), false);
        }
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(kProgressPause);
        while (!ContentDownloader::get_IsFinished())
            co_yield nullptr;
        // Looked up again, since the mesh may have been destroyed during the waits.
        if (IsAlive(progressLabel) && (first = FirstProgressText(progressTexts)) != nullptr)
        {
            TextMeshHelper::SetSuffix(progressLabel, System::String::New(Menus::kProgressDone));
            TextMeshHelper::SetTextAll(progressTexts, first->get_text(), false);
        }
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(kProgressPause);
        ZizavEngine::Object::Destroy(progressScreen);
        co_yield nullptr;
    }
    if (ContentDownloader::get_IsFinished())
    {
        // The downloader may count as finished while still running, so the unsubscription waits
        // for the run to end.
        while (ContentDownloader::get_IsRunning())
            co_yield nullptr;
        ContentDownloader::remove_Progress(this, &BootSequence::HandleProgress);
    }
}

ZizavEngine::GameObject* BootSequence::ShowSplash(std::int32_t index)
{
    // An index out of range or an empty slot changes nothing: shownSplash and shownIndex keep the
    // last splash.
    if (splashes == nullptr || index < 0 || index >= splashes->Length() || (*splashes)[index] == nullptr || !IsAlive((*splashes)[index]->prefab))
        return nullptr;
    auto* shown = plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Object::Instantiate((*splashes)[index]->prefab, ZizavEngine::Vector3 {0, 0, 0}, ZizavEngine::Quaternion {0, 0, 0, 1}));
    if (shown != nullptr)
        shown->SetActive(true);
    shownSplash = shown;
    shownIndex = index;
    return shown;
}

void BootSequence::HideSplash(ZizavEngine::GameObject* splash)
{
    if (!IsAlive(splash))
        return;
    // Switched off first, so that it is out of sight whenever the destruction takes effect.
    splash->SetActive(false);
    ZizavEngine::Object::Destroy(splash);
}

void BootSequence::OnProgress(double done, double total, std::int32_t firstCount, std::int32_t secondCount)
{
    char text[96];
    const char* key = nullptr;
    // Below 0.01 only the counts are shown: firstCount 8 and secondCount 0 give " 0/8".
    if (done < 0.01)
    {
        key = Menus::kProgressStartKey;
        std::snprintf(text, sizeof text, " %d/%d", secondCount, firstCount);
    }
    else
    {
        key = Menus::kProgressKey;
        // With done 3, total 12, firstCount 8 and secondCount 2 the text is " 2/8 (25%)"; a total
        // of 0 shows 0% instead of dividing.
        std::snprintf(text, sizeof text, " %d/%d (%.0f%%)", secondCount, firstCount, total != 0.0 ? done / total * 100.0 : 0.0);
    }
    ZizavEngine::TextMesh* first = FirstProgressText(progressTexts);
    // The key is written and refreshed only when it changes, while the suffix below is set anew
    // with each report.
    if (Utf8(progressKey) != key)
    {
        progressKey = System::String::New(key);
        if (first != nullptr)
            first->set_text(progressKey);
        if (IsAlive(progressLabel))
            TextMeshHelper::RefreshText(progressLabel, nullptr);
    }
    if (IsAlive(progressLabel))
        TextMeshHelper::SetSuffix(progressLabel, System::String::New(text));
    if (first != nullptr)
        TextMeshHelper::SetTextAll(progressTexts, first->get_text(), false);
}

void BootSequence::SubmitAnswer(std::int32_t answer)
{
    // The answer is stored before hold clears, so that it is there for whatever runs after the
    // wait in MainRoutine.
    GameProgress::SetInt(Menus::kBootAnswerKey, answer);
    hold = false;
}
}
