#pragma once

#include <functional>
#include <string>

#include "Runtime/Math/Vector3f.h"

class GameObject;
class Material;
class Object;

namespace plat::do2rur
{
class Class;
}
namespace System
{
class Object;
}
namespace Cobblecart
{
class LevelCatalog;
}

// What the reward content needs of the scene it is made in: objects, script components, labels
// and the list of the scene's objects and assets.
struct RewardContentKit
{
    std::function<GameObject&(const char* name, const Vector3f& position, GameObject* parent)> make;
    std::function<System::Object*(GameObject& gameObject, const plat::do2rur::Class& klass)> attach;
    std::function<GameObject&(const char* name, const char* text, const Vector3f& position, GameObject* parent)> label;
    // A component or other object of the scene, and an asset of it (destroyed after writing).
    std::function<void(Object* object)> add;
    std::function<void(Object* object)> asset;
    Material* spriteLook = nullptr;
};

// The reward boxes' pieces, waiting inactive under the persistent flow object and named in the
// catalogue: the opening screen with its stage, frames and icons, the seven box models and the
// slot of the slot bar, all drawn sprites.
void MakeRewardContent(RewardContentKit& kit, GameObject& flow, Cobblecart::LevelCatalog& catalog);

// The reward boxes' contents section as the game ships it (its sealed copy goes to the data
// set's sections): per entry its kind weights, its lists and the box types it fills.
std::string RewardBoxContentsText();
