/*
 * Paints the artwork of the level's goals and assembles the objects that show it. The pause dialog
 * and the level object with its icons script must already be among the content's roots, since the
 * panel hangs under the one and the goal pictures are handed to the other. Pictures and panel go
 * straight into the level's content. The shared resources and the popups are gathered in a second,
 * local content and merged at the end, so that their objects land in the resource objects instead
 * of the level's own.
 */
#include "Tools/DataGen/levels/ObjectivesContent.h"

#include <cmath>
#include <string>

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/Objectives.h"
#include "Content/Manifest/menus/Screens.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/common/SharedResources.h"
#include "Scripts/Game/level/Challenge.h"
#include "Scripts/Game/level/ObjectiveIcons.h"
#include "Scripts/Game/screens/GoalIcon.h"
#include "Scripts/Game/screens/ObjectivesPanel.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/dialogs/PopupController.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace ObjectivesArt
{
namespace Names = Manifest::Objectives;
using namespace SpriteArt;

// Canvas and attachment must use the same density, or a picture changes its size in the scene. The
// markers double it in both places, and the popup plate uses 48 in both.
constexpr float kSlotPixelsPerUnit = 96.0f;

Style Lit(const Colour& top, const Colour& bottom, float size, const Colour& outline)
{
    Style style;
    style.fill = VerticalGradient(top, size, bottom, 0.0f);
    style.outline = outline;
    style.outlineWidth = size * 0.04f;
    style.bevelWidth = size * 0.06f;
    style.bevelStrength = 0.35f;
    style.shadowOffsetY = -size * 0.03f;
    style.shadowSoftness = size * 0.03f;
    style.shadowAlpha = 0.35f;
    return style;
}

// The slot's plate: a slate disc with a lighter well; done, a gold disc with a laurel of dots.
Canvas SlotPicture(float size, bool done)
{
    Canvas c(int(size * kSlotPixelsPerUnit), size);
    const float m = size * 0.5f;
    // A radius of 0.46 leaves 0.04 of the size free at the canvas's edge, enough for the shadow's
    // drop of 0.03.
    c.Draw(Disc(m, m, size * 0.46f),
        done ? Lit(Rgb(255, 222, 110), Rgb(206, 132, 24), size, Rgb(110, 62, 8)) : Lit(Rgb(118, 140, 186), Rgb(56, 72, 116), size, Rgb(28, 36, 64)));
    Style well;
    // The gradient's centre is raised above the disc's centre, so the well seems lit from above.
    well.fill = RadialGradient(m, m + size * 0.06f, size * 0.36f, done ? Rgb(255, 246, 206) : Rgb(206, 218, 240), done ? Rgb(242, 190, 80) : Rgb(132, 150, 190));
    well.outline = done ? Rgb(160, 100, 20) : Rgb(48, 60, 100);
    well.outlineWidth = size * 0.015f;
    c.Draw(Disc(m, m, size * 0.35f), well);
    if (done)
        for (int i = 0; i < 10; ++i)
        {
            // Two runs of five dots, 14.4 degrees apart within a run. The first goes from 18 to
            // 75.6 degrees; the extra 72 degrees from i = 5 on start the second at 162 and end it
            // at 219.6. Their radius of 0.405 is midway between the well's edge at 0.35 and the
            // plate's at 0.46.
            const float a = 3.14159265f * (0.1f + 0.08f * float(i)) + (i >= 5 ? 3.14159265f * 0.4f : 0.0f);
            c.Draw(Ellipse(m + std::cos(a) * size * 0.405f, m + std::sin(a) * size * 0.405f, size * 0.03f, size * 0.02f), Flat(Rgb(255, 250, 220, 0.9f)));
        }
    return c;
}

// A marker: a small red disc with a white rim, the sign of a goal still open.
Canvas MarkerPicture(float size)
{
    // Twice the usual density keeps so small a picture crisp: at size 0.26 it gets 49 pixels a
    // side where the normal density would give 24.
    Canvas c(int(size * kSlotPixelsPerUnit * 2.0f), size);
    const float m = size * 0.5f;
    Style dot = Lit(Rgb(255, 120, 100), Rgb(190, 30, 30), size, Rgb(255, 255, 255));
    // Overrides the width set by Lit, three times as thick, so the outline reads as the white rim.
    dot.outlineWidth = size * 0.12f;
    c.Draw(Disc(m, m, size * 0.4f), dot);
    c.Draw(Disc(m - size * 0.12f, m + size * 0.12f, size * 0.1f), Flat(Rgb(255, 255, 255, 0.7f)));
    return c;
}

// The level's gem: a cut ruby with a glint.
Canvas GemPicture(float size)
{
    Canvas c(int(size * kSlotPixelsPerUnit), size);
    const float m = size * 0.5f;
    const float w = size * 0.42f;
    c.Draw(Polygon({{m - w * 0.6f, m + size * 0.3f}, {m + w * 0.6f, m + size * 0.3f}, {m + w, m + size * 0.1f}, {m, m - size * 0.4f}, {m - w, m + size * 0.1f}}),
        Lit(Rgb(255, 120, 150), Rgb(150, 10, 40), size, Rgb(80, 0, 20)));
    // The lighter facet shares the stone's top edge height and its widest level, and must be drawn
    // after the body to lie on it.
    c.Draw(Polygon({{m - w * 0.3f, m + size * 0.3f}, {m + w * 0.3f, m + size * 0.3f}, {m + w * 0.5f, m + size * 0.1f}, {m - w * 0.5f, m + size * 0.1f}}),
        Flat(Rgb(255, 200, 215, 0.8f)));
    c.Draw(Star(m - w * 0.35f, m + size * 0.22f, size * 0.09f, size * 0.025f, 4), Flat(Rgb(255, 255, 255, 0.9f)));
    return c;
}

// The pickup goal: a tied sack of coins.
Canvas BagPicture(float size)
{
    Canvas c(int(size * kSlotPixelsPerUnit), size);
    const float m = size * 0.5f;
    // Body and neck are one shape, so no outline crosses the place where they meet. The neck
    // widens upwards from 0.12 to 0.2 of the size on either side.
    c.Draw(Union(Ellipse(m, m - size * 0.1f, size * 0.34f, size * 0.3f), Polygon({{m - size * 0.12f, m + size * 0.15f}, {m + size * 0.12f, m + size * 0.15f},
                                                                             {m + size * 0.2f, m + size * 0.36f}, {m - size * 0.2f, m + size * 0.36f}})),
        Lit(Rgb(226, 176, 110), Rgb(140, 90, 40), size, Rgb(70, 40, 14)));
    // The cord lies just above the neck's narrowest point and is a little wider than it, which
    // makes the sack look tied there.
    c.Draw(Capsule(m - size * 0.14f, m + size * 0.17f, m + size * 0.14f, m + size * 0.17f, size * 0.035f), Lit(Rgb(200, 60, 50), Rgb(130, 20, 20), size * 0.3f, Rgb(70, 10, 10)));
    Style coin = Lit(Rgb(255, 230, 110), Rgb(210, 150, 30), size * 0.5f, Rgb(120, 70, 10));
    c.Draw(Disc(m, m - size * 0.1f, size * 0.12f), coin);
    return c;
}

// The timed goal: a stopwatch with its hand near the top.
Canvas ClockPicture(float size)
{
    Canvas c(int(size * kSlotPixelsPerUnit), size);
    const float m = size * 0.5f;
    c.Draw(RoundedRect(m, m + size * 0.4f, size * 0.07f, size * 0.05f, size * 0.02f), Lit(Rgb(220, 220, 230), Rgb(130, 130, 150), size * 0.3f, Rgb(40, 40, 60)));
    c.Draw(Disc(m, m - size * 0.04f, size * 0.38f), Lit(Rgb(220, 230, 245), Rgb(120, 140, 170), size, Rgb(30, 40, 70)));
    Style face;
    face.fill = RadialGradient(m - size * 0.05f, m + size * 0.02f, size * 0.3f, Rgb(255, 255, 255), Rgb(220, 228, 240));
    face.outline = Rgb(60, 70, 100);
    face.outlineWidth = size * 0.015f;
    c.Draw(Disc(m, m - size * 0.04f, size * 0.3f), face);
    // The hand goes 0.1 right and 0.2 up from the face's centre, about 27 degrees past the top.
    // Its length of 0.22 stays inside the face's radius of 0.3.
    c.Draw(Capsule(m, m - size * 0.04f, m + size * 0.1f, m + size * 0.16f, size * 0.025f), Flat(Rgb(200, 40, 40)));
    // Drawn last to cover the root of the hand.
    c.Draw(Disc(m, m - size * 0.04f, size * 0.035f), Flat(Rgb(40, 40, 60)));
    return c;
}

// A popup's plate: a cream board with a wooden rim.
Canvas PlatePicture(float width, float height)
{
    // The margin gives the rim and shadow room outside the board. The canvas is therefore 0.3
    // larger each way than the width and height asked for, while the board itself keeps exactly
    // those.
    const float margin = 0.15f;
    Canvas c(int((width + 2 * margin) * 48.0f), int((height + 2 * margin) * 48.0f), width + 2 * margin, height + 2 * margin);
    c.Draw(RoundedRect(width * 0.5f + margin, height * 0.5f + margin, width * 0.5f, height * 0.5f, 0.3f), Lit(Rgb(252, 244, 214), Rgb(226, 206, 160), height, Rgb(96, 62, 34)));
    return c;
}

// The close button: a red disc with a white cross.
Canvas ClosePicture(float size)
{
    Canvas c(int(size * kSlotPixelsPerUnit), size);
    const float m = size * 0.5f;
    c.Draw(Disc(m, m, size * 0.45f), Lit(Rgb(240, 100, 80), Rgb(170, 30, 20), size, Rgb(90, 10, 10)));
    const float r = size * 0.2f;
    c.Draw(Union(Capsule(m - r, m - r, m + r, m + r, size * 0.06f), Capsule(m - r, m + r, m + r, m - r, size * 0.06f)), Flat(Rgb(255, 250, 240)));
    return c;
}

// Looks through the components for a script behaviour whose instance is an ObjectiveIcons and
// returns the first one. Components of other kinds are passed over. Null is accepted, so the
// result of a root lookup can be handed in unchecked, and a missing object and a missing script
// both come back as null.
Cobblecart::ObjectiveIcons* IconsOf(GameObject* levelObject)
{
    if (levelObject == nullptr)
        return nullptr;
    for (int i = 0; i < levelObject->GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<NuboBehaviour*>(&levelObject->GetComponentAtIndex(i)))
            if (auto* icons = plat::do2rur::As<Cobblecart::ObjectiveIcons>(reinterpret_cast<System::Object*>(behaviour->GetInstance())))
                return icons;
    return nullptr;
}

Cobblecart::GoalItemPicture* PictureOf(GameObject& prefab)
{
    auto* picture = plat::do2rur::New<Cobblecart::GoalItemPicture>();
    picture->x = 0.0f;
    picture->y = 0.0f;
    picture->z = -0.05f;
    picture->scale = Names::kPictureScale;
    picture->prefab = ContentWrap(prefab);
    return picture;
}

// The finished look is a second plate laid just in front of the ordinary one, and the markers
// stand in front of both. Children carry names from the manifest, so those names must stay in step
// with whoever looks them up. Only a timed slot gets the label for its time, below the plate.
void MakeSlot(const char* name, GameObject& parent, float x, bool timed, Material& look, const FontContent& fonts, GameLevelContent& content)
{
    GameObject& slot = MakeContentObject(name, &parent, Vector3f(x, 0, 0), content);
    AttachContentPicture(slot, "ObjectiveSlot", SlotPicture(Names::kSlotSize, false), kSlotPixelsPerUnit, look, content);
    GameObject& completed = MakeContentObject(Names::CompletedLookName, &slot, Vector3f(0, 0, -0.01f), content);
    AttachContentPicture(completed, "ObjectiveSlotDone", SlotPicture(Names::kSlotSize, true), kSlotPixelsPerUnit, look, content);
    GameObject& markers = MakeContentObject(Names::MarkerGroupName, &slot, Vector3f(Names::kSlotSize * 0.36f, Names::kSlotSize * 0.36f, -0.1f), content);
    for (int i = 0; i < Names::kMarkerCount; ++i)
    {
        // Markers run leftwards from the slot's upper right. They are 0.26 wide but only 0.22
        // apart, so neighbours overlap by 0.04. Their names count from 1, not 0.
        GameObject& marker = MakeContentObject((std::string(Names::MarkerNamePrefix) + std::to_string(i + 1)).c_str(), &markers, Vector3f(-0.22f * float(i), 0, 0), content);
        AttachContentPicture(marker, "ObjectiveMarker", MarkerPicture(0.26f), kSlotPixelsPerUnit * 2.0f, look, content);
    }
    if (timed)
    {
        GameObject& label = MakeContentObject(Names::kTimeLabelName, &slot, Vector3f(0, -Names::kSlotSize * 0.62f, -0.1f), content);
        TextLabelSettings settings;
        settings.characterSize = Names::kTimeCharacterSize;
        settings.anchor = 4;
        settings.alignment = 1;
        const uint8_t colour[4] = {255, 250, 236, 255};
        for (int i = 0; i < 4; ++i)
            settings.color[i] = colour[i];
        // AttachTextLabel is not given the content, unlike the picture helper, so the objects it
        // returns have to be listed here.
        for (Object* object : AttachTextLabel(label, settings, fonts))
            content.objects.push_back(object);
    }
    AttachContentScript<Cobblecart::GoalIcon>(slot, MakeContentScript(*Cobblecart::GoalIcon::StaticClass(), content), content);
}

// Makes a parentless root, ready to be registered as a resource by the caller. Both kinds get the
// Dialog script; confirm adds the PopupController beside it on the same object. The name serves
// for the root and for its picture alike.
GameObject& MakePopup(const char* name, bool confirm, Material& look, GameLevelContent& made)
{
    GameObject& root = MakeContentObject(name, nullptr, Vector3f(0, 0, 0), made);
    AttachContentPicture(root, name, PlatePicture(Names::kPopupSize[0], Names::kPopupSize[1]), 48.0f, look, made);
    // Centred on the board's corner, so the 0.7 wide button hangs 0.35 over the top and right
    // edges.
    GameObject& close = MakeContentObject(Names::CloseButtonName, &root, Vector3f(Names::kPopupSize[0] * 0.5f, Names::kPopupSize[1] * 0.5f, -0.05f), made);
    AttachContentPicture(close, "PopupClose", ClosePicture(0.7f), kSlotPixelsPerUnit, look, made);
    AttachContentScript<Cobblecart::Dialog>(root, MakeContentScript(*Cobblecart::Dialog::StaticClass(), made), made);
    if (confirm)
        AttachContentScript<Cobblecart::PopupController>(root, MakeContentScript(*Cobblecart::PopupController::StaticClass(), made), made);
    return root;
}
}

void MakeObjectivesContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    using namespace ObjectivesArt;
    GameObject* dialog = FindContentRoot(content, Manifest::Screens::kPauseDialog);
    Cobblecart::ObjectiveIcons* icons = IconsOf(FindContentRoot(content, Manifest::Level::kLevelObject));
    // Checked before anything is created, so a level that has no pause dialog or no icons script
    // keeps its content unchanged.
    if (dialog == nullptr || icons == nullptr)
        return;
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("ObjectivesLook", Manifest::Shaders::kSprite, white);
    content.objects.push_back(&look);
    content.assets.push_back(&look);

    // The goal pictures wait out of view; the icons show copies of them.
    GameObject& gem = MakeContentObject(Names::kMainPicture, nullptr, Vector3f(0, -50, 0), content);
    // The three pictures are 1 unit wide and stand 2 units apart, so they do not overlap where
    // they wait.
    AttachContentPicture(gem, Names::kMainPicture, GemPicture(1.0f), kSlotPixelsPerUnit, look, content);
    GameObject& bag = MakeContentObject(Names::kPickupPicture, nullptr, Vector3f(2, -50, 0), content);
    AttachContentPicture(bag, Names::kPickupPicture, BagPicture(1.0f), kSlotPixelsPerUnit, look, content);
    GameObject& clock = MakeContentObject(Names::kTimedPicture, nullptr, Vector3f(4, -50, 0), content);
    AttachContentPicture(clock, Names::kTimedPicture, ClockPicture(1.0f), kSlotPixelsPerUnit, look, content);
    // The main goal's picture sits inside a holder, which must exist before its picture can be
    // set. The other two goals take their pictures directly.
    icons->mainGoalItem = plat::do2rur::New<Cobblecart::GoalItemHolder>();
    icons->mainGoalItem->picture = PictureOf(gem);
    icons->pickupGoalPicture = PictureOf(bag);
    icons->timedGoalPicture = PictureOf(clock);

    GameObject& panelObject = MakeContentObject(Names::kPanelObject, dialog, Vector3f(0, Names::kPanelY, -0.2f), content);
    GameObject& slots = MakeContentObject(Names::PanelChildName, &panelObject, Vector3f(0, 0, 0), content);
    // Three slots centred on the panel, at minus one spacing, zero and plus one spacing. The main
    // item has no time label.
    MakeSlot(Names::MainSlotName, slots, -Names::kSlotSpacing, false, look, fonts, content);
    MakeSlot(Names::GoalSlotAName, slots, 0.0f, true, look, fonts, content);
    MakeSlot(Names::GoalSlotBName, slots, Names::kSlotSpacing, true, look, fonts, content);
    AttachContentScript<Cobblecart::ObjectivesPanel>(panelObject, MakeContentScript(*Cobblecart::ObjectivesPanel::StaticClass(), content), content);

    GameLevelContent made;
    // The popups get a material of their own, listed with them, rather than sharing the one that
    // belongs to the level's objects.
    Material& popupLook = makeMaterial("PopupLook", Manifest::Shaders::kSprite, white);
    made.objects.push_back(&popupLook);
    made.assets.push_back(&popupLook);
    GameObject& shared = MakeContentObject(Names::kSharedResourcesResource, nullptr, Vector3f(0, 0, 0), made);
    AttachContentScript<Cobblecart::SharedResources>(shared, MakeContentScript(*Cobblecart::SharedResources::StaticClass(), made), made);
    made.resources.emplace_back(Names::kSharedResourcesResource, &shared);
    made.resources.emplace_back(Names::PopupPrefabPath, &MakePopup("InfoPopup", false, popupLook, made));
    made.resources.emplace_back(Names::ConfirmPopupPrefabPath, &MakePopup("ConfirmPopup", true, popupLook, made));
    // Only the objects change lists here; assets, roots and resources join their namesakes.
    // Anything put into another member of the local content would be lost, so a new kind of entry
    // needs its own line.
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}
