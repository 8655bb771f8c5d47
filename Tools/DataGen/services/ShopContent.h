#pragma once

#include <string>
#include <utility>
#include <vector>

class GameObject;
class Material;
class Object;
class Sprite;
struct Vector3f;
namespace System
{
class Object;
}
namespace plat::do2rur
{
struct Class;
}
namespace SpriteArt
{
struct Colour;
}
namespace Cobblecart
{
class MainMenu;
class ShopPanel;
}

// The shop's content in the front screens: the boot scene's bootstrap with the purchase
// manager's prefab, and the main menu's shop panel (tabs, product cards, price labels, badges,
// the purchase overlay), drawn through the menus' builder.
class ShopAuthoring
{
public:
    virtual ~ShopAuthoring() = default;
    virtual GameObject& Make(const char* name, const Vector3f& position, GameObject* parent) = 0;
    virtual System::Object* Attach(GameObject& gameObject, const plat::do2rur::Class& klass) = 0;
    virtual GameObject& Label(const char* name, const char* text, const Vector3f& position, GameObject* parent, float size, const unsigned char (&colour)[4]) = 0;
    virtual void Picture(GameObject& gameObject, Sprite& sprite, int order) = 0;
    virtual void Collider(GameObject& gameObject, float width, float height) = 0;
    // An asset of the scene: written with it and destroyed after.
    virtual void Asset(Object& object) = 0;
    virtual void SetOrderBase(int base) = 0;
};

// A plate of the size in world units: a rounded, bevelled and outlined shape lit from above, an
// asset of the scene.
Sprite& ShopPlate(ShopAuthoring& a, const char* name, float width, float height, SpriteArt::Colour top, SpriteArt::Colour bottom, SpriteArt::Colour edge, float radius);

// The bootstrap spawns the purchase manager (with the shop panel, returned), the promotion host
// and the store manager.
GameObject& MakeShopBootContent(ShopAuthoring& authoring, GameObject& storeManagerPrefab);
// The backend's catalog documents of the store's products (the data set's seed file).
void MakeCatalogDocumentsFile(std::vector<std::pair<std::string, std::string>>& files);
// The shop panel, inactive under the purchase manager; its close button returns to whoever
// opened it.
GameObject& MakeShopPanelContent(ShopAuthoring& authoring, GameObject& manager);
// The shop's content stage, a template (under `templates`) the panel makes its content from,
// and the panel's button that opens it.
void MakeShopStageContent(ShopAuthoring& authoring, Cobblecart::ShopPanel& panel, GameObject& panelRoot, GameObject& templates);
// The shop events' two reminder pop-ups, templates (under `templates`) the panel makes its
// reminders from.
void MakeShopReminderContent(ShopAuthoring& authoring, Cobblecart::ShopPanel& panel, GameObject& templates);
// The shop's free-coins button and the rewarded-video dialog it opens.
void MakeShopRewardedAdContent(ShopAuthoring& authoring, GameObject& panelRoot);
