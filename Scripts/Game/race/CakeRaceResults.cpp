/*
 * Plays the results of a cake race as a timed sequence of steps. Start lowers the panel, hides the
 * characters, notes whether the race was won and runs step 0; Update then counts down each step's
 * wait and lets RunStep show the next one. Step 5 has no wait: Update slides the panel back home,
 * then shows the experience gain and the won crate. Beside this clock run two kinds of skeleton
 * callback: named events set off sounds and bursts, and the end of the third character's reaction
 * places the balance marker.
 */
#include "Scripts/Game/race/CakeRaceResults.h"

#include <algorithm>
#include <map>

#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/levels/RaceHud.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/RaceHelpers.h"
#include "Scripts/Game/rewards/RewardVisuals.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"

namespace Cobblecart
{
namespace
{
namespace Race = Manifest::CakeRace;
namespace Hud = Manifest::RaceHud;
using RaceHelpers::ScoreText;
using RaceHelpers::SetTexts;

// The waits after each step of the sequence, in seconds.
constexpr float kStepWaits[] = {0.5f, 1.0f, 1.0f, 2.0f, 0.5f};

// A null name leaves the skeleton's current animation running, so an animation that is not set
// skips its change instead of failing.
void Play(SkeletonAnimation* skeleton, System::String* name, bool loop)
{
    if (IsAlive(skeleton) && name != nullptr)
        skeleton->SetAnimation(0, name, loop);
}

// The true argument makes the search include inactive children, so a renderer is found even while
// its object is switched off. The result is null for a dead object or one without a renderer,
// which SetRenderer passes over.
ZizavEngine::Renderer* RendererOf(ZizavEngine::GameObject* object)
{
    return IsAlive(object) ? plat::do2rur::As<ZizavEngine::Renderer>(object->GetComponentInChildren(TypeOfClass<ZizavEngine::Renderer>(), true)) : nullptr;
}

ZizavEngine::Renderer* RendererOf(SkeletonAnimation* skeleton)
{
    return IsAlive(skeleton) ? RendererOf(skeleton->get_gameObject()) : nullptr;
}

// Null for a missing array or an index outside it. PlaySound skips a null sound, so callers need
// no range check of their own.
ZizavEngine::AudioSource* SoundAt(plat::do2rur::Array<ZizavEngine::AudioSource*>* sounds, std::int32_t index)
{
    return sounds != nullptr && index >= 0 && index < sounds->Length() ? (*sounds)[index] : nullptr;
}

void PlaySound(ZizavEngine::AudioSource* sound)
{
    if (IsAlive(sound))
        GameSoundManager::EnsureInstance()->PlaySound(sound);
}

std::string TextOf(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}
}

void CakeRaceResults::SetRenderer(ZizavEngine::Renderer* renderer, bool on)
{
    if (IsAlive(renderer))
        renderer->set_enabled(on);
}

// An event's index is its place in kResultEvents, and OnAnimationEvent chooses its effect by that
// number, so reordering the list changes what each event does. Unknown names give -1.
std::int32_t CakeRaceResults::EventIndexOf(const std::string& name)
{
    // Built once: the event names to their index.
    static const std::map<std::string, std::int32_t> table = [] {
        std::map<std::string, std::int32_t> names;
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(Hud::kResultEvents)); ++i)
            names.emplace(Hud::kResultEvents[i], i);
        return names;
    }();
    const auto found = table.find(name);
    return found != table.end() ? found->second : -1;
}

// How far the result leans, from -1 (player at 0, opponent above) to 1 (opponent at 0, player
// above) for scores not below zero. 300 against 400 gives 300/400 - 1 = -0.25, and 400 against 300
// gives 1 - 300/400 = 0.25; equal scores give 0.
float CakeRaceResults::BalanceFactor(std::int32_t score, std::int32_t opponentScore)
{
    // Two zero scores would reach the last line as 0/0, which is not a number and would end up in
    // the marker's position.
    if (score == 0 && opponentScore == 0)
        return 0.0f;
    if (score < opponentScore)
        return static_cast<float>(score) / static_cast<float>(opponentScore) - 1.0f;
    return 1.0f - static_cast<float>(opponentScore) / static_cast<float>(score);
}

