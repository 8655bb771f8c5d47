#include "Tools/DataGen/ItemButtonContent.h"

#include <string>

#include "Content/Manifest/ItemButtons.h"
#include "Content/Manifest/Shaders.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/shop/ItemKind.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/InventoryItemButton.h"
#include "Scripts/Game/ui/MeshSprite.h"
#include "Tools/DataGen/FontContent.h"
#include "Tools/DataGen/SpriteArt.h"

namespace ItemButtonArt
{
using namespace SpriteArt;
namespace Items = Manifest::ItemButtons;

constexpr float kShelfWidth = 3.2f;
constexpr float kShelfHeight = 2.6f;
constexpr float kPixelsPerUnit = 80.0f;
// A sheet cell is 128 pixels of the 768-pixel reference, 10/3 units: this makes it 1.2 units.
constexpr float kSpriteScale = 0.36f;

// A wooden shelf: a warm board with a darker rim and a plank along its foot, where the button
// stands.
Canvas ShelfPicture()
{
    Canvas c(int(kShelfWidth * kPixelsPerUnit), int(kShelfHeight * kPixelsPerUnit), kShelfWidth, kShelfHeight);
    Style board;
    board.fill = VerticalGradient(Rgb(214, 164, 102), kShelfHeight, Rgb(150, 100, 54), 0.0f);
    board.outline = Rgb(82, 50, 22);
    board.outlineWidth = 0.05f;
    board.bevelWidth = 0.08f;
    board.bevelStrength = 0.3f;
    board.shadowOffsetY = -0.05f;
    board.shadowSoftness = 0.05f;
    board.shadowAlpha = 0.35f;
    c.Draw(RoundedRect(kShelfWidth * 0.5f, kShelfHeight * 0.5f, kShelfWidth * 0.46f, kShelfHeight * 0.45f, 0.25f), board);
    Style plank;
    plank.fill = VerticalGradient(Rgb(176, 118, 60), 0.6f, Rgb(112, 70, 32), 0.3f);
    plank.outline = Rgb(70, 40, 16);
    plank.outlineWidth = 0.03f;
    c.Draw(RoundedRect(kShelfWidth * 0.5f, 0.45f, kShelfWidth * 0.4f, 0.1f, 0.05f), plank);
    return c;
}

// A child drawn by the game's sprite sheet through its mesh sprite; the sheet stands in the level
// scene, so the sprite takes the sheet's material when it starts there.
void AddSheetSprite(GameObject& parent, const char* name, const char* spriteName, float z, GameLevelContent& made)
{
    GameObject& child = MakeContentObject(name, &parent, Vector3f(0, 0, z), made);
    child.GetTransform().SetLocalScale(Vector3f(kSpriteScale, kSpriteScale, 1));
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(child, TypeOf<MeshFilter>()));
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(child, TypeOf<MeshRenderer>()));
    made.objects.push_back(filter);
    made.objects.push_back(renderer);
    auto& sprite = AttachContentScript<Cobblecart::MeshSprite>(child, MakeContentScript(*Cobblecart::MeshSprite::StaticClass(), made), made);
    sprite.spriteName = System::String::New(spriteName);
    sprite.fitCollider = false;
}

GameObject& AddLabel(GameObject& parent, const char* name, const char* text, const Vector3f& at, float size, const FontContent& fonts, GameLevelContent& made)
{
    GameObject& holder = MakeContentObject(name, &parent, at, made);
    TextLabelSettings settings;
    settings.text = text;
    settings.characterSize = size;
    settings.anchor = 4;
    settings.alignment = 1;
    const std::uint8_t cream[4] = {255, 246, 220, 255};
    for (int i = 0; i < 4; ++i)
        settings.color[i] = cream[i];
    for (Object* object : AttachTextLabel(holder, settings, fonts))
        made.objects.push_back(object);
    return holder;
}
}

void MakeItemButtonContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    using namespace ItemButtonArt;
    GameLevelContent made;
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("ItemShelfLook", Manifest::Shaders::kSprite, white);
    made.objects.push_back(&look);
    made.assets.push_back(&look);

    GameObject& shelf = MakeContentObject(Items::kShelfObject, nullptr, Vector3f(0, 0, 0), made);
    AttachContentPicture(shelf, Items::kShelfObject, ShelfPicture(), kPixelsPerUnit, look, made);
    AddLabel(shelf, Items::kOfferLabel, "", Vector3f(0, 0.95f, -0.05f), 0.1f, fonts, made);
    GameObject& row = MakeContentObject(Items::kRowObject, &shelf, Vector3f(0, 0.05f, -0.05f), made);
    GameObject& button = MakeContentObject(Items::kButtonObject, &row, Vector3f(0, 0, 0), made);
    BoxCollider* area = static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    area->SetSize(Vector3f(1.2f, 1.2f, 0.2f));
    made.objects.push_back(area);
    AddSheetSprite(button, Items::kFrameChild, Items::kFrameSprite, 0.0f, made);
    AddSheetSprite(button, Items::kIconChild, Items::kIconSprite, -0.02f, made);
    AddLabel(button, Items::kCountLabel, "", Vector3f(0.4f, -0.45f, -0.04f), 0.14f, fonts, made);
    auto& item = AttachContentScript<Cobblecart::InventoryItemButton>(button, MakeContentScript(*Cobblecart::InventoryItemButton::StaticClass(), made), made);
    item.itemKind = Cobblecart::kItemRockets;
    item.offerItemKind = Cobblecart::kItemRockets;
    item.shiftWidth = 1.4f;
    AttachContentScript<Cobblecart::CallbackHolder>(button, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), made), made);
    made.resources.emplace_back(Items::kShelfPrefabPath, &shelf);

    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}
