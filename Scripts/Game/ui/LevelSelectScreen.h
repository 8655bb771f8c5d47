#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// An episode's level select: the episode's level buttons on pages of 15 (five by three), with
// their locks and stars from the progress store; a press on an open level loads it. The
// level-select screen beside it keeps the catalogue its level buttons read and offers the
// screen's navigation; each level button shows its level's stars and best time.
namespace ZizavEngine
{
class AnimationClip;
class TextMesh;
}

namespace Cobblecart
{
class CallbackHolder;
class Dialog;
class LevelCatalog;
class LevelCatalogue;
class LevelRecord;
class LevelSelectScreen;
class PageDot;
struct CodeDEvent;
struct GameCommandEvent;
struct GameStateChangedEvent;
struct SceneReadyEvent;
class GateOffer;

// An offer's frame: a plate stretched along x whose width it reports in pixels and in world
// units after its scaling.
class OfferFrame : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(OfferFrame, ZizavEngine::NuboBehaviour)
public:
    // The unscaled width in pixels and in world units.
    DO2RUR_FIELD(Public, float, pixelWidth)
    DO2RUR_FIELD(Public, float, worldWidth)
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, scale)

    void SetScale(ZizavEngine::Vector2 value);
    ZizavEngine::Vector2 get_Scale() { return scale; }
    float get_PixelWidth() { return pixelWidth * scale.x; }
    float get_WorldWidth();
    DO2RUR_END
};

// A locked level group's offer beside its first level's button: the price, and a dialog whose
// pay button is enabled only while the coins cover the price.
class GateOffer : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GateOffer, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, OfferFrame*, frame)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, priceLabel)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, dialog)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, payButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, closeButton)
    DO2RUR_FIELD(Public, std::int32_t, group)
    DO2RUR_FIELD(Public, std::int32_t, episode)
    DO2RUR_FIELD(Public, std::int32_t, price)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, levelNames)
    // The pay button follows the coins while the dialog is open.
    void Update();
    DO2RUR_METHOD(Update)
    void RefreshPayButton();
    bool get_CanPay();
    DO2RUR_END
};

// The cutscene played before an episode's first level: whether there is one, its scene, and
// the progress flag set once it was played.
class CutsceneEntry : public System::Object
{
    DO2RUR_CLASS(CutsceneEntry, System::Object)
public:
    DO2RUR_FIELD(Public, bool, hasCutscene)
    DO2RUR_FIELD(Public, System::String*, sceneName)
    DO2RUR_FIELD(Public, System::String*, seenKey)
    DO2RUR_END
};

