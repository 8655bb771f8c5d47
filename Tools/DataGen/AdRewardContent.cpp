/*
 * Fills an existing overlay screen with an ad image quad, a title and three reward markers, then
 * attaches the panel script that refers to them. The markers' pictures are drawn in code by
 * MarkerPicture, one per reward index. Objects, components and materials are recorded in the
 * content as they are made. The panel comes after the image because it keeps a pointer to the
 * image's quad script. Sorting orders are offsets from one base, so the image, markers and title
 * stack in a fixed order.
 */
#include "Tools/DataGen/services/AdRewardContent.h"

#include "Content/Manifest/services/AdReward.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/common/AtlasQuad.h"
#include "Scripts/Game/ads/AdRewardPanel.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace AdRewardNames = Manifest::AdReward;

// Used both to size the canvas and to attach the picture, so the two must agree for a marker to
// come out at kMarkerSize: 1.2 units at 100 pixels each is a 120 pixel canvas.
constexpr float kMarkerPixelsPerUnit = 100.0f;
constexpr float kMarkerSize = 1.2f;
// The image draws at this order, the markers at 42 and the title at 45, so the markers and the
// title stay in front of the image.
constexpr int kRewardOrder = 40;

// The three rewards on a shaded disc: a gear (A), a lightning bolt (B) and a star (C).
SpriteArt::Canvas MarkerPicture(int reward)
{
    using namespace SpriteArt;
    const float size = kMarkerSize;
    Canvas c(int(size * kMarkerPixelsPerUnit), size);
    const float m = size * 0.5f;
    Style disc;
    // Indexed directly by reward, so the argument must be 0, 1 or 2. The order matches the shape
    // chosen further down and the panel fields filled in MakeAdRewardContent.
    const Colour rims[3] = {Rgb(70, 120, 200), Rgb(230, 140, 40), Rgb(150, 80, 200)};
    // With m at 0.6 the light centre sits at (0.48, 0.72), off the disc's middle, which makes the
    // disc look lit from one side.
    disc.fill = RadialGradient(m * 0.8f, m * 1.2f, m, Shade(rims[reward], 1.5f), rims[reward]);
    disc.outline = Shade(rims[reward], 0.4f);
    disc.outlineWidth = 0.04f;
    disc.bevelWidth = 0.06f;
    disc.bevelStrength = 0.35f;
    disc.shadowOffsetY = -0.04f;
    disc.shadowSoftness = 0.05f;
    disc.shadowAlpha = 0.4f;
    // The radius is 0.51 of a half width of 0.6, which leaves 0.09 units around the disc for its
    // outline and soft shadow before the canvas ends.
    c.Draw(Disc(m, m, m * 0.85f), disc);
    Style mark;
    mark.fill = VerticalGradient(Rgb(255, 250, 220), size, Rgb(236, 200, 90), 0.0f);
    mark.outline = Rgb(90, 60, 20);
    mark.outlineWidth = 0.025f;
    // The gear's hole is cut by subtracting a disc, so the coloured disc beneath shows through it.
    // Reward 1 is the bolt, and the remaining index falls through to the star.
    if (reward == 0)
        c.Draw(Difference(Gear(m, m, m * 0.42f, m * 0.12f, 8), Disc(m, m, m * 0.16f)), mark);
    else if (reward == 1)
        c.Draw(Polygon({{m + 0.06f, m + 0.36f}, {m - 0.2f, m - 0.02f}, {m - 0.02f, m - 0.02f}, {m - 0.08f, m - 0.36f}, {m + 0.2f, m + 0.06f}, {m + 0.02f, m + 0.06f}}), mark);
    else
        c.Draw(Star(m, m, m * 0.55f, m * 0.25f, 5), mark);
    return c;
}
}

void MakeAdRewardContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    // Looked up before anything is created, so a level without this screen returns with no stray
    // materials or objects in its content.
    GameObject* screen = FindContentRoot(content, Manifest::LevelOverlay::kScreenNames[6]);
    if (screen == nullptr)
        return;
    const float white[4] = {1, 1, 1, 1};
    // The image quad's own material: the panel puts the ad's image on it.
    Material& imageLook = makeMaterial("AdRewardImageLook", Manifest::Shaders::kSprite, white);
    // The three markers share this material, while the image has its own, so a texture put on the
    // image's material does not reach the markers.
    Material& markerLook = makeMaterial("AdRewardMarkerLook", Manifest::Shaders::kSprite, white);
    for (Material* look : {&imageLook, &markerLook})
    {
        content.objects.push_back(look);
        content.assets.push_back(look);
    }

    GameObject& image = MakeContentObject(AdRewardNames::kImage, screen, Vector3f(0, 0.6f, -0.1f), content);
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(image, TypeOf<MeshFilter>()));
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(image, TypeOf<MeshRenderer>()));
    // The count comes first so that slot 0 exists when the material is put in it.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(imageLook.GetInstanceID(), 0);
    renderer->SetSortingOrder(kRewardOrder);
    // No size is set here; fitCollider is switched on for the quad script below.
    BoxCollider* tapArea = static_cast<BoxCollider*>(AddComponent(image, TypeOf<BoxCollider>()));
    content.objects.push_back(filter);
    content.objects.push_back(renderer);
    content.objects.push_back(tapArea);
    auto& quad = AttachContentScript<Cobblecart::AtlasQuad>(image, MakeContentScript(*Cobblecart::AtlasQuad::StaticClass(), content), content);
    // The constructor runs before the fields are set, so its initial values cannot overwrite the
    // ones given here.
    quad.Ctor();
    // The whole image is one cell.
    quad.atlasSize = 1;
    quad.cellWidth = 1;
    quad.cellHeight = 1;
    quad.fitCollider = true;
    AttachContentScript<Cobblecart::CallbackHolder>(image, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), content), content).Ctor();

    GameObject& title = MakeContentObject(AdRewardNames::kTitle, screen, Vector3f(0, 4.2f, -0.2f), content);
    TextLabelSettings settings;
    settings.text = AdRewardNames::kTitleText;
    // Full size on a small title, so that one language's smaller size keeps its proportion.
    settings.characterSize = 1.0f;
    title.GetTransform().SetLocalScale(Vector3f(0.2f, 0.2f, 1.0f));
    settings.anchor = 4;
    settings.alignment = 1;
    // A label is made of several objects. Those that are renderers get the sorting order, and each
    // one is recorded in the content whatever its type.
    for (Object* object : AttachTextLabel(title, settings, fonts))
    {
        if (Renderer* label = dynamic_cast<Renderer*>(object))
            label->SetSortingOrder(kRewardOrder + 5);
        content.objects.push_back(object);
    }

    auto& panel = AttachContentScript<Cobblecart::AdRewardPanel>(*screen, MakeContentScript(*Cobblecart::AdRewardPanel::StaticClass(), content), content);
    panel.imageHolder = &quad;
    // Pointers to the panel's fields let the loop fill them by index. Their order has to follow
    // MarkerPicture's: A is the gear, B the bolt and C the star.
    ZizavEngine::GameObject** markers[3] = {&panel.rewardAMarker, &panel.rewardBMarker, &panel.rewardCMarker};
    for (int reward = 0; reward < 3; ++reward)
    {
        // The three markers share one position and would cover each other if shown together, so
        // each starts inactive.
        GameObject& marker = MakeContentObject(AdRewardNames::kMarkers[reward], screen, Vector3f(0, -4.0f, -0.2f), content);
        AttachContentPicture(marker, AdRewardNames::kMarkers[reward], MarkerPicture(reward), kMarkerPixelsPerUnit, markerLook, content).SetSortingOrder(kRewardOrder + 2);
        marker.SetActive(false);
        *markers[reward] = ContentWrap(marker);
    }
}
