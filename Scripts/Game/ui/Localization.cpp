#include "Scripts/Game/ui/Localization.h"

#include "Content/Manifest/Screens.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameProgress.h"

#include <algorithm>
#include <cstring>

namespace Cobblecart
{
namespace Screens = Manifest::Screens;

namespace
{
// Line feeds already in a text become spaces, so the text breaks afresh at the new width.
const std::u16string kBreakCrLf = u"\r\n";
const std::u16string kBreakLf = u"\n";
const std::u16string kBreakReplacement = u" ";
// The word breaking's markers: a piece with a tag opening, a piece where a tag ends, an inline
// sprite, and what a break after a sprite piece puts in front of the sprite.
const std::u16string kTagOpen = u"<";
const std::u16string kTagClose = u">";
const std::u16string kSpriteTag = u"<quad";
const std::u16string kSpriteBreak = u"\n<quad";

bool Contains(const std::u16string& text, const std::u16string& part)
{
    return text.find(part) != std::u16string::npos;
}

std::u16string ReplaceAll(std::u16string text, const std::u16string& from, const std::u16string& to)
{
    for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct SystemLanguageCode
{
    std::int32_t language;
    const char* code;
};
// The engine's system languages the game has a code for.
const SystemLanguageCode kSystemLanguageCodes[] = {
    {1, "ar"},
    {6, Screens::kChineseCode},
    {40, Screens::kChineseCode},
    {41, Screens::kChineseCode},
    {22, Screens::kJapaneseCode},
    {14, "fr"},
    {15, "de"},
    {21, "it"},
    {27, "pl"},
    {28, "pt"},
    {30, "ru"},
    {34, "es"},
};
}

void Localization::Awake()
{
    if (IsAlive(s_Instance) && s_Instance != this)
        return;
    s_Instance = this;
    GenericSingleton<Localization>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(this);
    if (currentLanguage == nullptr || currentLanguage->get_Length() == 0)
        currentLanguage = DetectLanguage();
}

std::string Localization::DetectLanguageFor(std::int32_t systemLanguage, std::int32_t platform, const std::vector<std::string>& supported)
{
    constexpr std::int32_t kJapanese = 22;
    if (platform == 2)
        return systemLanguage == kJapanese ? Screens::kJapaneseCode : Screens::kDefaultCode;
    const std::string code = CodeForSystemLanguage(systemLanguage);
    if (!supported.empty() && std::find(supported.begin(), supported.end(), code) == supported.end())
        return Screens::kDefaultCode;
    return code;
}

System::String* Localization::DetectLanguage()
{
    std::vector<std::string> supported;
    for (std::int32_t i = 0; supportedLanguages != nullptr && i < supportedLanguages->Length(); ++i)
        if ((*supportedLanguages)[i] != nullptr)
            supported.push_back((*supportedLanguages)[i]->ToUtf8());
    return System::String::New(DetectLanguageFor(ZizavEngine::Application::get_systemLanguage(), GamePlatform::get_Current(), supported).c_str());
}

void Localization::OnApplicationPause(bool paused)
{
    if (!paused && DetectLanguage()->ToUtf8() != get_CurrentLanguage()->ToUtf8())
        Reload();
}

void Localization::Reload()
{
    currentLanguage = DetectLanguage();
    TypedEvent<LanguageChangedEvent>::Send(LanguageChangedEvent {currentLanguage});
}

Localization* Localization::get_Instance()
{
    Localization* instance = GenericSingleton<Localization>::GetInstance();
    if (IsAlive(instance))
        return instance;
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Localization"));
    // Adding wakes it: it stores itself and survives scene loads.
    AddComponentTo<Localization>(holder);
    return GenericSingleton<Localization>::GetStoredInstance();
}

System::String* Localization::get_CurrentLanguage()
{
    if (currentLanguage == nullptr)
        currentLanguage = System::String::New(Screens::kDefaultCode);
    return currentLanguage;
}

void Localization::SetLanguage(System::String* code)
{
    currentLanguage = code != nullptr && code->get_Length() > 0 ? code : System::String::New(Screens::kDefaultCode);
    TypedEvent<LanguageChangedEvent>::Send(LanguageChangedEvent {currentLanguage});
}

LocalizationEntry* Localization::GetEntry(System::String* key, System::String* variant)
{
    auto* entry = plat::do2rur::New<LocalizationEntry>();
    entry->sizeFactor = 1.0f;
    entry->lineSpacingFactor = 1.0f;
    const std::string name = key != nullptr ? key->ToUtf8() : std::string();
    // Asked for the default language, the default text whatever the current language; a text
    // the current language lacks is the default language's.
    const bool asDefault = variant != nullptr && variant->ToUtf8() == Screens::kDefaultCode;
    const LocalizedTextRow* row = FindLocalizedText(name, asDefault ? Screens::kDefaultCode : get_CurrentLanguage()->ToUtf8());
    if (row == nullptr)
        row = FindLocalizedText(name, Screens::kDefaultCode);
    if (row == nullptr || row->text == nullptr || row->text[0] == '\0')
    {
        entry->text = key != nullptr ? key : System::String::New("");
        return entry;
    }
    entry->text = System::String::New(row->text);
    entry->sizeFactor = row->sizeFactor;
    entry->lineSpacingFactor = row->lineSpacingFactor;
    return entry;
}

ZizavEngine::Font* Localization::GetFont(System::String* variant)
{
    if (variant != nullptr && variant->ToUtf8() == Screens::kSecondFontVariant)
        return secondFont;
    return font;
}

const char* Localization::CodeForSystemLanguage(std::int32_t systemLanguage)
{
    for (const SystemLanguageCode& entry : kSystemLanguageCodes)
        if (entry.language == systemLanguage)
            return entry.code;
    return Screens::kDefaultCode;
}

bool Localization::IsAsianLanguage()
{
    Localization* instance = GenericSingleton<Localization>::GetInstance();
    if (!IsAlive(instance))
        return false;
    const std::string code = instance->get_CurrentLanguage()->ToUtf8();
    return code == Screens::kChineseCode || code == Screens::kJapaneseCode;
}

void Localization::FormatTextMesh(ZizavEngine::TextMesh* textMesh, std::int32_t width, bool splitOnHyphens)
{
    if (!IsAlive(textMesh) || width < 1)
        return;
    System::String* text = textMesh->get_text();
    const std::u16string source = text != nullptr ? std::u16string(text->Chars(), static_cast<std::size_t>(text->get_Length())) : std::u16string();
    const std::u16string broken = Break(source, width, splitOnHyphens, IsAsianLanguage());
    textMesh->set_text(System::String::NewUtf16(broken.data(), static_cast<std::int32_t>(broken.size())));
}

void Localization::FormatTextMesh(ZizavEngine::TextMesh* textMesh, ZizavEngine::Font* font)
{
    if (!IsAlive(textMesh) || !IsAlive(font))
        return;
    textMesh->set_font(font);
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(textMesh->get_gameObject()); IsAlive(renderer) && IsAlive(font->get_material()))
        renderer->set_sharedMaterial(font->get_material());
}

std::u16string Localization::PrepareText(std::u16string text)
{
    text = ReplaceAll(std::move(text), kBreakCrLf, kBreakReplacement);
    return ReplaceAll(std::move(text), kBreakLf, kBreakReplacement);
}

std::u16string Localization::Break(const std::u16string& text, std::int32_t width, bool splitOnHyphens, bool asian)
{
    if (width < 1)
        return text;
    const std::u16string prepared = PrepareText(text);
    return asian ? BreakByCharacters(prepared, width) : BreakByWords(prepared, width, splitOnHyphens);
}

std::u16string Localization::BreakByCharacters(const std::u16string& text, std::int32_t width)
{
    std::u16string out;
    bool inTag = false;
    std::int32_t count = 0;
    for (char16_t c : text)
    {
        if (!inTag && c != u'<')
        {
            // The character that caused a break is written uncounted.
            if (++count > width)
            {
                out += u'\n';
                count = 0;
            }
            out += c;
        }
        else
        {
            inTag = c != u'>';
            out += c;
        }
    }
    return out;
}

std::u16string Localization::BreakByWords(const std::u16string& text, std::int32_t width, bool splitOnHyphens)
{
    std::vector<std::u16string> pieces(1);
    for (char16_t c : text)
        if (c == u' ' || (splitOnHyphens && c == u'-'))
            pieces.emplace_back();
        else
            pieces.back() += c;
    std::u16string out;
    bool inTag = false;
    std::int32_t lineLength = 0;
    std::size_t placed = 0;
    for (const std::u16string& word : pieces)
    {
        bool nextInTag = false;
        bool breakAfter = false;
        if (!inTag && !Contains(word, kTagOpen))
        {
            ++placed;
            lineLength += static_cast<std::int32_t>(word.size());
            if (placed >= 2 && lineLength >= width)
            {
                out += u'\n';
                lineLength = static_cast<std::int32_t>(word.size());
            }
        }
        else if (Contains(word, kTagClose))
        {
            breakAfter = lineLength + 1 >= width && placed >= 2;
            lineLength = breakAfter ? 1 : lineLength + 1;
            nextInTag = Contains(word, kSpriteTag);
        }
        else
            nextInTag = true;
        if (breakAfter && Contains(word, kSpriteTag))
            out += ReplaceAll(word, kSpriteTag, kSpriteBreak);
        else
        {
            out += word;
            if (breakAfter)
                out += u'\n';
        }
        if (placed < pieces.size())
            out += u' ';
        inTag = nextInTag;
    }
    return out;
}
}