class EpisodeSelectionScreen : public MenuScreen
{
    DO2RUR_CLASS(EpisodeSelectionScreen, MenuScreen)
public:
    // The buttons' actions: a level (argument: its index), a locked level, back, a bonus level,
    // and a level button pointed at the intro's or the mid cutscene's button.
    static constexpr std::int32_t kLevel = 1;
    static constexpr std::int32_t kLockedLevel = 2;
    static constexpr std::int32_t kBack = 3;
    static constexpr std::int32_t kAltLevel = 4;
    static constexpr std::int32_t kIntroButtonCall = 5;
    static constexpr std::int32_t kMidButtonCall = 6;
    // The page arrows' presses.
    static constexpr std::int32_t kPreviousPage = 7;
    static constexpr std::int32_t kNextPage = 8;
    // A gate offer's presses (argument: its group): open its dialog, pay, close it.
    static constexpr std::int32_t kOpenGateOffer = 9;
    static constexpr std::int32_t kPayGateOffer = 10;
    static constexpr std::int32_t kCloseGateOffer = 11;
    // The buttons' distance from the camera, and the pull of a first row nearer it.
    static constexpr float kButtonDepth = 20.0f;
    static constexpr float kFirstRowPull = 10.0f;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, openButtonPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, altButtonPrefab)
    DO2RUR_FIELD(Public, std::int32_t, levelsPerPage)
    DO2RUR_FIELD(Public, std::int32_t, episodeIndex)
    // The cutscene buttons: the first argument of each one's call is its cutscene's scene.
    DO2RUR_FIELD(Public, CallbackHolder*, introButton)
    DO2RUR_FIELD(Public, CallbackHolder*, midButton)
    DO2RUR_FIELD(Public, std::int32_t, midButtonPage)
    DO2RUR_FIELD(Public, CallbackHolder*, outroButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, previousButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, nextButton)
    // A decoration behind the second page (and the third), with the teaser after the last page
    // on the last one placed.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, pageDecorationPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, teaserPrefab)
    DO2RUR_FIELD(Public, bool, hasFirstPageDecoration)
    DO2RUR_FIELD(Public, bool, hasSecondPageDecoration)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, pageDotPrefab)
    // Played when a level group was just unlocked.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, effectPrefab)
    // Reward markers by the kind of a level's item: kinds 1 to 6 their own, others the default.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, defaultKindPrefab)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, kindPrefabs)
    DO2RUR_FIELD(Public, CutsceneEntry*, cutscene)
    // The scene's backdrop: it follows the grid at a quarter of its pace (more in narrow views).
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, background)
    DO2RUR_FIELD(Public, LevelSelectScreen*, levelSelect)
    // The episode's levels and its groups' star requirements, taken from the catalogue at Start:
    // the entry the level flow reads.
    DO2RUR_FIELD(Private, plat::do2rur::Array<LevelRecord*>*, levels)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, starRequirements)
    DO2RUR_FIELD(Private, plat::do2rur::Array<PageDot*>*, pageDots)
    DO2RUR_FIELD(Private, std::int32_t, currentPage)
    DO2RUR_FIELD(Private, std::int32_t, pageCount)
    DO2RUR_FIELD(Private, std::int32_t, levelCount)
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, dragStart)
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, dragCurrent)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, buttonGrid)
    DO2RUR_FIELD(Private, float, scrollMaxX)
    DO2RUR_FIELD(Private, float, scrollMinX)
    DO2RUR_FIELD(Private, bool, dragging)
    DO2RUR_FIELD(Private, bool, pressHandled)
    DO2RUR_FIELD(Private, std::int32_t, lastScreenWidth)
    DO2RUR_FIELD(Private, std::int32_t, lastScreenHeight)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, levelButtons)
    DO2RUR_FIELD(Private, std::int32_t, lockedPresses)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, teaser)
    // Set while an offer dialog of the screen is open: the pages ignore the pointer then.
    DO2RUR_FIELD(Private, bool, dialogOpenA)
    DO2RUR_FIELD(Private, bool, dialogOpenB)
    DO2RUR_FIELD(Private, plat::do2rur::Array<GateOffer*>*, gateOffers)

    void Start();
    DO2RUR_METHOD(Start)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Update();
    DO2RUR_METHOD(Update)

    void OnMenuButton(std::int32_t action, std::int32_t argument) override;
    // A level's press, with its index as text: its cutscene first when the episode has one not
    // yet played, else the level; once per screen. The bonus levels' press has no such guard
    // and loads the episode's level scene.
    void OnLevelPressed(System::String* text);
    DO2RUR_METHOD(OnLevelPressed)
    void OnAltLevelPressed(System::String* text);
    DO2RUR_METHOD(OnAltLevelPressed)
    void OnIntroPressed();
    DO2RUR_METHOD(OnIntroPressed)
    void OnMidPressed(std::int32_t flag);
    DO2RUR_METHOD(OnMidPressed)
    void OnOutroPressed();
    DO2RUR_METHOD(OnOutroPressed)
    // The league screen.
    void OnScreen10Pressed();
    DO2RUR_METHOD(OnScreen10Pressed)
    // The unlock notice (or, with its switch on, nothing).
    void OnPanelPressed();
    DO2RUR_METHOD(OnPanelPressed)
    // Unless the second switch is on, the panel host opens its panel; level presses wait until
    // it closes.
    void OnHostPressed();
    DO2RUR_METHOD(OnHostPressed)
    bool get_PressHandled() { return pressHandled; }
    // An analytics event naming the current place, when analytics is on.
    void OnSceneAnalytics();
    DO2RUR_METHOD(OnSceneAnalytics)
    // A non-zero argument (a command) ends a drag under way: its release turns no page.
    void CancelDrag(std::int32_t argument);
    // The screen input reaches the select while it shows; it has nothing to do with it.
    void OnScreenInput(std::int32_t) {}
    // Waits a frame at a time for the content bundle, then plays the level as a press does (its
    // episode's cutscene first when that was not yet played). Start it as a coroutine.
    plat::do2rur::Iterator LoadWhenBundleReady(std::int32_t index, System::String* bundleName);
    // An event under the name with the value under one fixed key, when analytics is on.
    static void LogEvent(System::String* name, System::String* value);
    plat::do2rur::Array<LevelRecord*>* get_Levels() { return levels; }
    void set_Levels(plat::do2rur::Array<LevelRecord*>* value) { levels = value; }
    plat::do2rur::Array<std::int32_t>* get_StarRequirements() { return starRequirements; }
    void set_StarRequirements(plat::do2rur::Array<std::int32_t>* value) { starRequirements = value; }
    std::int32_t get_EpisodeIndex() { return episodeIndex; }
    // The cutscene scenes, from the buttons' calls; empty without a button.
    System::String* GetIntroScene();
    System::String* GetMidScene();
    System::String* GetOutroScene();
    // Whether the scene's cutscene was played to its end.
    static bool IsCutsceneSeen(System::String* sceneName);
    void OnKey(std::int32_t keyCode);
    // A scroll down turns to the next page, up to the previous one, while its arrow shows and
    // no drag is under way.
    void OnScroll(float amount);
    void NextPage();
    void PreviousPage();
    static System::String* GetLevelLabel(std::int32_t index);
    static float GetButtonSize();
    // The button size of a view of that many pixels.
    static float ButtonSizeOf(float width, float height);
    // Where the first button column stands in the world, less 4 (less in views narrower than
    // 1.45 to 1): objects beside the grid line up with it.
    static float GetGridOffset();
    static bool IsInDragBand(float y);
    // How many times slower than the grid the backdrop moves: 4, less in views narrower than
    // 1.45 to 1.
    static float GetParallaxFactor();
    // The page the grid stands at, from 1: its x over a view's width, rounded and kept within
    // the pages.
    std::int32_t GetPageFromPosition();
    static std::int32_t PageFromGridX(float gridX, float pageWidth, std::int32_t pageCount);
    // The buttons and the grid placed for the page; a later episode's first row of its first page
    // stands 10 units nearer the camera while not every level is unlocked.
    void LayoutPages(std::int32_t page);
    std::int32_t get_PageCount() { return pageCount; }
    std::int32_t get_CurrentPage() { return currentPage; }
    std::int32_t get_LockedPresses() { return lockedPresses; }
    ZizavEngine::GameObject* get_Teaser() { return teaser; }
    ZizavEngine::GameObject* GetLevelButton(std::int32_t index);
    PageDot* GetPageDot(std::int32_t page) { return pageDots != nullptr && page >= 0 && page < pageDots->Length() ? (*pageDots)[page] : nullptr; }
    // The page count of an episode of the level count: a short episode still has its page.
    static std::int32_t PageCountOf(std::int32_t levels, std::int32_t perPage);
    // The unlock offer of group g beside its first level's button: the catalogue's gate-offer
    // prefab scaled to the button, its price and its dialog.
    GateOffer* CreateGateOffer(ZizavEngine::GameObject* button, std::int32_t g, std::int32_t page, std::int32_t e);
    // The catalogue's second gate prefab under the button, scaled as the offer is.
    ZizavEngine::GameObject* PlaceGateOffer(ZizavEngine::GameObject* button);
    // The remotely tuned price of group g, or 5 g + 20 when it is not above 0.
    static std::int32_t GetGateOfferPrice(std::int32_t g);
    GateOffer* GetGateOffer(std::int32_t g);
    void OpenGateOffer(std::int32_t g);
    void CloseGateOffer(std::int32_t g);
    // Spends the price, opens the group's first level and reloads the scene; false (nothing
    // spent) when the coins do not cover it or the level was already bought.
    bool PayGateOffer(std::int32_t g);
    // Opens the group's first level without a payment and reloads the scene.
    void UnlockGateFree(std::int32_t e, std::int32_t g);
    static void OnUnlockSound(System::Object* target, const SceneReadyEvent& event);
    bool get_DialogOpenB() { return dialogOpenB; }
    DO2RUR_END

