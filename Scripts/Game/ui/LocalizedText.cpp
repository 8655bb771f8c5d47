/*
 * Puts translated text on text meshes and fits what depends on it: font, size, line spacing,
 * wrapping, shader and suffix. A label takes its mesh's authored text as the key once, then
 * translates it again at each language change. Applying a text sends a message up the object
 * hierarchy, and the wrapping and shader components have handlers that act only for their own
 * object. The helpers at the end set many meshes at once, or make a label take new text as its
 * key. A label must be initialized before it is applied.
 */
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include "Content/Manifest/menus/Screens.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/text/Localization.h"

#include <string>

namespace Cobblecart
{
namespace
{
System::String* NonNull(System::String* text)
{
    return text != nullptr ? text : System::String::New("");
}

System::String* Concat(System::String* first, System::String* second)
{
    std::u16string joined(first->Chars(), static_cast<std::size_t>(first->get_Length()));
    joined.append(second->Chars(), static_cast<std::size_t>(second->get_Length()));
    return System::String::NewUtf16(joined.data(), static_cast<std::int32_t>(joined.size()));
}
}

// Initialize comes first because Apply overwrites the mesh's text, which is where the key is read
// from.
void LocalizedText::Start()
{
    Initialize();
    Apply(nullptr);
}

// Only a label that finished Initialize has a listener to take back.
void LocalizedText::OnDestroy()
{
    if (initialized)
        TypedEvent<LanguageChangedEvent>::RemoveListener(this, &LocalizedText::OnLanguageChanged);
}

// Runs its work once. Without a usable mesh it leaves early with the flag still unset, so a later
// call tries again.
void LocalizedText::Initialize()
{
    if (initialized)
        return;
    if (!IsAlive(textMesh))
        textMesh = GetComponentOf<ZizavEngine::TextMesh>(get_gameObject());
    // A label authored without a mesh gets one in the built-in font, centred, showing its key.
    if (!IsAlive(textMesh) && key != nullptr && key->get_Length() > 0)
        if ((textMesh = AddComponentTo<ZizavEngine::TextMesh>(get_gameObject())) != nullptr)
        {
            textMesh->set_anchor(4);
            textMesh->set_alignment(1);
            // An authored size of zero or less is replaced by 0.1, since the translation's factor
            // is later multiplied onto this size.
            textMesh->set_characterSize(baseCharacterSize > 0.0f ? baseCharacterSize : 0.1f);
            if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject()))
                if (ZizavEngine::Font* font = textMesh->get_font(); IsAlive(font))
                    renderer->set_sharedMaterial(font->get_material());
            textMesh->set_text(key);
        }
    if (!DebugCheck::IsAlive(textMesh))
        return;
    // The untouched size and spacing are kept so that factors never pile up. With a base of 0.1
    // and a factor of 0.9 every Apply gives 0.09, not 0.081 the second time.
    baseCharacterSize = textMesh->get_characterSize();
    baseLineSpacing = textMesh->get_lineSpacing();
    key = NonNull(textMesh->get_text());
    if (suffix == nullptr)
        suffix = System::String::New("");
    TypedEvent<LanguageChangedEvent>::AddListener(this, &LocalizedText::OnLanguageChanged);
    initialized = true;
}

// Uses the current language and not the code in the event, by passing no variant.
void LocalizedText::OnLanguageChanged(System::Object* target, const LanguageChangedEvent&)
{
    auto* label = static_cast<LocalizedText*>(target);
    if (IsAlive(label))
        label->Apply(nullptr);
}