void CakeRaceResults::HidePanel()
{
    if (!IsAlive(panel))
        return;
    // Home is read before the panel moves and is where step 5 brings it back. A second call would
    // take the lowered place for home and sink the panel 10 units further.
    panelHome = panel->get_localPosition();
    panel->set_localPosition(ZizavEngine::Vector3 {panelHome.x, panelHome.y - 10.0f, panelHome.z});
}

void CakeRaceResults::Start()
{
    // The panel waits below whatever the mode: outside the race nothing of it shows.
    HidePanel();
    LevelManager* level = LevelManager::Current();
    mode = IsAlive(level) ? plat::do2rur::As<CakeRaceMode>(level->get_GameMode()) : nullptr;
    if (mode == nullptr)
    {
        // Without a race the sequence counts as finished, so Update does nothing and no step runs.
        // The steps can therefore use mode without a null check.
        step = kStepDone;
        return;
    }
    // Again here: a behaviour added by a script is switched on before its characters are set.
    SubscribeAll();
    firstRenderer = RendererOf(firstCharacter);
    secondRenderer = RendererOf(secondCharacter);
    thirdRenderer = RendererOf(thirdCharacter);
    fourthRenderer = RendererOf(fourthObject);
    for (ZizavEngine::Renderer* renderer : {firstRenderer, secondRenderer, thirdRenderer, fourthRenderer})
        SetRenderer(renderer, false);
    if (IsAlive(lostObject))
        lostObject->SetActive(false);
    for (std::int32_t i = 0; extraCharacters != nullptr && i < extraCharacters->Length(); ++i)
        if (SkeletonAnimation* extra = (*extraCharacters)[i]; IsAlive(extra))
            extra->get_gameObject()->SetActive(false);
    // Read once, before the first step: steps 2 to 4 pick animations, tune and title by this
    // value, so they agree with each other.
    won = mode->IsWinning();
    step = 0;
    RunStep();
}

// The End handler is added in step 2 and normally removed once the reaction ends. OnDisable does
// not touch it, so it is taken off here in case the reaction never finished.
void CakeRaceResults::OnDestroy()
{
    if (IsAlive(thirdCharacter))
        thirdCharacter->remove_End(this, &CakeRaceResults::OnReactionEnd);
}

void CakeRaceResults::OnDisable()
{
    UnsubscribeAll();
    UnsubscribeExtra();
}

void CakeRaceResults::SubscribeAll()
{
    for (SkeletonAnimation* skeleton : {firstCharacter, secondCharacter, thirdCharacter})
        if (IsAlive(skeleton))
        {
            // Switched on again, the results do not hear an event twice.
            skeleton->remove_Event(this, &CakeRaceResults::OnSkeletonEvent);
            skeleton->add_Event(this, &CakeRaceResults::OnSkeletonEvent);
        }
}

void CakeRaceResults::UnsubscribeAll()
{
    for (SkeletonAnimation* skeleton : {firstCharacter, secondCharacter, thirdCharacter})
        if (IsAlive(skeleton))
            skeleton->remove_Event(this, &CakeRaceResults::OnSkeletonEvent);
}

void CakeRaceResults::UnsubscribeExtra()
{
    // Step 4 subscribes to the first extra character alone, so that is the one to release. Before
    // step 4, or after a lost race, there is no subscription to remove.
    if (extraCharacters != nullptr && extraCharacters->Length() > 0 && IsAlive((*extraCharacters)[0]))
        (*extraCharacters)[0]->remove_Event(this, &CakeRaceResults::OnSkeletonEvent);
    SetRenderer(extraRenderer, false);
}

