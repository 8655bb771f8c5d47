#include "Scripts/Game/race/CakeRaceResults.h"

#include <algorithm>

#include "Content/Manifest/CakeRace.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/RaceHelpers.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"

namespace Cobblecart
{
namespace
{
namespace Race = Manifest::CakeRace;
using namespace RaceHelpers;

// The waits after each step of the sequence, in seconds.
constexpr float kStepWaits[] = {0.5f, 1.0f, 1.0f, 2.0f, 0.5f};

void Play(SkeletonAnimation* skeleton, System::String* name, bool loop)
{
    if (IsAlive(skeleton) && name != nullptr)
        skeleton->SetAnimation(0, name, loop);
}
}

float CakeRaceResults::BalanceFactor(std::int32_t score, std::int32_t opponentScore)
{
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
    panelHome = panel->get_localPosition();
    panel->set_localPosition(ZizavEngine::Vector3 {panelHome.x, panelHome.y - 10.0f, panelHome.z});
}

void CakeRaceResults::Start()
{
    LevelManager* level = LevelManager::Current();
    mode = IsAlive(level) ? plat::do2rur::As<CakeRaceMode>(level->get_GameMode()) : nullptr;
    if (mode == nullptr)
    {
        step = kStepDone;
        return;
    }
    HidePanel();
    if (IsAlive(lostObject))
        lostObject->SetActive(false);
    for (std::int32_t i = 0; extraCharacters != nullptr && i < extraCharacters->Length(); ++i)
        if (SkeletonAnimation* extra = (*extraCharacters)[i]; IsAlive(extra))
            extra->get_gameObject()->SetActive(false);
    won = mode->IsWinning();
    step = 0;
    RunStep();
}

void CakeRaceResults::OnDestroy()
{
    if (IsAlive(thirdCharacter))
        thirdCharacter->remove_End(this, &CakeRaceResults::OnReactionEnd);
}

void CakeRaceResults::ShowScores(std::int32_t player, std::int32_t opponent)
{
    SetTexts(playerScoreTexts, player >= 0 ? std::to_string(player) : std::string());
    SetTexts(opponentScoreTexts, opponent >= 0 ? std::to_string(opponent) : std::string());
}

void CakeRaceResults::ShowNames(const std::string& player, const std::string& opponent)
{
    SetTexts(playerNameTexts, player);
    SetTexts(opponentNameTexts, opponent);
}

void CakeRaceResults::RunStep()
{
    switch (step)
    {
    case 0:
        SetTexts(titleTexts, std::string());
        ShowScores(-1, -1);
        ShowNames(std::string(), std::string());
        break;
    case 1:
        Play(secondCharacter, secondIntro, false);
        if (IsAlive(secondCharacter) && secondLoop != nullptr)
            secondCharacter->AddAnimation(0, secondLoop, true, 0.0f);
        break;
    case 2:
        Play(thirdCharacter, won ? thirdWin : thirdLoss, false);
        if (IsAlive(thirdCharacter))
            thirdCharacter->add_End(this, &CakeRaceResults::OnReactionEnd);
        break;
    case 3:
        Play(secondCharacter, won ? secondReactionWin : secondReactionLoss, false);
        if (IsAlive(secondCharacter) && (won ? secondFollowWin : secondFollowLoss) != nullptr)
            secondCharacter->AddAnimation(0, won ? secondFollowWin : secondFollowLoss, true, 0.0f);
        break;
    case 4:
    {
        ShowScores(mode->get_Score(), mode->get_OpponentScore());
        CakeRaceRecord* opponent = CakeRaceMode::GetOpponentRecord();
        CakeRaceRecord* current = CakeRaceMode::GetCurrentRecord();
        const bool signedIn = BackendClient::get_Instance().get_IsPlayerKnown() && current != nullptr;
        ShowNames(signedIn ? current->GetDisplayName() : std::string(Race::kSignedOutName), opponent != nullptr ? opponent->GetDisplayName() : std::string());
        Play(firstCharacter, won ? firstWin : firstLoss, false);
        SetTexts(titleTexts, won ? (winTitle != nullptr ? winTitle->ToUtf8() : std::string()) : (lossTitle != nullptr ? lossTitle->ToUtf8() : std::string()));
        if (won)
            for (std::int32_t i = 0; extraCharacters != nullptr && i < extraCharacters->Length(); ++i)
                if (SkeletonAnimation* extra = (*extraCharacters)[i]; IsAlive(extra))
                {
                    extra->get_gameObject()->SetActive(true);
                    Play(extra, extraAnimation, true);
                }
        if (IsAlive(lostObject))
            lostObject->SetActive(!won);
        break;
    }
    case 5:
        slide = 0.0f;
        slideFrom = IsAlive(panel) ? panel->get_localPosition() : panelHome;
        break;
    default: break;
    }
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
            panel->set_localPosition(slide >= 1.0f ? panelHome : at);
        }
        if (slide >= 1.0f)
            step = kStepDone;
        return;
    }
    waitLeft -= dt;
    if (waitLeft > 0.0f)
        return;
    ++step;
    RunStep();
}

void CakeRaceResults::OnReactionEnd(System::Object* target, SkeletonAnimation*)
{
    if (auto* results = plat::do2rur::As<CakeRaceResults>(target); IsAlive(results))
        results->OnReactionComplete();
}

void CakeRaceResults::OnReactionComplete()
{
    if (IsAlive(thirdCharacter))
        thirdCharacter->remove_End(this, &CakeRaceResults::OnReactionEnd);
    if (mode == nullptr || !IsAlive(balanceMarker) || !IsAlive(anchorA) || !IsAlive(anchorB))
        return;
    const float a = anchorA->get_position().x;
    const float b = anchorB->get_position().x;
    const float mid = 0.5f * (a + b);
    const float half = 0.5f * (a - b);
    ZizavEngine::Vector3 at = balanceMarker->get_position();
    at.x = mid + half * BalanceFactor(mode->get_Score(), mode->get_OpponentScore());
    balanceMarker->set_position(at);
}
}