// The variant picks both the entry and the font; null means the current language. Without a live
// font the mesh keeps the one it has, but text and factors are still applied.
void LocalizedText::Apply(System::String* variant)
{
    if (!IsAlive(textMesh))
        return;
    Localization* localization = GenericSingleton<Localization>::GetInstance();
    if (localization == nullptr)
        return;
    entry = localization->GetEntry(key, variant);
    ZizavEngine::Font* font = localization->GetFont(variant);
    if (IsAlive(font))
    {
        auto* renderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
        // The colour has to be read before the font's material replaces this one, or a tinted
        // label would lose its tint.
        ZizavEngine::Material* before = IsAlive(renderer) ? renderer->get_sharedMaterial() : nullptr;
        const bool keepColor = IsAlive(before);
        const ZizavEngine::Color saved = keepColor ? before->get_color() : ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f};
        textMesh->set_font(font);
        if (IsAlive(renderer) && IsAlive(font->get_material()))
        {
            renderer->set_sharedMaterial(font->get_material());
            // The colour goes on the renderer's own copy: the font's material is every text's.
            if (keepColor)
                renderer->get_material()->set_color(saved);
        }
    }
    // GetEntry answers a missing key with an entry that shows the key, so the entry is read
    // without a null check.
    textMesh->set_text(Concat(NonNull(entry->text), NonNull(suffix)));
    // Sent after text, font and material are in place, so that a handler sees the new text and its
    // changes to the material are not overwritten by this call.
    get_gameObject()->SendMessageUpwards(System::String::New(Manifest::Screens::kTextChangedMessage), get_gameObject(), 1);
    textMesh->set_characterSize(baseCharacterSize * entry->characterSizeScale);
    textMesh->set_lineSpacing(baseLineSpacing * entry->lineSpacingScale);
}

void LocalizedFormatText::Awake()
{
    textMesh = GetComponentOf<ZizavEngine::TextMesh>(get_gameObject());
}

void LocalizedFormatText::SetText(System::String* newFormat, System::String* newKey, plat::do2rur::Array<System::String*>* newArguments)
{
    if (!IsAlive(textMesh))
        return;
    format = newFormat;
    key = newKey;
    arguments = newArguments;
    Refresh();
}

// Builds the text from the format: {0} becomes the first argument and {1} the translation of the
// key. With the format "{1} {0}", the argument "5" and a key whose text is "Day", the mesh shows
// "Day 5". Null or empty arguments leave the mesh as it is.
void LocalizedFormatText::Refresh()
{
    if (!IsAlive(textMesh) || arguments == nullptr || arguments->Length() == 0)
        return;
    localizer = GetComponentOf<LocalizedText>(get_gameObject());
    if (!IsAlive(localizer))
        localizer = AddComponentTo<LocalizedText>(get_gameObject());
    if (IsAlive(localizer))
        localizer->set_enabled(false);
    Localization* localization = GenericSingleton<Localization>::GetInstance();
    TextEntry* translated = localization != nullptr ? localization->GetEntry(key) : nullptr;
    std::string text = NonNull(format)->ToUtf8();
    const std::string values[2] = {NonNull((*arguments)[0])->ToUtf8(), translated != nullptr ? NonNull(translated->text)->ToUtf8() : std::string()};
    for (int i = 0; i < 2; ++i)
    {
        const std::string marker = "{" + std::to_string(i) + "}";
        // The search goes on behind the inserted value, so a value that contains its own marker
        // cannot make the loop run forever.
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + values[i].size()))
            text.replace(at, marker.size(), values[i]);
    }
    textMesh->set_text(System::String::New(text.c_str()));
}

// A message sent upwards can come from a child object, so only this object's own message is acted
// on. The width is chosen at each call, which lets it follow a language change.
void WrappedText::OnTextChanged(ZizavEngine::GameObject* sender)
{
    if (!IsAlive(sender) || sender != get_gameObject())
        return;
    Localization::FormatTextMesh(GetComponentOf<ZizavEngine::TextMesh>(sender), Localization::IsAsianLanguage() ? widthAsian : widthLatin, splitOnHyphens);
}

void TextShaderOverride::OnTextChanged(ZizavEngine::GameObject* sender)
{
    if (sender != get_gameObject())
        return;
    // The mesh's colour is taken once, when the renderer is first found, and used again for every
    // later message.
    if (!IsAlive(textRenderer))
    {
        textRenderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
        if (auto* textMesh = GetComponentOf<ZizavEngine::TextMesh>(get_gameObject()))
            color = textMesh->get_color();
    }
    if (!IsAlive(textRenderer))
        return;
    ZizavEngine::Material* material = textRenderer->get_material();
    if (!IsAlive(material))
        return;
    // Repeated for each message, because Apply may have put the font's material back on the
    // renderer and with it another shader.
    material->set_shader(shader);
    material->set_color(color);
}

