#pragma once

#include <vector>

class AudioClip;
class AudioSource;
class GameObject;
class Object;
struct GameLevelContent;

namespace Cobblecart
{
class LevelCatalog;
class SoundLibrary;
}

// A clip of the mono samples (16-bit WAV bytes in the level's sound resource), kept among `into`.
AudioClip& MakeClip(const char* name, const std::vector<float>& samples, int rate, GameLevelContent& content, std::vector<Object*>& into);

// A sound prefab: an inactive audio source with its own clip of the mono samples (16-bit WAV
// bytes in the level's sound resource). With a resource path the prefab is one of the project's
// resources instead of a level object.
AudioSource& MakeClipPrefab(const char* name, const std::vector<float>& samples, int rate, bool looping, GameLevelContent& content,
    const char* resourcePath = nullptr);

// The run's start sound and the level camera's zoom sounds (in the library) and the music of the menus and the levels, each a
// looping track among the project's resources; all made by code, the same bytes every time.
void AddGameAudio(GameLevelContent& content, Cobblecart::SoundLibrary& library);

// The level catalogue's purchase, reveal and page-turn sounds, level objects made by code.
void AddCatalogSounds(GameLevelContent& content, Cobblecart::LevelCatalog& catalog);
// The same sounds for a catalogue of another scene: their clips' bytes go to the level's sound
// resource, their objects to the scene's, under the parent.
void AddCatalogSoundsToScene(GameLevelContent& sounds, std::vector<Object*>& sceneObjects, std::vector<Object*>& sceneAssets, GameObject& parent,
    Cobblecart::LevelCatalog& catalog);
