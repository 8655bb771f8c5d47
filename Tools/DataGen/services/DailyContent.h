#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class GameObject;
class Material;
class NuboScript;
class Object;
struct Vector3f;
namespace plat::do2rur
{
struct Class;
}

// The daily challenges' content in the front screens: the manager on the boot scene's flow
// object (its built-in tuning, the level placement table and the collectible it places), and
// the challenge board on the main menu's daily panel. The menu builder lends its hands.
struct DailyMenuAuthoring
{
    // An object with its transform under the parent, in the scene.
    std::function<GameObject&(const char* name, const Vector3f& position, GameObject* parent)> make;
    // The scene's script asset of a class.
    std::function<NuboScript&(const plat::do2rur::Class& klass)> script;
    // An object of the scene file; an asset is destroyed after writing too.
    std::function<void(Object* object)> add;
    std::function<void(Object* object)> asset;
    // A text label in the menus' font, dark or light.
    std::function<GameObject&(const char* name, const char* text, const Vector3f& position, GameObject* parent, float size, bool dark)> label;
    Material* spriteLook = nullptr;
};

// The manager, the reachability check and the challenge popup (waiting inactive under the
// flow, with its three slots, their pictures and the slots' two dialogs).
void AddDailyManager(DailyMenuAuthoring& authoring, GameObject& flow);
void AddDailyBoard(DailyMenuAuthoring& authoring, GameObject& panel);
// Tomorrow's decorations along the bottom of the main panel.
void AddDailyDecorator(DailyMenuAuthoring& authoring, GameObject& panel);

// The challenges' pictures as the cloud asset service holds them, one PNG per level and
// placement, named by the challenge, drawn from the level's ground, blocks, goal and the
// challenge's collectible.
bool MakeDailyPictureFiles(std::vector<std::pair<std::string, std::string>>& files, std::string& error);
// The shipped tables of the collectible group rotation: the first offer's group and the groups
// to rotate through (a JSON object of the two tables).
std::string CollectibleGroupTablesText();
// The shipped table of the experience a day's challenges grant (a JSON object of one table).
std::string DailyExperienceTablesText();
