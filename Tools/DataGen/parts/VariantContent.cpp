/*
 * Paints the pictures of the part variant panel in code, builds the panel's object tree with its
 * scripts, and makes further part variants. The picture functions return canvases that share the
 * shading of Plate, and Pictured hangs such a canvas on a new object at a chosen size.
 * MakeVariantPanel first lays out the button, board, scroll bar and filter, then parks inactive
 * templates under the root, and wires the scripts once the objects they point at exist.
 * AddPanelVariants works apart from the panel and hands its sets back by replacing the caller's
 * array.
 */
#include "Tools/DataGen/parts/VariantContent.h"

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/Variants.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/buildtray/DragHandle.h"
#include "Scripts/Game/buildtray/PartVariantPanel.h"
#include "Scripts/Game/buildtray/VariantPanelHost.h"
#include "Scripts/Game/buildtray/ScrollThumb.h"
#include "Tools/DataGen/parts/PartPrefabContent.h"
#include "Tools/DataGen/levels/ReachPlacementsJ.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace VariantContent
{
namespace
{
using namespace SpriteArt;
namespace V = Manifest::Variants;

// Shared dark brown: Plate mixes it into its outlines, so differently coloured plates keep related
// edges, and the padlock's keyhole is filled with it.
const Colour kPanelInk = Rgb(40, 30, 24);

// The shading shared by the plates: the fill runs from a lighter tone at height 1 to a darker one
// at height 0, and the bevel is one and a half times the outline. An outline of 0.04 therefore
// gets a bevel of 0.06. Heights are in canvas units, so the gradient spans the bottom unit of a
// taller canvas such as the board.
Style Plate(const Colour& colour, float outline)
{
    Style style;
    style.fill = VerticalGradient(Shade(colour, 1.15f), 1.0f, Shade(colour, 0.8f), 0.0f);
    style.outline = Mix(Shade(colour, 0.4f), kPanelInk, 0.4f);
    style.outlineWidth = outline;
    style.bevelWidth = outline * 1.5f;
    style.bevelStrength = 0.3f;
    style.shadowOffsetX = 0.01f;
    style.shadowOffsetY = -0.02f;
    style.shadowSoftness = 0.02f;
    style.shadowAlpha = 0.3f;
    return style;
}

// The open button: a painter's palette with three blobs of colour.
Canvas ButtonPicture()
{
    Canvas c(64, 1.0f);
    c.Draw(RoundedRect(0.5f, 0.5f, 0.45f, 0.45f, 0.15f), Plate(Rgb(90, 140, 200), 0.04f));
    // The disc cut out of the ellipse is the thumb hole, through which the blue plate drawn before
    // it stays visible.
    const Shape palette = Difference(Ellipse(0.5f, 0.5f, 0.33f, 0.27f), Disc(0.62f, 0.38f, 0.07f));
    c.Draw(palette, Plate(Rgb(225, 190, 140), 0.025f));
    const Colour blobs[3] = {Rgb(220, 50, 40), Rgb(60, 170, 70), Rgb(250, 210, 40)};
    const float at[3][2] = {{0.36f, 0.58f}, {0.5f, 0.66f}, {0.64f, 0.58f}};
    for (int i = 0; i < 3; ++i)
        c.Draw(Disc(at[i][0], at[i][1], 0.06f), Style {Flat(blobs[i]), Shade(blobs[i], 0.5f), 0.012f});
    return c;
}

// The board behind the slots, `width` by `height` units.
Canvas BoardPicture(float width, float height)
{
    // The pixel height follows from the width so that pixels stay square: a board of 8 by 5 units
    // gets 256 by 160 pixels. The cast drops a fraction.
    Canvas c(256, static_cast<int>(256.0f * height / width), width, height);
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.48f, height * 0.46f, 0.4f), Plate(Rgb(236, 222, 190), 0.08f));
    // The inner field takes its size from the manifest in board units, while the outer plate is a
    // share of the board (0.96 of its width, 0.92 of its height). A change to the board's size
    // moves the plate's edge but not the field's.
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, V::kBoardInnerSize[0] * 0.5f, V::kBoardInnerSize[1] * 0.5f, 0.3f), Style {Flat(Rgb(214, 196, 160)), Shade(Rgb(214, 196, 160), 0.7f), 0.04f});
    return c;
}

