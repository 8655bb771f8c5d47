#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The season's featured part, which multiplies race points when the machine carries it. Every
// player draws the same one: the draw is seeded by a number the backend keeps for the season,
// and the engine's shared random sequence is left as it was for everyone else.
namespace Cobblecart
{
class FeaturedPartSelector : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FeaturedPartSelector, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, bool, requestRunning)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, onChosen)
    DO2RUR_FIELD(Private, std::int32_t, seed)
    // The chosen part's type and custom index; type -1 while none is chosen.
    DO2RUR_FIELD(Private, std::int32_t, featuredPartType)
    DO2RUR_FIELD(Private, std::int32_t, featuredCustomIndex)

    static constexpr std::int32_t kTierCount = 4;

    void Ctor() { featuredPartType = -1; }
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void RequestSeed();
    // Forgets the part and asks for the new season's seed.
    void Reset();
    // The seed's text from the backend: a whole number draws the part; anything else leaves it.
    void OnSeedData(const std::string* text);
    void Choose(std::int32_t newSeed);
    bool get_HasFeaturedPart() { return featuredPartType >= 0; }
    std::int32_t get_FeaturedPartType() { return featuredPartType; }
    std::int32_t get_FeaturedCustomIndex() { return featuredCustomIndex; }
    void SetFeaturedPart(std::int32_t partType, std::int32_t customIndex);
    bool get_RequestRunning() { return requestRunning; }
    void ClearRequestRunning() { requestRunning = false; }
    std::int32_t get_Seed() { return seed; }
    DO2RUR_END

private:
    static void OnSeedAnswer(System::Object* target, const std::string* text);
    static void OnBackendReady(System::Object* target);
};
}