// The handler is static and gets the results back as its target; a target of another type or one
// already destroyed is ignored.
void CakeRaceResults::OnSkeletonEvent(System::Object* target, SkeletonAnimation*, System::String* eventName)
{
    if (auto* results = plat::do2rur::As<CakeRaceResults>(target); IsAlive(results))
        results->OnAnimationEvent(eventName);
}

// Indices 0 to 6 play the sound at the same place in raceEventSounds, 7 plays the first cheer, 9
// and 10 place a burst, and the remaining ones play a random sound.
void CakeRaceResults::OnAnimationEvent(System::String* eventName)
{
    const std::int32_t index = EventIndexOf(TextOf(eventName));
    if (index < 0)
        return;
    LevelCatalog* assets = CachedBehaviour::get_sceneRef4();
    if (index == 9 || index == 10)
    {
        // A burst at a third or two thirds along the camera's lower edge.
        ZizavEngine::Camera* eye = CachedBehaviour::get_taggedCamera();
        ZizavEngine::GameObject* prefab = IsAlive(assets) ? assets->burstEffectPrefab : nullptr;
        if (!IsAlive(prefab) || !IsAlive(eye))
            return;
        auto* effect = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        if (!IsAlive(effect))
            return;
        effect->SetActive(true);
        HierarchyUtil::SetSortingLayerRecursive(effect, System::String::New(Hud::kEffectSortingLayer), true);
        // The copy takes the layer of the results, so a camera that draws the results' layer draws
        // the burst too.
        HierarchyUtil::SetLayerRecursive(effect, get_gameObject()->get_layer(), true);
        effect->get_transform()->set_position(eye->ViewportToWorldPoint(ZizavEngine::Vector3 {index == 9 ? 1.0f / 3.0f : 2.0f / 3.0f, 0.0f, 0.0f}));
        return;
    }
    if (!IsAlive(assets))
        return;
    // Bursts have already returned above, so the last branch is reached by index 8 and by any
    // index past 10.
    if (index < 7)
        PlaySound(SoundAt(assets->raceEventSounds, index));
    else if (index == 7)
        PlaySound(SoundAt(assets->raceCheerSounds, 0));
    else if (assets->raceRandomSounds != nullptr && assets->raceRandomSounds->Length() > 0)
        PlaySound(SoundAt(assets->raceRandomSounds, ZizavEngine::Random::Range(0, assets->raceRandomSounds->Length())));
}

// A score below zero shows as blank while 0 is shown as a score, which is how step 0 clears the
// texts with -1.
void CakeRaceResults::ShowScores(std::int32_t player, std::int32_t opponent)
{
    SetTexts(playerScoreTexts, player >= 0 ? ScoreText(player) : std::string());
    SetTexts(opponentScoreTexts, opponent >= 0 ? ScoreText(opponent) : std::string());
}

// With localize set, player is a text key to look up; the opponent's name is shown as it stands.
void CakeRaceResults::ShowNames(const std::string& player, const std::string& opponent, bool localize)
{
    SetTexts(playerNameTexts, localize ? TextOf(RaceHelpers::LocalizedText(player.c_str())) : player);
    SetTexts(opponentNameTexts, opponent);
}

void CakeRaceResults::ShowReward()
{
    // A reward kind is an index into cratePrefabs. A negative kind, one past the array or an empty
    // slot means that no crate is shown.
    const std::int32_t kind = CakeRaceMode::GetLastReward();
    if (kind < 0 || cratePrefabs == nullptr || kind >= cratePrefabs->Length() || !IsAlive((*cratePrefabs)[kind]))
        return;
    crate = RewardVisuals::PlaceCopy((*cratePrefabs)[kind], IsAlive(crateParent) ? crateParent : get_transform(), ZizavEngine::Vector3 {0.6f, 0.0f, -0.2f},
        ZizavEngine::Vector3 {0.65f, 0.65f, 0.65f}, ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, -90.0f));
    if (!IsAlive(crate))
        return;
    HierarchyUtil::SetLayerRecursive(crate, get_gameObject()->get_layer(), true);
    crate->SetActive(true);
}

