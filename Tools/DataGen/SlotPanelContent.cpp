/*
 * Builds the panel of counters and buttons that hangs from the top edge of the view, and stores it
 * in the level catalog as a switched-off template. AddSlotPanel calls MakeSlot for the coin, star
 * and help elements, then uses the objects MakeSlot hands back to add number labels, a sparkle and
 * flying items. The picture functions draw the art in scene units. A binder on the star slot ties
 * its state to the level and dialog conditions, which is why a condition registry is attached to
 * the flow object as well.
 */
#include "Tools/DataGen/menus/SlotPanelContent.h"

#include "Content/Manifest/menus/SlotPanel.h"
#include "Modules/Physics/BoxCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/Transform.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ConditionRegistry.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/counters/SavedValueLabelB.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Tools/DataGen/services/DailyContent.h"
#include "Tools/DataGen/art/SpriteArt.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

namespace
{
namespace Slots = Manifest::SlotPanel;
using namespace SpriteArt;
// Canvases are sized with this and SlotPicture passes it on for the sprite, so both sides agree
// and drawn units equal scene units.
constexpr float kSlotPixelsPerUnit = 96.0f;
constexpr float kPlateWidth = 2.0f;
// MakeSlot uses this as the collider's height for every element, the round help badge included, so
// the badge is drawn at this size too.
constexpr float kPlateHeight = 0.8f;
// A shown element hangs this far below the top edge of the view.
constexpr float kHang = 0.55f;

void SlotPicture(DailyMenuAuthoring& a, GameObject& holder, const char* name, const Canvas& canvas, int order)
{
    AddMenuPicture(a, holder, name, canvas, kSlotPixelsPerUnit, order);
}

// A plate hanging from the top edge: a dark wooden gradient with a bevel and a light rim.
Canvas SlotPlatePicture(float width, float height)
{
    // Cut to whole pixels: the 2.0 by 0.8 plate becomes 192 by 76, the latter from 76.8.
    Canvas c(int(width * kSlotPixelsPerUnit), int(height * kSlotPixelsPerUnit), width, height);
    Style plate;
    plate.fill = VerticalGradient(Rgb(96, 62, 150), height, Rgb(52, 30, 92), 0.0f);
    plate.outline = Rgb(235, 215, 255, 0.95f);
    plate.outlineWidth = 0.04f;
    plate.bevelWidth = 0.07f;
    plate.bevelStrength = 0.35f;
    plate.shadowOffsetY = -0.03f;
    plate.shadowSoftness = 0.04f;
    plate.shadowAlpha = 0.35f;
    // The half height is 0.4 - 0.05 = 0.35 for the standard plate and the corner radius 0.28, so
    // the ends are nearly round but keep a short straight side.
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.05f, height * 0.5f - 0.05f, height * 0.35f), plate);
    return c;
}

// A bevelled many-pointed jewel lit from its upper left.
Canvas SlotJewelPicture(float size, Colour light, Colour dark, Colour rim, float bevel, float outer, float inner, int points)
{
    // The measures below are fractions of the size, so the jewel keeps its look at any scale. For
    // 0.6 the middle is 0.3 and the light centre lies at 0.24 across and 0.372 up.
    Canvas c(int(size * kSlotPixelsPerUnit), size);
    const float m = size * 0.5f;
    Style jewel;
    jewel.fill = RadialGradient(m - size * 0.1f, m + size * 0.12f, size * 0.5f, light, dark);
    jewel.outline = rim;
    jewel.outlineWidth = size * 0.05f;
    jewel.bevelWidth = size * bevel;
    jewel.bevelStrength = 0.4f;
    c.Draw(Star(m, m, size * outer, size * inner, points), jewel);
    return c;
}

// An inner radius of 0.3 against an outer one of 0.44 gives six blunt points that read as a cut
// stone.
Canvas SlotGemPicture(float size)
{
    return SlotJewelPicture(size, Rgb(150, 255, 200), Rgb(20, 140, 90), Rgb(10, 60, 40), 0.08f, 0.44f, 0.3f, 6);
}

