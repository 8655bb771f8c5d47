/*
 * Answers lookups over the game's level data: episodes and their levels, part prefabs with their
 * variants, numeric values per part type, pages and scene entries. Most searches are linear,
 * return the first match and report a miss as null, 0 or -1, so callers must test the result. Part
 * values are parsed from a text asset on the first request and kept in two parallel lists. The
 * scene queries at the end reach the catalog through the level flow manager instead of holding one
 * themselves.
 */
#include "Scripts/Game/flow/LevelCatalog.h"

#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/parts/BasePart.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string>

namespace Cobblecart
{
void EpisodeData::Ctor()
{
    usesAlternateScene = true;
    levels = plat::do2rur::NewArray<LevelRecord*>(0);
    starRequirements = plat::do2rur::NewArray<std::int32_t>(0);
}

namespace
{
ZizavEngine::AudioSource* TrackOf(AssetRef* music)
{
    // A null reference, a prefab that fails IsAlive and a prefab without an audio source all end
    // as null here, so the music getters need no checks of their own.
    ZizavEngine::GameObject* prefab = music != nullptr ? music->LoadGameObject() : nullptr;
    return IsAlive(prefab) ? GetComponentOf<ZizavEngine::AudioSource>(prefab) : nullptr;
}
}

// Stores the two default tracks in fields, so this has to run before they are read. The episode
// getters below resolve their reference again on every call.
void SharedContent::ResolveReferences()
{
    defaultMusicA = TrackOf(defaultMusicARef);
    defaultMusicB = TrackOf(defaultMusicBRef);
}

ZizavEngine::AudioSource* EpisodeData::GetMusicA()
{
    return TrackOf(musicA);
}

ZizavEngine::AudioSource* EpisodeData::GetMusicB()
{
    return TrackOf(musicB);
}

LevelRecord* EpisodeData::GetLevel(std::int32_t index)
{
    return levels != nullptr && index >= 0 && index < levels->Length() ? (*levels)[index] : nullptr;
}

EpisodeData* LevelCatalog::GetEpisode(std::int32_t index)
{
    return episodes != nullptr && index >= 0 && index < episodes->Length() ? (*episodes)[index] : nullptr;
}

ZizavEngine::GameObject* LevelCatalog::FindPartPrefab(std::int32_t partType)
{
    // Entries for which PartOf finds no part are skipped, and the first prefab of a type wins, so
    // array order matters if a type occurs twice.
    for (std::int32_t i = 0; partPrefabs != nullptr && i < partPrefabs->Length(); ++i)
        if (BasePart* part = PartOf((*partPrefabs)[i]); part != nullptr && part->partType == partType)
            return (*partPrefabs)[i];
    return nullptr;
}

// An index below 1 means the plain prefab, and n from 1 upwards means variants[n - 1]. With three
// variants, 3 gives element 2, while 4 gives null because 3 >= 3.
ZizavEngine::GameObject* LevelCatalog::GetPartPrefab(std::int32_t partType, std::int32_t customPartIndex)
{
    if (customPartIndex < 1)
        return FindPartPrefab(partType);
    VariantSet* category = FindPartCategory(partType);
    if (category == nullptr || category->variants == nullptr || customPartIndex - 1 >= category->variants->Length())
        return nullptr;
    return (*category->variants)[customPartIndex - 1];
}

VariantSet* LevelCatalog::FindPartCategory(std::int32_t partType)
{
    // While its key is absent from the progress data, this one category looks nonexistent.
    // GetPartPrefab then returns null for its variants, and GetCustomPartIndex can match only the
    // plain prefab.
    if (partType == Manifest::Variants::kGatedCategoryType && !GameProgress::HasKey(Manifest::Variants::kGatedCategoryKey))
        return nullptr;
    for (std::int32_t i = 0; partCategories != nullptr && i < partCategories->Length(); ++i)
        if ((*partCategories)[i] != nullptr && (*partCategories)[i]->partType == partType)
            return (*partCategories)[i];
    return nullptr;
}

// The inverse of GetPartPrefab: 0 for the plain prefab, i + 1 for variant i, -1 for no match. Test
// for -1 before passing the result on, since GetPartPrefab treats it like 0 and returns the plain
// prefab.
std::int32_t LevelCatalog::GetCustomPartIndex(std::int32_t partType, System::String* name)
{
    if (name == nullptr)
        return -1;
    const std::string wanted = name->ToUtf8();
    const auto named = [&](ZizavEngine::GameObject* object) { return IsAlive(object) && object->get_name()->ToUtf8() == wanted; };
    if (named(FindPartPrefab(partType)))
        return 0;
    VariantSet* category = FindPartCategory(partType);
    for (std::int32_t i = 0; category != nullptr && category->variants != nullptr && i < category->variants->Length(); ++i)
        if (named((*category->variants)[i]))
            return i + 1;
    return -1;
}

namespace
{
// A part type's name in the table: its prefab's name without the closing "Part".
std::string PartTypeTableName(std::int32_t partType)
{
    std::string name = Manifest::Variants::PartTypeName(partType);
    constexpr const char* kSuffix = "Part";
    // The strict comparison keeps a name that is just "Part" from becoming empty, while
    // "WheelPart" becomes "Wheel".
    if (name.size() > 4 && name.compare(name.size() - 4, 4, kSuffix) == 0)
        name.resize(name.size() - 4);
    return name;
}

// A number with a '.' decimal point whatever the locale, trailing white space allowed.
bool ReadInvariantFloat(const std::string& text, float& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars accepts neither leading white space nor a plus sign. "1,5" parses as 1 and is
    // then rejected by the loop below, so value may already be changed when the result is false.
    if (error != std::errc() || stop == text.data())
        return false;
    for (const char* c = stop; c < end; ++c)
        if (*c != ' ' && *c != '\r' && *c != '\t')
            return false;
    return true;
}
}

// Only types that have a prefab in partPrefabs can be found. 0 stands for an unknown name, and the
// parser drops such rows.
std::int32_t LevelCatalog::PartTypeByName(const std::string& name)
{
    for (std::int32_t i = 0; partPrefabs != nullptr && i < partPrefabs->Length(); ++i)
        if (BasePart* part = PartOf((*partPrefabs)[i]); part != nullptr && PartTypeTableName(part->partType) == name)
            return part->partType;
    return 0;
}

void LevelCatalog::ParsePartValues()
{
    System::String* text = IsAlive(partValueText) ? partValueText->get_text() : nullptr;
    // A missing asset is parsed as empty text, which still creates both lists, so GetPartValues
    // does not try again on every call.
    ParsePartValueText(text != nullptr ? text->ToUtf8() : std::string());
}

void LevelCatalog::ParsePartValueText(const std::string& text)
{
    // Both lists must exist before the loop, because it calls GetPartValues, which would start the
    // parse again if partValues were still null.
    partValueTypes = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
    partValues = plat::do2rur::New<System::Collections::Generic::List<PartValues*>>();
    std::istringstream lines(text);
    std::string line;
    // The first line is the table's header.
    std::getline(lines, line);
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string name, first, second;
        // Blank lines and rows with fewer than three words are skipped, and words after the third
        // are ignored.
        if (!(words >> name >> first >> second))
            continue;
        const std::int32_t type = PartTypeByName(name);
        float a = 0.0f, b = 0.0f;
        // The GetPartValues test makes the first valid row for a type win over later duplicates.
        if (type == 0 || !ReadInvariantFloat(first, a) || !ReadInvariantFloat(second, b) || GetPartValues(type) != nullptr)
            continue;
        // Entry i of one list belongs to entry i of the other, so always add to both together.
        partValueTypes->Add(type);
        partValues->Add(plat::do2rur::New<PartValues>(a, b));
    }
}

