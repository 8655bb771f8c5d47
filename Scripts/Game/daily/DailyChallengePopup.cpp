/*
 * Keeps one popup alive across scene loads and drives it by switching its object on and off.
 * Switching on registers it with the GUI and the input blocker and starts the coroutine behind the
 * time label; switching off takes the registrations back. Going to a challenge either loads its
 * level or opens the level select, and leaves a flag that the scene-loaded handler uses to hide
 * the popup and, in the second case, to page the level select. Close also runs the callbacks
 * queued by ShowWithCallback, while the other ways of hiding leave them queued.
 */
#include "Scripts/Game/daily/DailyChallengePopup.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/daily/DailyChallengeSlot.h"

#include "Content/Manifest/menus/Menus.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/daily/DailyChallengeBoard.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"
#include "Scripts/Game/contraption/MenuObjectHolder.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/flow/PresenterHost.h"
#include "Scripts/Game/screens/OverlayPresenter.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/text/Localization.h"

namespace Cobblecart
{
const char* const DailyChallengePopup::EpisodeScreenNames[6] = {Manifest::Menus::kLevelSelectScene, Manifest::Menus::kLevelSelectScene,
    Manifest::Menus::kLevelSelectScene, Manifest::Menus::kLevelSelectScene, Manifest::Menus::kLevelSelectScene, Manifest::Menus::kLevelSelectScene};

namespace
{
// A flow that is no longer alive comes back as nullptr, so callers need only a null check.
LevelFlowManager* PopupFlow()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    return IsAlive(flow) ? flow : nullptr;
}

DailyChallengeManager* PopupManager()
{
    DailyChallengeManager* manager = GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    return IsAlive(manager) ? manager : nullptr;
}
}

DailyChallengePopup* DailyChallengePopup::get_StoredInstance()
{
    return IsAlive(s_Instance) ? s_Instance : nullptr;
}

// Returns the live popup or makes one from the manager's prefab. The result is null while there is
// no live manager or no prefab, so callers have to check it.
DailyChallengePopup* DailyChallengePopup::get_Instance()
{
    if (DailyChallengePopup* alive = get_StoredInstance())
        return alive;
    DailyChallengeManager* manager = PopupManager();
    if (manager == nullptr || !IsAlive(manager->popupPrefab))
        return nullptr;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Object::Instantiate(manager->popupPrefab, GetSpawnPosition(), ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f}));
    // The prefab waits inactive: the copy wakes and registers itself as it is switched on.
    if (IsAlive(made))
        made->SetActive(true);
    // Read back from s_Instance, which the copy's Awake sets, so a copy that did not register
    // itself gives null.
    return get_StoredInstance();
}

// A camera at z -20 gives z -10 with the same x and y. With no camera the popup goes to the
// origin, without the distance added.
ZizavEngine::Vector3 DailyChallengePopup::GetSpawnPosition()
{
    ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera();
    if (camera == nullptr)
        return ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f};
    const ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
    return ZizavEngine::Vector3 {eye.x, eye.y, eye.z + kSpawnDistance};
}

std::string DailyChallengePopup::GetTimeLeftText()
{
    DailyChallengeManager* manager = PopupManager();
    const std::int64_t left = manager != nullptr ? manager->GetTimeUntilRefresh() : 0;
    Localization* localization = GenericSingleton<Localization>::GetInstance();
    TextEntry* entry = IsAlive(localization) ? localization->GetEntry(System::String::New(TimeFormatKey)) : nullptr;
    // Without a localized entry the bare placeholder serves as the format, so the text is just the
    // time. Only the first {0} is replaced, and a text without one is returned as it is.
    std::string text = entry != nullptr && entry->text != nullptr ? entry->text->ToUtf8() : std::string("{0}");
    if (const std::size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, DailyChallengeBoard::FormatTimeLeft(left));
    return text;
}