// The inner radius is less than half the outer one here, which makes the five points sharp.
Canvas SlotStarPicture(float size)
{
    return SlotJewelPicture(size, Rgb(255, 245, 150), Rgb(230, 150, 20), Rgb(110, 60, 10), 0.06f, 0.46f, 0.2f, 5);
}

// A four-pointed glint with a soft glow.
Canvas SlotSparklePicture(float size)
{
    Canvas c(int(size * kSlotPixelsPerUnit), size);
    const float m = size * 0.5f;
    Style glow;
    // The glow's alpha reaches 0 at 0.45 of the size, exactly the radius of the disc it fills, so
    // no hard edge shows.
    glow.fill = RadialGradient(m, m, size * 0.45f, Rgb(255, 255, 230, 0.9f), Rgb(255, 240, 160, 0.0f));
    c.Draw(Disc(m, m, size * 0.45f), glow);
    Style glint;
    glint.fill = RadialGradient(m, m, size * 0.4f, Rgb(255, 255, 255), Rgb(255, 230, 120));
    glint.outline = Rgb(200, 150, 40, 0.8f);
    glint.outlineWidth = size * 0.02f;
    // Drawn after the glow so that the sharp points lie on top of it.
    c.Draw(Star(m, m, size * 0.42f, size * 0.08f, 4), glint);
    return c;
}

// A round help badge with a drawn question hook and dot.
Canvas SlotHelpPicture(float size)
{
    Canvas c(int(size * kSlotPixelsPerUnit), size);
    const float m = size * 0.5f;
    Style badge;
    badge.fill = RadialGradient(m - size * 0.1f, m + size * 0.12f, size * 0.55f, Rgb(140, 200, 255), Rgb(30, 90, 190));
    badge.outline = Rgb(15, 35, 90);
    badge.outlineWidth = size * 0.05f;
    badge.bevelWidth = size * 0.07f;
    badge.bevelStrength = 0.35f;
    c.Draw(Disc(m, m, size * 0.44f), badge);
    const Colour mark = Rgb(255, 255, 255);
    // Cutting the smaller disc out of the larger leaves a ring. For a badge of 0.8 it runs from
    // 0.072 to 0.136 around a centre slightly above the middle, with the stem and dot beneath it.
    c.Draw(Difference(Disc(m, m + size * 0.1f, size * 0.17f), Disc(m, m + size * 0.1f, size * 0.09f)), Flat(mark));
    c.Draw(Capsule(m, m - size * 0.02f, m, m - size * 0.1f, size * 0.045f), Flat(mark));
    c.Draw(Disc(m, m - size * 0.24f, size * 0.05f), Flat(mark));
    return c;
}

// One element: the entry with its collider, and the visual object it switches, hanging below the
// entry's place.
Cobblecart::SlotEntry& MakeSlot(DailyMenuAuthoring& a, GameObject& group, const char* name, float left, float right, const Canvas& plate, const Canvas* icon,
    float iconX, const char* number, GameObject** made = nullptr, GameObject** numberMade = nullptr, GameObject** iconMade = nullptr)
{
    GameObject& slot = a.make(name, Vector3f(0, 3.0f, 0), &group);
    auto& entry = AttachMenuScript<Cobblecart::SlotEntry>(a, slot);
    // Both extents are distances from the entry's own origin, one to each side, and not
    // coordinates; their sum is the element's width.
    entry.leftExtent = left;
    entry.rightExtent = right;
    entry.shown = false;
    entry.active = true;
    // The middle of the element seen from the entry's origin. Extents 0 and 2 give 1, extents 0.1
    // and 1.9 give 0.9, and the help badge's 0.8 and 0 give -0.4, wholly to the left.
    const float centre = 0.5f * (right - left);
    // The collider sits on the slot itself and not on the visual, so switching the visual off
    // leaves it in place.
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(slot, TypeOf<BoxCollider>()));
    box->SetCenter(Vector3f(centre, -kHang, 0));
    box->SetSize(Vector3f(left + right, kPlateHeight, 0.2f));
    a.add(box);
    // Plate, icon and number go under this one object, which becomes the entry's target, so they
    // are shown and hidden together.
    GameObject& visual = a.make("Visual", Vector3f(centre, -kHang, -0.02f), &slot);
    const std::string plateName = std::string(name) + "Plate";
    SlotPicture(a, visual, plateName.c_str(), plate, 60);
    if (icon != nullptr)
    {
        // iconX is measured from the entry's origin, but the parent already stands at the centre,
        // hence the subtraction. The coin's 0.4 - 1 and the star's 0.3 - 0.9 both give -0.6, the
        // same place on either plate.
        GameObject& iconObject = a.make("Icon", Vector3f(iconX - centre, 0, -0.02f), &visual);
        const std::string iconName = std::string(name) + "Icon";
        SlotPicture(a, iconObject, iconName.c_str(), *icon, 61);
        if (iconMade != nullptr)
            *iconMade = &iconObject;
    }
    if (number != nullptr)
    {
        GameObject& label = a.label("Number", number, Vector3f(0.25f, 0, -0.04f), &visual, 0.14f, false);
        // Over the plate and its icon.
        if (auto* text = label.QueryComponent<Renderer>())
            text->SetSortingOrder(64);
        if (numberMade != nullptr)
            *numberMade = &label;
    }
    entry.target = WrapOf<ZizavEngine::GameObject>(visual);
    // The out pointers are optional. The icon and number ones are written just when that part is
    // made, so a caller that passes no icon or number must not rely on them.
    if (made != nullptr)
        *made = &slot;
    return entry;
}

