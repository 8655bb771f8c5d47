/*
 * Fills the dialog's texts each time it opens, putting a count and a platform's text into one of
 * them. Setup only stores the two values, so it must run before the dialog opens; a later call
 * shows at the next opening. Each text goes through the same steps in order: key, translation,
 * placeholders, line fitting.
 */
#include "Scripts/Game/dialogs/CountDialog.h"

#include "Content/Manifest/parts/UtilityTypes.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/text/Localization.h"

#include <iterator>

namespace Cobblecart
{
namespace
{
void ReplaceAll(std::string& text, const std::string& placeholder, const std::string& value)
{
    // The search goes on behind the inserted value, so a value that holds the placeholder itself
    // is not replaced again. The placeholder must not be empty, or the loop would not end.
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}
}

void CountDialog::Awake()
{
    Dialog::Awake();
    add_OnOpen(this, &CountDialog::OnOpenedHandler);
}

void CountDialog::OnDestroy()
{
    // Undoes the subscription made in Awake, with the same target and handler.
    remove_OnOpen(this, &CountDialog::OnOpenedHandler);
}

void CountDialog::Setup(std::int32_t count_, std::int32_t platformIndex_)
{
    count = count_;
    platformIndex = platformIndex_;
}

void CountDialog::OnOpenedHandler(System::Object* target, Dialog*)
{
    // A target of another type, or null, is ignored.
    if (auto* dialog = plat::do2rur::As<CountDialog>(target); dialog != nullptr)
        dialog->OnOpened();
}

const char* CountDialog::PlatformText(std::int32_t index)
{
    namespace D = Manifest::PlatformCountDialog;
    constexpr std::int32_t last = static_cast<std::int32_t>(std::size(D::kPlatformTexts)) - 1;
    // Indexes count from 1 and the last text is the fallback. With four texts, 1 to 3 give the
    // first three, while 0, 4 or a negative index gives the fourth.
    return index >= 1 && index <= last ? D::kPlatformTexts[index - 1] : D::kPlatformTexts[last];
}

std::string CountDialog::FormatCount(const std::string& text, std::int32_t count, std::int32_t platformIndex)
{
    namespace D = Manifest::PlatformCountDialog;
    // Both placeholders must be present; a text with only one of them is returned as it is, not
    // half filled.
    if (text.find(D::kCountPlaceholder) == std::string::npos || text.find(D::kPlatformPlaceholder) == std::string::npos)
        return text;
    std::string formatted = text;
    // The count goes in first, so a count placeholder inside the platform's text would stay
    // unreplaced.
    ReplaceAll(formatted, D::kCountPlaceholder, std::to_string(count));
    ReplaceAll(formatted, D::kPlatformPlaceholder, PlatformText(platformIndex));
    return formatted;
}

void CountDialog::OnOpened()
{
    for (std::int32_t i = 0; texts != nullptr && i < texts->Length(); ++i)
    {
        TextKeyPair* entry = (*texts)[i];
        if (entry == nullptr || !IsAlive(entry->textMesh))
            continue;
        ZizavEngine::TextMesh* mesh = entry->textMesh;
        mesh->set_text(entry->text != nullptr ? entry->text : System::String::New(""));
        ZizavEngine::GameObject* owner = mesh->get_gameObject();
        LocalizedText* refresher = GetComponentOf<LocalizedText>(owner);
        // The translation has to be in place before the placeholders are looked for, because they
        // are read back from the mesh and not from the key.
        if (IsAlive(refresher))
            TextMeshHelper::RefreshText(refresher, nullptr);
        // The object's name picks the one kind of text that takes the numbers; the others keep
        // their translation.
        if (owner->get_name()->ToUtf8() == Manifest::PlatformCountDialog::kCountObject)
        {
            System::String* shown = mesh->get_text();
            const std::string text = shown != nullptr ? shown->ToUtf8() : std::string();
            const std::string formatted = FormatCount(text, count, platformIndex);
            if (formatted != text)
                mesh->set_text(System::String::New(formatted.c_str()));
        }
        // Written once: a later language change must not put the key back over the number.
        if (IsAlive(refresher))
            refresher->set_enabled(false);
        PrepareChild(mesh);
        // Fitting comes last so that it works on the finished text, number included; Asian
        // languages have a line width of their own.
        Localization::FormatTextMesh(mesh, Localization::IsAsianLanguage() ? asianLineWidth : lineWidth, false);
    }
}
}