private:
    void CreateButtons();
    // A locked button: label and stars hidden, the lock shown, and the hint of a locked bonus
    // level (or none).
    void SetupLockedButton(ZizavEngine::GameObject* button, std::int32_t index, bool hint);
    // An open button: the lock hidden, and its press on the level (or bonus level).
    void SetupOpenButton(ZizavEngine::GameObject* button, MenuButton* press, std::int32_t index, bool bonus);
    bool IsOnArrow(HierarchyNotifier* target);
    void ShowCutsceneButtons(std::int32_t highestOpen);
    // The decoration behind level button n, 4 units back; null without that button.
    ZizavEngine::GameObject* PlaceDecoration(std::int32_t n);
    void PlaceTeaser();
    // The effect at the screen's front, its particles played, and a sound a frame later.
    void PlayOpeningEffect();
    void ReleasePress() { pressHandled = false; }
    // The marker of the level's item when the level-item table flags one for it.
    void PlaceRewardMarker(ZizavEngine::GameObject* button, std::int32_t index);
    // The episode's cutscene, when it has one not yet played, instead of the level.
    bool PlayCutsceneFirst(std::int32_t index);
    LevelRecord* GetLevelRecord(std::int32_t index);
    // A locked bonus level shows its group's stars over those it needs; other locked levels
    // hide that hint.
    void SetLockText(ZizavEngine::GameObject* button, std::int32_t index, bool hint);
    void CreatePageDots();
    // The dot of the current page selected, every other one not.
    void SelectPageDot();
    float GridX(std::int32_t page);
    ZizavEngine::Vector3 WorldOf(float x, float y);
    System::String* PageKey();
    static void OnKeyPressed(System::Object* target, const KeyPressedEvent& event);
    static void OnScrollCode(System::Object* target, const CodeDEvent& event);
    static void OnCommand(System::Object* target, const GameCommandEvent& command);
    // The world size of one button: the distance between screen x 0 and x GetButtonSize.
    float ButtonWorldSize();
    // The frame's x scale that fits an offer of collider width w to buttons of world size s.
    static float GateFrameScale(float w, float s);
};

