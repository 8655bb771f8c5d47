/*
 * Fills a small dialog from values its opener has set: a title picture picked by mode and
 * language, one line repeated in each of lineTexts, and a count put in two meshes. Show writes
 * these before Open, which marks the dialog open and then activates it. When the object is
 * activated another way, OnEnable finds it not yet open and writes them itself.
 */
#include "Scripts/Game/dialogs/CountInfoDialog.h"

#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/sprites/SpriteFrameTable.h"

#include <string>

namespace Cobblecart
{
std::string CountInfoDialog::CountText(std::int32_t value)
{
    return "x" + std::to_string(value);
}

// Kind 0 with 3 and 5 gives "Stars 3/5"; a kind other than 0 or 1 has no word but keeps the space,
// giving " 3/5".
std::string CountInfoDialog::LineText(std::int32_t kind, std::int32_t a, std::int32_t b)
{
    const char* word = kind == 0 ? kModeWordA : kind == 1 ? kModeWordB
                                                          : "";
    return std::string(word) + " " + std::to_string(a) + "/" + std::to_string(b);
}

void CountInfoDialog::OnEnable()
{
    // Show() has written everything before it opens the dialog.
    if (!get_IsOpen())
    {
        SetTitle();
        SetTexts();
    }
    // The base sets isOpen, so the check above has to come before this call.
    Dialog::OnEnable();
}

void CountInfoDialog::SetTitle()
{
    // A mode other than 0 or 1, a dead image or a frame table not yet made leaves the picture as
    // it was.
    if (!GenericSingleton<SpriteFrameTable>::IsInstantiated() || !IsAlive(titleImage) || (mode != 0 && mode != 1))
        return;
    Localization* localization = GenericSingleton<Localization>::GetInstance();
    System::String* key = TextForLanguage(mode == 0 ? titleKeysA : titleKeysB, IsAlive(localization) ? localization->get_CurrentLanguage() : nullptr);
    titleImage->ShowFrame(GenericSingleton<SpriteFrameTable>::GetInstance()->GetFrame(key != nullptr ? key : System::String::New("")), false);
}

void CountInfoDialog::SetTexts()
{
    System::String* countText = System::String::New(CountText(count).c_str());
    System::String* line = System::String::New(LineText(mode, valueA, valueB).c_str());
    for (std::int32_t i = 0; lineTexts != nullptr && i < lineTexts->Length(); ++i)
        if (ZizavEngine::TextMesh* text = (*lineTexts)[i]; IsAlive(text))
        {
            text->set_text(line);
            PrepareChild(text);
        }
    for (ZizavEngine::TextMesh* text : {countTextA, countTextB})
        if (IsAlive(text))
        {
            text->set_text(countText);
            PrepareChild(text);
        }
}

void CountInfoDialog::Show()
{
    SetTitle();
    SetTexts();
    Open();
}
}