PartValues* LevelCatalog::GetPartValues(std::int32_t partType)
{
    if (partValues == nullptr)
        ParsePartValues();
    for (std::int32_t i = 0; i < partValueTypes->Count(); ++i)
        if ((*partValueTypes)[i] == partType)
            return (*partValues)[i];
    return nullptr;
}

LevelRecord* LevelCatalog::FindByName(plat::do2rur::Array<LevelRecord*>* records, System::String* name)
{
    for (std::int32_t i = 0; records != nullptr && name != nullptr && i < records->Length(); ++i)
        if ((*records)[i] != nullptr && (*records)[i]->name != nullptr && (*records)[i]->name->ToUtf8() == name->ToUtf8())
            return (*records)[i];
    return nullptr;
}

// Computed on first use and then cached in baseName, so later changes to assetPath or name have no
// effect once a non-empty result is stored.
System::String* LevelRecord::get_BaseName()
{
    if (baseName != nullptr && baseName->ToUtf8().size() > 0)
        return baseName;
    std::string path = assetPath != nullptr && assetPath->ToUtf8().size() > 0 ? assetPath->ToUtf8() : (name != nullptr ? name->ToUtf8() : std::string());
    // "Sets/Hill_03_data.bytes" loses its folders, then everything from the last "_", leaving
    // "Hill_03". The extension goes only as part of that cut, so "Intro.bytes" stays whole.
    if (const size_t slash = path.rfind('/'); slash != std::string::npos)
        path = path.substr(slash + 1);
    // A file name without "_" is its own base name.
    if (const size_t cut = path.rfind('_'); cut != std::string::npos)
        path = path.substr(0, cut);
    baseName = System::String::New(path.c_str());
    return baseName;
}