// Carries out the current step, then loads the wait before the next. The waits of steps 0 to 4 add
// up to 5 seconds, so the scores of step 4 appear about 4.5 seconds after Start and the slide
// begins half a second later.
void CakeRaceResults::RunStep()
{
    switch (step)
    {
    case 0:
        SetTexts(titleTexts, std::string());
        ShowScores(-1, -1);
        ShowNames(std::string(), std::string(), false);
        break;
    case 1:
        Play(secondCharacter, secondIntro, false);
        // Queued behind the intro on the same track, the loop takes over when the intro ends and
        // runs until step 3 replaces it.
        if (IsAlive(secondCharacter) && secondLoop != nullptr)
            secondCharacter->AddAnimation(0, secondLoop, true, 0.0f);
        SetRenderer(secondRenderer, true);
        break;
    case 2:
        Play(thirdCharacter, won ? thirdWin : thirdLoss, false);
        // Added after Play, so an End raised while the animation is being switched is not taken
        // for the end of the reaction.
        if (IsAlive(thirdCharacter))
            thirdCharacter->add_End(this, &CakeRaceResults::OnReactionEnd);
        SetRenderer(thirdRenderer, true);
        break;
    case 3:
        Play(secondCharacter, won ? secondReactionWin : secondReactionLoss, false);
        // The follow-up loops after the reaction. If none is set for this outcome, nothing is
        // queued.
        if (IsAlive(secondCharacter) && (won ? secondFollowWin : secondFollowLoss) != nullptr)
            secondCharacter->AddAnimation(0, won ? secondFollowWin : secondFollowLoss, true, 0.0f);
        break;
    case 4:
    {
        ShowScores(mode->get_Score(), mode->get_OpponentScore());
        CakeRaceRecord* opponent = CakeRaceMode::GetOpponentRecord();
        CakeRaceRecord* current = CakeRaceMode::GetCurrentRecord();
        // The player's own name only for a player signed in with the social login.
        const bool signedIn = FacebookLogin::IsLoggedIn() && current != nullptr;
        ShowNames(signedIn ? current->GetDisplayName() : std::string(Race::kSignedOutName), opponent != nullptr ? opponent->GetDisplayName() : std::string(), !signedIn);
        // The won or lost tune loops at the results.
        if (LevelCatalog* assets = CachedBehaviour::get_sceneRef4(); IsAlive(assets))
            if (ZizavEngine::AudioSource* tune = SoundAt(assets->raceResultLoops, won ? 1 : 0); IsAlive(tune))
                GameSoundManager::EnsureInstance()->PlayLoopingSound(tune, get_transform());
        Play(firstCharacter, won ? firstWin : firstLoss, false);
        SetRenderer(firstRenderer, true);
        SetTexts(titleTexts, TextOf(RaceHelpers::LocalizedText(TextOf(won ? winTitle : lossTitle).c_str())));
        SetRenderer(fourthRenderer, true);
        if (won)
        {
            for (std::int32_t i = 0; extraCharacters != nullptr && i < extraCharacters->Length(); ++i)
                if (SkeletonAnimation* extra = (*extraCharacters)[i]; IsAlive(extra))
                {
                    extra->get_gameObject()->SetActive(true);
                    Play(extra, extraAnimation, true);
                }
            // All living extras are shown and animated, but events are heard from the first one
            // alone, so an event they share acts once and not once per extra.
            if (extraCharacters != nullptr && extraCharacters->Length() > 0 && IsAlive((*extraCharacters)[0]))
            {
                SkeletonAnimation* first = (*extraCharacters)[0];
                extraRenderer = RendererOf(first);
                SetRenderer(extraRenderer, true);
                first->remove_Event(this, &CakeRaceResults::OnSkeletonEvent);
                first->add_Event(this, &CakeRaceResults::OnSkeletonEvent);
            }
        }
        if (IsAlive(lostObject))
            lostObject->SetActive(!won);
        break;
    }
    case 5:
        slide = 0.0f;
        // The slide starts from where the panel stands now, not from an assumed offset below home.
        slideFrom = IsAlive(panel) ? panel->get_localPosition() : panelHome;
        break;
    default: break;
    }
    // Step 5 lies past the five waits and gets 0; Update handles it by the slide and never reads
    // this value.
    waitLeft = step < static_cast<std::int32_t>(std::size(kStepWaits)) ? kStepWaits[step] : 0.0f;
}