// The parameter is a reference to an array of exactly three bytes, so a colour of another length
// does not compile.
Canvas SlotPicture(const unsigned char (&colour)[3])
{
    Canvas c(64, 1.0f);
    c.Draw(RoundedRect(0.5f, 0.5f, 0.46f, 0.46f, 0.12f), Plate(Rgb(colour[0], colour[1], colour[2]), 0.035f));
    return c;
}

// A padlock over a locked slot.
Canvas LockPicture()
{
    Canvas c(64, 1.0f);
    // The grey sheet is translucent and has the shape of SlotPicture's plate, so the slot beneath
    // still shows, dimmed, around the padlock.
    c.Draw(RoundedRect(0.5f, 0.5f, 0.46f, 0.46f, 0.12f), Flat(WithAlpha(Rgb(60, 60, 70), 0.45f)));
    c.Draw(Difference(Disc(0.5f, 0.55f, 0.17f), Disc(0.5f, 0.55f, 0.1f)), Plate(Rgb(170, 175, 185), 0.02f));
    c.Draw(RoundedRect(0.5f, 0.4f, 0.2f, 0.15f, 0.04f), Plate(Rgb(230, 180, 50), 0.025f));
    c.Draw(Disc(0.5f, 0.42f, 0.035f), Flat(kPanelInk));
    return c;
}

// The hint marker: a bright bulb of light.
Canvas HintMarkerPicture()
{
    Canvas c(32, 1.0f);
    c.Draw(Disc(0.5f, 0.56f, 0.34f), Plate(Rgb(255, 214, 60), 0.05f));
    c.Draw(RoundedRect(0.5f, 0.16f, 0.14f, 0.1f, 0.04f), Plate(Rgb(150, 150, 160), 0.04f));
    c.Draw(Disc(0.42f, 0.66f, 0.08f), Flat(Rgb(255, 250, 220)));
    return c;
}

Canvas NewBadgePicture()
{
    Canvas c(32, 1.0f);
    c.Draw(Star(0.5f, 0.5f, 0.46f, 0.3f, 8), Plate(Rgb(240, 60, 50), 0.05f));
    c.Draw(Disc(0.5f, 0.5f, 0.12f), Flat(Rgb(255, 240, 200)));
    return c;
}

// The frame behind the chosen slot.
Canvas SelectionPicture()
{
    Canvas c(64, 1.0f);
    // Cutting the smaller rectangle out leaves the middle transparent. At the template sizes of
    // MakeVariantPanel the opening is 1.3 * 0.84 = 1.09 wide and a slot's plate 1.1 * 0.92 = 1.01,
    // so under equal parent scales the frame stands just clear of the slot.
    c.Draw(Difference(RoundedRect(0.5f, 0.5f, 0.5f, 0.5f, 0.15f), RoundedRect(0.5f, 0.5f, 0.42f, 0.42f, 0.1f)), Plate(Rgb(70, 200, 90), 0.02f));
    return c;
}

Canvas CloseButtonPicture()
{
    Canvas c(64, 1.0f);
    c.Draw(Disc(0.5f, 0.5f, 0.44f), Plate(Rgb(210, 60, 50), 0.04f));
    c.Draw(Union(Capsule(0.33f, 0.33f, 0.67f, 0.67f, 0.06f), Capsule(0.33f, 0.67f, 0.67f, 0.33f, 0.06f)), Flat(Rgb(255, 255, 255)));
    return c;
}

