/*
 * Decides how a level's button looks and what a click on it does, from the stored progress. Start
 * runs Refresh, which either dresses the button as locked, with a clip to play or an offer to buy,
 * or wires it to the select screen and shows stars and best time. An offer ties a price, an
 * affordability test and a dialog together through an UnlockDialogLink. Confirming it pays, stores
 * the unlock and reloads the scene, so the new buttons read the result from progress. A reveal
 * mark per level, shared through progress, tells the LockVisual on the lock whether to show, play
 * its reveal or stay hidden.
 */
#include "Scripts/Game/levelselect/LevelSelectScreen.h"

#include <cstdint>
#include <string>

#include "Content/Manifest/services/Analytics.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TimeFormatter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/levelselect/LevelSelectInternal.h"
#include "Scripts/Game/ui/MethodInvocation.h"

// A level's button on the select screen: its stars, best time and lock, and the unlock offer it
// makes.
namespace Cobblecart
{
namespace
{
namespace Menus = Manifest::Menus;
using level_select_internal::PlayUnlockSound;
using level_select_internal::SelectChild;
using level_select_internal::SelectFlow;
using level_select_internal::SelectSetChildActive;
using level_select_internal::SelectSetChildText;

}

// Times outside the range are pinned before formatting: -1 reads as 0, and 4000 seconds reads as
// 3599.99, a hundredth short of an hour.
System::String* LevelButton::FormatBestTime(float seconds)
{
    // Whole milliseconds, then hundredths cut off as the results screen shows them: one time
    // reads the same on both screens.
    return TimeFormatter::Format(std::clamp(seconds, 0.0f, 3599.99f));
}

void LevelButton::Start()
{
    Refresh();
}

// A locked button: a plain lock plays the locked clip at a touch; the next level's lock offers
// the unlock at its price.
void LevelButton::SetUpLockedButton(CallbackHolder* holder, bool plainLock)
{
    ZizavEngine::GameObject* self = get_gameObject();
    if (plainLock)
    {
        // A plain locked button: a touch plays the locked clip.
        auto* animation = plat::do2rur::As<ZizavEngine::Animation>(self->AddComponent(TypeOfClass<ZizavEngine::Animation>()));
        // The clip goes in under its own name because ClickAnimationPlayer::OnClick looks it up by
        // that name and plays nothing when the lookup fails.
        if (IsAlive(animation) && IsAlive(lockedClip))
            animation->AddClip(lockedClip, lockedClip->get_name());
        auto* player = plat::do2rur::As<ClickAnimationPlayer>(self->AddComponent(TypeOfClass<ClickAnimationPlayer>()));
        if (IsAlive(player))
        {
            player->playOnClick = true;
            player->clipName = IsAlive(lockedClip) ? lockedClip->get_name() : System::String::New("");
        }
    }
    else
    {
        // Until the catalogue has come (or without it, offline) the data set's price holds.
        std::int32_t price = -1;
        // The -1 above means that no price has come yet.
        if (GenericSingleton<KeyedEntries>::IsInstantiated())
            if (KeyedEntries* entries = GenericSingleton<KeyedEntries>::GetInstance(); IsAlive(entries))
                price = entries->GetNumber(System::String::New(Menus::UnlockPriceKey));
        // A negative number, be it the untouched -1 or one from the entries, falls back to the
        // data set's price. A 0 from the entries is kept.
        if (price < 0)
            price = Menus::kUnlockPrice;
        // The test and the offer get the same price, so the sum checked at confirmation is the sum
        // charged.
        auto* test = plat::do2rur::New<PriceTest>();
        test->price = price;
        SetUpUnlockOffer(holder, levelName, price, test);
    }
}

// Stars, challenges and best time can each be stored under a different base name, because two
// catalogues are asked for the level. Where a catalogue has no record of it, the screen's own base
// name is used.
void LevelButton::ShowStarsAndBestTime(LevelCatalogue* catalog, const std::string& name, bool forced)
{
    ZizavEngine::GameObject* self = get_gameObject();
    // Stars: the plain look, or the second one for the challenges done with their reward paid
    // (every shown star with the configuration's fixed text, which pays none).
    const std::string baseName = IsAlive(levelSelect) ? Utf8(levelSelect->GetLevelBaseName(levelName)) : name;
    const std::int32_t n = GameProgress::GetStars(baseName);
    // The challenges by the record the part catalogue finds, the best time by the screen's own.
    LevelCatalog* parts = SelectFlow() != nullptr ? SelectFlow()->get_LevelData() : nullptr;
    LevelRecord* partRecord = parts != nullptr ? parts->FindLevel(levelName) : nullptr;
    const std::string challengeBase = partRecord != nullptr ? Utf8(partRecord->get_BaseName()) : baseName;
    std::int32_t done = 0;
    // Only the number of finished challenges is kept, not which ones: with just the third one
    // done, done is 1 and the first star gets the second look.
    for (std::int32_t index = 0; index < 3; ++index)
        done += GameProgress::IsIndexedStateBonus(challengeBase, index) ? 1 : 0;
    LevelRecord* record = catalog != nullptr ? catalog->FindLevel(levelName) : nullptr;
    const std::string recordBase = record != nullptr ? Utf8(record->get_BaseName()) : baseName;
    // Reset before counting, so that a repeated refresh does not add to the former total.
    starsShown = 0;
    for (std::int32_t i = 0; i < 3; ++i)
    {
        // With n = 2 and done = 1, the first star shows its second look, the second its plain
        // look, and the third shows neither; starsShown ends at 2. Both children of a star are set
        // in every pass, so the two looks are not left on together.
        const bool second = i < done || forced;
        SelectSetChildActive(self, Menus::StarChildNames[i], i < n && !second);
        SelectSetChildActive(self, Menus::StarChildNames[i + 3], i < n && second);
        starsShown += i < n ? 1 : 0;
    }
    // Without a record or a stored time the two best-time children stay as they are; this method
    // turns them on but not off.
    if (record == nullptr || !GameProgress::HasBestTime(recordBase))
        return;
    SelectSetChildText(self, Menus::BestTimeChildName, Utf8(FormatBestTime(GameProgress::GetBestTime(recordBase))));
    SelectSetChildActive(self, Menus::BestTimeChildName, true);
    SelectSetChildActive(self, Menus::BestTimeFrameChildName, true);
}

// The order of the steps matters here: the lock is dressed with the raw gate value, the gate is
// then relaxed, and the start call is wired last, for playable buttons.
void LevelButton::Refresh()
{
    const std::string name = Utf8(levelName);
    ZizavEngine::GameObject* self = get_gameObject();
    const bool unlocked = GameProgress::GetPrefixedBoolB(name) || GameProgress::GetFixedFlag();
    // The -1 makes IsGated use the current episode.
    bool gated = LevelGate::IsGated(-1, levelNumber);
    // Any stored number other than 0 counts as completed.
    const bool completed = GameProgress::GetPrefixedInt(name);
    LevelCatalogue* catalog = IsAlive(levelSelect) && IsAlive(levelSelect->catalogue) ? levelSelect->catalogue : nullptr;
    const std::int32_t k = catalog != nullptr ? catalog->IndexOfLevel(levelName) : -1;
    bool previousDone = false;
    bool previousUnlocked = false;
    // An index of 0 is the first level, which has no level before it, and -1 means that the
    // catalogue does not know the level. In both cases the two flags about the previous level stay
    // false.
    if (k >= 1)
    {
        LevelRecord* previous = (*catalog->get_Levels())[k - 1];
        const std::string previousName = previous != nullptr ? Utf8(previous->name) : std::string();
        const std::string previousBase = previous != nullptr ? Utf8(previous->get_BaseName()) : std::string();
        // Done asks for the previous level's own stored unlock and at least one star. The fixed
        // flag is enough for previousUnlocked below, but not for this.
        previousDone = GameProgress::GetPrefixedBoolB(previousName) && GameProgress::GetStars(previousBase) > 0;
        previousUnlocked = GameProgress::GetPrefixedBoolB(previousName) || GameProgress::GetFixedFlag();
    }
    const bool forced = GameConfig::get_Text2IsFixedValue();
    CallbackHolder* holder = GetComponentOf<CallbackHolder>(self);
    if (!unlocked)
    {
        // The offer goes to the level right after an unlocked one. With level 2 unlocked and 3 and
        // 4 locked, level 3 offers its unlock and level 4 gets the plain lock. The fixed text
        // turns each locked level into a plain lock.
        SetUpLockedButton(holder, forced || !previousUnlocked);
        // Stored now, shown unlocked from the next refresh on.
        if (!gated && previousDone)
            GameProgress::SetPrefixedBoolB(name, true);
    }
    // The gate is relaxed only after the automatic unlock above has used its raw value; relaxed
    // earlier, it would let a gated level be stored as unlocked.
    gated = gated && !(previousDone || previousUnlocked || completed);
    const std::string revealKey = std::string(Menus::RevealKeyPrefix) + name;
    // A mark of 0 means that the reveal has not been prepared yet. The coroutine runs for a
    // playable level only, since the condition matches the one for playable below.
    if (GameProgress::GetPrefixedInt2(revealKey) == 0 && !gated && unlocked)
        StartCoroutine(RevealUnlock());
    playable = unlocked && !gated;
    if (!playable && SelectChild(self, Menus::LockRootChildName) != nullptr)
    {
        for (const char* extra : Menus::LockedExtraChildNames)
            SelectSetChildActive(self, extra, false);
        SelectSetChildActive(self, Menus::BestTimeChildName, false);
        SelectSetChildActive(self, Menus::BestTimeFrameChildName, false);
        starsShown = 0;
        // Leaving here keeps whatever the locked set-up put on the holder. Going on would replace
        // the offer's call to the dialog with the call to the select screen.
        return;
    }
    if (IsAlive(holder) && IsAlive(levelSelect))
    {
        System::String* method = System::String::New(Menus::LevelSelectMethodName);
        // An invocation already on the holder is filled again in place; a new one is made only
        // where there is none.
        if (MethodInvocation* invocation = holder->get_Invocation())
            invocation->Ctor(levelSelect, method, levelName);
        else
            holder->Invocation = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(levelSelect), method, static_cast<System::Object*>(levelName));
    }
    ShowStarsAndBestTime(catalog, name, forced);
}

