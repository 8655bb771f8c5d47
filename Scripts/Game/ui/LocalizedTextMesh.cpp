/*
 * Binds a text mesh to a localization key, which is the text the mesh holds at construction.
 * ApplyLanguage looks up the entry, font and scales for the current language, and Refresh puts the
 * argument into the entry's text and writes the result to the mesh. A language change runs the two
 * again in that order, since Refresh formats what ApplyLanguage stored. Dispose ends the listening
 * and drops the references.
 */
#include "Scripts/Game/text/LocalizedTextMesh.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/text/Localization.h"

#include <string>

namespace Cobblecart
{
void LocalizedTextMesh::Ctor(ZizavEngine::TextMesh* mesh)
{
    textMesh = mesh;
    text = System::String::New("");
    if (IsAlive(textMesh))
    {
        key = textMesh->get_text();
        // The sizes are kept as found, because ApplyLanguage multiplies them on each language
        // change. With a base of 0.5 and a scale of 0.8 the result is 0.4 every time, not 0.32 on
        // the second run.
        baseCharacterSize = textMesh->get_characterSize();
        baseLineSpacing = textMesh->get_lineSpacing();
    }
    ApplyLanguage();
    Refresh();
    TypedEvent<LanguageChangedEvent>::AddListener(this, &LocalizedTextMesh::OnLanguageEvent);
}

void LocalizedTextMesh::ApplyLanguage()
{
    Localization* localization = GenericSingleton<Localization>::GetInstance();
    if (localization == nullptr || !IsAlive(textMesh))
        return;
    TextEntry* entry = key != nullptr ? localization->GetEntry(key) : nullptr;
    ZizavEngine::Font* font = localization->GetFont(nullptr);
    if (IsAlive(font))
    {
        // The font's material replaces the mesh's, in the mesh's colour.
        auto* renderer = GetComponentOf<ZizavEngine::Renderer>(textMesh->get_gameObject());
        // The colour is read before the material is replaced; white stands in when there is none
        // to read.
        ZizavEngine::Material* old = IsAlive(renderer) ? renderer->get_material() : nullptr;
        const ZizavEngine::Color color = IsAlive(old) ? old->get_color() : ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f};
        textMesh->set_font(font);
        if (IsAlive(renderer))
        {
            renderer->set_material(font->get_material());
            if (ZizavEngine::Material* now = renderer->get_material(); IsAlive(now))
                now->set_color(color);
        }
    }
    // With no entry for the key, the earlier text and sizes stay.
    if (entry != nullptr)
    {
        text = entry->text;
        textMesh->set_characterSize(baseCharacterSize * entry->characterSizeScale);
        textMesh->set_lineSpacing(baseLineSpacing * entry->lineSpacingScale);
    }
}

void LocalizedTextMesh::Refresh()
{
    if (argument == nullptr || !IsAlive(textMesh))
        return;
    std::string formatted = text != nullptr ? text->ToUtf8() : std::string();
    System::String* shown = argument->ToString();
    const std::string value = shown != nullptr ? shown->ToUtf8() : std::string();
    // The search resumes after the inserted value, so a value that itself contains {0} is not
    // expanded again.
    for (std::size_t at = formatted.find("{0}"); at != std::string::npos; at = formatted.find("{0}", at + value.size()))
        formatted.replace(at, 3, value);
    textMesh->set_text(System::String::New(formatted.c_str()));
}

void LocalizedTextMesh::OnLanguageChanged()
{
    ApplyLanguage();
    Refresh();
}

void LocalizedTextMesh::OnLanguageEvent(System::Object* target, const LanguageChangedEvent&)
{
    if (auto* bound = plat::do2rur::As<LocalizedTextMesh>(target))
        bound->OnLanguageChanged();
}

void LocalizedTextMesh::Dispose()
{
    if (disposeBlocked)
        return;
    TypedEvent<LanguageChangedEvent>::RemoveListener(this, &LocalizedTextMesh::OnLanguageEvent);
    argument = nullptr;
    text = nullptr;
    key = nullptr;
    textMesh = nullptr;
}
}