// The filter bar's plate, and its funnel: bright while the groups are filtered, pale with its
// four dots while every group is shown.
Canvas FilterPlatePicture()
{
    Canvas c(64, 1.0f);
    c.Draw(RoundedRect(0.5f, 0.5f, 0.46f, 0.46f, 0.14f), Plate(Rgb(90, 120, 170), 0.04f));
    return c;
}

// Both looks use the same funnel outline, so switching between the two objects changes the colour
// and the dots without the funnel seeming to move.
Canvas FilterPicture(bool filtered)
{
    Canvas c(64, 1.0f);
    const Shape funnel = Polygon({{0.22f, 0.75f}, {0.78f, 0.75f}, {0.56f, 0.48f}, {0.56f, 0.22f}, {0.44f, 0.3f}, {0.44f, 0.48f}});
    if (filtered)
        c.Draw(funnel, Plate(Rgb(255, 210, 80), 0.03f));
    else
    {
        c.Draw(funnel, Plate(Rgb(200, 210, 225), 0.03f));
        for (float x : {0.2f, 0.4f, 0.6f, 0.8f})
            c.Draw(Disc(x, 0.12f, 0.05f), Flat(Rgb(255, 255, 255)));
    }
    return c;
}

// The scroll bar's groove, `length` units long.
Canvas TrackPicture(float length)
{
    // The strip is 0.4 units high and 512 pixels wide whatever its length, with the height in
    // pixels rounded to keep the shape: a length of 8 gives 25.6, rounded to 26. The capsule's end
    // centres lie 0.2 in from both ends, so a canvas of track length plus 0.4 has a groove whose
    // centre line is exactly the track length.
    Canvas c(512, static_cast<int>(512.0f * 0.4f / length + 0.5f), length, 0.4f);
    c.Draw(Capsule(0.2f, 0.2f, length - 0.2f, 0.2f, 0.14f), Style {VerticalGradient(Rgb(150, 130, 100), 1.0f, Rgb(110, 92, 70), 0.0f), Shade(Rgb(110, 92, 70), 0.6f), 0.03f});
    return c;
}

// The knob: a round, raised button with a grip.
Canvas KnobPicture()
{
    Canvas c(64, 1.0f);
    c.Draw(Disc(0.5f, 0.5f, 0.44f), Plate(Rgb(90, 140, 200), 0.05f));
    for (float x : {0.38f, 0.5f, 0.62f})
        c.Draw(Capsule(x, 0.36f, x, 0.64f, 0.025f), Flat(Shade(Rgb(90, 140, 200), 0.55f)));
    return c;
}

// A slot with a new variant: a small red diamond on the track.
Canvas MarkerPicture()
{
    Canvas c(32, 1.0f);
    c.Draw(Polygon({{0.5f, 0.95f}, {0.92f, 0.5f}, {0.5f, 0.05f}, {0.08f, 0.5f}}), Plate(Rgb(240, 60, 50), 0.06f));
    return c;
}

// The dimming veil: dark, a little lighter towards its middle.
Canvas BackdropPicture()
{
    Canvas c(64, 1.0f);
    c.Draw(Polygon({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}), VerticalGradient(WithAlpha(Rgb(20, 16, 30), 0.55f), 1.0f, WithAlpha(Rgb(10, 8, 16), 0.7f), 0.0f));
    return c;
}

// Passing the canvas's own pixel width as the pixels per unit makes the picture one unit wide at
// any resolution, so `size` is the width in the parent's units. A canvas of 512 by 26 pixels at
// size 8 comes out 8 wide and about 0.41 high.
GameObject& Pictured(const char* name, GameObject* parent, const float (&at)[3], float size, const Canvas& canvas, Material& spriteLook, GameLevelContent& content)
{
    GameObject& object = MakeContentObject(name, parent, Vector3f(at[0], at[1], at[2]), content);
    // The picture is one unit wide and keeps its canvas's shape.
    object.GetTransform().SetLocalScale(Vector3f(size, size, 1.0f));
    object.SetLayer(Manifest::Level::kPartLayer);
    AttachContentPicture(object, name, canvas, float(canvas.Width()), spriteLook, content);
    return object;
}
}

