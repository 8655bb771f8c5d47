/*
 * Builds the popup that shows a house ad and stores it as a resource. The root carries the two
 * popup scripts and has two children: a textured quad that takes taps, and a close button drawn in
 * code. Each child has its own material and its own box for taps. Everything is gathered in a
 * local list first and appended to the caller's content at the end, once the tree is complete.
 */
#include "Tools/DataGen/services/HouseAdContent.h"

#include "Content/Manifest/services/HouseAd.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Modules/Physics/BoxCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/common/AtlasQuad.h"
#include "Scripts/Game/promo/HouseAdPopup.h"
#include "Scripts/Game/dialogs/SimplePopup.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace AdNames = Manifest::HouseAd;
constexpr float kCloseButtonPixelsPerUnit = 128.0f;
constexpr float kCloseButtonSize = 1.2f;

// A red round button with a white cross, lit from the top left.
SpriteArt::Canvas CloseButtonPicture(float size)
{
    using namespace SpriteArt;
    // Adding 0.5 rounds to the nearest pixel: 1.2 units at 128 make 153.6, which becomes 154 and
    // not 153. All measures below are shares of size, so the button keeps its look at another
    // size.
    Canvas canvas(static_cast<int>(size * kCloseButtonPixelsPerUnit + 0.5f), size);
    const float c = size * 0.5f;
    Style disc;
    disc.fill = RadialGradient(c - size * 0.15f, c + size * 0.15f, size * 0.55f, Rgb(255, 130, 120), Rgb(190, 25, 35));
    disc.outline = Rgb(255, 255, 255);
    disc.outlineWidth = size * 0.05f;
    disc.bevelWidth = size * 0.06f;
    disc.bevelStrength = 0.35f;
    disc.shadowOffsetY = -size * 0.04f;
    disc.shadowSoftness = size * 0.05f;
    disc.shadowAlpha = 0.4f;
    canvas.Draw(Disc(c, c, size * 0.4f), disc);
    Style cross;
    cross.fill = Flat(Rgb(255, 255, 255));
    cross.outline = Rgb(120, 10, 20);
    cross.outlineWidth = size * 0.015f;
    const float arm = size * 0.17f;
    // Joined into one shape, so the outline runs round the whole cross and not across its middle.
    // At size 1.2 the arms end about 0.34 from the centre, inside the disc's radius of 0.48.
    canvas.Draw(Union(Capsule(c - arm, c - arm, c + arm, c + arm, size * 0.045f), Capsule(c - arm, c + arm, c + arm, c - arm, size * 0.045f)), cross);
    return canvas;
}
}

void MakeHouseAdContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial)
{
    const float white[4] = {1, 1, 1, 1};
    // The image quad's own material: the popup puts the ad's image on it.
    Material& imageLook = makeMaterial("HouseAdImageLook", Manifest::Shaders::kSprite, white);
    // Kept apart from the image's material, since a shared one would put the ad's image on the
    // button as well.
    Material& buttonLook = makeMaterial("HouseAdButtonLook", Manifest::Shaders::kSprite, white);
    GameLevelContent made;
    made.objects.push_back(&imageLook);
    made.assets.push_back(&imageLook);
    made.objects.push_back(&buttonLook);
    made.assets.push_back(&buttonLook);

    GameObject& root = MakeContentObject(AdNames::kPopupPrefab, nullptr, Vector3f(0, 0, -60.0f), made);
    GameObject& image = MakeContentObject(AdNames::kImageChild, &root, Vector3f(0, 0, 0), made);
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(image, TypeOf<MeshFilter>()));
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(image, TypeOf<MeshRenderer>()));
    // The slot has to exist before a material can be set at index 0. The material is passed by its
    // instance ID, not by pointer.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(imageLook.GetInstanceID(), 0);
    BoxCollider* tapArea = static_cast<BoxCollider*>(AddComponent(image, TypeOf<BoxCollider>()));
    made.objects.push_back(filter);
    made.objects.push_back(renderer);
    made.objects.push_back(tapArea);
    auto& quad = AttachContentScript<Cobblecart::AtlasQuad>(image, MakeContentScript(*Cobblecart::AtlasQuad::StaticClass(), made), made);
    quad.Ctor();
    // The whole image is one cell.
    quad.atlasSize = 1;
    quad.cellWidth = 1;
    quad.cellHeight = 1;
    // The tap area above is given no size of its own, so fitting it is left to the quad.
    quad.fitCollider = true;

    // One unit off the image in z, so that the two tap areas do not lie in the same plane.
    GameObject& close = MakeContentObject(AdNames::kCloseChild, &root, Vector3f(0, 0, -1.0f), made);
    AttachContentPicture(close, "HouseAdCloseButton", CloseButtonPicture(kCloseButtonSize), kCloseButtonPixelsPerUnit, buttonLook, made);
    BoxCollider* closeArea = static_cast<BoxCollider*>(AddComponent(close, TypeOf<BoxCollider>()));
    // 0.8 of the size is the diameter of the drawn disc (radius 0.4), so the clear corners and the
    // shadow take no taps.
    closeArea->SetSize(Vector3f(kCloseButtonSize * 0.8f, kCloseButtonSize * 0.8f, 0.2f));
    made.objects.push_back(closeArea);

    AttachContentScript<Cobblecart::SimplePopup>(root, MakeContentScript(*Cobblecart::SimplePopup::StaticClass(), made), made);
    AttachContentScript<Cobblecart::HouseAdPopup>(root, MakeContentScript(*Cobblecart::HouseAdPopup::StaticClass(), made), made);
    made.resources.emplace_back(AdNames::kPopupResource, &root);
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}
