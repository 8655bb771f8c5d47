#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/Engine/NuboBehaviour.h"

namespace System::Collections
{
class Hashtable;
}

// The game's texts in the current language: entries by key read from the game's text file
// (the default language filling the gaps), each language's font, and the line breaking that
// labels and dialogs run after they set a text (by characters for Chinese and Japanese, which
// are written without spaces, by words for all others; rich-text tags in angle brackets are
// kept whole).
namespace pugi
{
class xml_document;
class xml_node;
}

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
    explicit LanguageChangedEvent(System::String* code)
        : language(code) {}
    System::String* language;
};

// One translated text and the factors the label scales its size and line spacing by.
class TextEntry : public System::Object
{
    DO2RUR_CLASS(TextEntry, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_FIELD(Public, float, characterSizeScale)
    DO2RUR_FIELD(Public, float, lineSpacingScale)
    // The empty text at the natural size.
    void Ctor();
    DO2RUR_METHOD(Ctor)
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
    // Key to entry: the current language's texts (the default language's where it has none),
    // and the default language's, read once.
    DO2RUR_FIELD(Private, System::Collections::Hashtable*, currentTable)
    DO2RUR_FIELD(Private, System::Collections::Hashtable*, defaultTable)
    DO2RUR_FIELD(Public, ZizavEngine::Font*, currentFont)
    DO2RUR_FIELD(Public, ZizavEngine::Font*, defaultFont)
    DO2RUR_FIELD(Public, bool, initialized)
    DO2RUR_FIELD(Public, System::String*, currentLanguage)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    // Survives scene loads and reads the texts of the system's language.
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
    // Reads the language's texts and font into the current table (the default language's
    // texts and font too, the first time).
    void LoadLanguage(System::String* code);
    void LoadLanguage(const pugi::xml_document* document, const std::string& code);
    // Nothing for the no-font name; else the named font becomes the current one, and whether
    // there was one.
    bool LoadFont(System::String* fontName);
    // The text file parsed; null (reported) when it is missing or no XML.
    static std::unique_ptr<pugi::xml_document> LoadDocument();
    // The text table's document from its text; none, with the parser's reason, for a text that
    // does not read.
    static std::unique_ptr<pugi::xml_document> ParseDocument(const std::string& source, std::string& error);
    // The element's text with the factors its attributes give, 1 for absent or bad ones.
    static TextEntry* ParseEntry(const pugi::xml_node& element);

    // GenericSingleton's creation routine: one made on a persistent object of its own.
    static void CreateOnFirstUse();

    System::String* get_CurrentLanguage();
    ZizavEngine::Font* get_CurrentFont() { return currentFont; }
    ZizavEngine::Font* get_DefaultFont() { return defaultFont; }
    // Switches to the language as a reload does, and tells the listeners of the change.
    void SetLanguage(System::String* code);
    // The key's entry in the current language (in the default one when the language is the
    // default code); a missing or empty one gives the key itself with both factors 1.
    TextEntry* GetEntry(System::String* key, System::String* language);
    TextEntry* GetEntry(System::String* key) { return GetEntry(key, nullptr); }
    // The default language's font for the default code, else the current one.
    static ZizavEngine::Font* GetFont(System::String* language);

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
};
}
