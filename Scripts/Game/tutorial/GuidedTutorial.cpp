/*
 * Teaches the first level through two gestures, with an intro card before them. Game events are
 * sent on as TutorialEvents that come back to OnGameEvent, which saves progress and moves the
 * stage; SetStage picks the sequence and Update plays it in a loop. Saved values trail the stages
 * by one: 1 is stored while stage 2 plays and 2 while stage 3 plays, so a later start resumes at
 * the same gesture. The card's own script handles its taps and reports its dismissal through
 * MarkIntroSeen.
 */
#include "Scripts/Game/tutorial/GuidedTutorial.h"

#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/levels/Tutorial.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/tutorial/HintSequence.h"

namespace Cobblecart
{
namespace
{
namespace Tutorial = Manifest::Tutorial;
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

GameObject* TutorialInstanceOf(GameObject* prefab)
{
    return IsAlive(prefab) ? plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab)) : nullptr;
}

// Writes the saved value only. The live stage is changed separately by SetStage and uses different
// numbers.
void StoreStage(std::int32_t value)
{
    GameProgress::SetInt(Tutorial::kStageKey, value);
}
}

std::int32_t GuidedTutorial::GetStoredValue()
{
    // With nothing saved the result is 0, which Begin treats as a fresh start.
    return GameProgress::GetInt(Tutorial::kStageKey, 0);
}

void GuidedTutorial::Start()
{
    // The level scene serves every level: the tutorial belongs to the first one as the episode
    // plays it, not to a level scene opened by itself (a scene named on the command line).
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    // Any mismatch destroys the object before it becomes current or adds listeners, so on other
    // levels it does not hold back the hints of GestureHints.
    if (flow == nullptr || flow->get_Mode() != kSourceEpisode || flow->get_CurrentEpisodeIndex() != 0 || flow->get_CurrentLevelIndex() != 0)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    stopWhenFinished = false;
    GameObject* marker = TutorialInstanceOf(markerPrefab);
    if (marker != nullptr)
        marker->SetActive(false);
    hand = plat::do2rur::New<HintHand>(TutorialInstanceOf(handPrefab), marker);
    s_Current = this;
    TypedEvent<TutorialEvent>::AddListener(this, &GuidedTutorial::OnTutorialEvent);
    TypedEvent<GameStateChangedEvent>::AddListener(this, &GuidedTutorial::OnGameStateChanged);
    TypedEvent<PartCellEvent>::AddListener(this, &GuidedTutorial::OnPartPlaced);
    TypedEvent<PartPositionEvent>::AddListener(this, &GuidedTutorial::OnPartRemoved);
    // A level already building was entered before the tutorial listened.
    if (LevelManager* level = LevelManager::Current(); level != nullptr && level->get_GameState() == GameState::Building)
        enteredPlay = true;
    // Comes last because BuildSequences uses the hand without a null test.
    Begin();
}

void GuidedTutorial::OnDestroy()
{
    TypedEvent<TutorialEvent>::RemoveListener(this, &GuidedTutorial::OnTutorialEvent);
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &GuidedTutorial::OnGameStateChanged);
    TypedEvent<PartCellEvent>::RemoveListener(this, &GuidedTutorial::OnPartPlaced);
    TypedEvent<PartPositionEvent>::RemoveListener(this, &GuidedTutorial::OnPartRemoved);
    // Another tutorial may have registered itself in the meantime, so only this object's own entry
    // is cleared.
    if (s_Current == this)
        s_Current = nullptr;
    // The hand is still null when Start turned this object away on another level.
    if (hand != nullptr)
    {
        if (IsAlive(hand->hand))
            ZizavEngine::Object::Destroy(hand->hand);
        if (IsAlive(hand->tapMarker))
            ZizavEngine::Object::Destroy(hand->tapMarker);
    }
}

ChildList* GuidedTutorial::BuildSequence(const char* targetName)
{
    GameObject* target = GameObject::Find(System::String::New(targetName));
    // A missing target raises an error here instead of returning null, which lets SetStage restart
    // the sequences without testing them.
    if (!IsAlive(target))
        plat::do2rur::RaiseNullReference();
    const Vector3 at = target->get_transform()->get_position();
    auto* path = plat::do2rur::NewArray<Vector3>(2);
    (*path)[0] = Vector3 {at.x, at.y - 21.0f, at.z};
    (*path)[1] = at;
    return BuildTapGesture(hand, path, 0.1f, 2.5f);
}

void GuidedTutorial::BuildSequences()
{
    firstSequence = BuildSequence(Tutorial::kPartTarget);
    secondSequence = BuildSequence(Tutorial::kRunTarget);
    hand->SetVisible(false);
}