void DailyChallengePopup::Awake()
{
    s_Instance = this;
    // A time of zero or more never yields -1, so the first HasTimeChanged reports a change and the
    // label gets its first text.
    cachedHours = -1;
    cachedMinutes = -1;
    if (ZizavEngine::Transform* child = get_transform()->Find(System::String::New(TimeLabelChildName)))
        timeLabel = GetComponentOf<ZizavEngine::TextMesh>(child->get_gameObject());
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    // The delegate is kept in a field because OnDestroy has to hand the same one to
    // remove_sceneLoaded.
    sceneLoadedHandler = ZizavEngine::SceneManagement::SceneManager::SceneLoadedAction::Bind<&DailyChallengePopup::OnSceneLoaded>(this);
    ZizavEngine::SceneManagement::SceneManager::add_sceneLoaded(sceneLoadedHandler);
}

void DailyChallengePopup::OnEnable()
{
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
        gui->RegisterDialog(this);
    InputBlocker::Register(this);
    InputBlocker::add_OnBlockChanged(this, &DailyChallengePopup::OnBlockerEvent);
    TypedEvent<DailyPopupEvent>::Send(DailyPopupEvent {kShownEvent});
    // Started on each enabling, since the coroutine ends once the popup is inactive.
    StartCoroutine(RefreshTimeLabel());
    // Set after the shown event, as OnDisable clears it after the hidden one: a listener that asks
    // get_IsOpen during either event still gets the previous state.
    s_IsOpen = true;
}

void DailyChallengePopup::OnDisable()
{
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetStoredInstance(); IsAlive(gui))
        gui->UnregisterDialog(this);
    InputBlocker::Unregister(this);
    TypedEvent<DailyPopupEvent>::Send(DailyPopupEvent {kHiddenEvent});
    InputBlocker::remove_OnBlockChanged(this, &DailyChallengePopup::OnBlockerEvent);
    s_IsOpen = false;
}

void DailyChallengePopup::OnDestroy()
{
    if (sceneLoadedHandler != nullptr)
        ZizavEngine::SceneManagement::SceneManager::remove_sceneLoaded(sceneLoadedHandler);
    sceneLoadedHandler = nullptr;
    // The Awake of a later popup overwrites s_Instance; destroying the earlier one must then leave
    // the newer registration alone.
    if (s_Instance == this)
        s_Instance = nullptr;
}

// The target comes back as a plain object, so it is cast and tested before use. Escape goes
// through Close and therefore runs the queued callbacks too.
void DailyChallengePopup::OnBlockerEvent(System::Object* target, const KeyPressedEvent& event)
{
    auto* popup = plat::do2rur::As<DailyChallengePopup>(target);
    if (event.keyCode == kEscapeKeyCode && IsAlive(popup))
        popup->Close();
}

void DailyChallengePopup::Show()
{
    get_gameObject()->SetActive(true);
    // The notification prompt gets its chance, unforced.
    if (NotificationService* service = GenericSingleton<NotificationService>::GetInstance(); IsAlive(service))
        service->ShowPrompt(System::String::New(PromptSource), false);
}

void DailyChallengePopup::ShowWithCallback(System::Object* target, Callback callback)
{
    closedTargets = Append(closedTargets, closedCount, target);
    // Both arrays share one count, which the first append has already advanced. Stepping it back
    // puts the handler at the same index as its target, the pairing Close relies on.
    --closedCount;
    closedHandlers = AppendValue(closedHandlers, closedCount, reinterpret_cast<std::intptr_t>(callback));
    // Only shown: the notification prompt's chance belongs to a plain showing.
    get_gameObject()->SetActive(true);
}

void DailyChallengePopup::Close()
{
    get_gameObject()->SetActive(false);
    // The queue is moved into locals and the fields are cleared before anything is called. A
    // callback that shows the popup again with a new callback thus queues it for the next closing
    // instead of changing the arrays being walked.
    plat::do2rur::Array<System::Object*>* targets = closedTargets;
    plat::do2rur::Array<std::intptr_t>* handlers = closedHandlers;
    const std::int32_t count = closedCount;
    closedTargets = nullptr;
    closedHandlers = nullptr;
    closedCount = 0;
    for (std::int32_t i = 0; i < count; ++i)
        reinterpret_cast<Callback>((*handlers)[i])((*targets)[i]);
}

// Compares at minute precision and remembers the new value, so a change is reported once. 7325
// seconds is 2 hours 2 minutes; 7324 gives the same pair and false, while 7319 gives 2 hours 1
// minute and true.
bool DailyChallengePopup::HasTimeChanged(std::int64_t seconds)
{
    const auto hours = static_cast<std::int32_t>(seconds / 3600);
    const auto minutes = static_cast<std::int32_t>(seconds / 60 % 60);
    const bool changed = hours != cachedHours || minutes != cachedMinutes;
    cachedHours = hours;
    cachedMinutes = minutes;
    return changed;
}