// Nothing is instantiated until the catalogue, both prefabs and the price have passed the check.
// The offer is reachable from the button only through unlockLink, so an early return there leaves
// the button without one.
void LevelButton::SetUpUnlockOffer(CallbackHolder* holder, System::String* name, std::int32_t price, PriceTest* test)
{
    auto* offer = plat::do2rur::New<UnlockOffer>();
    offer->levelName = name;
    offer->test = test;
    offer->price = price;
    offer->button = holder;
    LevelFlowManager* flow = SelectFlow();
    LevelCatalog* catalog = flow != nullptr ? flow->get_LevelData() : nullptr;
    // A negative price would show an offer nobody can take.
    if (catalog == nullptr || !IsAlive(catalog->unlockDialogPrefab) || !IsAlive(catalog->lockOverlayPrefab) || price < 0)
        return;
    // The price tag is optional: a button without that child still gets its dialog and overlay.
    if (ZizavEngine::GameObject* tag = SelectChild(get_gameObject(), Menus::PriceTagChildName))
    {
        if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(tag))
            renderer->set_enabled(true);
        // A tag without its figure tells nothing.
        SelectSetChildText(tag, Menus::kPriceTagLabel, std::to_string(price));
        SelectSetChildActive(tag, Menus::kPriceTagLabel, true);
    }
    // The dialog is not put under the button, so the position set next is a world position.
    auto* dialogObject = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(catalog->unlockDialogPrefab));
    dialogObject->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, 0.0f, Menus::kUnlockDialogZ});
    auto* overlay = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(catalog->lockOverlayPrefab));
    ZizavEngine::Transform* at = overlay->get_transform();
    // Position and rotation are set after the parent, because they are meant relative to the
    // button.
    at->set_parent(get_transform());
    at->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, -1.0f});
    at->set_localRotation(ZizavEngine::Quaternion {0, 0, 0, 1});
    // The data set keeps its prefabs inactive in the scene; the copy goes by the prefab's name.
    overlay->set_name(System::String::New(Menus::kLockOverlay));
    overlay->SetActive(true);
    auto* ownBox = GetComponentOf<ZizavEngine::BoxCollider>(get_gameObject());
    // The overlay's box takes the size of the button's own box, so the two cover the same extent
    // for clicks.
    if (auto* box = GetComponentOf<ZizavEngine::BoxCollider>(overlay); IsAlive(box) && IsAlive(ownBox))
        box->set_size(ownBox->get_size());
    auto* link = plat::do2rur::New<UnlockDialogLink>();
    link->offer = offer;
    link->dialog = GetComponentOf<Dialog>(dialogObject);
    // The link is stored before its dialog is checked, so unlockLink can be set while link->dialog
    // is null.
    unlockLink = link;
    if (!IsAlive(link->dialog))
        return;
    // Either click opens the dialog: pointer events reach only an object's first notifier, so the
    // overlay in front of the button takes them where the button has another.
    const auto point = [&](CallbackHolder* target, const char* methodName) {
        // A missing holder is skipped, so the remaining targets still get their calls.
        if (!IsAlive(target))
            return;
        System::String* method = System::String::New(methodName);
        if (MethodInvocation* invocation = target->get_Invocation())
            invocation->Ctor(link->dialog, method);
        else
            target->Invocation = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(link->dialog), method);
    };
    point(holder, Menus::UnlockDialogMethodName);
    point(GetComponentOf<CallbackHolder>(overlay), Menus::UnlockDialogMethodName);
    // The dialog's own buttons: buy confirms the offer, close only closes.
    point(GetComponentOf<CallbackHolder>(SelectChild(dialogObject, Menus::kUnlockBuyButton)), Menus::kUnlockConfirmMethod);
    point(GetComponentOf<CallbackHolder>(SelectChild(dialogObject, Menus::kUnlockCloseButton)), Menus::kUnlockCloseMethod);
    const std::string text = Menus::PriceTextFormat;
    // The price takes the place of the three characters of the slot: "Pay {0} now" with 50 becomes
    // "Pay 50 now". In a text without a slot, find gives npos, the first substr returns the whole
    // text and the price is appended to it.
    const std::size_t slot = text.find("{0}");
    link->dialog->SetText(System::String::New((text.substr(0, slot) + std::to_string(price) + (slot != std::string::npos ? text.substr(slot + 3) : std::string())).c_str()));
    link->dialog->SetConfirmAction(link, &UnlockDialogLink::OnConfirm);
    // The dialog gets its text and action first and then waits closed until a click opens it.
    link->dialog->Close();
}