void CakeRaceResults::Update()
{
    if (step >= kStepDone)
        return;
    const float dt = GameTime::get_DeltaTime();
    if (step == 5)
    {
        // The panel slides home in half a second of the game clock.
        slide = std::min(1.0f, slide + 2.0f * dt);
        if (IsAlive(panel))
        {
            const ZizavEngine::Vector3 at {slideFrom.x + (panelHome.x - slideFrom.x) * slide, slideFrom.y + (panelHome.y - slideFrom.y) * slide,
                slideFrom.z + (panelHome.z - slideFrom.z) * slide};
            // At the end the stored home is set directly, so no rounding from the interpolation
            // stays in the panel's position. Halfway, from 10 below home, the panel stands 5
            // below.
            panel->set_localPosition(slide >= 1.0f ? panelHome : at);
        }
        // The slide is counted even without a living panel, so the experience and the crate still
        // follow.
        if (slide >= 1.0f)
        {
            // Set first, so the next Update returns at once and the gain and the crate are shown a
            // single time.
            step = kStepDone;
            // The race's experience counts up on the third character, then the won crate shows.
            if (ExperienceMeter* meter = ExperienceMeter::get_Instance(); IsAlive(meter) && IsAlive(thirdCharacter))
                meter->ShowGain(thirdCharacter->get_gameObject(), mode->get_ExperienceResult(), nullptr, nullptr);
            ShowReward();
        }
        return;
    }
    // At most one step runs per frame, and time past the wait is dropped: a frame of 0.7 s during
    // step 0's 0.5 s moves on to step 1, which still gets its full second.
    waitLeft -= dt;
    if (waitLeft > 0.0f)
        return;
    ++step;
    RunStep();
}

void CakeRaceResults::OnReactionEnd(System::Object* target, SkeletonAnimation* skeleton)
{
    if (auto* results = plat::do2rur::As<CakeRaceResults>(target); IsAlive(results))
        results->OnReactionComplete(IsAlive(skeleton) ? skeleton->get_Current() : nullptr);
}

// Runs when an animation of the third character ends. An ignored end returns before the handler is
// removed, so it keeps listening for the real reaction.
void CakeRaceResults::OnReactionComplete(System::String* finished)
{
    // The character's own idle ends are not its reaction.
    if (TextOf(finished).rfind(Hud::kReactionIgnoredPrefix, 0) == 0)
        return;
    // Removed at the first reaction that counts, so the sound and the marker's move happen once.
    if (IsAlive(thirdCharacter))
        thirdCharacter->remove_End(this, &CakeRaceResults::OnReactionEnd);
    if (LevelCatalog* assets = CachedBehaviour::get_sceneRef4(); IsAlive(assets))
        PlaySound(assets->raceBalanceSound);
    if (mode == nullptr || !IsAlive(balanceMarker) || !IsAlive(anchorA) || !IsAlive(anchorB))
        return;
    const float a = anchorA->get_position().x;
    const float b = anchorB->get_position().x;
    const float mid = 0.5f * (a + b);
    // Half keeps its sign, so the formula holds whichever anchor lies further right: factor 1
    // lands on anchorA, -1 on anchorB, 0 midway. With a = 4 and b = -2, mid is 1 and half is 3,
    // and a factor of 0.25 puts the marker at 1.75.
    const float half = 0.5f * (a - b);
    ZizavEngine::Vector3 at = balanceMarker->get_position();
    at.x = mid + half * BalanceFactor(mode->get_Score(), mode->get_OpponentScore());
    balanceMarker->set_position(at);
}
}