// The items that fly into a slot's counter: copies of a hidden picture, steered onto its icon.
void AddSlotFlyers(DailyMenuAuthoring& a, GameObject& slot, GameObject& icon, const char* name, const char* pictureName, const Canvas& picture)
{
    auto& flyers = AttachMenuScript<Cobblecart::FlyToCounter>(a, slot);
    // The goal is the icon's transform, so the items follow wherever the icon is placed.
    flyers.target = WrapOf<ZizavEngine::Transform>(icon.GetTransform());
    // The template waits 30 units below the slot and is switched off; its order of 63 puts the
    // copies above the icon and sparkle but below the number at 64.
    GameObject& flying = a.make(name, Vector3f(0, -30, 0), &slot);
    SlotPicture(a, flying, pictureName, picture, 63);
    flying.SetActive(false);
    flyers.itemPrefab = WrapOf<ZizavEngine::GameObject>(flying);
}

// The currency counter in the coin slot: its number, the sparkle that pops over the gem now and
// then, and the gems that fly in.
void AddCurrencyLabel(DailyMenuAuthoring& a, GameObject& slot, GameObject& number, GameObject& gem, const Canvas& gemPicture)
{
    // Goes on the slot and not on the number, beside the entry and the flyers.
    auto& label = AttachMenuScript<Cobblecart::SavedValueLabelA>(a, slot);
    label.labels = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
    (*label.labels)[0] = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(number.QueryComponent<TextRenderingPrivate::TextMesh>()));
    // Parented beside the gem under the visual, at the gem's x, so it hides with the plate. The
    // gem must already have a parent, which MakeSlot sees to.
    GameObject& sparkle = a.make(Slots::kSparkle, Vector3f(gem.GetTransform().GetLocalPosition().x, 0, -0.06f), gem.GetTransform().GetParent()->GetGameObjectPtr());
    // A thousandth of its size is too small to see, so the sparkle stays unnoticed until its scale
    // is raised.
    sparkle.GetTransform().SetLocalScale(Vector3f(0.001f, 0.001f, 0.001f));
    SlotPicture(a, sparkle, "CoinSlotSparkle", SlotSparklePicture(0.9f), 62);
    AddSlotFlyers(a, slot, gem, "FlyingGem", "CoinSlotFlyingGem", gemPicture);
}

// Both lists are created even when no ids are given, so a channel carries an empty list and not a
// null one.
Cobblecart::ConditionChannel* SlotChannel(std::initializer_list<int> anyOf, std::initializer_list<int> noneOf)
{
    auto* channel = plat::do2rur::New<Cobblecart::ConditionChannel>();
    channel->anyOf = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
    channel->noneOf = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
    for (int id : anyOf)
        channel->anyOf->Add(id);
    for (int id : noneOf)
        channel->noneOf->Add(id);
    return channel;
}
}

