/*
 * Looks up the message by its key, puts the count into it, fits it to the language's line width
 * and shows the bare count beside it. When the lookup finds no text, the message is empty but the
 * count still shows.
 */
#include "Scripts/Game/race/CountMessageDialog.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <string>

#include "Content/Manifest/levels/CakeRace.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/race/RaceHelpers.h"
#include "Scripts/Game/text/Localization.h"

namespace Cobblecart
{
void CountMessageDialog::ShowCount(std::int32_t count)
{
    std::string message;
    if (Localization* localization = GenericSingleton<Localization>::GetInstance(); IsAlive(localization) && messageKey != nullptr)
        if (TextEntry* entry = localization->GetEntry(messageKey); entry != nullptr && entry->text != nullptr)
            message = entry->text->ToUtf8();
    const std::string placeholder = Manifest::CakeRace::kCountPlaceholder;
    // Only the first placeholder is replaced; a message without one is shown unchanged.
    if (const std::size_t at = message.find(placeholder); at != std::string::npos)
        message.replace(at, placeholder.size(), std::to_string(count));
    RaceHelpers::SetTexts(messageTexts, message);
    const std::int32_t width = Localization::IsAsianLanguage() ? kAsianLineWidth : kLineWidth;
    // Runs after the texts are set, since it formats what each mesh holds.
    for (std::int32_t i = 0; messageTexts != nullptr && i < messageTexts->Length(); ++i)
        Localization::FormatTextMesh((*messageTexts)[i], width, false);
    RaceHelpers::SetTexts(countTexts, std::to_string(count));
}
}