// Keeps the label hidden until the manager is initialized, then rewrites it when the shown minute
// changes. The manager is looked up again after each yield because it may have gone away in
// between, and either loop ends once the popup is inactive.
plat::do2rur::Iterator DailyChallengePopup::RefreshTimeLabel()
{
    ZizavEngine::GameObject* label = IsAlive(timeLabel) ? timeLabel->get_gameObject() : nullptr;
    if (label != nullptr)
        label->SetActive(false);
    for (DailyChallengeManager* manager = PopupManager(); (manager == nullptr || !manager->get_IsInitialized()) && get_gameObject()->get_activeInHierarchy();
         manager = PopupManager())
        co_yield nullptr;
    if (label != nullptr)
        label->SetActive(true);
    for (DailyChallengeManager* manager = PopupManager(); manager != nullptr && manager->get_HasEntries() && get_gameObject()->get_activeInHierarchy();
         manager = PopupManager())
    {
        if (HasTimeChanged(manager->GetTimeUntilRefresh()) && IsAlive(timeLabel))
        {
            timeLabel->set_text(System::String::New(GetTimeLeftText().c_str()));
            ++timeLabelWrites;
        }
        co_yield nullptr;
    }
}

void DailyChallengePopup::GoToChallenge(std::int32_t slot)
{
    DailyChallengeManager* manager = PopupManager();
    if (manager == nullptr || !manager->get_IsInitialized() || slot < 0 || slot >= manager->get_Count())
        return;
    // The range check above makes this index valid, and the two values are copied out before the
    // flow is asked to do anything.
    const ChallengeEntry& entry = manager->get_Entries()[static_cast<std::size_t>(slot)];
    const std::int32_t level = entry.level;
    const std::int32_t episode = entry.episode;
    LevelFlowManager* flow = PopupFlow();
    // Six is the length of EpisodeScreenNames, which is indexed by episode further down.
    if (flow == nullptr || episode < 0 || episode >= 6)
        return;
    // The player is already in that very level, so nothing is loaded: the popup closes and the
    // running level gets its resume state.
    if (flow->get_IsState4() && flow->get_CurrentLevelIndex() == level && flow->get_CurrentEpisodeIndex() == episode)
    {
        Close();
        if (LevelManager* current = LevelManager::Current(); IsAlive(current))
            current->SetGameState(kResumeState);
        return;
    }
    // Level indexes count from zero and pages from one: level 14 is on page 1, 15 and 29 on page
    // 2, 30 on page 3. The page matters only when the level is locked.
    const std::int32_t page = level < 15 ? 1 : level <= 29 ? 2
                                                           : 3;
    if (!LevelManager::IsLevelLocked(episode, level))
    {
        flow->EnterEpisode(episode);
        flow->LoadLevel(level);
        // The popup stays up during the load; OnSceneLoaded hides it once the flow is in the
        // level.
        hideAfterLevelLoad = true;
        return;
    }
    flow->EnterEpisode(episode);
    flow->ShowScreen3(System::String::New(EpisodeScreenNames[episode]));
    // Picked up by the next OnSceneLoaded, which passes the page to PageTo.
    pendingPage = page;
    hideAfterScreenLoad = true;
}

void DailyChallengePopup::PageTo(std::int32_t page)
{
    get_gameObject()->SetActive(false);
    // The page view lays its pages out when it starts, after the scene's load: the steps wait
    // for it on the flow, which outlives the hidden popup's coroutines.
    if (LevelFlowManager* flow = PopupFlow())
        flow->StartCoroutine(StepPagesTo(page));
}