void AddSlotPanel(DailyMenuAuthoring& a, GameObject& flow, Cobblecart::LevelCatalog& catalog)
{
    AttachMenuScript<Cobblecart::ConditionRegistry>(a, flow);

    // The whole panel is authored 40 units below the flow object, out of the way of the menu.
    GameObject& root = a.make(Slots::kPrefab, Vector3f(0, -40, 0), &flow);
    auto& panel = AttachMenuScript<Cobblecart::SlotPanel>(a, root);
    GameObject& left = a.make(Slots::kLeftGroup, Vector3f(0.1f, 0, 0), &root);
    GameObject& right = a.make(Slots::kRightGroup, Vector3f(-0.1f, 0, 0), &root);
    // The index is the element's identity: names come from kSlotNames by the same number, and the
    // star slot's binder refers to it as well.
    panel.slots = plat::do2rur::NewArray<Cobblecart::SlotEntry*>(4);
    // Drawn once and used twice, for the icon on the plate and for the gems that fly to it, so the
    // two look alike.
    const Canvas gem = SlotGemPicture(0.6f);
    // MakeSlot fills these three because an icon and a number are passed; they are dereferenced
    // straight afterwards without a check.
    GameObject *coinSlot = nullptr, *coinNumber = nullptr, *coinIcon = nullptr;
    (*panel.slots)[0] = &MakeSlot(a, left, Slots::kSlotNames[0], 0.0f, kPlateWidth, SlotPlatePicture(kPlateWidth, kPlateHeight), &gem, 0.4f, "0", &coinSlot, &coinNumber,
        &coinIcon);
    AddCurrencyLabel(a, *coinSlot, *coinNumber, *coinIcon, gem);
    const Canvas star = SlotStarPicture(0.6f);
    // The extents differ from the coin's, yet the width is the same: 0.1 + 1.9 = 2.0.
    GameObject *starSlot = nullptr, *starNumber = nullptr, *starIcon = nullptr;
    (*panel.slots)[1] = &MakeSlot(a, left, Slots::kSlotNames[1], 0.1f, kPlateWidth - 0.1f, SlotPlatePicture(kPlateWidth, kPlateHeight), &star, 0.3f, "0", &starSlot,
        &starNumber, &starIcon);
    // The second counter: the stars gained beyond the stored baseline.
    auto& stars = AttachMenuScript<Cobblecart::SavedValueLabelB>(a, *starSlot);
    stars.labels = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
    (*stars.labels)[0] = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(starNumber->QueryComponent<TextRenderingPrivate::TextMesh>()));
    // Gains handed to it (a claimed reward, a burst of the second kind) fly in as stars.
    AddSlotFlyers(a, *starSlot, *starIcon, "FlyingStar", "StarSlotFlyingStar", star);
    // Slot 2 is the experience bar's, which lives on its own screen.
    (*panel.slots)[3] = &MakeSlot(a, right, Slots::kSlotNames[3], kPlateHeight, 0.0f, SlotHelpPicture(kPlateHeight), nullptr, 0.0f, nullptr);

    // The star slot shows while a level runs and no dialog is open; it is active while it shows.
    auto& binder = AttachMenuScript<Cobblecart::SlotStateBinder>(a, *starSlot);
    // Must stay equal to the star's index in panel.slots; moving the star to another index means
    // changing this too.
    binder.slotIndex = 1;
    binder.shownChannel = SlotChannel({Slots::kLevelRunningCondition}, {Slots::kDialogOpenCondition});
    // This channel leaves the dialog condition out, so the two part ways when a dialog opens over
    // a running level: the shown one is then ruled out, the active one is not.
    binder.activeChannel = SlotChannel({Slots::kLevelRunningCondition}, {});
    // Switched off last, once the slots and scripts are in place; the catalog keeps the reference
    // from which the panel is taken.
    root.SetActive(false);
    catalog.slotPanelPrefab = WrapOf<ZizavEngine::GameObject>(root);
}