// Picks up where the saved progress left off, once per object. The value is read a single time, so
// MarkIntroSeen storing 1 during case 0 does not change the branch taken.
void GuidedTutorial::Begin()
{
    if (started)
        return;
    started = true;
    const std::int32_t stored = GetStoredValue();
    stage = stored;
    switch (stored)
    {
    case 0:
        BuildSequences();
        // The card can be dismissed with no tutorial alive, which sets this key alone.
        // MarkIntroSeen then brings the saved stage up to 1.
        if (GameProgress::GetBool(Tutorial::kIntroSeenKey, false))
            MarkIntroSeen();
        else if (LevelCatalog* holder = get_sceneRef4(); holder != nullptr && IsAlive(holder->tutorialIntroPrefab))
        {
            // The card waits inactive in the holder.
            if (auto* card = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(holder->tutorialIntroPrefab, Vector3 {0.0f, 0.0f, -5.0f}, ZizavEngine::Quaternion {0, 0, 0, 1})))
                card->SetActive(true);
        }
        // The wait starts whether the card was shown, already seen or not available.
        StartCoroutine(WaitThen(&GuidedTutorial::IsReadyToStart, &GuidedTutorial::StartFirstStage));
        break;
    case 1:
        BuildSequences();
        StartCoroutine(WaitThen(&GuidedTutorial::IsPlayEntered, &GuidedTutorial::StartFirstStage));
        break;
    case 2:
        BuildSequences();
        // Saved value 2 means the first action was done, so the first gesture is skipped.
        StartCoroutine(WaitThen(&GuidedTutorial::IsPlayEntered, &GuidedTutorial::StartSecondStage));
        break;
    case kStoredComplete: ZizavEngine::Object::Destroy(get_gameObject()); break;
    default: break;
    }
}

// Tests the condition at once and then each time the coroutine resumes, with no time limit, and
// runs the action a single time when it holds.
plat::do2rur::Iterator GuidedTutorial::WaitThen(bool (GuidedTutorial::*condition)(), void (GuidedTutorial::*action)())
{
    while (!(this->*condition)())
        co_yield nullptr;
    (this->*action)();
}

// The key and the saved stage are written together, so the next start takes case 1 in Begin, which
// shows no card.
void GuidedTutorial::MarkIntroSeen()
{
    GameProgress::SetBool(Tutorial::kIntroSeenKey, true);
    StoreStage(1);
    introSeen = true;
}

// Setting the stage it already has does nothing, so a repeated event does not restart a gesture
// halfway. Stage 2 plays the first sequence, 3 the second, and 4 ends the playing. BuildSequences
// must have run before 2 or 3 is set.
void GuidedTutorial::SetStage(std::int32_t value)
{
    if (stage == value)
        return;
    stage = value;
    if (value == 4)
        playing = false;
    if (value == 2 || value == 3)
    {
        current = value == 3 ? secondSequence : firstSequence;
        current->Restart();
        playing = true;
    }
}

// Each action code counts in a single stage and is ignored in the others. Placing a part in stage
// 2 stores 2 and moves to 3; emptying the grid stores 1 and goes back to 2; placing again and then
// running stores kStoredComplete and ends in 4. A run started in stage 2 changes nothing.
void GuidedTutorial::OnGameEvent(std::int32_t code)
{
    switch (code)
    {
    case kTutorialPlayEntered: enteredPlay = true; break;
    case kTutorialFirstUndone:
        if (stage == 3)
        {
            StoreStage(1);
            SetStage(2);
        }
        break;
    case kTutorialFirstDone:
        if (stage == 2)
        {
            StoreStage(2);
            SetStage(3);
        }
        break;
    case kTutorialSecondDone:
        if (stage == 3)
        {
            StoreStage(kStoredComplete);
            playing = false;
            SetStage(4);
        }
        break;
    default: break;
    }
}

void GuidedTutorial::Update()
{
    // The variant panel over the build screen holds the hand hidden; its gesture starts over once
    // the panel closes.
    if (LevelManager* level = LevelManager::Current(); level != nullptr && level->get_GameState() == GameState::PartVariants)
    {
        // Restarting on each frame holds the gesture at its beginning. Hiding comes after it, so
        // the hand stays hidden whatever the restart shows.
        if (playing && current != nullptr)
            current->Restart();
        if (hand != nullptr)
            hand->SetVisible(false);
        return;
    }
    if (playing && current != nullptr)
        current->Update();
    // A finished gesture starts over until an event changes the stage; with stopWhenFinished set
    // it ends after the current pass.
    if (stopWhenFinished && current != nullptr && current->get_IsFinished())
        playing = false;
    else if (playing && current != nullptr && current->get_IsFinished())
        current->Restart();
    // Hiding the hand here covers the cases that clear playing, so they need not do it themselves.
    if (!playing && hand != nullptr)
        hand->SetVisible(false);
}

void GuidedTutorial::OnTutorialEvent(System::Object* target, const TutorialEvent& event)
{
    if (auto* tutorial = plat::do2rur::As<GuidedTutorial>(target); IsAlive(tutorial))
        tutorial->OnGameEvent(event.code);
}

void GuidedTutorial::OnGameStateChanged(System::Object*, const GameStateChangedEvent& event)
{
    // Back from the variant panel the building goes on: play is not entered again.
    if (event.newState == GameState::Building && event.oldState != GameState::PartVariants)
        TypedEvent<TutorialEvent>::Send(TutorialEvent {kTutorialPlayEntered});
    else if (event.newState == GameState::Running)
        TypedEvent<TutorialEvent>::Send(TutorialEvent {kTutorialSecondDone});
}

