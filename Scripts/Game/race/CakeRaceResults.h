#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The end of a cake race: three characters react in a fixed order with fixed waits, the two
// scores and names appear, the balance marker moves toward the winner and the panel slides in.
// It shows only in a level that runs the race mode.
namespace ZizavEngine
{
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
    DO2RUR_FIELD(Private, CakeRaceMode*, mode)
    // The sequence: its step, the wait left before the next one, and the panel's slide.
    DO2RUR_FIELD(Private, std::int32_t, step)
    DO2RUR_FIELD(Private, float, waitLeft)
    DO2RUR_FIELD(Private, float, slide)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, slideFrom)
    DO2RUR_FIELD(Private, bool, won)

    static constexpr std::int32_t kStepDone = 7;

    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void HidePanel();
    void ShowScores(std::int32_t player, std::int32_t opponent);
    void ShowNames(const std::string& player, const std::string& opponent);
    // Where the balance marker leans, from -1 (toward the second anchor) to 1 (the first): the
    // winner's side, by how far the loser's score fell short.
    static float BalanceFactor(std::int32_t score, std::int32_t opponentScore);
    void OnReactionComplete();
    std::int32_t get_Step() { return step; }
    bool get_Won() { return won; }
    CakeRaceMode* get_Mode() { return mode; }
    DO2RUR_END

private:
    static void OnReactionEnd(System::Object* target, SkeletonAnimation* skeleton);
    void RunStep();
};
}
