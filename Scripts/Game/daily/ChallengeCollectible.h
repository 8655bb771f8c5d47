#pragma once

#include <cstdint>

#include "Scripts/Game/collectibles/Collectible.h"

// The collectible of a daily challenge in its level: the machine's touch takes it once; it
// asks its manager for the experience first, then tells it the challenge is done.
namespace ZizavEngine
{
class Collider;
}

namespace Cobblecart
{
class DailyChallengeManager;

class ChallengeCollectible : public IntermediateBehaviour
{
    DO2RUR_CLASS(ChallengeCollectible, IntermediateBehaviour)
public:
    DO2RUR_FIELD(Public, DailyChallengeManager*, manager)
    DO2RUR_FIELD(Public, std::int32_t, slot)
    DO2RUR_FIELD(Public, bool, revealed)
    // The experience granted when it was taken.
    DO2RUR_FIELD(Public, std::int32_t, granted)

    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)
    void Init(std::int32_t challengeSlot, bool isRevealed);
    void Collect() override;
    DO2RUR_END
};
}
