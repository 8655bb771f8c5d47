#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"

// Small pieces the reward and offer screens share: the flights of amounts into the two saved
// value counters (the coin counter and the gem counter), kept as records of what flew, and the
// prompt shown when something the player asked for is not available.
namespace Cobblecart
{
// The text of a key in the current language (the key itself when it has none).
std::string OfferText(const char* key);

class CounterFlights
{
public:
    // 0 the coin counter, 1 the gem counter.
    static constexpr std::int32_t kCoins = 0;
    static constexpr std::int32_t kGems = 1;
    static void Fly(std::int32_t counter, ZizavEngine::GameObject* source, std::int32_t count, std::int32_t total);
    static std::int32_t get_FlightCount(std::int32_t counter) { return Valid(counter) ? s_Flights[counter] : 0; }
    static std::int32_t get_LastCount(std::int32_t counter) { return Valid(counter) ? s_LastCount[counter] : 0; }
    static std::int32_t get_LastTotal(std::int32_t counter) { return Valid(counter) ? s_LastTotal[counter] : 0; }
    static void Reset();

private:
    static bool Valid(std::int32_t counter) { return counter == kCoins || counter == kGems; }
    static inline std::int32_t s_Flights[2] = {0, 0};
    static inline std::int32_t s_LastCount[2] = {0, 0};
    static inline std::int32_t s_LastTotal[2] = {0, 0};
};

// A prompt of a text key: set up once, then shown (its object activated) on each call.
class TextPrompt : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TextPrompt, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, textKey)
    DO2RUR_FIELD(Private, bool, isSetUp)
    DO2RUR_FIELD(Private, std::int32_t, showCount)
    virtual void Setup();
    virtual void ShowPrompt();
    bool get_IsSetUp() { return isSetUp; }
    std::int32_t get_ShowCount() { return showCount; }
    DO2RUR_END
};
}