class LevelSelectScreen : public CachedBehaviour
{
    DO2RUR_CLASS(LevelSelectScreen, CachedBehaviour)
public:
    // What the screen does after a choice: its first and its second continuation.
    using Continuation = void (*)(System::Object* target);
    DO2RUR_FIELD(Public, LevelCatalogue*, catalogue)
    DO2RUR_FIELD(Private, bool, subscribed)
    DO2RUR_FIELD(Private, System::Object*, continuationTarget)
    DO2RUR_FIELD(Private, std::intptr_t, firstContinuation)
    DO2RUR_FIELD(Private, std::intptr_t, secondContinuation)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)

    plat::do2rur::Array<LevelRecord*>* get_Levels();
    LevelRecord* FindLevel(System::String* name);
    System::String* GetLevelBaseName(System::String* name);
    static void StartLevel(System::String* name);
    // A level button's click: the level of the name starts.
    void SelectLevel(System::String* name) { StartLevel(name); }
    DO2RUR_METHOD(SelectLevel)
    static void ShowHome();
    static void ResumeClock();
    // While the screen is enabled: the level's state changes, the game's code events (27, a
    // close request, goes home), the progress store's saves (the clock a quit level left paused
    // runs again) and the purchases (item 31 opens the panel host's panel).
    void SubscribeHandlers();
    void UnsubscribeHandlers();
    void OnInputCode27(std::int32_t code);
    void OnInputCode31(std::int32_t code);
    void OnOtherCode(std::int32_t) {}
    // The active scene becomes the flow's return target, then the target's marker shows as the
    // achievement service's platform answers.
    static void EnterLevelFromHere(ZizavEngine::GameObject* target);
    // The target's child named as the marker, active when forced on or as the platform answers;
    // nothing without the achievement service or the child.
    static void ShowMarker(ZizavEngine::GameObject* target, bool forcedOn);
    static void NotifyService();
    bool get_IsSubscribed() { return subscribed; }
    void SetContinuations(System::Object* target, Continuation first, Continuation second);
    void RunFirstContinuation();
    void RunSecondContinuation();
    DO2RUR_END