LevelCatalogue* LevelCatalog::get_LevelCatalogue()
{
    return IsAlive(levelCatalogue) ? levelCatalogue : nullptr;
}

LevelRecord* LevelCatalog::FindLevel(System::String* name)
{
    LevelCatalogue* catalogue = get_LevelCatalogue();
    return catalogue != nullptr ? catalogue->FindLevel(name) : nullptr;
}

std::int32_t ExtraRecord::RequiredProgress(std::int32_t partType)
{
    // The arrays are paired by index, and the shorter one sets the limit: with three types and two
    // values, the third type gives -1, the same as an unlisted type.
    const std::int32_t count = requiredProgress != nullptr && requiredPartTypes != nullptr ? std::min(requiredProgress->Length(), requiredPartTypes->Length()) : 0;
    for (std::int32_t i = 0; i < count; ++i)
        if ((*requiredPartTypes)[i] == partType)
            return (*requiredProgress)[i];
    return -1;
}

ZizavEngine::GameObject* LevelCatalog::FindPage(System::String* key)
{
    for (std::int32_t i = 0; key != nullptr && pageTable != nullptr && i < pageTable->Length(); ++i)
        if (PageEntry* entry = (*pageTable)[i]; entry != nullptr && entry->key != nullptr && entry->key->Equals(key))
            return entry->page;
    return nullptr;
}

System::String* LevelCatalog::FindSceneValue(System::String* name)
{
    // Null is returned only when no entry matches. A matching entry without a value still gives a
    // string object.
    for (std::int32_t i = 0; name != nullptr && sceneTable != nullptr && i < sceneTable->Length(); ++i)
        if (SceneEntry* entry = (*sceneTable)[i]; entry != nullptr && entry->name != nullptr && entry->name->Equals(name))
            return entry->value != nullptr ? entry->value : System::String::New("");
    return nullptr;
}

namespace
{
LevelCatalog* FlowCatalog()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    return flow != nullptr ? flow->get_LevelData() : nullptr;
}
}

System::String* SceneTable::GetEpisodeSceneName(std::int32_t index)
{
    LevelCatalog* catalog = FlowCatalog();
    EpisodeData* episode = catalog != nullptr ? catalog->GetEpisode(index) : nullptr;
    return episode != nullptr ? episode->selectionSceneName : nullptr;
}

bool SceneTable::IsAvailable(System::String* sceneName)
{
    LevelCatalog* catalog = FlowCatalog();
    System::String* value = catalog != nullptr ? catalog->FindSceneValue(sceneName) : nullptr;
    // An unknown name, a missing catalog and a value of length zero all count as unavailable.
    return value != nullptr && value->get_Length() > 0;
}
}
