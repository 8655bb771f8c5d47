/*
 * Drives the board from one reachability check to a set of markers. Start asks for the check,
 * OnInternetResult takes the answer, and then either the unavailable look comes up or, once the
 * manager has its data, OnManagerReady rebuilds the markers and listens for later refreshes. The
 * flags checking, unavailable and showLoading are shared by all these steps: they decide what a
 * press does, whether a refresh may rebuild and when the loading coroutine ends. The introduction
 * and the popup are tied together by two saved flags, so a press made before the introduction was
 * read still leads to the popup later.
 */
#include "Scripts/Game/daily/DailyChallengeBoard.h"

#include "Content/Manifest/services/Daily.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"
#include "Scripts/Game/daily/DailyChallengePopup.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/common/GenericSingleton.h"

namespace Cobblecart
{
namespace
{
// Falls back to the key itself when the localization, the entry or its text is absent, so a label
// shows something readable instead of staying empty.
std::string BoardText(const char* key)
{
    Localization* localization = GenericSingleton<Localization>::GetInstance();
    TextEntry* entry = IsAlive(localization) ? localization->GetEntry(System::String::New(key)) : nullptr;
    return entry != nullptr && entry->text != nullptr ? entry->text->ToUtf8() : std::string(key);
}

void BoardSetText(ZizavEngine::TextMesh* label, const std::string& text)
{
    if (IsAlive(label))
        label->set_text(System::String::New(text.c_str()));
}
}

void DailyChallengeBoard::Awake()
{
    // Inside a level the board waits until the introduction was read on the menu.
    if (!GetIntroShown() && IsAlive(CachedBehaviour::get_sceneRef3()))
    {
        // The container is not created on this road, so get_Container gives null and Rebuild does
        // nothing for such a board.
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    // The markers get a parent of their own so that Rebuild can destroy all its children without
    // touching the time label and whatever else hangs under the board.
    container = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("DailyMarkers"));
    ZizavEngine::Transform* held = container->get_transform();
    held->SetParent(get_transform(), false);
    held->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
    held->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
    // No time left gives -1 minutes unless it is negative by a minute or more, so the first
    // refresh writes the label even without force.
    shownMinutes = -1;
    if (ZizavEngine::Transform* time = get_transform()->Find(System::String::New(kTimeLabelChild)))
        timeLabel = GetComponentOf<ZizavEngine::TextMesh>(time->get_gameObject());
}

ZizavEngine::Transform* DailyChallengeBoard::get_Container()
{
    return IsAlive(container) ? container->get_transform() : nullptr;
}

void DailyChallengeBoard::Start()
{
    if (IsAlive(unavailableObject))
    {
        unavailableAnimation = GetComponentOf<ZizavEngine::Animation>(unavailableObject);
        unavailableObject->SetActive(false);
    }
    if (IsAlive(introObject))
        introObject->SetActive(false);
    // Counts as unavailable until the first answer arrives: a press or a refresh before then must
    // not reach the popup or the markers. The unavailable look itself stays hidden, as Rebuild is
    // what turns it on.
    unavailable = true;
    started = true;
    // The popup is fetched and closed before the pending check below. OpenPending shows it through
    // this field, and a Close made afterwards would hide it again.
    popup = DailyChallengePopup::get_Instance();
    if (IsAlive(popup))
    {
        popup->get_transform()->set_position(DailyChallengePopup::GetSpawnPosition());
        popup->Close();
    }
    // The introduction was left before its end: the popup it held back opens now.
    if (GetOpenPending())
        OpenPending();
    if (IsAlive(character))
        character->SetAnimation(0, System::String::New(Manifest::Daily::IdleAnimationName), true);
    // The coroutine first reads showLoading after a full step of waiting, so setting the flag on
    // the next line is early enough. The flag must be set before RequestCheck, though: an answer
    // given within that call clears it, and setting it later would leave the loading state on.
    StartCoroutine(LoadingDots());
    showLoading = true;
    RequestCheck();
}

// Leaves checking set until OnInternetResult clears it. Meanwhile OnPressed asks for no second
// check and RefreshIfIdle leaves the markers alone.
void DailyChallengeBoard::RequestCheck()
{
    checking = true;
    ++checkCount;
    InternetCheck::Request(GameCallbackDelegate::Bind<&DailyChallengeBoard::OnInternetResult>(this));
}

void DailyChallengeBoard::OnEnable()
{
    // The first enabling comes before Start, when there is nothing to refresh yet; later ones
    // redraw what may have changed while the board was off.
    if (started)
        RefreshIfIdle();
}

void DailyChallengeBoard::OnDestroy()
{
    DailyChallengeManager::Initialized().Remove(this, &DailyChallengeBoard::OnManagerReady);
    DailyChallengeManager::Refreshed().Remove(this, &DailyChallengeBoard::OnRefreshed);
    // Bound to the same method and object as in RequestCheck, so that it names the request that
    // may still be waiting.
    InternetCheck::CancelRequest(GameCallbackDelegate::Bind<&DailyChallengeBoard::OnInternetResult>(this));
}

void DailyChallengeBoard::OnInternetResult(System::Object* target, bool connected)
{
    auto* board = plat::do2rur::As<DailyChallengeBoard>(target);
    if (!IsAlive(board))
        return;
    // A connection alone is not enough: the game services must be ready too.
    board->unavailable = !connected || !GameServices::get_IsReady();
    board->checking = false;
    // Ends the loading state for both of its readers: LoadingDots leaves its loop at its next step
    // and Update begins to refresh the time label.
    board->showLoading = false;
    if (IsAlive(board->loadingObject))
        board->loadingObject->SetActive(false);
    if (board->unavailable)
    {
        board->Rebuild();
        return;
    }
    DailyChallengeManager* manager = GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    if (IsAlive(manager) && manager->get_IsInitialized())
        OnManagerReady(board);
    else if (!board->subscribed)
    {
        // A further check can finish while the manager is still not initialized; the flag keeps
        // the handler from being added a second time.
        board->subscribed = true;
        DailyChallengeManager::Initialized().Add(board, &DailyChallengeBoard::OnManagerReady);
    }
}

void DailyChallengeBoard::OnPressed()
{
    if (unavailable)
    {
        // While unavailable, a press replays the animation and starts a new check unless one is
        // already running. The popup waits for a later press.
        if (IsAlive(unavailableAnimation))
            unavailableAnimation->Play();
        if (!checking)
            RequestCheck();
        return;
    }
    if (!GetIntroShown())
    {
        // The wish to open is saved before the introduction shows, so it outlives this board if
        // the player leaves; Start or the introduction's button then picks it up.
        SetOpenPending(true);
        if (IsAlive(introObject))
            introObject->SetActive(true);
        return;
    }
    if (!IsAlive(popup))
        return;
    // Inside a level the level's own screens are hidden while the popup is open and come back
    // through its callback. On the menu there are none, so the popup is simply shown.
    LevelManager* level = CachedBehaviour::get_sceneRef3();
    GameStateScreens* hud = IsAlive(level) ? level->get_LevelUi() : nullptr;
    if (!IsAlive(hud))
    {
        popup->Show();
        return;
    }
    hud->Hide();
    popup->ShowWithCallback(this, &DailyChallengeBoard::RestoreLevelHud);
}

void DailyChallengeBoard::RestoreLevelHud(System::Object*)
{
    // The level is looked up again instead of being remembered from the press, since it may be
    // gone by the time this runs.
    if (LevelManager* level = CachedBehaviour::get_sceneRef3(); IsAlive(level))
        if (GameStateScreens* hud = level->get_LevelUi(); IsAlive(hud))
            hud->Show();
}

void DailyChallengeBoard::OpenPending()
{
    if (IsAlive(introObject))
        introObject->SetActive(false);
    if (IsAlive(popup))
        popup->Show();
    // Both flags change together: the pending wish is used up, and later presses pass the
    // introduction and go to the popup.
    SetOpenPending(false);
    SetIntroShown(true);
}

void DailyChallengeBoard::OnMenuButton(std::int32_t action, std::int32_t)
{
    // Ending the introduction opens the popup if a press was waiting for it and otherwise does
    // nothing. Every other action counts as a press on the board.
    if (action == kIntroDone)
    {
        if (GetOpenPending())
            OpenPending();
        return;
    }
    OnPressed();
}

bool DailyChallengeBoard::GetIntroShown()
{
    return GameProgress::GetBool(IntroShownKey, false);
}

void DailyChallengeBoard::SetIntroShown(bool value)
{
    GameProgress::SetBool(IntroShownKey, value);
}

bool DailyChallengeBoard::GetOpenPending()
{
    return GameProgress::GetBool(OpenPendingKey, false);
}

void DailyChallengeBoard::SetOpenPending(bool value)
{
    GameProgress::SetBool(OpenPendingKey, value);
}

void DailyChallengeBoard::OnManagerReady(System::Object* target)
{
    auto* board = plat::do2rur::As<DailyChallengeBoard>(target);
    if (!IsAlive(board))
        return;
    board->subscribed = false;
    board->Rebuild();
    // Runs after each successful check, so the handler is removed before it is added; otherwise
    // one refresh would rebuild the board several times.
    DailyChallengeManager::Refreshed().Remove(board, &DailyChallengeBoard::OnRefreshed);
    DailyChallengeManager::Refreshed().Add(board, &DailyChallengeBoard::OnRefreshed);
}

void DailyChallengeBoard::OnRefreshed(System::Object* target)
{
    if (auto* board = plat::do2rur::As<DailyChallengeBoard>(target); IsAlive(board))
        board->RefreshIfIdle();
}

void DailyChallengeBoard::RefreshIfIdle()
{
    // A running check needs no rebuild here because its answer leads to one, and an unavailable
    // board has no markers to renew.
    if (!checking && !unavailable)
        Rebuild();
}

void DailyChallengeBoard::Rebuild()
{
    ZizavEngine::Transform* holder = get_Container();
    if (holder == nullptr)
        return;
    // The old markers go at once: a rebuild within one frame must not count them.
    for (std::int32_t i = holder->get_childCount() - 1; i >= 0; --i)
        ZizavEngine::Object::DestroyImmediate(holder->GetChild(i)->get_gameObject());
    markerCount = 0;
    pendingCount = 0;
    if (IsAlive(unavailableObject))
        unavailableObject->SetActive(unavailable);
    if (unavailable)
        return;
    DailyChallengeManager* manager = GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    if (!IsAlive(manager) || !manager->get_HasEntries() || anchors == nullptr || markerPrefabs == nullptr)
        return;
    const std::int32_t layer = get_gameObject()->get_layer();
    std::int32_t open = 0;
    // Stops at the shorter of the two lists: with 3 anchors and 5 entries, the last 2 entries get
    // no marker.
    for (std::int32_t i = 0; i < anchors->Length() && i < manager->get_Count(); ++i)
    {
        ZizavEngine::Transform* anchor = (*anchors)[i];
        if (!IsAlive(anchor))
            continue;
        open += manager->get_Entries()[static_cast<std::size_t>(i)].completed ? 0 : 1;
        const std::int32_t kind = manager->GetKind(i);
        // A kind outside 0 to 6, or one without a prefab, takes the first prefab and gets no
        // pending marker. With 5 prefabs, kind 5 is drawn with prefab 0.
        const bool known = kind >= 0 && kind < kKindCount && kind < markerPrefabs->Length();
        auto* marker = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate((*markerPrefabs)[known ? kind : 0]));
        if (!IsAlive(marker))
            continue;
        marker->SetActive(true);
        ZizavEngine::Transform* placed = marker->get_transform();
        placed->SetParent(holder, false);
        placed->set_position(anchor->get_position());
        placed->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
        placed->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
        marker->set_layer(layer);
        ++markerCount;
        const ChallengeEntry& entry = manager->get_Entries()[static_cast<std::size_t>(i)];
        if (ZizavEngine::Transform* description = placed->Find(System::String::New(kDescriptionChild)))
            BoardSetText(GetComponentOf<ZizavEngine::TextMesh>(description->get_gameObject()), entry.GetDescription());
        if (entry.completed || !known || pendingPrefabs == nullptr || kind >= pendingPrefabs->Length())
            continue;
        auto* pending = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate((*pendingPrefabs)[kind]));
        if (!IsAlive(pending))
            continue;
        pending->SetActive(true);
        ZizavEngine::Transform* over = pending->get_transform();
        over->SetParent(holder, false);
        // Read after the marker was placed at its anchor. The pending marker takes the same spot
        // but 0.1 less in z, so (2, 1, 0) becomes (2, 1, -0.1) and the two do not share one depth.
        const ZizavEngine::Vector3 at = placed->get_localPosition();
        over->set_localPosition(ZizavEngine::Vector3 {at.x, at.y, at.z - 0.1f});
        over->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
        over->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
        pending->set_layer(layer);
        ++pendingCount;
    }
    if (open >= 1 && IsAlive(character))
        character->SetAnimation(0, System::String::New(Manifest::Daily::AttentionAnimationName), true);
    // Forced, because a new set of entries can have the same minutes left as the text already
    // shown.
    RefreshTimeLabel(true);
}

