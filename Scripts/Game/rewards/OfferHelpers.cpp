/*
 * Records amounts sent to two counters, looks up localized text, and drives a prompt that stays
 * hidden until it is shown.
 */
#include "Scripts/Game/rewards/OfferHelpers.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/text/Localization.h"

namespace Cobblecart
{
// A counter other than 0 or 1, or a count of zero or less, leaves the records untouched, which
// keeps the indexing inside the two-slot arrays. Fly(1, source, 5, 120) adds one flight to slot 1
// and overwrites its last count with 5 and its last total with 120.
void CounterFlights::Fly(std::int32_t counter, ZizavEngine::GameObject*, std::int32_t count, std::int32_t total)
{
    if (!Valid(counter) || count <= 0)
        return;
    ++s_Flights[counter];
    s_LastCount[counter] = count;
    s_LastTotal[counter] = total;
}

std::string OfferText(const char* key)
{
    TextEntry* entry = GenericSingleton<Localization>::GetInstance()->GetEntry(System::String::New(key));
    return entry != nullptr && entry->text != nullptr ? entry->text->ToUtf8() : std::string(key);
}

void CounterFlights::Reset()
{
    for (std::int32_t i = 0; i < 2; ++i)
        s_Flights[i] = s_LastCount[i] = s_LastTotal[i] = 0;
}

void TextPrompt::Setup()
{
    isSetUp = true;
    get_gameObject()->SetActive(false);
}

void TextPrompt::ShowPrompt()
{
    ++showCount;
    get_gameObject()->SetActive(true);
    if (auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(get_gameObject()); mesh != nullptr && textKey != nullptr)
        mesh->set_text(GenericSingleton<Localization>::GetInstance()->GetEntry(textKey)->text);
}
}