void MakeVariantPanel(GameLevelContent& content, Material& spriteLook, Material& lockedLook, ZizavEngine::AudioSource* selectSound, ZizavEngine::AudioSource* refuseSound)
{
    // The panel moves in front of the level's camera as it starts: it stands there from the
    // outset, its button and board where the build view shows them.
    const float origin[3] = {Manifest::Level::kViewCenter[0], Manifest::Level::kViewCenter[1], Cobblecart::LevelCamera::kDepth + Cobblecart::PartVariantPanel::kCameraDistance};
    // The root carries no scale, so subtracting its origin is enough to turn the manifest's level
    // positions into the local ones its children need.
    GameObject& root = MakeContentObject(V::kPanelObject, nullptr, Vector3f(origin[0], origin[1], origin[2]), content);
    const float buttonAt[3] = {V::kOpenButtonAt[0] - origin[0], V::kOpenButtonAt[1] - origin[1], V::kOpenButtonAt[2] - origin[2]};
    const float boardAt[3] = {V::kBoardAt[0] - origin[0], V::kBoardAt[1] - origin[1], V::kBoardAt[2] - origin[2]};
    GameObject& button = Pictured(V::kOpenButton, &root, buttonAt, 1.0f, ButtonPicture(), spriteLook, content);
    // The scale is the board's width on both axes, as the canvas already holds the proportion of
    // height to width. Whatever hangs under the board inherits this scale.
    GameObject& board = Pictured(V::kBoard, &root, boardAt, V::kBoardSize[0], BoardPicture(V::kBoardSize[0], V::kBoardSize[1]), spriteLook, content);
    // The board's children keep their own sizes: the board's scale is undone on them. The row
    // scrolls in the view, its start at the view's left edge.
    const float boardScale = V::kBoardSize[0];
    // Positions and scales under the board are divided by its width. With a width of 8, a child
    // wanted 2 units to the right sits at 0.25 and has scale 0.125, which multiplies back to 2
    // units and scale 1. Depth is not divided, since the board's z scale is 1.
    const Vector3f unscaled(1.0f / boardScale, 1.0f / boardScale, 1.0f);
    GameObject& view = MakeContentObject(V::kView, &board, Vector3f(V::kSlotsAt[0] / boardScale, V::kSlotsAt[1] / boardScale, -0.5f), content);
    view.GetTransform().SetLocalScale(unscaled);
    // The row is a separate child of the view: it is handed to the panel as `content`, so it can
    // be shifted while the view keeps its place.
    GameObject& slots = MakeContentObject(V::ContentName, &view, Vector3f(0.0f, 0.0f, 0.0f), content);
    GameObject& bar = MakeContentObject(V::kScrollBar, &board, Vector3f(V::kScrollBarAt[0] / boardScale, V::kScrollBarAt[1] / boardScale, -0.5f), content);
    bar.GetTransform().SetLocalScale(unscaled);
    const float trackAt[3] = {0.0f, 0.0f, 0.0f};
    // The extra 0.4 allows for the groove's rounded ends, so the straight run between their
    // centres equals the track length given to the scroll script below.
    Pictured(V::kTrack, &bar, trackAt, V::kTrackLength + 0.4f, TrackPicture(V::kTrackLength + 0.4f), spriteLook, content);
    // An empty object at the knob's starting place, beside the knob and not under it, so moving
    // one does not drag the other along. The drag handle and the scroll thumb are both given this
    // transform.
    GameObject& anchor = MakeContentObject(V::kKnobAnchor, &bar, Vector3f(0.0f, 0.0f, -1.0f), content);
    const float knobAt[3] = {0.0f, 0.0f, -1.0f};
    GameObject& knob = Pictured(V::kKnob, &bar, knobAt, 0.7f, KnobPicture(), spriteLook, content);
    const float closeAt[3] = {V::kCloseAt[0] / boardScale, V::kCloseAt[1] / boardScale, -0.5f};
    GameObject& close = Pictured(V::kCloseButton, &board, closeAt, 0.9f / boardScale, CloseButtonPicture(), spriteLook, content);
    const float filterAt[3] = {V::kFilterAt[0] / boardScale, V::kFilterAt[1] / boardScale, -0.5f};
    // The filter bar ends up 0.9 units wide, and its children inherit that factor: the two funnel
    // looks, at scale 1, fill the plate exactly.
    GameObject& filter = Pictured(V::kFilterBar, &board, filterAt, 0.9f / boardScale, FilterPlatePicture(), spriteLook, content);
    const float lookAt[3] = {0.0f, 0.0f, -0.1f};
    Pictured(V::FilterToggleOnName, &filter, lookAt, 1.0f, FilterPicture(true), spriteLook, content);
    GameObject& allLook = Pictured(V::FilterToggleOffName, &filter, lookAt, 1.0f, FilterPicture(false), spriteLook, content);
    // The two looks lie on the same spot, so one of them has to be inactive. The bar starts with
    // the filtered look.
    allLook.SetActive(false);
    // The scale of 1 / 0.9 undoes the filter bar's size, so a marker placed in this holder appears
    // at its own size.
    MakeContentObject(V::MarkerHolderName, &filter, Vector3f(0.4f, 0.4f, -0.2f), content).GetTransform().SetLocalScale(Vector3f(1.0f / 0.9f, 1.0f / 0.9f, 1.0f));
    filter.SetActive(false);
    // Templates are parked 30 units below the root as well as being inactive. A copy therefore
    // needs both a new position and activation before it can be seen.
    const float hidden[3] = {0.0f, -30.0f, 0.0f};
    // A slot per category: its plate, its marker holder, and the call its binder gives its tap.
    auto makeSlot = [&](const char* name, const unsigned char(&colour)[3]) -> GameObject& {
        // The slot's size of 1.1 is also the scale of its marker holder, whose position is thus in
        // slot widths and not in level units.
        GameObject& made = Pictured(name, &root, hidden, 1.1f, SlotPicture(colour), spriteLook, content);
        MakeContentObject(V::MarkerHolderName, &made, Vector3f(V::kMarkerHolderAt[0], V::kMarkerHolderAt[1], V::kMarkerHolderAt[2]), content);
        AttachContentScript<Cobblecart::CallbackHolder>(made, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), content), content);
        made.SetActive(false);
        return made;
    };
    GameObject& slot = makeSlot(V::kSlotPrefab, V::kSlotColors[0]);
    GameObject* categorySlots[4] = {};
    // Colour 0 belongs to the plain slot, so category c takes colour c + 1: index 0 uses colour 1
    // and index 3 uses colour 4. The colour table needs at least five entries.
    for (int c = 0; c < 4; ++c)
        categorySlots[c] = &makeSlot(V::kCategorySlotPrefabs[c], V::kSlotColors[c + 1]);
    GameObject& lock = Pictured(V::LockedChildName, &root, hidden, 1.0f, LockPicture(), spriteLook, content);
    GameObject& badge = Pictured(V::kNewBadgePrefab, &root, hidden, 0.4f, NewBadgePicture(), spriteLook, content);
    GameObject& hint = Pictured(V::HintMarkerName, &root, hidden, 0.4f, HintMarkerPicture(), spriteLook, content);
    GameObject& selection = Pictured(V::kSelectionPrefab, &root, hidden, 1.3f, SelectionPicture(), spriteLook, content);
    GameObject& marker = Pictured(V::kMarkerPrefab, &root, hidden, 0.35f, MarkerPicture(), spriteLook, content);
    // The edge marker gets a callback holder like the slots, which lets a tap on it be bound as
    // well.
    AttachContentScript<Cobblecart::CallbackHolder>(marker, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), content), content);
    for (GameObject* waiting : {&lock, &badge, &hint, &selection, &marker})
        waiting->SetActive(false);
    // The panel script sits on the root, which stays active, and not on the board, which is
    // switched off below. It can thus run while the board is closed.
    auto& panel = AttachContentScript<Cobblecart::PartVariantPanel>(root, MakeContentScript(*Cobblecart::PartVariantPanel::StaticClass(), content), content);
    panel.rowSpacing = V::kRowSpacing;
    panel.firstRowOffset = V::kFirstRowOffset;
    panel.columnSpacing = V::kColumnSpacing;
    panel.groupSpacing = V::kGroupSpacing;
    panel.slotScale = V::kSlotLookScale;
    panel.slotPrefab = ContentWrap(slot);
    panel.slotPrefabCategory1 = ContentWrap(*categorySlots[0]);
    panel.slotPrefabCategory2 = ContentWrap(*categorySlots[1]);
    panel.slotPrefabCategory3 = ContentWrap(*categorySlots[2]);
    panel.slotPrefabCategory4 = ContentWrap(*categorySlots[3]);
    panel.lockPrefab = ContentWrap(lock);
    // Both badge fields share one template, so a change to that object's look shows in both uses.
    panel.newBadgePrefab = ContentWrap(badge);
    panel.badgePrefab = ContentWrap(badge);
    panel.hintPrefab = ContentWrap(hint);
    panel.selectionPrefab = ContentWrap(selection);
    panel.openButton = ContentWrap(button);
    panel.board = ContentWrap(board);
    panel.closeButton = ContentWrap(close);
    panel.filterBar = ContentWrap(filter);
    panel.content = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&slots.GetTransform()));
    panel.selectSound = selectSound;
    panel.refuseSound = refuseSound;
    panel.inertiaDivisor = V::kInertiaDivisor;
    panel.overscroll = V::kOverscroll;
    panel.viewMargin = V::kViewMargin;
    panel.cellExtent = V::kCellExtent;
    panel.lockedMaterial = static_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(&lockedLook));
    panel.tintColor = ZizavEngine::Color {V::kTintColor[0], V::kTintColor[1], V::kTintColor[2], V::kTintColor[3]};
    panel.greyTintColor = ZizavEngine::Color {V::kGreyTintColor[0], V::kGreyTintColor[1], V::kGreyTintColor[2], V::kGreyTintColor[3]};
    auto& handle = AttachContentScript<Cobblecart::DragHandle>(knob, MakeContentScript(*Cobblecart::DragHandle::StaticClass(), content), content);
    handle.anchor = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&anchor.GetTransform()));
    auto& thumb = AttachContentScript<Cobblecart::ScrollThumb>(bar, MakeContentScript(*Cobblecart::ScrollThumb::StaticClass(), content), content);
    thumb.markerPrefab = ContentWrap(marker);
    // The thumb follows the anchor and not the drawn knob, so that it and the drag handle refer to
    // the same transform.
    thumb.knob = handle.anchor;
    thumb.list = &panel;
    thumb.handle = &handle;
    thumb.trackLength = V::kTrackLength;
    // Panel and thumb point at each other, so this link has to wait until both scripts are
    // attached.
    panel.edgeIndicators = &thumb;
    AddCollectionDisplay(board, boardScale, spriteLook, content);
    // Switching the board off hides the view, scroll bar, close button and filter with it. The
    // open button hangs under the root and stays visible.
    board.SetActive(false);

    // The button's host opens the panel for the level's parts; its badge shows while one of them
    // has a new variant.
    const float badgeAt[3] = {0.35f, 0.35f, -0.3f};
    // This badge is a fixed child of the open button and not a copy of the badge template, so it
    // is switched independently of the badges on the slots.
    GameObject& hostBadge = Pictured(V::kHostNewMarker, &button, badgeAt, 0.4f, NewBadgePicture(), spriteLook, content);
    hostBadge.SetActive(false);
    auto& host = AttachContentScript<Cobblecart::VariantPanelHost>(button, MakeContentScript(*Cobblecart::VariantPanelHost::StaticClass(), content), content);
    host.newMarker = ContentWrap(hostBadge);

    // The look of the dimming backdrop, waiting inactive for the first panel that shows it.
    GameObject& backdrop = Pictured(V::kBackdrop, &root, hidden, 1.0f, BackdropPicture(), spriteLook, content);
    // Replaces the uniform scale set by Pictured: the veil is a plain square, so it can be
    // stretched to a different width and height without visible distortion.
    backdrop.GetTransform().SetLocalScale(Vector3f(V::kBackdropSize[0], V::kBackdropSize[1], 1.0f));
    backdrop.SetActive(false);
    panel.backdropPrefab = ContentWrap(backdrop);
}