// The yield puts the work off until Refresh has returned. The mark must be ensured before
// RunReveal, which reads it to choose what the lock does.
plat::do2rur::Iterator LevelButton::RevealUnlock()
{
    co_yield nullptr;
    GameProgress::EnsurePrefixedInt(std::string(Menus::RevealKeyPrefix) + Utf8(levelName));
    if (ZizavEngine::GameObject* lock = SelectChild(get_gameObject(), Menus::LockRootChildName))
        if (LockVisual* visual = GetComponentOf<LockVisual>(lock))
            visual->RunReveal();
}

// Plays the unlock sound once per registration, since the listener removes itself first. It is
// static and registered with a null target, so it needs no button to survive the reload.
void LevelButton::OnUnlockedSoundEvent(System::Object* target, const SceneReadyEvent&)
{
    TypedEvent<SceneReadyEvent>::RemoveListener(target, &LevelButton::OnUnlockedSoundEvent);
    PlayUnlockSound();
}

// A balance equal to the price is enough. It is read at each call, so coins gained since the offer
// was built count.
bool PriceTest::CanAffordPrice()
{
    return GameProgress::GetCurrencyB() >= price;
}

// The dialog hands back a plain object, so the cast comes first; a target of another type is
// ignored.
void UnlockDialogLink::OnConfirm(System::Object* target, Dialog*)
{
    if (auto* link = plat::do2rur::As<UnlockDialogLink>(target))
        link->UnlockOfferConfirm();
}