void GuidedTutorial::OnPartPlaced(System::Object* target, const PartCellEvent&)
{
    // The count is raised before the event goes out. The event is sent for each placed part, but
    // only stage 2 reacts to it.
    if (auto* tutorial = plat::do2rur::As<GuidedTutorial>(target); IsAlive(tutorial))
        ++tutorial->placedCount;
    TypedEvent<TutorialEvent>::Send(TutorialEvent {kTutorialFirstDone});
}

void GuidedTutorial::OnPartRemoved(System::Object* target, const PartPositionEvent&)
{
    auto* tutorial = plat::do2rur::As<GuidedTutorial>(target);
    if (!IsAlive(tutorial))
        return;
    // The count stops at zero. After two parts are placed, removing one leaves 1 and sends
    // nothing; removing the other gives 0 and undoes the first action.
    if (tutorial->placedCount > 0)
        --tutorial->placedCount;
    // Only a grid emptied of the player's parts undoes the first action.
    if (tutorial->placedCount == 0)
        TypedEvent<TutorialEvent>::Send(TutorialEvent {kTutorialFirstUndone});
}

// Adds a TextMesh to a label that has none. A label that already has one keeps its anchor,
// alignment and material, while colour, size and text are set either way.
void TutorialIntro::Start()
{
    auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(label);
    if (mesh == nullptr && IsAlive(label))
    {
        // Centred on the label's place, in the built-in font, drawn with the font's material.
        mesh = AddComponentTo<ZizavEngine::TextMesh>(label);
        if (mesh != nullptr)
        {
            mesh->set_anchor(4);
            mesh->set_alignment(1);
            if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(label))
                if (ZizavEngine::Font* font = mesh->get_font(); IsAlive(font))
                    renderer->set_sharedMaterial(font->get_material());
        }
    }
    if (mesh == nullptr)
        return;
    const unsigned char* ink = Manifest::Episode::kDarkText;
    // Bytes from 0 to 255 become fractions from 0 to 1, so 51 gives 0.2; the text is fully opaque.
    mesh->set_color(ZizavEngine::Color {ink[0] / 255.0f, ink[1] / 255.0f, ink[2] / 255.0f, 1.0f});
    // A size of zero or less counts as not set and falls back to the shared one.
    mesh->set_characterSize(characterSize > 0.0f ? characterSize : Manifest::Tutorial::kIntroCharacterSize);
    mesh->set_text(text != nullptr ? text : System::String::New(""));
    // The text stands over its card.
    ZizavEngine::Transform* card = label->get_transform()->get_parent();
    // If the card's renderer has order 3, the text gets 4. Without a parent card or either
    // renderer the order stays as it was.
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(label); renderer != nullptr && IsAlive(card))
        if (auto* plate = GetComponentOf<ZizavEngine::Renderer>(card->get_gameObject()); plate != nullptr)
            renderer->set_sortingOrder(plate->get_sortingOrder() + 1);
}

void TutorialIntro::Update()
{
    LevelManager* level = LevelManager::Current();
    // The variant panel or the pause dialog opened over the build screen covers the card until it
    // closes: the card would otherwise hide the dialog's text and buttons.
    ZizavEngine::Transform* card = IsAlive(label) ? label->get_transform()->get_parent() : nullptr;
    const GameState state = level != nullptr ? level->get_GameState() : GameState::None;
    const bool covered = state == GameState::PartVariants || state == GameState::PausedWhileBuilding || state == GameState::PausedWhileRunning;
    // The call is made only when the card's state has to change: an active card that gets covered
    // is switched off once, and the following frames leave it alone until the cover goes.
    if (IsAlive(card) && card->get_gameObject()->get_activeSelf() == covered)
        card->get_gameObject()->SetActive(!covered);
    // The card is read once the level builds; the tap that skips the level's intro leaves it.
    if (level != nullptr && level->get_GameState() != GameState::Building)
    {
        // A press made before building is forgotten, so its release after building begins does not
        // dismiss the card.
        pressedWhileBuilding = false;
        return;
    }
    const PointerRecord& pointer = GetPointerInput();
    // The press is noted before the release is tested, so a quick tap with both in one frame still
    // counts.
    if (pointer.pressed)
        pressedWhileBuilding = true;
    if (pointer.released && pressedWhileBuilding)
        Dismiss();
}

// With a live tutorial the saved stage moves on too. Without one only the key is set, and Begin
// catches up on it at the next start.
void TutorialIntro::Dismiss()
{
    if (GuidedTutorial* tutorial = GuidedTutorial::get_Current(); IsAlive(tutorial))
        tutorial->MarkIntroSeen();
    else
        GameProgress::SetBool(Manifest::Tutorial::kIntroSeenKey, true);
    ZizavEngine::Object::Destroy(get_gameObject());
}
}
