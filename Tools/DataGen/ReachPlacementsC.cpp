#include "Tools/DataGen/levels/ReachPlacementsC.h"

#include "Content/Manifest/menus/PauseCog.h"
#include "Content/Manifest/levels/PickupMarkers.h"
#include "Content/Manifest/menus/Screens.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Scripts/Game/rewards/CollectibleGroupRotation.h"
#include "Scripts/Game/screens/TargetMarkers.h"
#include "Scripts/Game/ui/RealTimeSpinner.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/LevelArt.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
// A brass cog: toothed rim, a darker ring inside it, and a hub with its axle hole.
SpriteArt::Canvas CogPicture(float size, int teeth)
{
    using namespace SpriteArt;
    const int pixels = static_cast<int>(size * Manifest::Screens::kSpritePixelsPerUnit * 2.0f + 0.5f);
    Canvas canvas(pixels, size);
    const float c = size * 0.5f;
    Style rim;
    rim.fill = RadialGradient(c - 0.1f * size, c + 0.1f * size, size * 0.55f, Rgb(250, 214, 120), Rgb(184, 128, 44));
    rim.outline = Rgb(96, 62, 20);
    rim.outlineWidth = 0.035f * size;
    rim.bevelWidth = 0.05f * size;
    rim.bevelStrength = 0.35f;
    rim.shadowOffsetY = -0.03f * size;
    rim.shadowSoftness = 0.03f * size;
    rim.shadowAlpha = 0.3f;
    canvas.Draw(Difference(Union(Star(c, c, size * 0.49f, size * 0.37f, teeth), Disc(c, c, size * 0.4f)), Disc(c, c, size * 0.08f)), rim);
    Style ring;
    ring.fill = Flat(Rgb(150, 100, 34));
    canvas.Draw(Difference(Disc(c, c, size * 0.27f), Disc(c, c, size * 0.21f)), ring);
    Style hub;
    hub.fill = RadialGradient(c - 0.04f * size, c + 0.04f * size, size * 0.16f, Rgb(255, 236, 170), Rgb(200, 150, 60));
    hub.outline = Rgb(96, 62, 20);
    hub.outlineWidth = 0.025f * size;
    canvas.Draw(Difference(Disc(c, c, size * 0.14f), Disc(c, c, size * 0.06f)), hub);
    return canvas;
}

// The marker's plate: a pale disc with a dark rim, behind the pickup's picture.
SpriteArt::Canvas MarkerPlatePicture(float size)
{
    using namespace SpriteArt;
    Canvas canvas(static_cast<int>(size * Manifest::Screens::kSpritePixelsPerUnit + 0.5f), size);
    const float c = size * 0.5f;
    Style plate;
    plate.fill = RadialGradient(c - 0.1f * size, c + 0.1f * size, size * 0.5f, Rgb(255, 252, 240), Rgb(226, 214, 186));
    plate.outline = Rgb(90, 70, 40);
    plate.outlineWidth = 0.04f * size;
    canvas.Draw(Disc(c, c, size * 0.42f), plate);
    return canvas;
}

// The arrow head, pointing up: the marker turns it towards its pickup.
SpriteArt::Canvas MarkerArrowPicture(float size)
{
    using namespace SpriteArt;
    Canvas canvas(static_cast<int>(size * Manifest::Screens::kSpritePixelsPerUnit + 0.5f), size);
    Style arrow;
    arrow.fill = VerticalGradient(Rgb(255, 220, 120), size, Rgb(230, 130, 30), 0.0f);
    arrow.outline = Rgb(110, 60, 10);
    arrow.outlineWidth = 0.03f * size;
    canvas.Draw(Polygon({{0.4f * size, 0.88f * size}, {0.6f * size, 0.88f * size}, {0.5f * size, 0.995f * size}}), arrow);
    return canvas;
}
}