private:
    static void OnLevelState(System::Object* target, const GameStateChangedEvent& event);
    static void OnCodeEvent(System::Object* target, const GameCommandEvent& event);
    static void OnProgressSaved(System::Object* target);
};

// Whether the progression keeps a level closed: the episode's level rules leave it shut. Group -1
// is the episode the level flow shows.
class LevelGate
{
public:
    static bool IsGated(std::int32_t group, std::int32_t level);
};

// On a level button's lock child: its reveal follows the level's saved reveal mark (2: the unlock
// animation plays once and the mark becomes 1; 1: hidden; otherwise shown). It runs when the
// child is enabled, and when the button asks.
class LockVisual : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LockVisual, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, std::int32_t, revealsPlayed)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void RunReveal();
    std::int32_t get_RevealsPlayed() { return revealsPlayed; }
    DO2RUR_END
};

// On a plain locked level button: a touch plays the named clip of the button's animation.
class ClickAnimationPlayer : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ClickAnimationPlayer, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, playOnClick)
    DO2RUR_FIELD(Public, System::String*, clipName)
    DO2RUR_FIELD(Private, std::int32_t, plays)
    void OnClick();
    std::int32_t get_Plays() { return plays; }
    DO2RUR_END
};

// An unlock offer's price test: the coins cover the price.
class PriceTest : public System::Object
{
    DO2RUR_CLASS(PriceTest, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, price)
    bool CanAffordPrice();
    DO2RUR_END
};

class UnlockOffer : public System::Object
{
    DO2RUR_CLASS(UnlockOffer, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, levelName)
    DO2RUR_FIELD(Public, PriceTest*, test)
    DO2RUR_FIELD(Public, std::int32_t, price)
    DO2RUR_FIELD(Public, CallbackHolder*, button)
    DO2RUR_END
};

// The offer's dialog and the offer: confirming buys the level.
class UnlockDialogLink : public System::Object
{
    DO2RUR_CLASS(UnlockDialogLink, System::Object)
public:
    DO2RUR_FIELD(Public, Dialog*, dialog)
    DO2RUR_FIELD(Public, UnlockOffer*, offer)
    // Nothing for a level already open or completed; with the coins the price is spent, the level
    // stored unlocked with its reveal to come and the scene reloaded; without them the shop
    // opens (and the dialog again once it closes), or only the dialog closes without a shop.
    void UnlockOfferConfirm();
    static void OnConfirm(System::Object* target, Dialog* dialog);
    DO2RUR_END
};

// One level's button: whether its level is playable, locked or purchasable, its stars and best
// time, a click that starts it, and the lock's reveal the first time it shows unlocked. Its
// state lives in the progress store; Start refreshes it.
class LevelButton : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelButton, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, levelName)
    DO2RUR_FIELD(Public, std::int32_t, levelNumber)
    DO2RUR_FIELD(Public, LevelSelectScreen*, levelSelect)
    DO2RUR_FIELD(Public, std::int32_t, episodeIndex)
    DO2RUR_FIELD(Public, ZizavEngine::AnimationClip*, lockedClip)
    DO2RUR_FIELD(Private, bool, playable)
    DO2RUR_FIELD(Private, std::int32_t, starsShown)
    DO2RUR_FIELD(Private, UnlockDialogLink*, unlockLink)

    void Start();
    DO2RUR_METHOD(Start)
    void Refresh();
    void SetUpLockedButton(CallbackHolder* holder, bool plainLock);
    // The stars the level earned, in the look of the challenges paid, and its best time when it has one.
    void ShowStarsAndBestTime(LevelCatalogue* catalog, const std::string& name, bool forced);
    void SetUpUnlockOffer(CallbackHolder* holder, System::String* name, std::int32_t price, PriceTest* test);
    plat::do2rur::Iterator RevealUnlock();
    static void OnUnlockedSoundEvent(System::Object* target, const SceneReadyEvent& event);
    bool get_IsPlayable() { return playable; }
    std::int32_t get_StarsShown() { return starsShown; }
    UnlockDialogLink* get_UnlockLink() { return unlockLink; }
    // m:ss.hh of a best time, clamped to 59:59.99.
    static System::String* FormatBestTime(float seconds);
    DO2RUR_END
};
}