// Appends one set per entry of the manifest's list and replaces the caller's array, which may be
// null and then counts as empty. Two existing sets and three entries give five, with the old ones
// first in their order. Calling it again appends the entries once more.
void AddPanelVariants(plat::do2rur::Array<Cobblecart::VariantSet*>*& variantSets, const PartScripts& scripts, Material& spriteLook, PhysicMaterial& tyre, GameLevelContent& content)
{
    const std::int32_t before = variantSets != nullptr ? variantSets->Length() : 0;
    auto* sets = plat::do2rur::NewArray<Cobblecart::VariantSet*>(before + static_cast<std::int32_t>(std::size(V::kMoreVariantPrefabs)));
    for (std::int32_t i = 0; i < before; ++i)
        (*sets)[i] = (*variantSets)[i];
    for (size_t t = 0; t < std::size(V::kMoreVariantPrefabs); ++t)
    {
        auto* set = plat::do2rur::New<Cobblecart::VariantSet>();
        set->partType = Manifest::Level::kPrefabTypes[V::kMoreVariantPrefabs[t]];
        set->variants = plat::do2rur::NewArray<ZizavEngine::GameObject*>(4);
        for (size_t k = 0; k < 4; ++k)
        {
            // The variant tables hold two entries per set. For t = 1 the four variants read n = 2,
            // 3, 2, 3: the first two from the general tables, the last two from the row end
            // tables. A new prefab in the list therefore needs two more entries in all four
            // tables.
            const size_t n = 2 * t + k % 2;
            const bool rowEnd = k >= 2;
            GameObject& variant = PartPrefabContent::MakePrefab(static_cast<size_t>(V::kMoreVariantPrefabs[t]), scripts, spriteLook, tyre, content,
                rowEnd ? V::kRowEndVariants[n] : V::kMoreVariants[n], rowEnd ? V::kRowEndVariantColors[n] : V::kMoreVariantColors[n]);
            Cobblecart::BasePart* part = nullptr;
            // Takes the first component whose script instance is a BasePart. The prefab must carry
            // one, since the fields below are written through this pointer.
            for (int c = 0; c < variant.GetComponentCount() && part == nullptr; ++c)
                if (auto* behaviour = dynamic_cast<NuboBehaviour*>(&variant.GetComponentAtIndex(c)))
                    part = plat::do2rur::As<Cobblecart::BasePart>(behaviour->GetInstance());
            // Numbering starts at 1, so a variant's number is one more than its place in the set's
            // array.
            part->customPartIndex = static_cast<std::int32_t>(k + 1);
            // What the run's start records as the part's variant.
            part->savedIndex = part->customPartIndex;
            // The first two variants fall in category 3 and the last two in category 4, and they
            // get different tags to match.
            part->variantCategory = rowEnd ? 4 : 3;
            part->tags = plat::do2rur::NewArray<System::String*>(1);
            (*part->tags)[0] = System::String::New(rowEnd ? V::SoundTagB : V::SoundTagA);
            part->flagA = part->flagB = true;
            (*set->variants)[static_cast<std::int32_t>(k)] = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&variant));
        }
        (*sets)[before + static_cast<std::int32_t>(t)] = set;
    }
    // The caller's pointer changes after the new array is complete. The earlier sets are carried
    // over as the same objects, not as copies.
    variantSets = sets;
}
}