void AddPauseCog(GameObject& dialog, Material& spriteLook, GameLevelContent& content)
{
    namespace Cog = Manifest::PauseCog;
    GameObject& cog = MakeContentObject(Cog::kObject, &dialog, Vector3f(Cog::kAt[0], Cog::kAt[1], Cog::kAt[2]), content);
    const SpriteArt::Canvas picture = CogPicture(Cog::kSize, Cog::kTeeth);
    AttachContentPicture(cog, Cog::kObject, picture, float(picture.Width()) / Cog::kSize, spriteLook, content);
    auto& spinner = AttachContentScript<Cobblecart::RealTimeSpinner>(cog, MakeContentScript(*Cobblecart::RealTimeSpinner::StaticClass(), content), content);
    spinner.degreesPerSecond = Cog::kDegreesPerSecond;
}

void AddPickupMarkers(Material& spriteLook, GameLevelContent& content)
{
    namespace Markers = Manifest::PickupMarkers;
    const float* at = Markers::kPrefabAt;
    GameObject& prefab = MakeContentObject(Markers::kPrefab, nullptr, Vector3f(at[0], at[1], at[2]), content);
    // The arrow is the first child: the marker turns it towards its pickup.
    GameObject& arrow = MakeContentObject(Markers::kArrow, &prefab, Vector3f(0, 0, -0.01f), content);
    const SpriteArt::Canvas arrowPicture = MarkerArrowPicture(2.0f * Markers::kPlateSize);
    AttachContentPicture(arrow, "PickupMarkerArrow", arrowPicture, float(arrowPicture.Width()) / (2.0f * Markers::kPlateSize), spriteLook, content)
        .SetSortingOrder(Markers::kSortingOrder);
    const SpriteArt::Canvas platePicture = MarkerPlatePicture(Markers::kPlateSize);
    AttachContentPicture(prefab, Markers::kPrefab, platePicture, float(platePicture.Width()) / Markers::kPlateSize, spriteLook, content)
        .SetSortingOrder(Markers::kSortingOrder);
    GameObject& icon = MakeContentObject(Cobblecart::TargetMarker::kIconChild, &prefab, Vector3f(0, 0, -0.02f), content);
    const SpriteArt::Canvas iconPicture = LevelArt::PickupPicture();
    AttachContentPicture(icon, "PickupMarkerIcon", iconPicture, float(iconPicture.Width()) / Markers::kIconSize, spriteLook, content)
        .SetSortingOrder(Markers::kSortingOrder + 1);
    GameObject& arcObject = MakeContentObject(Cobblecart::TargetMarker::kArcChild, &prefab, Vector3f(0, 0, -0.03f), content);
    auto& arc = *static_cast<LineRenderer*>(AddComponent(arcObject, TypeOf<LineRenderer>()));
    arc.SetUseWorldSpace(false);
    arc.SetMaterialCount(1);
    arc.SetMaterial(spriteLook.GetInstanceID(), 0);
    arc.SetSortingOrder(Markers::kSortingOrder + 2);
    arc.GetParametersWritable().widthMultiplier = Markers::kArcWidth;
    content.objects.push_back(&arc);
    auto& marker = AttachContentScript<Cobblecart::TargetMarker>(prefab, MakeContentScript(*Cobblecart::TargetMarker::StaticClass(), content), content);
    prefab.SetActive(false);

    GameObject& holder = MakeContentObject(Markers::kSpawner, nullptr, Vector3f(0, 0, 0), content);
    auto& spawner = AttachContentScript<Cobblecart::TargetMarkerSpawner>(holder, MakeContentScript(*Cobblecart::TargetMarkerSpawner::StaticClass(), content), content);
    spawner.MarkerPrefab = &marker;
}

void AddCollectibleGroupRotation(DailyMenuAuthoring& a)
{
    GameObject& holder = a.make(Cobblecart::CollectibleGroupRotation::RotationObjectName, Vector3f(0, 0, 0), nullptr);
    AttachMenuScript<Cobblecart::CollectibleGroupRotation>(a, holder);
}
