#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct FontContent;

class GameObject;
class TextAsset;
class Material;
class NuboScript;
class Object;
class SpriteRenderer;
struct Vector3f;
namespace System
{
class Object;
}
namespace plat::do2rur
{
struct Class;
}
namespace ZizavEngine
{
class GameObject;
}
namespace Cobblecart
{
class AssetRef;
class SoundLibrary;
class LevelCatalog;
class LevelCatalogue;
class VariantSet;
}
namespace SpriteArt
{
class Canvas;
}

// The first playable level ("level2"): the level object with the level's data, the sound
// manager, the camera, the part prefabs and the sound prefabs, in their file's order.
struct GameLevelContent
{
    // The level file's objects, in local-identifier order from 1.
    std::vector<Object*> objects;
    // The hierarchy roots, destroyed with their components after writing.
    std::vector<GameObject*> roots;
    // Assets without a game object, destroyed after writing.
    std::vector<Object*> assets;
    // The generated clips' WAV bytes, the level's resource file.
    std::vector<uint8_t> soundResource;
    // Prefabs loaded by resource path, with their objects, for the project's resource assets.
    std::vector<std::pair<std::string, Object*>> resources;
    std::vector<Object*> resourceObjects;
    // Files of the data set beside the serialized ones (each level's solution): path under the
    // data folder, and text.
    std::vector<std::pair<std::string, std::string>> dataFiles;
};

// A new unlit material of the name and colour.
// A material of the shader (by name) tinted with the colour.
using LevelMaterialMaker = std::function<Material&(const char* name, const char* shader, const float color[4])>;

// Needs the authoring engine and the game's scripts registered.
void MakeGameLevel(GameLevelContent& content, const LevelMaterialMaker& makeMaterial);

// Fills the level catalogue with the first episode's records (the part prefabs are the caller's);
// each level's stored solution file goes to solutionFiles when given.
void FillEpisodeCatalog(Cobblecart::LevelCatalog& catalog, std::vector<std::pair<std::string, std::string>>* solutionFiles);
// Fills the level catalogue with the filled catalogue's levels, every episode's in order, and
// makes the catalogue hold it.
void FillLevelCatalogue(Cobblecart::LevelCatalogue& levels, Cobblecart::LevelCatalog& catalog);
// The catalogue's display order of the part types, a new text asset: the part prefabs' names,
// one a line.
TextAsset& MakeDisplayOrderText();
// The catalogue's part-value table, a new text asset: a header line, then each prefab's part
// type with its two values.
TextAsset& MakePartValueText();
// The part prefabs once more, for the catalogue of another scene: their objects go to the
// scene's, their sounds' bytes to the level's sound resource, the prefabs under the parent. The
// catalogue gets a copy of the level's sound library (references only).
void AddPartPrefabsToScene(GameLevelContent& level, std::vector<Object*>& sceneObjects, std::vector<Object*>& sceneAssets, GameObject& parent, Material& spriteLook,
    const LevelMaterialMaker& makeMaterial, Cobblecart::LevelCatalog& catalog);
// The loading screen once more, for the first scene: it is there from the start and outlives the
// loads, so the level scene's copy gives way to it. Its objects go to the scene's, its root to
// the scene roots.
void AddLoadingScreenToScene(GameLevelContent& level, std::vector<Object*>& sceneObjects, std::vector<Object*>& sceneAssets, std::vector<GameObject*>& sceneRoots,
    Material& spriteLook);

// Authoring helpers of the content files that build the level scene's objects with scripts: an
// object with its transform (a root of the content when it has no parent), the script asset of a
// class, a script component whose instance exists (so its field values are written with it), and
// an object's script wrapper.
GameObject& MakeContentObject(const char* name, GameObject* parent, const Vector3f& position, GameLevelContent& content);
// A label centred on a new child of the parent at the local place: the text at the character
// size and colour in the data tool's font; its text mesh and renderer are the content's.
GameObject& AddContentLabel(GameObject& parent, const char* name, const Vector3f& at, const char* text, float size, const uint8_t (&colour)[4],
    const FontContent& fonts, GameLevelContent& content);
// The last of the content's roots of the name, or null.
GameObject* FindContentRoot(const GameLevelContent& content, const char* name);
// A sprite of the canvas at `pixelsPerUnit` on the object, about its pivot (the centre unless
// given): its texture and sprite as assets of the content, then its renderer.
SpriteRenderer& AttachContentPicture(GameObject& holder, const char* name, const SpriteArt::Canvas& canvas, float pixelsPerUnit, Material& spriteLook,
    GameLevelContent& content, float pivotX = 0.5f, float pivotY = 0.5f);
// A child of the parent at the local place, drawn with the picture at the size `scale` gives
// (in the parent's units): a picture taller or wider than square is a sprite one unit wide,
// and the child's scale makes up its height.
GameObject& AddPictureChild(GameObject& parent, const char* name, const Vector3f& position, const Vector3f& scale, const SpriteArt::Canvas& canvas, Material& spriteLook,
    GameLevelContent& content, float pivotX = 0.5f, float pivotY = 0.5f);
NuboScript& MakeContentScript(const plat::do2rur::Class& klass, GameLevelContent& content);
System::Object* AttachContentScriptInstance(GameObject& gameObject, NuboScript& script, GameLevelContent& content);
template<class T>
T& AttachContentScript(GameObject& gameObject, NuboScript& script, GameLevelContent& content)
{
    return *static_cast<T*>(AttachContentScriptInstance(gameObject, script, content));
}
ZizavEngine::GameObject* ContentWrap(GameObject& object);

// The sound library's parts: a reference by resource path (no asset source), the single of the
// name set and the array of the name grown by one, each answering the resource path under the
// sound prefix that the sound's prefab is to be made at, and a new library asset of the content
// with no references yet.
Cobblecart::AssetRef* LibraryReference(const std::string& path);
std::string SetLibrarySingle(Cobblecart::SoundLibrary& library, std::int32_t single, const char* name);
std::string AddLibraryArraySound(Cobblecart::SoundLibrary& library, std::int32_t array, const char* name);
Cobblecart::SoundLibrary& MakeSoundLibraryHolder(GameLevelContent& content);
