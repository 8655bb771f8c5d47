/*
 * Loads the game's sounds from asset references and finds them again by position or by key.
 * LoadAll walks a fixed table of runs, fills singleSounds and arraySounds, and enters each loaded
 * source in soundIndex under its reference's key. FindSound reads that index and GetSound and
 * GetSoundArray read the tables, so they give null until LoadAll has run.
 */
#include "Scripts/Game/audio/SoundLibrary.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/content/AssetBundleCache.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelFeedback.h"

#include <iterator>

namespace Cobblecart
{
namespace
{
using ZizavEngine::AudioSource;

// The order of the loaded fields: runs of single references and of arrays of them.
struct Run
{
    bool array;
    std::int32_t count;
};
// The order matters beyond the positions: RegisterSound keeps the first source for a key, so the
// run loaded earlier wins. Singles 0 to 12 come first, then arrays 0 and 1, then singles 13 to 42.
constexpr Run kRuns[] = {{false, 13}, {true, 2}, {false, 30}, {true, 6}, {false, 10}, {true, 1}, {false, 8}, {true, 1}, {false, 6}, {true, 3}, {false, 10},
    {true, 1}, {false, 8}, {true, 3}, {false, 1}, {true, 1}, {false, 2}, {true, 4}, {false, 2}, {true, 2}, {false, 10}, {true, 3}, {false, 1}, {true, 7},
    {false, 6}, {true, 1}, {false, 2}, {true, 1}, {false, 1}, {true, 1}, {false, 1}};

constexpr std::int32_t CountOf(bool array)
{
    std::int32_t total = 0;
    for (const Run& run : kRuns)
        total += run.array == array ? run.count : 0;
    return total;
}
// A changed run must keep the totals equal to the table sizes, or LoadAll would index outside them
// or leave slots empty.
static_assert(CountOf(false) == SoundLibrary::kSingleCount && CountOf(true) == SoundLibrary::kArrayCount);
// Ties the released reference to its place: 13 + 30 + 10 singles precede the run at index 6, and 4
// more make 57, the fifth single of that run.
static_assert(kRuns[0].count + kRuns[2].count + kRuns[4].count + 4 == SoundLibrary::kReleasedSourceSingle && !kRuns[6].array);

template<class T>
T* Required(T* value)
{
    if (value == nullptr)
        plat::do2rur::RaiseNullReference();
    return value;
}

// The array's element; a missing array or element is a null reference.
template<class T>
T* ElementOf(plat::do2rur::Array<T*>* array, std::int32_t index)
{
    return Required((*Required(array))[index]);
}
}

ZizavEngine::GameObject* SoundLibrary::GetOnDemand(std::int32_t index)
{
    // Loads at the time of the call and enters nothing in the tables or the key index.
    return ElementOf(onDemand, index)->LoadGameObject();
}

void SoundLibrary::LoadAll()
{
    if (singleSounds == nullptr)
        singleSounds = plat::do2rur::NewArray<AudioSource*>(kSingleCount);
    if (arraySounds == nullptr)
        arraySounds = plat::do2rur::NewArray<plat::do2rur::Array<AudioSource*>*>(kArrayCount);
    std::int32_t single = 0, array = 0;
    for (const Run& run : kRuns)
        for (std::int32_t i = 0; i < run.count; ++i)
        {
            if (run.array)
            {
                (*arraySounds)[array] = LoadSoundArray(ElementOf(arrays, array)->refs);
                ++array;
            }
            else
            {
                (*singleSounds)[single] = LoadSound(ElementOf(singles, single));
                ++single;
            }
        }
    // Comes after the loop, when the references have been loaded, because other sounds may share
    // this source name.
    AssetBundleCache::Unload(ElementOf(singles, kReleasedSourceSingle)->sourceName, true);
}

AudioSource* SoundLibrary::LoadSound(AssetRef* reference)
{
    ZizavEngine::GameObject* prefab = Required(reference)->LoadGameObject();
    // A prefab that failed to load is not registered, so its key stays free for a later reference
    // with the same key.
    if (!IsAlive(prefab))
        return nullptr;
    AudioSource* source = GetComponentOf<AudioSource>(prefab);
    RegisterSound(reference, source);
    return source;
}

plat::do2rur::Array<AudioSource*>* SoundLibrary::LoadSoundArray(plat::do2rur::Array<AssetRef*>* references)
{
    const std::int32_t total = Required(references)->Length();
    auto* loaded = plat::do2rur::NewArray<AudioSource*>(total);
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < total; ++i)
    {
        AudioSource* source = LoadSound(ElementOf(references, i));
        if (IsAlive(source))
        {
            RegisterSound((*references)[i], source);
            (*loaded)[count++] = source;
        }
    }
    // Copies the live sources into an array of exact length. Of four references with the second
    // one dead, three remain, and the last two move down an index.
    auto* result = plat::do2rur::NewArray<AudioSource*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*result)[i] = (*loaded)[i];
    return result;
}

void SoundLibrary::RegisterSound(AssetRef* reference, AudioSource* source)
{
    System::String* key = Required(reference)->get_Key();
    if (key == nullptr)
        return;
    if (soundIndex == nullptr)
        soundIndex = plat::do2rur::New<System::Collections::Hashtable>();
    // The check keeps the first entry; Hashtable's Add would throw on a key it already holds.
    if (!soundIndex->ContainsKey(key))
        soundIndex->Add(key, source);
}

AudioSource* SoundLibrary::FindSound(AssetRef* reference)
{
    System::String* key = Required(reference)->get_Key();
    if (soundIndex == nullptr || key == nullptr)
        return nullptr;
    // An unknown key gives null, as the Hashtable returns null for it.
    return plat::do2rur::As<AudioSource>(soundIndex->get_Item(key));
}

AudioSource* SoundLibrary::GetSound(std::int32_t single)
{
    // The range check comes before the access, so an index outside the table gives null instead of
    // an error.
    return singleSounds != nullptr && single >= 0 && single < kSingleCount ? (*singleSounds)[single] : nullptr;
}

plat::do2rur::Array<AudioSource*>* SoundLibrary::GetSoundArray(std::int32_t array)
{
    return arraySounds != nullptr && array >= 0 && array < kArrayCount ? (*arraySounds)[array] : nullptr;
}

SoundLibrary* SoundLibrary::Shared()
{
    LevelCatalog* data = LevelFeedback::GameData();
    // The library belongs to the game data, so callers have to expect null while either is absent.
    return data != nullptr && IsAlive(data->soundLibrary) ? data->soundLibrary : nullptr;
}
}
