/*
 * Loads the game's texts for one language from an XML text file and lays text out to a line width.
 * Awake picks the language from the device and fills the current table and font; SetLanguage
 * empties and refills them, then announces the change. A default-language table and font sit
 * beside them and outlast language changes. GetEntry reads the tables and gives the key itself as
 * the text when there is none. The breaking functions at the end use no table: FormatTextMesh asks
 * only whether the current language is Chinese or Japanese, and then breaks by characters instead
 * of by words.
 */
#include "Scripts/Game/text/Localization.h"

#include "Content/Manifest/menus/Screens.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>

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

// The search goes on behind the inserted text, so a replacement may contain what it replaces:
// "<quad" to "\n<quad" ends after one pass. The part searched for must not be empty.
std::u16string ReplaceAll(std::u16string text, const std::u16string& from, const std::u16string& to)
{
    for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// What the log says when the text file cannot be read.
constexpr const char* kMissingTextFile = "Localization: no text file at ";
constexpr const char* kBadTextFile = "Localization: the text file is no XML document: ";

// Empties the table in place by removing its first key until none is left, so whoever holds the
// table keeps the same object. A null table is left alone.
void ClearTable(System::Collections::Hashtable* table)
{
    while (table != nullptr && table->get_Count() > 0)
        table->Remove(table->KeyAt(0));
}

// A factor as the invariant decimal text gives it; 1 when absent, unreadable, not finite or
// not above 0 (a text scaled to nothing would vanish).
float ParseScale(const pugi::xml_attribute& attribute)
{
    if (!attribute)
        return 1.0f;
    const std::string_view text = attribute.value();
    float value = 0.0f;
    // from_chars reads a decimal point whatever the device's locale is.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The test of the end pointer refuses a number with something behind it: "1.5x" gives 1, not
    // 1.5.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0.0f)
        return 1.0f;
    return value;
}

// The first child named by the code among the children of all language sections.
pugi::xml_node FindLanguage(const pugi::xml_node& root, const char* code)
{
    for (pugi::xml_node section : root.children(Screens::kLanguageSection))
        if (pugi::xml_node language = section.child(code))
            return language;
    return pugi::xml_node();
}

ZizavEngine::Font* LoadFontResource(const char* name)
{
    const std::string path = std::string(Screens::kFontFolder) + name;
    return plat::do2rur::As<ZizavEngine::Font>(ZizavEngine::Resources::Load(System::String::New(path.c_str()), TypeOfClass<ZizavEngine::Font>()));
}

// A row pairs the engine's number for a language with the game's code. Several numbers may share a
// code, as 6, 40 and 41 do; a language without a row gets the default code.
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

// The scales of 1 matter for GetEntry's placeholder, which sets no scale of its own.
void TextEntry::Ctor()
{
    text = System::String::New("");
    characterSizeScale = 1.0f;
    lineSpacingScale = 1.0f;
}

void Localization::Ctor()
{
    currentTable = plat::do2rur::New<System::Collections::Hashtable>();
    currentLanguage = System::String::New("");
}

// A second instance returns before it loads anything, so the stored one keeps its tables and its
// language. The one that stays stores itself before it loads.
void Localization::Awake()
{
    if (Localization* kept = GenericSingleton<Localization>::GetStoredInstance(); kept != nullptr && kept != this)
        return;
    GenericSingleton<Localization>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(this);
    currentLanguage = DetectLanguage();
    LoadLanguage(currentLanguage);
    initialized = true;
}

// Platform 2 knows two outcomes, Japanese or the default code, and ignores the supported list.
// Elsewhere the list filters the device's code: language 14 gives "fr", but the default code when
// the list holds only "de". An empty list filters nothing.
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
    // Null elements are skipped, and a missing array leaves the list empty, which lets every code
    // through.
    std::vector<std::string> supported;
    for (std::int32_t i = 0; supportedLanguages != nullptr && i < supportedLanguages->Length(); ++i)
        if ((*supportedLanguages)[i] != nullptr)
            supported.push_back((*supportedLanguages)[i]->ToUtf8());
    return System::String::New(DetectLanguageFor(ZizavEngine::Application::get_systemLanguage(), GamePlatform::get_Current(), supported).c_str());
}

// Runs on the way back from a pause, since the device's language may have changed meanwhile. The
// codes are compared as text, so an unchanged language costs no reload and sends no event.
void Localization::OnApplicationPause(bool paused)
{
    if (!paused && DetectLanguage()->ToUtf8() != get_CurrentLanguage()->ToUtf8())
        Reload();
}

void Localization::Reload()
{
    SetLanguage(DetectLanguage());
}

void Localization::SetLanguage(System::String* code)
{
    // The table must be empty before loading, because LoadLanguage keeps the entry already there
    // for a key: the old language's texts would stay. The font is dropped for the same reason, as
    // a language that names no font leaves currentFont untouched.
    ClearTable(currentTable);
    currentFont = nullptr;
    currentLanguage = code != nullptr && code->get_Length() > 0 ? code : System::String::New(Screens::kDefaultCode);
    LoadLanguage(currentLanguage);
    // Sent last, so that handlers asking for texts or the font get the new language's.
    TypedEvent<LanguageChangedEvent>::Send(LanguageChangedEvent {currentLanguage});
}

