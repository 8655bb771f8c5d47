#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The end of a cake race: three characters react in a fixed order with fixed waits, the two
// scores and names appear, the balance marker moves toward the winner and the panel slides in.
// It shows only in a level that runs the race mode.
namespace ZizavEngine
{
class Renderer;
class TextMesh;
class Transform;
}

namespace Cobblecart
{
class CakeRaceMode;
class SkeletonAnimation;

class CakeRaceResults : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CakeRaceResults, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, SkeletonAnimation*, firstCharacter)
    DO2RUR_FIELD(Public, SkeletonAnimation*, secondCharacter)
    DO2RUR_FIELD(Public, SkeletonAnimation*, thirdCharacter)
    // The fourth animated object, shown with the title.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, fourthObject)
    // The four renderers, looked up at start (a character's picture may sit on a child).
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, firstRenderer)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, secondRenderer)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, thirdRenderer)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, fourthRenderer)
    DO2RUR_FIELD(Private, ZizavEngine::Renderer*, extraRenderer)
    DO2RUR_FIELD(Public, System::String*, secondIntro)
    DO2RUR_FIELD(Public, System::String*, secondLoop)
    DO2RUR_FIELD(Public, System::String*, secondReactionWin)
    DO2RUR_FIELD(Public, System::String*, secondReactionLoss)
    DO2RUR_FIELD(Public, System::String*, secondFollowWin)
    DO2RUR_FIELD(Public, System::String*, secondFollowLoss)
    DO2RUR_FIELD(Public, System::String*, firstWin)
    DO2RUR_FIELD(Public, System::String*, firstLoss)
    DO2RUR_FIELD(Public, System::String*, thirdWin)
    DO2RUR_FIELD(Public, System::String*, thirdLoss)
    DO2RUR_FIELD(Public, System::String*, extraAnimation)
    DO2RUR_FIELD(Public, plat::do2rur::Array<SkeletonAnimation*>*, extraCharacters)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, playerScoreTexts)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, opponentScoreTexts)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, playerNameTexts)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, opponentNameTexts)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, titleTexts)
    DO2RUR_FIELD(Public, System::String*, winTitle)
    DO2RUR_FIELD(Public, System::String*, lossTitle)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, panel)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, panelHome)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, balanceMarker)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, anchorA)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, anchorB)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, lostObject)
    // Where the won reward's crate is made, and the crates by reward kind.
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, crateParent)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, cratePrefabs)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, crate)
    DO2RUR_FIELD(Private, CakeRaceMode*, mode)
    // The sequence: its step, the wait left before the next one, and the panel's slide.
    DO2RUR_FIELD(Private, std::int32_t, step)
    DO2RUR_FIELD(Private, float, waitLeft)
    DO2RUR_FIELD(Private, float, slide)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, slideFrom)
    DO2RUR_FIELD(Private, bool, won)

    static constexpr std::int32_t kStepDone = 7;

    void OnEnable() { SubscribeAll(); }
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void HidePanel();
    // The three characters' animation events reach `OnAnimationEvent`; the extra character's
    // only once it shows.
    void SubscribeAll();
    void UnsubscribeAll();
    void UnsubscribeExtra();
    void ShowScores(std::int32_t player, std::int32_t opponent);
    void ShowNames(const std::string& player, const std::string& opponent, bool localize);
    // The won reward's crate under `crateParent`; nothing after a lost race.
    void ShowReward();
    // The index of a character event's name among the eleven the results know; -1 for others.
    static std::int32_t EventIndexOf(const std::string& name);
    void OnAnimationEvent(System::String* eventName);
    // Where the balance marker leans, from -1 (toward the second anchor) to 1 (the first): the
    // winner's side, by how far the loser's score fell short.
    static float BalanceFactor(std::int32_t score, std::int32_t opponentScore);
    // The third character's reaction ended (its finished animation's name): the balance leans.
    void OnReactionComplete(System::String* finished);
    std::int32_t get_Step() { return step; }
    bool get_Won() { return won; }
    CakeRaceMode* get_Mode() { return mode; }
    ZizavEngine::GameObject* get_Crate() { return crate; }
    DO2RUR_END

private:
    static void OnReactionEnd(System::Object* target, SkeletonAnimation* skeleton);
    static void OnSkeletonEvent(System::Object* target, SkeletonAnimation* skeleton, System::String* eventName);
    static void SetRenderer(ZizavEngine::Renderer* renderer, bool on);
    void RunStep();
};
}