void DailyChallengeBoard::Update()
{
    if (!showLoading)
        RefreshTimeLabel(false);
}

void DailyChallengeBoard::SetLoadingTexts(const std::string& text)
{
    // Inactive labels are included, and each text found under the loading object gets the same
    // words.
    plat::do2rur::Array<ZizavEngine::Component*>* labels =
        IsAlive(loadingObject) ? loadingObject->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true) : nullptr;
    for (std::int32_t i = 0; labels != nullptr && i < labels->Length(); ++i)
        BoardSetText(plat::do2rur::As<ZizavEngine::TextMesh>((*labels)[i]), text);
}

plat::do2rur::Iterator DailyChallengeBoard::LoadingDots()
{
    if (!IsAlive(loadingObject))
        co_return;
    loadingObject->SetActive(true);
    SetLoadingTexts(std::string());
    // Real time: the wait does not stretch with the game's time scale.
    float waited = 0.0f;
    static constexpr const char* texts[3] = {LoadingText1, LoadingText2, LoadingText3};
    for (std::int32_t step = 0;; step = (step + 1) % 3)
    {
        while (waited < kLoadingStep)
        {
            co_yield nullptr;
            waited += ZizavEngine::Time::get_unscaledDeltaTime();
        }
        // The rest is carried over, not dropped, so the steps keep their pace. After one slow
        // frame of 1.3 s two steps pass without a yield and 0.1 s remains.
        waited -= kLoadingStep;
        if (!showLoading || !IsAlive(loadingObject) || !loadingObject->get_activeInHierarchy())
            break;
        SetLoadingTexts(BoardText(texts[step]));
    }
    if (IsAlive(loadingObject))
        loadingObject->SetActive(false);
}

// Hours do not wrap into days and minutes are padded to two digits: 3725 gives "1:02" and 90000
// gives "25:00". A time already past reads "0:00".
std::string DailyChallengeBoard::FormatTimeLeft(std::int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    const std::string hours = std::to_string(seconds / 3600);
    const std::string minutes = std::to_string(seconds / 60 % 60);
    return hours + ":" + (minutes.size() < 2 ? "0" : "") + minutes;
}

void DailyChallengeBoard::RefreshTimeLabel(bool force)
{
    DailyChallengeManager* manager = GenericSingleton<DailyChallengeManager>::GetStoredInstance();
    if (!IsAlive(manager) || !manager->get_HasEntries() || !IsAlive(timeLabel))
        return;
    const std::int64_t left = manager->GetTimeUntilRefresh();
    // The text changes only when the minutes do.
    const auto minutes = static_cast<std::int32_t>(left / 60);
    if (!force && minutes == shownMinutes)
        return;
    shownMinutes = minutes;
    std::string text = BoardText("DAILY_TIME_LEFT");
    // A translation without the placeholder is shown as it is, without the time.
    if (const std::size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, FormatTimeLeft(left));
    BoardSetText(timeLabel, text);
}
}