// Gives null when the file is missing or does not parse, after logging which of the two it was. An
// asset with a null text counts as empty text, which does not parse either.
std::unique_ptr<pugi::xml_document> Localization::LoadDocument()
{
    auto* asset = plat::do2rur::As<ZizavEngine::TextAsset>(
        ZizavEngine::Resources::Load(System::String::New(Screens::kTextFilePath), TypeOfClass<ZizavEngine::TextAsset>()));
    if (!IsAlive(asset))
    {
        ZizavEngine::Debug::LogError(System::String::New((std::string(kMissingTextFile) + Screens::kTextFilePath).c_str()));
        return nullptr;
    }
    System::String* text = asset->get_text();
    std::string error;
    std::unique_ptr<pugi::xml_document> document = ParseDocument(text != nullptr ? text->ToUtf8() : std::string(), error);
    if (document == nullptr)
        ZizavEngine::Debug::LogError(System::String::New((std::string(kBadTextFile) + Screens::kTextFilePath + ": " + error).c_str()));
    return document;
}

// The error text is written only on failure. load_buffer works on its own copy of the source, so
// the document stays valid after the caller's string is gone.
std::unique_ptr<pugi::xml_document> Localization::ParseDocument(const std::string& source, std::string& error)
{
    auto document = std::make_unique<pugi::xml_document>();
    // The reader expands no entities of a document type: the file holds plain elements.
    const pugi::xml_parse_result parsed = document->load_buffer(source.data(), source.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
    {
        error = parsed.description();
        return nullptr;
    }
    return document;
}

TextEntry* Localization::ParseEntry(const pugi::xml_node& element)
{
    auto* entry = plat::do2rur::New<TextEntry>();
    entry->text = System::String::New(element.text().get());
    entry->characterSizeScale = ParseScale(element.attribute(Screens::kSizeScaleAttribute));
    entry->lineSpacingScale = ParseScale(element.attribute(Screens::kSpacingScaleAttribute));
    return entry;
}

void Localization::LoadLanguage(System::String* code)
{
    // The document lives only for this call; the entries hold strings of their own and no nodes.
    const std::unique_ptr<pugi::xml_document> document = LoadDocument();
    LoadLanguage(document.get(), code != nullptr ? code->ToUtf8() : std::string());
}

void Localization::LoadLanguage(const pugi::xml_document* document, const std::string& code)
{
    // Only the call that creates the default table fills it; later language changes leave it as it
    // is.
    const bool fillDefault = defaultTable == nullptr;
    if (fillDefault)
        defaultTable = plat::do2rur::New<System::Collections::Hashtable>();
    if (currentTable == nullptr)
        currentTable = plat::do2rur::New<System::Collections::Hashtable>();
    // Without a document both tables still exist, so lookups find no entry and show the keys.
    if (document == nullptr)
        return;
    // With pugixml's default options the declaration, comments and document type are not kept as
    // nodes, so the first child is the root element.
    const pugi::xml_node root = document->first_child();
    if (pugi::xml_node language = FindLanguage(root, code.c_str()))
        if (pugi::xml_node fontName = language.child(Screens::kFontNameElement))
            LoadFont(System::String::New(fontName.text().get()));
    if (!IsAlive(defaultFont))
        if (pugi::xml_node language = FindLanguage(root, Screens::kDefaultCode))
            if (pugi::xml_node fontName = language.child(Screens::kFontNameElement))
                defaultFont = LoadFontResource(fontName.text().get());
    // A text missing in the wanted language is taken from the default one and goes into the
    // current table. With "fr" loaded, an entry that has only the default text shows that text,
    // and GetEntry needs no second lookup.
    for (pugi::xml_node entry : root.children(Screens::kEntryElement))
    {
        const char* name = entry.child(Screens::kKeyElement).text().get();
        pugi::xml_node text = entry.child(code.c_str());
        if (!text)
            text = entry.child(Screens::kDefaultCode);
        // An entry without a key or without any text is skipped: its key shows itself.
        if (name[0] == '\0' || !text)
            continue;
        System::String* key = System::String::New(name);
        // The first occurrence of a key stays.
        if (currentTable->ContainsKey(key))
            continue;
        // The default text is parsed separately below, so the two tables never share a TextEntry.
        currentTable->Add(key, ParseEntry(text));
        if (pugi::xml_node fallback = entry.child(Screens::kDefaultCode); fillDefault && fallback && !defaultTable->ContainsKey(key))
            defaultTable->Add(key, ParseEntry(fallback));
    }
}

// The name that stands for no font counts as success and leaves currentFont as it was, which is
// null after SetLanguage. Any other name replaces currentFont even when loading fails; the result
// then is false.
bool Localization::LoadFont(System::String* fontName)
{
    const std::string name = fontName != nullptr ? fontName->ToUtf8() : std::string();
    if (name == Screens::kNoFontName)
        return true;
    currentFont = LoadFontResource(name.c_str());
    return IsAlive(currentFont);
}

void Localization::CreateOnFirstUse()
{
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Localization"));
    // Adding wakes it: it stores itself and survives scene loads.
    AddComponentTo<Localization>(holder);
}

// Never null, so callers convert the result to text without a test.
System::String* Localization::get_CurrentLanguage()
{
    if (currentLanguage == nullptr)
        currentLanguage = System::String::New("");
    return currentLanguage;
}

// The default code reads the default table; any other language, null included, reads the current
// one, whatever language that holds. An entry with empty text counts as missing. The result is
// never null: a missing key comes back as a new entry showing the key, and a null key as one with
// the constructor's values.
TextEntry* Localization::GetEntry(System::String* key, System::String* language)
{
    const bool asDefault = language != nullptr && language->ToUtf8() == Screens::kDefaultCode;
    System::Collections::Hashtable* table = asDefault ? defaultTable : currentTable;
    if (key != nullptr && table != nullptr)
        if (auto* entry = plat::do2rur::As<TextEntry>(table->get_Item(key)); entry != nullptr && entry->text != nullptr && entry->text->get_Length() > 0)
            return entry;
    auto* placeholder = plat::do2rur::New<TextEntry>();
    if (key != nullptr)
        placeholder->text = key;
    return placeholder;
}

// Chooses as GetEntry does: the default code gives the default font, anything else the current
// one. The result can be null, without an instance or when the language named no font.
ZizavEngine::Font* Localization::GetFont(System::String* language)
{
    Localization* instance = GenericSingleton<Localization>::GetInstance();
    if (!IsAlive(instance))
        return nullptr;
    if (language != nullptr && language->ToUtf8() == Screens::kDefaultCode)
        return instance->defaultFont;
    return instance->currentFont;
}

const char* Localization::CodeForSystemLanguage(std::int32_t systemLanguage)
{
    for (const SystemLanguageCode& entry : kSystemLanguageCodes)
        if (entry.language == systemLanguage)
            return entry.code;
    return Screens::kDefaultCode;
}

// Without a stored instance the answer is false, so text is then broken by words.
bool Localization::IsAsianLanguage()
{
    Localization* instance = GenericSingleton<Localization>::GetStoredInstance();
    if (!IsAlive(instance))
        return false;
    const std::string code = instance->get_CurrentLanguage()->ToUtf8();
    return code == Screens::kChineseCode || code == Screens::kJapaneseCode;
}

// Replaces the mesh's text with the broken one. The width counts UTF-16 units, not pixels; below 1
// the mesh keeps its text.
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
    // The renderer takes the font's material along with the font, since the glyphs are drawn from
    // that font's own texture. A font without a live material leaves the renderer's as it is.
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(textMesh->get_gameObject()); IsAlive(renderer) && IsAlive(font->get_material()))
        renderer->set_sharedMaterial(font->get_material());
}

