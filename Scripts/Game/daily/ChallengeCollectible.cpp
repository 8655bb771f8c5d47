/*
 * Hands a touch by a machine part on to the manager, which grants the experience and marks the
 * slot completed.
 */
#include "Scripts/Game/daily/ChallengeCollectible.h"

#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"

namespace Cobblecart
{
void ChallengeCollectible::Init(std::int32_t challengeSlot, bool isRevealed)
{
    slot = challengeSlot;
    revealed = isRevealed;
}

void ChallengeCollectible::OnTriggerEnter(ZizavEngine::Collider* other)
{
    if (inactive || !IsAlive(other))
        return;
    if (FindPartInParents(other) == nullptr)
        return;
    Collect();
}

void ChallengeCollectible::Collect()
{
    // Tested again here because Collect is public and virtual, so it can be entered without
    // passing the trigger's own test.
    if (inactive)
        return;
    SetHidden(true);
    if (!IsAlive(manager))
        return;
    granted = manager->AwardExperience();
    manager->MarkCompleted(slot);
}
}
