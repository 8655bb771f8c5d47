// The cake race's record text as the race reads it, from the progress store or the backend's
// opponent answer, on any bytes: the record is valid exactly when the text is an object with an
// entries object, its score and names never fail, and a valid record's text form reads back to
// the same record.
#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Game/GameScripts.h"
#include "Scripts/Game/race/CakeRaceRecord.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace
{
std::string TextOf(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    do2rur_init("DO2RUR Root Domain");
    RegisterGameScripts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Cobblecart::CakeRaceRecord;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CakeRaceRecord* record = CakeRaceRecord::FromText(text);
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    const bool shaped = document.is_object() && document.contains("entries") && document.at("entries").is_object();
    if (record->isValid != shaped)
        abort();
    if (record->GetEntryCount() > 0 && (!shaped || record->GetEntryCount() > static_cast<std::int32_t>(document.at("entries").size())))
        abort();
    const std::int32_t score = record->GetTotalScore();
    (void)record->GetDisplayName();
    (void)record->ToDisplayText();
    if (!record->isValid)
        return 0;
    CakeRaceRecord* back = CakeRaceRecord::FromText(record->ToText());
    if (!back->isValid || back->level != record->level || back->usedFeaturedPart != record->usedFeaturedPart ||
        TextOf(back->trackId) != TextOf(record->trackId) || TextOf(back->playerId) != TextOf(record->playerId) ||
        back->GetEntryCount() != record->GetEntryCount() || back->GetTotalScore() != score)
        abort();
    for (std::int32_t i = 0; i < record->GetEntryCount(); ++i)
    {
        const std::int32_t key = record->GetEntryKeyAt(i);
        if (back->GetEntry(key) != record->GetEntry(key))
            abort();
    }
    return 0;
}