// The pair goes first: replacing single line feeds first would leave the carriage return of each
// pair in the text.
std::u16string Localization::PrepareText(std::u16string text)
{
    text = ReplaceAll(std::move(text), kBreakCrLf, kBreakReplacement);
    return ReplaceAll(std::move(text), kBreakLf, kBreakReplacement);
}

std::u16string Localization::Break(const std::u16string& text, std::int32_t width, bool splitOnHyphens, bool asian)
{
    // Returned as it came, with its line feeds still in it.
    if (width < 1)
        return text;
    const std::u16string prepared = PrepareText(text);
    return asian ? BreakByCharacters(prepared, width) : BreakByWords(prepared, width, splitOnHyphens);
}

// Everything from "<" to ">" is copied uncounted and never broken. With width 3, "abcdefghi"
// becomes "abc", "defg", "hi": d causes the break and is uncounted, so later lines hold one
// character more than the first. A "<" that is never closed stops the breaking for the rest of the
// text.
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
    // Starts with one piece, so an empty text still has one. Two spaces in a row give an empty
    // piece between them, which keeps both spaces in the result.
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
            // Only plain words count as placed, and spaces add nothing to the length. With width
            // 6, "one two three" breaks before "two" (3 + 3 reaches 6) and before "three" (3 + 5).
            // The test for a second word keeps a long first word from opening the text with an
            // empty line.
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
            // The piece that ends a tag counts as one character, however long it is. With width 6
            // and two words placed, a length of 5 breaks here and the new line starts at 1.
            breakAfter = lineLength + 1 >= width && placed >= 2;
            lineLength = breakAfter ? 1 : lineLength + 1;
            nextInTag = Contains(word, kSpriteTag);
        }
        else
            nextInTag = true;
        // For a sprite the break goes in front of its tag, so the sprite opens the new line; after
        // any other tag the break follows the piece.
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