// Missing meshes are skipped, and hyphens are not used as break points here.
void WrappedText::FormatAll(plat::do2rur::Array<ZizavEngine::TextMesh*>* textMeshes, std::int32_t width)
{
    if (textMeshes == nullptr)
        return;
    for (std::int32_t i = 0; i < textMeshes->Length(); ++i)
        if (IsAlive((*textMeshes)[i]))
            Localization::FormatTextMesh((*textMeshes)[i], width, false);
}

// Breaks strictly by count, without regard to words or tags: "abcdef" with n 4 gives "abcd" and
// "ef", and "abcd" gets no break at its end. The text and the array must exist, n must be at least
// 1, and a null mesh raises the null-reference error.
void WrappedText::SetWrapped(plat::do2rur::Array<ZizavEngine::TextMesh*>* textMeshes, System::String* text, std::int32_t n)
{
    std::u16string wrapped;
    for (std::int32_t i = 0; i < text->get_Length(); ++i)
    {
        if (i > 0 && i % n == 0)
            wrapped += u'\n';
        wrapped += text->Chars()[i];
    }
    System::String* result = System::String::NewUtf16(wrapped.data(), static_cast<std::int32_t>(wrapped.size()));
    for (std::int32_t i = 0; i < textMeshes->Length(); ++i)
        plat::do2rur::Ref<ZizavEngine::TextMesh>((*textMeshes)[i])->set_text(result);
}

// The first entry with the key wins, and a null key equals an empty one. On a miss the value is
// set to zero, so nothing of the caller's old value remains.
bool TextKeyVector::TryGetVector(plat::do2rur::Array<TextKeyVector*>* entries, System::String* key, ZizavEngine::Vector2& value)
{
    value = ZizavEngine::Vector2 {0.0f, 0.0f};
    if (entries == nullptr)
        return false;
    const std::string wanted = NonNull(key)->ToUtf8();
    for (std::int32_t i = 0; i < entries->Length(); ++i)
        if (TextKeyVector* entry = (*entries)[i]; entry != nullptr && NonNull(entry->key)->ToUtf8() == wanted)
        {
            value = entry->value;
            return true;
        }
    return false;
}

void TextMeshHelper::SetTextAll(plat::do2rur::Array<ZizavEngine::TextMesh*>* textMeshes, System::String* text, bool refresh)
{
    if (textMeshes == nullptr)
        return;
    for (std::int32_t i = 0; i < textMeshes->Length(); ++i)
    {
        ZizavEngine::TextMesh* mesh = (*textMeshes)[i];
        if (!IsAlive(mesh))
            continue;
        mesh->set_text(text != nullptr && text->get_Length() > 0 ? text : System::String::New(""));
        // The text just set is now taken as a key, so the label on that mesh translates it.
        if (refresh)
            if (auto* label = GetComponentOf<LocalizedText>(mesh->get_gameObject()); IsAlive(label))
                RefreshText(label, nullptr);
    }
}

// Initialize reads the key only on its first run, so the key is read again here for labels that
// are already set up.
void TextMeshHelper::RefreshText(LocalizedText* label, System::String* variant)
{
    label->Initialize();
    if (!IsAlive(label->textMesh))
        return;
    label->key = NonNull(label->textMesh->get_text());
    label->Apply(variant);
}

// The suffix is stored before the entry is checked, so later Apply calls use it too. This path
// changes the text alone: font and size stay, and no text-changed message is sent.
void TextMeshHelper::SetSuffix(LocalizedText* label, System::String* suffix)
{
    label->suffix = NonNull(suffix);
    // The entry must have been applied first: a null one raises the null-reference error.
    plat::do2rur::Ref<TextEntry> entry(label->get_Entry());
    plat::do2rur::Ref<ZizavEngine::TextMesh>(label->textMesh)->set_text(Concat(NonNull(entry->text), label->suffix));
}
}
