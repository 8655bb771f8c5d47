#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The game's texts in the current language: entries by key from the game's text tables, the
// language's two fonts, and the line breaking that labels and dialogs run after they set a
// text (by characters for Chinese and Japanese, which are written without spaces, by words
// for all others; rich-text tags in angle brackets are kept whole).
namespace ZizavEngine
{
class Font;
class TextMesh;
}

namespace Cobblecart
{
// Sent on the event channel when the language changes; carries the new code.
struct LanguageChangedEvent
{
    System::String* code;
};

// One translated text and the factors the label scales its size and line spacing by.
class LocalizationEntry : public System::Object
{
    DO2RUR_CLASS(LocalizationEntry, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_FIELD(Public, float, sizeFactor)
    DO2RUR_FIELD(Public, float, lineSpacingFactor)
    DO2RUR_END
};

// A language code with a value, ordered by the code.
struct LanguagePair
{
    std::string code;
    std::string value;
    bool operator<(const LanguagePair& other) const { return code < other.code; }
};

class Localization : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Localization, ZizavEngine::NuboBehaviour)
public:
    // The codes the build offers; none (or an empty list) restricts nothing.
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, supportedLanguages)
    DO2RUR_FIELD(Public, System::String*, currentLanguage)
    DO2RUR_FIELD(Public, ZizavEngine::Font*, font)
    DO2RUR_FIELD(Public, ZizavEngine::Font*, secondFont)

    // Takes the language of the system when none is set, and survives scene loads.
    void Awake();
    DO2RUR_METHOD(Awake)
    // Back from the background with the device now in another of the game's languages, the
    // texts change to it.
    void OnApplicationPause(bool paused);
    DO2RUR_METHOD(OnApplicationPause)
    // The device language's code, as the build offers it.
    System::String* DetectLanguage();
    // Takes the device language again and announces it.
    void Reload();

    // The stored or first loaded instance, else one made on a persistent object of its own.
    static Localization* get_Instance();

    System::String* get_CurrentLanguage();
    // Switches the language and tells the listeners of the change.
    void SetLanguage(System::String* code);
    // The key's entry in the current language (in the default one when the variant is the
    // default code), else in the default language; a missing or empty one gives the key
    // itself with both factors 1.
    LocalizationEntry* GetEntry(System::String* key, System::String* variant);
    LocalizationEntry* GetEntry(System::String* key) { return GetEntry(key, nullptr); }
    // The second font for the fixed variant, else the first.
    ZizavEngine::Font* GetFont(System::String* variant);

    // The code of an engine system language; the default for one without a code.
    static const char* CodeForSystemLanguage(std::int32_t systemLanguage);
    // The code for a device language on a platform: platform 2 knows Japanese only; elsewhere
    // a code the supported ones (when there are any) lack gives the default code.
    static std::string DetectLanguageFor(std::int32_t systemLanguage, std::int32_t platform, const std::vector<std::string>& supported);
    // Whether the current language is Chinese or Japanese.
    static bool IsAsianLanguage();
    // Re-breaks the text mesh's text into lines of `width` characters; nothing for a missing
    // mesh or a width below 1.
    static void FormatTextMesh(ZizavEngine::TextMesh* textMesh, std::int32_t width, bool splitOnHyphens);
    // Puts the text mesh in the font (and its renderer in the font's material); nothing for a
    // missing mesh or font.
    static void FormatTextMesh(ZizavEngine::TextMesh* textMesh, ZizavEngine::Font* font);

    // The breaking itself, on texts.
    static std::u16string PrepareText(std::u16string text);
    static std::u16string BreakByCharacters(const std::u16string& text, std::int32_t width);
    static std::u16string BreakByWords(const std::u16string& text, std::int32_t width, bool splitOnHyphens);
    static std::u16string Break(const std::u16string& text, std::int32_t width, bool splitOnHyphens, bool asian);
    DO2RUR_END

private:
    static inline Localization* s_Instance = nullptr;
};

// The game's text table: the text of a key in a language, or null when it has none.
struct LocalizedTextRow
{
    const char* key;
    const char* language;
    const char* text;
    float sizeFactor;
    float lineSpacingFactor;
};
const LocalizedTextRow* FindLocalizedText(const std::string& key, const std::string& language);
}