// Waits a limited number of frames for the view to have pages, then steps one page at a time. For
// page 3 from a current index of 0, the test sees 1, then 2, then 3 and stops after two steps. The
// guard of 16 ends the loops even if the index does not move.
plat::do2rur::Iterator DailyChallengePopup::StepPagesTo(std::int32_t page)
{
    EpisodeSelectionScreen* pages = CachedBehaviour::get_sceneRef6();
    for (std::int32_t frame = 0; IsAlive(pages) && pages->get_PageCount() == 0 && frame < kPageViewWaitFrames; ++frame)
        co_yield nullptr;
    // The view may have been destroyed during the wait, or may still have no pages when the frames
    // run out.
    if (!IsAlive(pages) || pages->get_PageCount() == 0)
        co_return;
    // The view counts its pages from zero.
    for (std::int32_t guard = 0; pages->get_CurrentPage() + 1 > page && guard < 16; ++guard)
        pages->PreviousPage();
    // The page count bounds the way forward: asked for page 3 of a view with two pages, this stops
    // on the second.
    for (std::int32_t guard = 0; pages->get_CurrentPage() + 1 < page && pages->get_CurrentPage() + 1 < pages->get_PageCount() && guard < 16; ++guard)
        pages->NextPage();
}

void DailyChallengePopup::OnSceneLoaded(ZizavEngine::SceneManagement::Scene, ZizavEngine::SceneManagement::LoadSceneMode)
{
    // The popup outlives the scene, so it has to be placed anew before the camera found now.
    get_transform()->set_position(GetSpawnPosition());
    if (hideAfterScreenLoad)
    {
        hideAfterScreenLoad = false;
        PageTo(pendingPage);
    }
    LevelFlowManager* flow = PopupFlow();
    // A load that does not leave the flow in state 4 keeps the flag, so the popup is hidden only
    // by a load that does.
    if (flow != nullptr && flow->get_IsState4() && hideAfterLevelLoad)
    {
        hideAfterLevelLoad = false;
        get_gameObject()->SetActive(false);
    }
}

void DailyChallengePopup::OnMenuButton(std::int32_t action, std::int32_t argument)
{
    if (action == kGoToChallenge)
        GoToChallenge(argument);
    else if (action == kClose)
        Close();
    else if (action == kWatchVideo)
    {
        if (DailyChallengeSlot* view = FindSlot(argument))
            view->OnWatchPressed();
    }
    else if (action == kPromo)
        OnPromoPressed();
}

void DailyChallengePopup::OnPromoPressed()
{
    if (!GameConfig::get_Flag7())
        return;
    // Without a presenter nothing would bring the popup back: it stays.
    OverlayPresenter* presenter = PresenterHost::get_Presenter();
    if (presenter == nullptr)
        return;
    LevelFlowManager* flow = PopupFlow();
    // Cleared first, so that OnPromoClosed cannot switch on a menu remembered from an earlier
    // showing.
    hiddenMenu = nullptr;
    if (flow == nullptr || !flow->get_IsState4())
        if (ZizavEngine::GameObject* menu = MenuObjectHolder::get_Current(); IsAlive(menu))
        {
            menu->SetActive(false);
            hiddenMenu = menu;
        }
    // Hidden without Close, so the closing callbacks wait until the popup is back and really
    // closed. This comes before Present, so that a callback arriving at once would leave the popup
    // switched on.
    get_gameObject()->SetActive(false);
    presenter->Present(this, &DailyChallengePopup::OnPromoClosed, System::String::New(PromoName), 0);
}

// Brings back the menu, if one was hidden, and then the popup, whose OnEnable registers it again.
// If the popup is gone by then, nothing is switched on.
void DailyChallengePopup::OnPromoClosed(System::Object* target)
{
    auto* popup = plat::do2rur::As<DailyChallengePopup>(target);
    if (!IsAlive(popup))
        return;
    if (IsAlive(popup->hiddenMenu))
        popup->hiddenMenu->SetActive(true);
    popup->hiddenMenu = nullptr;
    popup->get_gameObject()->SetActive(true);
}

DailyChallengeSlot* DailyChallengePopup::FindSlot(std::int32_t slot)
{
    // The true includes inactive children, so a slot is found even while its object is switched
    // off.
    plat::do2rur::Array<ZizavEngine::Component*>* slots = get_gameObject()->GetComponentsInChildren(TypeOfClass<DailyChallengeSlot>(), true);
    for (std::int32_t i = 0; slots != nullptr && i < slots->Length(); ++i)
        if (auto* view = plat::do2rur::As<DailyChallengeSlot>((*slots)[i]); view != nullptr && view->slotIndex == slot)
            return view;
    return nullptr;
}
}