// Either buys the level and reloads the scene, or, when the coins fall short, closes the dialog
// and turns to the shop panel.
void UnlockDialogLink::UnlockOfferConfirm()
{
    if (offer == nullptr)
        return;
    const std::string name = Utf8(offer->levelName);
    // A level already unlocked or completed is not charged, so a second confirmation costs
    // nothing.
    if (GameProgress::GetPrefixedBoolB(name) || GameProgress::GetPrefixedInt(name))
        return;
    if (offer->test != nullptr && offer->test->CanAffordPrice())
    {
        // The coins are the one balance every price is paid from.
        if (!GameProgress::AddClampedToCounter(offer->price))
            return;
        // The payment has gone through by now. The flags are stored before the reload, because the
        // reloaded buttons read them in Refresh.
        GameProgress::SetPrefixedBoolB(name, true);
        // The level rules keep a bought level open too.
        GameProgress::SetSuffixFlagB(name);
        // A mark of 0 makes Refresh start the reveal for this level once the scene is back.
        GameProgress::SetPrefixedInt(std::string(Menus::RevealKeyPrefix) + name, 0);
        if (LevelFlowManager* flow = SelectFlow())
            flow->ReloadActiveScene(true);
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set(Menus::kUnlockEventEntries[0][0], Menus::kUnlockEventEntries[0][1]);
        values->Set(Menus::kUnlockEventEntries[1][0], Menus::kUnlockEventEntries[1][1]);
        values->Set(Menus::kUnlockPriceValue, std::to_string(offer->price));
        values->Set(Menus::kUnlockLevelValue, name);
        values->Set(Menus::kUnlockEventEntries[2][0], Menus::kUnlockEventEntries[2][1]);
        values->Set(Menus::kUnlockEventEntries[3][0], Menus::kUnlockEventEntries[3][1]);
        AnalyticsReporter::LogFixedEvent(values);
        TypedEvent<SceneReadyEvent>::AddListener(nullptr, &LevelButton::OnUnlockedSoundEvent);
        return;
    }
    // The coins do not cover the price.
    PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
    if (IsAlive(dialog))
        dialog->Close();
    // The panel receives Dialog::Open bound to this dialog as its action, which gives it a way
    // back to the offer.
    if (IsAlive(host) && IsAlive(dialog))
        host->ForwardToPanel(ZizavEngine::Events::ZizavAction<>::Bind<&Dialog::Open>(dialog), System::String::New(Menus::ShopPanelName));
}

