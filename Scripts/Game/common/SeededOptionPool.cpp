/*
 * Picks one option by a repeatable seed, or hands out the whole pool; the seed is the caller's
 * offset added to a number kept in GameProgress.
 */
#include "Scripts/Game/common/SeededOptionPool.h"

#include "Scripts/Engine/math/Random.h"
#include "Scripts/Game/progress/GameProgress.h"

namespace Cobblecart
{
// Unsigned arithmetic, because signed overflow is undefined: offset 2147483647 with 1 stored gives
// -2147483648.
std::int32_t SeedSource::GetSeed(std::int32_t offset)
{
    // Wraps as the managed addition does.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) + static_cast<std::uint32_t>(GameProgress::GetInt(kSeedKey, 0, kStorageLocal)));
}

void SeedSource::SetStoredSeed(std::int32_t value)
{
    GameProgress::SetInt(kSeedKey, value, kStorageLocal);
}

SeededOptionPool::OptionList* SeededOptionPool::PickOptions(std::int32_t seedOffset)
{
    // A null list is returned as null here, while the path below answers it with an empty list.
    if (useAll)
        return options;
    auto* picked = plat::do2rur::New<OptionList>();
    const std::int32_t count = options != nullptr ? options->Count() : 0;
    if (count == 0)
        return picked;
    ZizavEngine::Random::set_seed(SeedSource::GetSeed(seedOffset));
    picked->Add((*options)[ZizavEngine::Random::Range(0, count)]);
    return picked;
}
}