// The first argument is used as an episode index, and a negative one stands for the current
// episode: IsGated(-1, 7) during episode 2 asks about level 7 of episode 2. A position that is not
// a valid level counts as not gated.
bool LevelGate::IsGated(std::int32_t group, std::int32_t level)
{
    LevelFlowManager* flow = SelectFlow();
    const std::int32_t e = group >= 0 ? group : (flow != nullptr ? flow->get_CurrentEpisodeIndex() : -1);
    return LevelManager::IsValidLevel(e, level) && !LevelManager::IsLevelOpen(e, level);
}

void LockVisual::OnEnable()
{
    RunReveal();
}

// Works on the button of the direct parent and does nothing without one. For an unlocked level, a
// mark of 2 plays the reveal and becomes 1, a mark of 1 hides the lock, and other values show it.
// A locked level is treated as mark 0.
void LockVisual::RunReveal()
{
    ZizavEngine::Transform* parent = get_transform()->get_parent();
    LevelButton* button = IsAlive(parent) ? GetComponentOf<LevelButton>(parent->get_gameObject()) : nullptr;
    if (!IsAlive(button))
        return;
    const std::string key = std::string(Menus::RevealKeyPrefix) + Utf8(button->levelName);
    // The mark tells of an unlocked level's lock: a level locked again shows its lock.
    const std::int32_t mark = GameProgress::GetPrefixedBoolB(Utf8(button->levelName)) ? GameProgress::GetPrefixedInt2(key) : 0;
    if (mark == 2)
    {
        // The reveal plays once; a lock without its animation simply goes.
        GameProgress::SetPrefixedInt(key, 1);
        // Counts reveals handled, including those of locks that have no animation and are just
        // hidden.
        ++revealsPlayed;
        auto* animation = GetComponentOf<ZizavEngine::Animation>(get_gameObject());
        if (IsAlive(animation) && animation->get_clip() != nullptr)
        {
            get_gameObject()->SetActive(true);
            animation->Play();
        }
        else
            get_gameObject()->SetActive(false);
    }
    else if (get_gameObject()->get_activeSelf() != (mark != 1))
        get_gameObject()->SetActive(mark != 1);
}

// A click counts in plays only when a clip was started: the switch must be on and the named clip
// present on the animation.
void ClickAnimationPlayer::OnClick()
{
    auto* animation = GetComponentOf<ZizavEngine::Animation>(get_gameObject());
    if (!playOnClick || !IsAlive(animation) || clipName == nullptr || animation->GetClip(clipName) == nullptr)
        return;
    animation->Play(clipName);
    ++plays;
}
}
