/*
 * Builds the content of the daily challenges: the manager with its placement table, popup and
 * overlays, the menu's board, and the decorator's pictures. Templates are made inactive, many of
 * them parked 30 units down, and script fields then refer to them through scripting wrappers.
 * Pictures are drawn in code, and those that depend on a challenge kind share DailyKindColour and
 * DailyKindEmblem, so the kind index has to mean the same in each array. Apart from the menu
 * objects, MakeDailyPictureFiles renders one PNG for each level and place, and two functions
 * return JSON tables as text. The two places of a level are worked out in AddDailyManager and
 * again in MakeDailyPictureFiles, and must agree.
 */
#include "Tools/DataGen/services/DailyContent.h"

#include "Content/Manifest/services/Daily.h"
#include "Content/Manifest/levels/PlankBridge.h"
#include "Content/Manifest/parts/Variants.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/SphereCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/daily/ChallengeCollectible.h"
#include "Scripts/Game/daily/ChallengePicture.h"
#include "Scripts/Game/daily/DailyChallengeBoard.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"
#include "Scripts/Game/daily/DailyChallengePopup.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/screens/OverlayPresenter.h"
#include "Scripts/Game/daily/DailyChallengeSlot.h"
#include "Scripts/Game/daily/DailyChallengeData.h"
#include "Scripts/Game/daily/DailyLayoutDecorator.h"
#include "Scripts/Game/daily/DailyLayoutTable.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/rewards/CollectibleGroupRotation.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/art/SpriteArt.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

#include <nlohmann/json.hpp>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
namespace Daily = Manifest::Daily;
// Used for the canvases' pixel counts and for the sprites' scale alike. Counts are truncated: the
// marker's 1.6 units give 102 pixels.
constexpr float kDailyPixelsPerUnit = 64.0f;

// Turns a runtime object into the type that the scripts' object fields hold.
ZizavEngine::GameObject* DailyWrap(GameObject& object)
{
    return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
}

// The name is often put together by the caller with a kind or slot number, so that pictures of one
// sort can be told apart.
void DailyPicture(DailyMenuAuthoring& a, GameObject& holder, const std::string& name, const SpriteArt::Canvas& canvas, int order)
{
    AddMenuPicture(a, holder, name.c_str(), canvas, kDailyPixelsPerUnit, order);
}

// The colour of each challenge kind.
SpriteArt::Colour DailyKindColour(int kind)
{
    // One entry for each kind, in index order. Seven are listed: a larger kind count would still
    // compile and leave the added kinds with a default value. The index is not checked, so it has
    // to lie in 0 to kKindCount - 1.
    static const SpriteArt::Colour kColours[Daily::kKindCount] = {SpriteArt::Rgb(80, 160, 230), SpriteArt::Rgb(120, 190, 70),
        SpriteArt::Rgb(235, 150, 50), SpriteArt::Rgb(200, 90, 200), SpriteArt::Rgb(230, 80, 80), SpriteArt::Rgb(70, 190, 170),
        SpriteArt::Rgb(240, 200, 60)};
    return kColours[kind];
}

// The emblem of a kind, centred in a square of the size.
SpriteArt::Shape DailyKindEmblem(int kind, float c, float r)
{
    using namespace SpriteArt;
    // The shapes are built around c with reach r, so one function serves the marker (r = 0.432)
    // and the smaller overlay (r = 0.288). Kinds beyond 5 get the eight-pointed star instead of
    // failing.
    switch (kind)
    {
    case 0: return Star(c, c, r, r * 0.45f, 5);
    case 1: return Gear(c, c, r * 0.75f, r * 0.25f, 8);
    case 2: return Polygon({{c, c + r}, {c + r, c - r * 0.8f}, {c - r, c - r * 0.8f}});
    case 3: return Difference(Disc(c, c, r), Disc(c, c, r * 0.5f));
    case 4: return Polygon({{c, c + r}, {c + r, c}, {c, c - r}, {c - r, c}});
    // Two crossing bars joined into one shape, so the outline runs around the plus and not through
    // its middle.
    case 5: return Union(Capsule(c - r, c, c + r, c, r * 0.3f), Capsule(c, c - r, c, c + r, r * 0.3f));
    default: return Star(c, c, r, r * 0.6f, 8);
    }
}

// A marker of the board: a round plate in the kind's colour, lit from the top, with its emblem.
SpriteArt::Canvas DailyMarkerPicture(int kind)
{
    using namespace SpriteArt;
    const float size = 1.6f;
    Canvas canvas(static_cast<int>(size * kDailyPixelsPerUnit), size);
    const float c = size * 0.5f;
    // The plate's tones are shades of this one colour: lighter at the top, darker at the foot and
    // darkest in the outline. A change in DailyKindColour therefore recolours the whole marker.
    const Colour colour = DailyKindColour(kind);
    Style plate;
    plate.fill = VerticalGradient(Shade(colour, 1.25f), size, Shade(colour, 0.75f), 0.0f);
    plate.outline = Shade(colour, 0.35f);
    plate.outlineWidth = 0.06f;
    plate.bevelWidth = 0.08f;
    plate.bevelStrength = 0.35f;
    plate.shadowOffsetX = 0.03f;
    plate.shadowOffsetY = -0.05f;
    plate.shadowSoftness = 0.06f;
    plate.shadowAlpha = 0.4f;
    // Half the plate is 0.704 and half the canvas 0.8, so a margin of 0.096 is left for the
    // outline and the shadow.
    canvas.Draw(RoundedRect(c, c, size * 0.44f, size * 0.44f, size * 0.14f), plate);
    Style emblem;
    emblem.fill = VerticalGradient(Rgb(255, 255, 250), size, Rgb(225, 220, 205), 0.0f);
    emblem.outline = Shade(colour, 0.4f);
    emblem.outlineWidth = 0.04f;
    canvas.Draw(DailyKindEmblem(kind, c, size * 0.27f), emblem);
    return canvas;
}

// The pending mark: a small red badge with a white bar and dot, an exclamation.
SpriteArt::Canvas DailyPendingPicture(int kind)
{
    using namespace SpriteArt;
    const float size = 0.6f;
    Canvas canvas(static_cast<int>(size * kDailyPixelsPerUnit), size);
    const float c = size * 0.5f;
    Style badge;
    badge.fill = RadialGradient(c - 0.06f, c + 0.08f, size * 0.5f, Rgb(255, 110, 90), Rgb(190, 30, 25));
    // The kind only tints the rim; the red face is the same for each badge.
    badge.outline = Mix(Rgb(90, 15, 10), Shade(DailyKindColour(kind), 0.4f), 0.3f);
    badge.outlineWidth = 0.04f;
    canvas.Draw(Disc(c, c, size * 0.45f), badge);
    // The bar's rounded end stops 0.06 below the centre and the dot begins 0.085 below it. The gap
    // of 0.025 keeps the two apart, so a thicker bar or dot would close it.
    canvas.Draw(Union(Capsule(c, c + 0.15f, c, c - 0.02f, 0.04f), Disc(c, c - 0.13f, 0.045f)), Flat(Rgb(255, 255, 255)));
    return canvas;
}

// A decoration's base: a round plinth in the kind's colour, lit from the top.
SpriteArt::Canvas DailyPlinthPicture(int kind)
{
    using namespace SpriteArt;
    const float size = 1.2f;
    Canvas canvas(static_cast<int>(size * kDailyPixelsPerUnit), size);
    const float c = size * 0.5f;
    const Colour colour = DailyKindColour(kind);
    Style plinth;
    // The bright spot lies up and left of the centre. The disc drawn below has a radius of 0.528,
    // wide enough to show around the emblem that DailyEmblemPicture draws for the overlay.
    plinth.fill = RadialGradient(c - 0.15f, c + 0.2f, size * 0.6f, Shade(colour, 1.3f), Shade(colour, 0.7f));
    plinth.outline = Shade(colour, 0.35f);
    plinth.outlineWidth = 0.05f;
    plinth.shadowOffsetY = -0.04f;
    plinth.shadowSoftness = 0.05f;
    plinth.shadowAlpha = 0.35f;
    canvas.Draw(Disc(c, c, size * 0.44f), plinth);
    return canvas;
}

// A decoration's overlay: the kind's emblem in white with a dark rim.
SpriteArt::Canvas DailyEmblemPicture(int kind)
{
    using namespace SpriteArt;
    const float size = 0.8f;
    Canvas canvas(static_cast<int>(size * kDailyPixelsPerUnit), size);
    Style emblem;
    emblem.fill = VerticalGradient(Rgb(255, 255, 250), size, Rgb(215, 210, 195), 0.0f);
    emblem.outline = Shade(DailyKindColour(kind), 0.3f);
    emblem.outlineWidth = 0.04f;
    // The emblem reaches 0.288 from the centre of a canvas whose half is 0.4, which leaves room
    // for the rim.
    canvas.Draw(DailyKindEmblem(kind, size * 0.5f, size * 0.36f), emblem);
    return canvas;
}

// The board's unavailable look: a grey cloud with a red cross, no connection.
SpriteArt::Canvas DailyOfflinePicture()
{
    using namespace SpriteArt;
    const float width = 2.4f;
    const float height = 1.6f;
    // As tall as the cloud, so that what is put under the picture stands clear of the cloud.
    Canvas canvas(static_cast<int>(width * kDailyPixelsPerUnit), static_cast<int>(height * kDailyPixelsPerUnit), width, height);
    // Shifts cloud and cross down together. With it the cloud spans heights 0.10 to 1.35 of the
    // 1.6 units; a shape added here without it would sit 0.4 too high.
    const float y = -0.4f;
    Style cloud;
    cloud.fill = VerticalGradient(Rgb(235, 238, 245), height, Rgb(160, 168, 185), 0.0f);
    cloud.outline = Rgb(70, 78, 95);
    cloud.outlineWidth = 0.05f;
    cloud.shadowOffsetY = -0.05f;
    cloud.shadowSoftness = 0.05f;
    cloud.shadowAlpha = 0.35f;
    // The puffs are joined before drawing, so that one outline and one shadow go around the whole
    // cloud.
    const Shape puffs = Union(Union(Disc(0.8f, 1.0f + y, 0.42f), Disc(1.3f, 1.2f + y, 0.55f)),
        Union(Disc(1.75f, 0.95f + y, 0.4f), RoundedRect(1.25f, 0.75f + y, 0.85f, 0.25f, 0.22f)));
    canvas.Draw(puffs, cloud);
    Style cross;
    cross.fill = VerticalGradient(Rgb(250, 100, 90), height, Rgb(180, 30, 25), 0.0f);
    cross.outline = Rgb(90, 10, 5);
    cross.outlineWidth = 0.03f;
    // Both strokes cross at (1.3, 0.5), near the middle of the cloud.
    canvas.Draw(Union(Capsule(1.05f, 0.65f + y, 1.55f, 1.15f + y, 0.08f), Capsule(1.05f, 1.15f + y, 1.55f, 0.65f + y, 0.08f)), cross);
    return canvas;
}

// The board's character: a round, shaded mascot with two eyes and a smile.
SpriteArt::Canvas DailyCharacterPicture()
{
    using namespace SpriteArt;
    const float size = 1.2f;
    Canvas canvas(static_cast<int>(size * kDailyPixelsPerUnit), size);
    const float c = size * 0.5f;
    Style body;
    body.fill = RadialGradient(c - 0.15f, c + 0.2f, size * 0.6f, Rgb(255, 215, 120), Rgb(220, 130, 40));
    body.outline = Rgb(110, 55, 15);
    body.outlineWidth = 0.05f;
    body.shadowOffsetY = -0.04f;
    body.shadowSoftness = 0.05f;
    body.shadowAlpha = 0.35f;
    canvas.Draw(Disc(c, c, size * 0.42f), body);
    Style eye;
    eye.fill = VerticalGradient(Rgb(255, 255, 255), size, Rgb(220, 225, 235), 0.0f);
    eye.outline = Rgb(60, 40, 20);
    eye.outlineWidth = 0.025f;
    canvas.Draw(Union(Disc(c - 0.17f, c + 0.1f, 0.11f), Disc(c + 0.17f, c + 0.1f, 0.11f)), eye);
    // Both pupils are shifted by 0.02 to the right and down from their eyes, so the mascot looks
    // the same way with both.
    canvas.Draw(Union(Disc(c - 0.15f, c + 0.08f, 0.05f), Disc(c + 0.19f, c + 0.08f, 0.05f)), Flat(Rgb(30, 25, 20)));
    // Two discs of equal radius, one 0.1 above the other: what is left of the lower one is a
    // crescent, 0.1 thick at its lowest point, which makes the smile.
    canvas.Draw(Difference(Disc(c, c - 0.08f, 0.2f), Disc(c, c + 0.02f, 0.2f)), Flat(Rgb(120, 40, 20)));
    return canvas;
}

// The challenge's collectible in its level: a wrapped gift box with a ribbon and a bow.
SpriteArt::Canvas DailyCollectiblePicture()
{
    using namespace SpriteArt;
    const float size = 1.0f;
    Canvas canvas(static_cast<int>(size * kDailyPixelsPerUnit), size);
    const float c = size * 0.5f;
    Style box;
    box.fill = VerticalGradient(Rgb(120, 200, 255), size, Rgb(40, 110, 200), 0.0f);
    box.outline = Rgb(20, 50, 100);
    box.outlineWidth = 0.04f;
    box.bevelWidth = 0.06f;
    box.bevelStrength = 0.35f;
    canvas.Draw(RoundedRect(c, c - 0.08f, 0.36f, 0.3f, 0.05f), box);
    // The bands take the box's centre and half sizes, 0.3 high and 0.36 wide, so they end at its
    // edges. A changed box needs changed bands.
    const Shape ribbon = Union(RoundedRect(c, c - 0.08f, 0.07f, 0.3f, 0.01f), RoundedRect(c, c - 0.02f, 0.36f, 0.06f, 0.01f));
    canvas.Draw(ribbon, Flat(Rgb(250, 210, 60)));
    Style bow;
    bow.fill = Flat(Rgb(250, 210, 60));
    bow.outline = Rgb(150, 100, 10);
    bow.outlineWidth = 0.03f;
    // The box's top is 0.22 above the centre, and the loops start exactly there.
    canvas.Draw(Union(Ellipse(c - 0.12f, c + 0.3f, 0.12f, 0.08f), Ellipse(c + 0.12f, c + 0.3f, 0.12f, 0.08f)), bow);
    return canvas;
}

// A plate of the popup: a rounded panel in the colour, lit from the top, with a dark rim.
SpriteArt::Canvas DailyPlatePicture(float width, float height, SpriteArt::Colour colour)
{
    using namespace SpriteArt;
    Canvas canvas(static_cast<int>(width * kDailyPixelsPerUnit), static_cast<int>(height * kDailyPixelsPerUnit), width, height);
    Style plate;
    plate.fill = VerticalGradient(Shade(colour, 1.2f), height, Shade(colour, 0.8f), 0.0f);
    plate.outline = Shade(colour, 0.4f);
    plate.outlineWidth = 0.06f;
    plate.bevelWidth = 0.06f;
    plate.bevelStrength = 0.3f;
    // The corner radius follows the shorter side, so a flat plate does not turn into a pill: 6.0
    // by 2.6 gives 0.468. The inset of 0.06 keeps the edge inside the canvas.
    canvas.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.06f, height * 0.5f - 0.06f, std::min(width, height) * 0.18f), plate);
    return canvas;
}

// A green tick on a white disc: the challenge is done.
SpriteArt::Canvas DailyDonePicture()
{
    using namespace SpriteArt;
    const float size = 0.8f;
    Canvas canvas(static_cast<int>(size * kDailyPixelsPerUnit), size);
    Style disc;
    disc.fill = RadialGradient(0.34f, 0.48f, 0.4f, Rgb(255, 255, 255), Rgb(215, 225, 215));
    disc.outline = Rgb(30, 110, 40);
    disc.outlineWidth = 0.04f;
    canvas.Draw(Disc(0.4f, 0.4f, 0.34f), disc);
    // The two strokes share the point (0.36, 0.26), so they join into one tick.
    canvas.Draw(Union(Capsule(0.22f, 0.42f, 0.36f, 0.26f, 0.05f), Capsule(0.36f, 0.26f, 0.6f, 0.56f, 0.05f)), Flat(Rgb(40, 160, 60)));
    return canvas;
}

// The picture's frame: a wooden border around a clear middle.
SpriteArt::Canvas DailyFramePicture(float width, float height)
{
    using namespace SpriteArt;
    Canvas canvas(static_cast<int>(width * kDailyPixelsPerUnit), static_cast<int>(height * kDailyPixelsPerUnit), width, height);
    Style wood;
    wood.fill = VerticalGradient(Rgb(190, 130, 70), height, Rgb(120, 75, 35), 0.0f);
    wood.outline = Rgb(70, 40, 15);
    wood.outlineWidth = 0.04f;
    // The outer edge is inset by 0.03 and the opening by 0.14, which leaves 0.11 of wood. Only the
    // ring is drawn; the middle stays transparent and the picture shows through.
    canvas.Draw(Difference(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.03f, height * 0.5f - 0.03f, 0.12f),
                    RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.14f, height * 0.5f - 0.14f, 0.05f)),
        wood);
    return canvas;
}

// A picture not yet loaded: a soft grey card with a landscape's outline.
SpriteArt::Canvas DailyPlaceholderPicture(int width, int height)
{
    using namespace SpriteArt;
    // Here one canvas unit is one pixel. The texture goes on a scaled quad, so its own world size
    // does not matter.
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    Canvas canvas(width, height, w, h);
    canvas.Fill(VerticalGradient(Rgb(210, 220, 232), h, Rgb(170, 182, 198), 0.0f));
    canvas.Draw(Polygon({{0, 0}, {0, h * 0.35f}, {w * 0.3f, h * 0.6f}, {w * 0.55f, h * 0.38f}, {w * 0.75f, h * 0.5f}, {w, h * 0.3f}, {w, 0}}),
        Flat(Rgb(140, 150, 166)));
    return canvas;
}

// Texts are labels at the menus' text order, under the pictures of a plate drawn above the
// menu: every text under root goes one step above the highest picture there.
void DrawTextsOverPictures(GameObject& root)
{
    // Texts and the highest picture order are gathered in one walk, and the texts are changed only
    // afterwards, because the highest order is not known before the walk ends.
    std::vector<Renderer*> texts;
    int highest = std::numeric_limits<int>::min();
    std::vector<Transform*> open {&root.GetTransform()};
    while (!open.empty())
    {
        // The reference is to the transform itself and not to the vector's slot, so it stays valid
        // after pop_back and the pushes below.
        Transform& transform = *open.back();
        open.pop_back();
        for (int i = 0; i < transform.GetChildCount(); ++i)
            open.push_back(&transform.GetChild(i));
        GameObject& object = transform.GetGameObject();
        Renderer* renderer = object.QueryComponent<Renderer>();
        // Children were queued above, so an empty holder is skipped without losing what hangs
        // under it.
        if (renderer == nullptr)
            continue;
        // Texts are left out of the maximum; otherwise a second call would lift them once more.
        if (object.QueryComponent<TextRenderingPrivate::TextMesh>() != nullptr)
            texts.push_back(renderer);
        else
            highest = std::max(highest, renderer->GetSortingOrder());
    }
    // Without any picture there is nothing to draw over, and the texts keep their orders.
    if (highest == std::numeric_limits<int>::min())
        return;
    // In the popup the highest picture is the hidden badge at 26, so its texts go to 27. Call this
    // after the last picture is added, since later ones are not counted.
    for (Renderer* text : texts)
        text->SetSortingOrder(highest + 1);
}

// A button of the popup: a drawn plate, a collider and the button's script, with its label.
GameObject& DailyButton(DailyMenuAuthoring& a, const char* name, const char* text, const Vector3f& position, GameObject* parent, Cobblecart::MenuScreen* screen,
    std::int32_t action, std::int32_t argument, SpriteArt::Colour colour)
{
    // The drawn plate has order 24. Over a higher plate the caller has to raise the button, as the
    // board's introduction does.
    GameObject& button = a.make(name, position, parent);
    DailyPicture(a, button, std::string(Manifest::Daily::kButtonLook) + name, DailyPlatePicture(Manifest::Daily::kButtonWidth, Manifest::Daily::kButtonHeight, colour), 24);
    BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    // As large as the drawn plate, so a press counts right up to the edge, with a little depth for
    // the ray to hit.
    box.SetSize(Vector3f(Manifest::Daily::kButtonWidth, Manifest::Daily::kButtonHeight, 0.2f));
    a.add(&box);
    Cobblecart::MenuButton& press = AttachMenuScript<Cobblecart::MenuButton>(a, button);
    // The pressed button carries its screen, an action and an argument, so one script serves the
    // popup, the overlay and the board.
    press.screen = screen;
    press.action = action;
    press.argument = argument;
    // The label must remain the button's first child: AddDailyBoard reaches it with GetChild(0).
    a.label("Label", text, Vector3f(0, 0, -0.05f), &button, 0.12f, false);
    return button;
}

// A dialog of the slots, waiting inactive: a plate with its text and a close button.
GameObject& DailyDialog(DailyMenuAuthoring& a, const char* name, const char* text, GameObject& parent)
{
    GameObject& dialogObject = a.make(name, Vector3f(0, -30, 0), &parent);
    Cobblecart::Dialog& dialog = AttachMenuScript<Cobblecart::Dialog>(a, dialogObject);
    (void)dialog;
    GameObject& plate = a.make("Plate", Vector3f(0, 0, -3.0f), &dialogObject);
    // Order 40 lies above whatever the popup uses, so the dialog covers the popup when both are
    // shown.
    DailyPicture(a, plate, std::string(name) + "Plate", DailyPlatePicture(6.0f, 2.6f, SpriteArt::Rgb(245, 235, 210)), 40);
    a.label("Text", text, Vector3f(0, 0.3f, -3.1f), &dialogObject, 0.14f, true);
    // Lifts the text to 41, since a label left at the menus' order would vanish behind the plate.
    DrawTextsOverPictures(dialogObject);
    dialogObject.SetActive(false);
    return dialogObject;
}

// The overlay the popup's promotion button presents, waiting inactive: a plate with a title, a
// line and its close button.
GameObject& AddPromoOverlay(DailyMenuAuthoring& a, GameObject& holder, Cobblecart::OverlayPresenter& presenter)
{
    namespace D = Manifest::Daily;
    GameObject& root = a.make(D::kPromoOverlay, Vector3f(0, -30, 0), &holder);
    GameObject& plate = a.make("Plate", Vector3f(0, 0, D::kPopupDepth), &root);
    DailyPicture(a, plate, D::kPromoOverlay, DailyPlatePicture(8.0f, 4.4f, SpriteArt::Rgb(210, 232, 196)), 20);
    a.label("Title", D::kPromoTitle, Vector3f(0, 1.5f, D::kPopupDepth - 0.1f), &root, 0.2f, true);
    a.label("Text", D::kPromoText, Vector3f(0, 0.2f, D::kPopupDepth - 0.1f), &root, 0.13f, true);
    // The close button reports to the presenter, which is why the presenter has to be attached
    // before this overlay is built.
    DailyButton(a, "DailyPromoClose", "Close", Vector3f(0, -1.5f, D::kPopupDepth - 0.2f), &root, &presenter, Cobblecart::OverlayPresenter::kClose, 0,
        SpriteArt::Rgb(200, 90, 80));
    // The button's plate at 24 is the highest picture here, so title, text and button label go to
    // 25.
    DrawTextsOverPictures(root);
    root.SetActive(false);
    return root;
}

// Builds the popup once, with its three slots, and returns it inactive for the manager's
// popupPrefab. One material and one quad are shared by the slots' pictures, and both dialogs are
// shared as well.
GameObject& AddDailyPopup(DailyMenuAuthoring& a, GameObject& holder)
{
    namespace D = Manifest::Daily;
    GameObject& root = a.make(D::kPopup, Vector3f(0, -30, 0), &holder);
    Cobblecart::DailyChallengePopup& popup = AttachMenuScript<Cobblecart::DailyChallengePopup>(a, root);
    GameObject& plate = a.make("Plate", Vector3f(0, 0, D::kPopupDepth), &root);
    DailyPicture(a, plate, D::kPopup, DailyPlatePicture(D::kPopupWidth, D::kPopupHeight, SpriteArt::Rgb(250, 236, 200)), 20);
    a.label("Title", D::kPopupTitle, Vector3f(0, 2.35f, D::kPopupDepth - 0.1f), &root, 0.2f, true);
    // The name comes from the popup script's own constant, so script and content cannot drift
    // apart. The text starts empty.
    a.label(Cobblecart::DailyChallengePopup::TimeLabelChildName, "", Vector3f(0, -2.45f, D::kPopupDepth - 0.1f), &root, 0.13f, true);
    DailyButton(a, D::kPopupClose, "Close", Vector3f(3.6f, -2.45f, D::kPopupDepth - 0.2f), &root, &popup, Cobblecart::DailyChallengePopup::kClose, 0,
        SpriteArt::Rgb(200, 90, 80));
    DailyButton(a, D::kPopupPromo, "Extras", Vector3f(-3.6f, -2.45f, D::kPopupDepth - 0.2f), &root, &popup, Cobblecart::DailyChallengePopup::kPromo, 0,
        SpriteArt::Rgb(120, 170, 90));

    // The pictures' material: the sprite shader over a white quad, its texture the placeholder.
    Texture2D& placeholder = SpriteArt::MakeTexture(D::kPicturePlaceholder, DailyPlaceholderPicture(D::kPictureWidth, D::kPictureHeight));
    a.asset(&placeholder);
    // A copy of the sprites' material, so that the texture and the value set below do not reach
    // the other sprites.
    Material& pictureLook = *Material::CreateMaterialFromMaterial(*a.spriteLook, 0);
    pictureLook.SetName(D::kPictureMaterial);
    pictureLook.GetSavedProperties().texEnvs[ShaderLab::GetPropertyID("_MainTex")].texture = placeholder.GetInstanceID();
    // Written out so that the material holds this property from the start, at zero.
    pictureLook.GetSavedProperties().floats[ShaderLab::GetPropertyID(Cobblecart::ChallengePicture::CompletedPropertyName)] = 0.0f;
    a.asset(&pictureLook);
    Mesh& quad = *CreateObjectOfType<Mesh>();
    quad.SetName(D::kPictureQuad);
    // A unit square around the origin; each slot scales its image object to the picture's size.
    const Vector3f corners[] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const Vector3f normals[] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    // Two numbers for each corner, in the corners' order, so the texture's lower left lands on the
    // quad's lower left and the picture stands upright.
    const float uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
    const ColorRGBA32 white[] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)};
    // Seen from the negative z side, where the normals point, both triangles run clockwise, which
    // the engine takes as the front. Another order would turn the quad's face away.
    const uint32_t triangles[] = {0, 2, 1, 0, 3, 2};
    quad.SetVertices(corners, 4);
    quad.SetNormals(normals, 4);
    quad.SetColors32(white, 4);
    quad.SetUVs(0, uv, 2, 4);
    quad.SetTriangles(triangles, 6, 0, true);
    a.asset(&quad);

    // The dialogs hang under the holder and not under the popup. Inside it, their plates at 40
    // would count in DrawTextsOverPictures and push the popup's texts up to 41.
    GameObject& noVideo = DailyDialog(a, D::kNoVideoDialog, D::kNoVideoText, holder);
    GameObject& failure = DailyDialog(a, D::kFailureDialog, D::kFailureText, holder);
    const float pictureWidth = D::kPictureWorldWidth;
    // The height follows the texture's proportions, so the picture is not stretched: at 2 to 1, a
    // width of 3 would give 1.5.
    const float pictureHeight = pictureWidth * static_cast<float>(D::kPictureHeight) / static_cast<float>(D::kPictureWidth);
    for (int i = 0; i < 3; ++i)
    {
        const std::string index = std::to_string(i);
        GameObject& slotObject = a.make((std::string(D::kSlot) + index).c_str(), Vector3f(D::kSlotX[i], 0.3f, D::kPopupDepth - 0.2f), &root);
        Cobblecart::DailyChallengeSlot& slot = AttachMenuScript<Cobblecart::DailyChallengeSlot>(a, slotObject);
        slot.slotIndex = i;
        slot.noVideoDialogPrefab = DailyWrap(noVideo);
        // The slots refer to the same two dialogs; no slot has its own.
        slot.failureDialogPrefab = DailyWrap(failure);

        GameObject& pictureHolder = a.make(D::kPicture, Vector3f(0, 0.4f, 0), &slotObject);
        Cobblecart::ChallengePicture& picture = AttachMenuScript<Cobblecart::ChallengePicture>(a, pictureHolder);
        picture.slot = i;
        GameObject& image = a.make(D::kPictureImage, Vector3f(0, 0, 0), &pictureHolder);
        image.GetTransform().SetLocalScale(Vector3f(pictureWidth, pictureHeight, 1));
        MeshFilter& filter = *static_cast<MeshFilter*>(AddComponent(image, TypeOf<MeshFilter>()));
        filter.SetSharedMesh(quad.GetInstanceID());
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(image, TypeOf<MeshRenderer>()));
        // The material slot has to exist before index 0 can be filled.
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(pictureLook.GetInstanceID(), 0);
        // The mesh is sorted among the sprites: over the popup's plate at 20 and under the frame
        // at 23.
        renderer.SetSortingOrder(22);
        a.add(&filter);
        a.add(&renderer);
        picture.pictureObject = DailyWrap(image);
        GameObject& frame = a.make("Frame", Vector3f(0, 0, -0.05f), &pictureHolder);
        // The extra 0.24 adds 0.12 on each side, while the frame's opening is inset by 0.14. The
        // wood thus overlaps the picture by 0.02 and no gap shows at its edge.
        DailyPicture(a, frame, std::string(D::kPicture) + "Frame" + index, DailyFramePicture(pictureWidth + 0.24f, pictureHeight + 0.24f), 23);
        picture.frameObject = DailyWrap(frame);
        GameObject& loading = a.make("Loading", Vector3f(0, 0, -0.05f), &pictureHolder);
        a.label("Text", "...", Vector3f(0, 0, 0), &loading, 0.2f, true);
        picture.loadingObject = DailyWrap(loading);
        GameObject& offline = a.make("Offline", Vector3f(0, 0, -0.06f), &pictureHolder);
        // Shrinks the board's 2.4 by 1.6 cloud to 1.44 by 0.96 for use within a slot.
        offline.GetTransform().SetLocalScale(Vector3f(0.6f, 0.6f, 1));
        DailyPicture(a, offline, std::string(D::kPicture) + "Offline" + index, DailyOfflinePicture(), 24);
        picture.errorObject = DailyWrap(offline);
        // Set as shares of the picture's size, so the tick stays near the upper right corner when
        // the size changes.
        GameObject& done = a.make("Done", Vector3f(pictureWidth * 0.4f, pictureHeight * 0.35f, -0.08f), &pictureHolder);
        DailyPicture(a, done, std::string(D::kPicture) + "Done" + index, DailyDonePicture(), 25);
        picture.completedMark = DailyWrap(done);
        GameObject& placeholderObject = a.make("Placeholder", Vector3f(0, 0, -0.02f), &pictureHolder);
        // Shares order 22 with the image; the small step in z puts it in front.
        DailyPicture(a, placeholderObject, std::string(D::kPicture) + "Placeholder" + index, DailyPlatePicture(pictureWidth, pictureHeight, SpriteArt::Rgb(190, 200, 215)), 22);
        picture.placeholderObject = DailyWrap(placeholderObject);
        // An empty holder: the look of the collectible is placed under it at run time.
        GameObject& overlay = a.make("Overlay", Vector3f(0, 0, -0.1f), &pictureHolder);
        picture.overlayParent = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&overlay.GetTransform()));
        slot.playSource = &picture;

        GameObject& info = a.make("Info", Vector3f(0, -1.05f, 0), &slotObject);
        GameObject& description = a.label(Cobblecart::DailyChallengeBoard::kDescriptionChild, "", Vector3f(0, 0, -0.05f), &info, 0.16f, true);
        slot.descriptionLabel = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(description.QueryComponent<TextRenderingPrivate::TextMesh>()));
        // The play button, the watch button and the video's loading text share one spot and
        // overlap when more than one is active. The slot holds a reference to each so that it can
        // switch them. The argument i tells the popup which slot was pressed.
        GameObject& play = DailyButton(a, D::kPlayButton, "Play", Vector3f(0, -1.65f, -0.1f), &slotObject, &popup, Cobblecart::DailyChallengePopup::kGoToChallenge, i,
            SpriteArt::Rgb(90, 180, 90));
        slot.challengeObject = DailyWrap(play);
        GameObject& watch = DailyButton(a, D::kWatchButton, "Watch video", Vector3f(0, -1.65f, -0.1f), &slotObject, &popup,
            Cobblecart::DailyChallengePopup::kWatchVideo, i, SpriteArt::Rgb(90, 140, 220));
        slot.watchButton = DailyWrap(watch);
        GameObject& hidden = a.make("Hidden", Vector3f(0, 0.4f, -0.12f), &slotObject);
        // The badge is drawn for kind 0 in each slot, whatever the challenge's kind.
        DailyPicture(a, hidden, std::string(D::kSlot) + "Hidden" + index, DailyPendingPicture(0), 26);
        slot.hiddenObject = DailyWrap(hidden);
        GameObject& videoLoading = a.make("VideoLoading", Vector3f(0, -1.65f, -0.1f), &slotObject);
        GameObject& videoText = a.label("Text", "", Vector3f(0, 0, 0), &videoLoading, 0.13f, true);
        slot.loadingObject = DailyWrap(videoLoading);
        slot.loadingLabel = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(videoText.QueryComponent<TextRenderingPrivate::TextMesh>()));
    }
    // Comes after the loop, so that the slots' pictures count and their labels are lifted too.
    DrawTextsOverPictures(root);
    root.SetActive(false);
    return root;
}
}

// Puts the manager on an object under the flow and builds what it refers to: the placement table,
// the collectible, and the popup. The overlay presenter goes on the flow itself, while its overlay
// is parked under the manager's object.
void AddDailyManager(DailyMenuAuthoring& a, GameObject& flow)
{
    GameObject& holder = a.make(Daily::kManagerObject, Vector3f(0, 0, 0), &flow);
    Cobblecart::DailyChallengeManager& manager = AttachMenuScript<Cobblecart::DailyChallengeManager>(a, holder);
    // The reachability check lives as long as the flow.
    AttachMenuScript<Cobblecart::InternetCheck>(a, holder);
    manager.defaultConfigs = System::String::New(Daily::kDefaultConfigs);
    manager.defaultDateTable = System::String::New("");
    manager.defaultWeekdayTable = System::String::New(Daily::kDefaultWeekdayTable);

    // Two places on each level's road: shortly before and after the level's pickup.
    NuboBehaviour* table = CreateObjectOfType<NuboBehaviour>();
    // The behaviour has no game object and is registered as an asset. The script has to be set
    // first, because GetInstance below is expected to return the table that belongs to it.
    table->SetScript(PPtr<NuboScript>(&a.script(*Cobblecart::LevelPlacementTable::StaticClass())), nullptr);
    table->SetName(Daily::kPlacementTableName);
    a.asset(table);
    auto* placements = static_cast<Cobblecart::LevelPlacementTable*>(table->GetInstance());
    const std::vector<EpisodeLevels::Level>& levels = EpisodeLevels::Levels();
    for (std::size_t i = 0; i < levels.size(); ++i)
    {
        // A level is known by its index in Levels(), so the table follows that list's order.
        // MakeDailyPictureFiles names its entries with the same two numbers.
        auto* record = plat::do2rur::New<Cobblecart::LevelPlacements>(0, static_cast<std::int32_t>(i));
        // A pickup at x = 10 gives places at 7.5 and 12.5, at the pickup's height. The order
        // counts: place 0 is before the pickup and place 1 after it.
        for (float dx : {-2.5f, 2.5f})
            record->AddPosition(ZizavEngine::Vector3 {levels[i].pickup[0] + dx, levels[i].pickup[1], 0.0f});
        placements->Add(record);
    }
    manager.placementTable = placements;

    // One collectible for every kind, waiting inactive under the flow.
    GameObject& gift = a.make(Daily::kCollectiblePrefab, Vector3f(0, -30, 0), &holder);
    // The look is a child of its own: the challenge popup copies it over a picture.
    GameObject& giftLook = a.make(Cobblecart::ChallengePicture::OverlayChildName, Vector3f(0, 0, 0), &gift);
    // Only the picture sits on this child; trigger and script are on the parent, so a copy of the
    // look brings neither with it.
    DailyPicture(a, giftLook, Daily::kCollectiblePrefab, DailyCollectiblePicture(), 3);
    SphereCollider* trigger = static_cast<SphereCollider*>(AddComponent(gift, TypeOf<SphereCollider>()));
    trigger->SetRadius(0.5f);
    // A trigger reports the touch without pushing back, so a vehicle passes through the gift.
    trigger->SetIsTrigger(true);
    a.add(trigger);
    AttachMenuScript<Cobblecart::ChallengeCollectible>(a, gift);
    gift.SetActive(false);
    manager.collectiblePrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(1);
    (*manager.collectiblePrefabs)[0] = DailyWrap(gift);
    manager.popupPrefab = DailyWrap(AddDailyPopup(a, holder));
    // The game's overlay presenter lives on the flow, with the promotion overlay.
    Cobblecart::OverlayPresenter& presenter = AttachMenuScript<Cobblecart::OverlayPresenter>(a, flow);
    // The presenter has to exist before its overlay is made, because the overlay's close button
    // refers to it.
    presenter.overlays = plat::do2rur::NewArray<ZizavEngine::GameObject*>(1);
    (*presenter.overlays)[0] = DailyWrap(AddPromoOverlay(a, holder, presenter));
}

void AddDailyBoard(DailyMenuAuthoring& a, GameObject& panel)
{
    GameObject& boardObject = a.make(Daily::kBoard, Vector3f(0, 0, -0.2f), &panel);
    Cobblecart::DailyChallengeBoard& board = AttachMenuScript<Cobblecart::DailyChallengeBoard>(a, boardObject);
    // A press anywhere on the board's markers reaches the board.
    BoxCollider& area = *static_cast<BoxCollider*>(AddComponent(boardObject, TypeOf<BoxCollider>()));
    // The area is placed and sized by its own constants, not by the markers, so moving the anchors
    // may call for a change here too.
    area.SetCenter(Vector3f(0, Daily::kBoardAreaY, 0));
    area.SetSize(Vector3f(Daily::kBoardAreaWidth, Daily::kBoardAreaHeight, 0.2f));
    a.add(&area);
    Cobblecart::MenuButton& press = AttachMenuScript<Cobblecart::MenuButton>(a, boardObject);
    // Only the screen is set; action and argument keep their defaults, unlike in DailyButton.
    press.screen = &board;
    board.anchors = plat::do2rur::NewArray<ZizavEngine::Transform*>(3);
    for (int i = 0; i < 3; ++i)
    {
        // The anchors are empty objects that mark where the three markers belong.
        GameObject& anchor = a.make(Daily::kAnchor, Vector3f(Daily::kAnchorX[i], Daily::kAnchorY, 0), &boardObject);
        (*board.anchors)[i] = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&anchor.GetTransform()));
    }
    // Both arrays are indexed by kind and have one entry for each.
    board.markerPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(Daily::kKindCount);
    board.pendingPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(Daily::kKindCount);
    for (int kind = 0; kind < Daily::kKindCount; ++kind)
    {
        const std::string suffix = std::to_string(kind);
        GameObject& marker = a.make(Daily::kMarker, Vector3f(0, -30, 0), &boardObject);
        DailyPicture(a, marker, std::string(Daily::kMarker) + suffix, DailyMarkerPicture(kind), 2);
        // Hangs 1.15 below the marker's centre, clear of its plate, which ends at about 0.7. The
        // text is empty in the template.
        a.label(Cobblecart::DailyChallengeBoard::kDescriptionChild, "", Vector3f(0, -1.15f, -0.1f), &marker, 0.14f, true);
        marker.SetActive(false);
        (*board.markerPrefabs)[kind] = DailyWrap(marker);
        // The badge sits on the marker's upper right corner.
        GameObject& pending = a.make(Daily::kPending, Vector3f(0, -30, 0), &boardObject);
        // The offset is on a child, so the pending object can be placed right on a marker's centre
        // and still show its badge at the corner. Order 4 draws it over the marker at 2.
        GameObject& badge = a.make("Badge", Vector3f(0.62f, 0.62f, 0), &pending);
        DailyPicture(a, badge, std::string(Daily::kPending) + suffix, DailyPendingPicture(kind), 4);
        pending.SetActive(false);
        (*board.pendingPrefabs)[kind] = DailyWrap(pending);
    }
    GameObject& loading = a.make(Daily::kLoading, Vector3f(0, 0.6f, -0.1f), &boardObject);
    a.label(Cobblecart::DailyChallengeBoard::kLoadingTextChild, "", Vector3f(0, 0, 0), &loading, 0.16f, true);
    // Unlike the templates above, the loading and unavailable objects are left active here; the
    // board holds both to switch them.
    board.loadingObject = DailyWrap(loading);
    a.label(Cobblecart::DailyChallengeBoard::kTimeLabelChild, "", Vector3f(0, -1.4f, -0.1f), &boardObject, 0.13f, true);
    GameObject& offline = a.make(Daily::kUnavailable, Vector3f(0, 0.7f, -0.1f), &boardObject);
    DailyPicture(a, offline, Daily::kUnavailable, DailyOfflinePicture(), 2);
    // Under the cloud, clear of it.
    a.label("Text", Daily::kUnavailableText, Vector3f(0, -1.2f, -0.1f), &offline, 0.15f, true);
    // A press on the board while it is unavailable nudges this (and checks again), so that the
    // press is seen to be taken.
    AnimationClip* nudge = CreateObjectOfType<AnimationClip>();
    nudge->SetName(Daily::kUnavailableClip);
    // Needed for the Animation component below, which plays legacy clips.
    nudge->SetLegacy(true);
    nudge->SetSampleRate(30.0f);
    std::vector<KeyframeTpl<Vector3f>> frames;
    // Swells to 1.12, dips to 0.95 and ends at 1 after 0.45 seconds. It starts and ends at full
    // size, so nothing jumps and the cloud is left as it was.
    for (const auto& [time, size] : {std::pair<float, float> {0.0f, 1.0f}, {0.12f, 1.12f}, {0.3f, 0.95f}, {0.45f, 1.0f}})
        frames.emplace_back(time, Vector3f(size, size, 1.0f));
    Vector3Curve scale;
    scale.curve.Assign(frames.data(), frames.data() + frames.size());
    nudge->GetScaleCurves().push_back(scale);
    a.asset(nudge);
    // The component sits on the cloud's object, so the text beneath the cloud, its child, moves
    // with it.
    Animation* nudging = static_cast<Animation*>(AddComponent(offline, TypeOf<Animation>()));
    // Otherwise the nudge would play as soon as the object is shown, without a press.
    nudging->SetPlayAutomatically(false);
    nudging->AddClip(nudge, nudge->GetName(), INT32_MIN, INT32_MAX, false);
    nudging->SetClip(nudge);
    a.add(nudging);
    board.unavailableObject = DailyWrap(offline);
    // The introduction draws over everything of the board, its texts and button over its plate.
    const auto drawAt = [](GameObject& holder, int order) {
        // An object without a renderer is passed over.
        if (Renderer* renderer = holder.QueryComponent<Renderer>())
            renderer->SetSortingOrder(order);
    };
    GameObject& intro = a.make(Daily::kIntro, Vector3f(0, 0.45f, 0), &boardObject);
    GameObject& introPlate = a.make("Plate", Vector3f(0, 0, Daily::kIntroDepth), &intro);
    // Order 30 lies above the board's markers at 2 and badges at 4. The parts on this plate need
    // still higher ones: 32 for the button, 35 for the texts and 36 for the button's label.
    DailyPicture(a, introPlate, Daily::kIntro, DailyPlatePicture(Daily::kIntroWidth, Daily::kIntroHeight, SpriteArt::Rgb(236, 244, 214)), 30);
    drawAt(a.label("Title", Daily::kIntroTitle, Vector3f(0, 1.5f, Daily::kIntroDepth - 0.1f), &intro, 0.16f, true), 35);
    // The lines are set 0.5 apart from 0.8 downwards, so at 0.8, 0.3 and -0.2.
    for (int line = 0; line < 3; ++line)
        drawAt(a.label("Line", Daily::kIntroLines[line], Vector3f(0, 0.8f - 0.5f * static_cast<float>(line), Daily::kIntroDepth - 0.1f), &intro, 0.1f, true), 35);
    GameObject& introButton = DailyButton(a, Daily::kIntroContinue, "Continue", Vector3f(0, -1.3f, Daily::kIntroDepth - 0.2f), &intro, &board,
        Cobblecart::DailyChallengeBoard::kIntroDone, 0, SpriteArt::Rgb(90, 170, 80));
    // Wider than the popup's buttons for its longer word; the label keeps its proportion.
    introButton.GetTransform().SetLocalScale(Vector3f(2.0f, 1.4f, 1.0f));
    // Child 0 is the label that DailyButton added.
    GameObject& introButtonLabel = introButton.GetTransform().GetChild(0).GetGameObject();
    // The button is scaled by 2.0 and 1.4, so 0.7 across brings the label to 1.4 both ways. Change
    // one scale and the other has to follow.
    introButtonLabel.GetTransform().SetLocalScale(Vector3f(0.7f, 1.0f, 1.0f));
    // DailyButton left the plate at 24, which would be hidden behind the introduction's plate at
    // 30.
    drawAt(introButton, 32);
    drawAt(introButtonLabel, 36);
    intro.SetActive(false);
    board.introObject = DailyWrap(intro);
    GameObject& mascot = a.make(Daily::kCharacter, Vector3f(Daily::kCharacterAt[0], Daily::kCharacterAt[1], -0.1f), &boardObject);
    DailyPicture(a, mascot, Daily::kCharacter, DailyCharacterPicture(), 2);
    Cobblecart::SkeletonAnimation& character = AttachMenuScript<Cobblecart::SkeletonAnimation>(a, mascot);
    // Runs before the fields are filled, so that what it sets up cannot replace them.
    character.Ctor();
    // Names and durations belong together by index, so both arrays need the same length.
    character.animationNames = plat::do2rur::NewArray<System::String*>(2);
    character.animationSeconds = plat::do2rur::NewArray<float>(2);
    (*character.animationNames)[0] = System::String::New(Daily::IdleAnimationName);
    (*character.animationNames)[1] = System::String::New(Daily::AttentionAnimationName);
    (*character.animationSeconds)[0] = Daily::kCharacterSeconds;
    (*character.animationSeconds)[1] = Daily::kCharacterSeconds;
    board.character = &character;
}

// Makes three empty markers for the places, plus a base and an overlay template for each kind. A
// decoration is thus put together from two parts.
void AddDailyDecorator(DailyMenuAuthoring& a, GameObject& panel)
{
    GameObject& holder = a.make(Daily::kDecorator, Vector3f(0, 0, -0.05f), &panel);
    Cobblecart::DailyLayoutDecorator& decorator = AttachMenuScript<Cobblecart::DailyLayoutDecorator>(a, holder);
    decorator.markers = plat::do2rur::NewArray<ZizavEngine::GameObject*>(3);
    for (int i = 0; i < 3; ++i)
    {
        GameObject& marker = a.make(Daily::kDecorationMarker, Vector3f(Daily::kDecorationX[i], Daily::kDecorationY, 0), &holder);
        (*decorator.markers)[i] = DailyWrap(marker);
    }
    // Indexed by kind, as the board's arrays are.
    decorator.basePrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(Daily::kKindCount);
    decorator.overlayPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(Daily::kKindCount);
    for (int kind = 0; kind < Daily::kKindCount; ++kind)
    {
        const std::string suffix = std::to_string(kind);
        GameObject& base = a.make((std::string(Daily::kDecorationBase) + suffix).c_str(), Vector3f(0, -30, 0), &holder);
        // Order 1 for the base and 2 for the overlay keep the emblem on top of its plinth.
        DailyPicture(a, base, std::string(Daily::kDecorationBase) + suffix, DailyPlinthPicture(kind), 1);
        base.SetActive(false);
        (*decorator.basePrefabs)[kind] = DailyWrap(base);
        GameObject& overlay = a.make((std::string(Daily::kDecorationOverlay) + suffix).c_str(), Vector3f(0, -30, 0), &holder);
        DailyPicture(a, overlay, std::string(Daily::kDecorationOverlay) + suffix, DailyEmblemPicture(kind), 2);
        overlay.SetActive(false);
        (*decorator.overlayPrefabs)[kind] = DailyWrap(overlay);
    }
}

namespace
{
// The picture of one challenge: the level's sky, ground, hills and blocks around the challenge's
// collectible, with the goal's flag where it is in view.
SpriteArt::Canvas DailyLevelPicture(const EpisodeLevels::Level& level, float giftX, float giftY)
{
    using namespace SpriteArt;
    namespace D = Manifest::Daily;
    // The view is 9 world units high, and its width follows the picture's proportions, so a unit
    // is equally long both ways: 18 wide for a picture of 2 to 1.
    const float viewHigh = 9.0f;
    const float viewWide = viewHigh * static_cast<float>(D::kPictureWidth) / static_cast<float>(D::kPictureHeight);
    // The ground's upper edge without hills: a centre at -1 and a height of 2 give 0.
    const float groundTop = level.groundCenter[1] + level.groundSize[1] * 0.5f;
    // The view is centred on the gift across but tied to the ground in height. It shows from 2
    // units below the ground's top to 7 above, so a gift higher than that would fall outside.
    const float x0 = giftX - viewWide * 0.5f;
    const float y0 = groundTop - 2.0f;
    // X and Y turn level positions into canvas ones. With the gift at 10 and a view 18 wide, x0 is
    // 1 and the gift lands at 9, the middle.
    auto X = [x0](float x) { return x - x0; };
    auto Y = [y0](float y) { return y - y0; };
    Canvas canvas(D::kPictureWidth, D::kPictureHeight, viewWide, viewHigh);
    // The sky's gradient ends at the horizon, which always lies 2 units up on the canvas.
    canvas.Fill(VerticalGradient(Rgb(120, 185, 245), viewHigh, Rgb(215, 238, 250), Y(groundTop)));
    // Far hills, then the ground with its grass, then the level's own hills.
    canvas.Draw(Union(Ellipse(viewWide * 0.25f, Y(groundTop), viewWide * 0.35f, 2.2f), Ellipse(viewWide * 0.8f, Y(groundTop), viewWide * 0.3f, 1.6f)),
        Flat(Rgb(150, 200, 160)));
    const float left = level.groundCenter[0] - level.groundSize[0] * 0.5f;
    const float right = level.groundCenter[0] + level.groundSize[0] * 0.5f;
    Style earth;
    earth.fill = VerticalGradient(Rgb(150, 105, 60), Y(groundTop), Rgb(95, 62, 35), 0.0f);
    earth.outline = Rgb(60, 40, 20);
    earth.outlineWidth = 0.08f;
    // The outline starts at the lower left corner, follows 65 points along the surface and closes
    // at the lower right, 67 points in all. The grass below relies on the first and last being the
    // corners.
    std::vector<std::pair<float, float>> ground = {{X(left), 0.0f}};
    for (int i = 0; i <= 64; ++i)
    {
        const float x = left + (right - left) * static_cast<float>(i) / 64.0f;
        ground.emplace_back(X(x), Y(groundTop + EpisodeLevels::HillHeightAt(level.hills, x)));
    }
    ground.emplace_back(X(right), 0.0f);
    canvas.Draw(Polygon(ground), earth);
    std::vector<std::pair<float, float>> grass;
    // Goes along the surface points 1 to 65 without the two corners, then back over the same
    // points lowered by 0.35, which closes a band that follows the hills. The backward loop stops
    // at 1, so its unsigned index never drops below zero.
    for (std::size_t i = 1; i + 1 < ground.size(); ++i)
        grass.push_back(ground[i]);
    for (std::size_t i = ground.size() - 2; i >= 1; --i)
        grass.emplace_back(ground[i].first, ground[i].second - 0.35f);
    canvas.Draw(Polygon(grass), VerticalGradient(Rgb(120, 200, 80), Y(groundTop) + 1.0f, Rgb(70, 150, 50), Y(groundTop) - 0.4f));
    for (const EpisodeLevels::Block& block : level.blocks)
    {
        // Terrain is already drawn as the ground, and signs and the part count indicator are left
        // out. The last test goes by number: a prefab numbered from kWren on is not drawn, and a
        // new one below it appears as a plain block.
        if (block.prefab == EpisodeLevels::kSign || block.prefab == EpisodeLevels::kTerrain || block.prefab == EpisodeLevels::kPartCountIndicator || block.prefab >= EpisodeLevels::kWren)
            continue;
        const float radians = block.angle * 3.14159265f / 180.0f;
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        // The footbridge's planks: a wooden band from the bridge's start to its end point.
        if (block.prefab == EpisodeLevels::kPlankBridge)
        {
            const float span = Manifest::PlankBridge::kSpan;
            Style planks;
            planks.fill = Flat(Rgb(176, 122, 70));
            planks.outline = Rgb(70, 42, 20);
            planks.outlineWidth = 0.04f;
            // The bridge's position is its start and not its centre, and its length comes from
            // kSpan instead of the block's scale. At an angle of 90 degrees the far end lies
            // straight above the start.
            canvas.Draw(Capsule(X(block.position[0]), Y(block.position[1]), X(block.position[0] + span * c), Y(block.position[1] + span * s), 0.1f), planks);
            continue;
        }
        const float hx = block.scale[0] * 0.5f;
        const float hy = block.scale[1] * 0.5f;
        std::vector<std::pair<float, float>> corners;
        // Each corner is turned about the block's centre: at 90 degrees (hx, hy) becomes (-hy,
        // hx). The corners are listed going around, as the polygon needs; another order would
        // cross its edges.
        for (const auto& [dx, dy] : {std::pair {-hx, -hy}, std::pair {hx, -hy}, std::pair {hx, hy}, std::pair {-hx, hy}})
            corners.emplace_back(X(block.position[0] + dx * c - dy * s), Y(block.position[1] + dx * s + dy * c));
        Style look;
        // Prefabs without a colour of their own get the brown grey at the end; the far bank and
        // the brook are replaced just below.
        Colour tone = block.prefab == EpisodeLevels::kCrate ? Rgb(205, 150, 80) : block.prefab == EpisodeLevels::kRamp ? Rgb(160, 160, 170)
                                                                                                                       : Rgb(130, 120, 110);
        // The footbridge's far bank is earth, its brook water.
        if (block.prefab == EpisodeLevels::kFarBank)
            tone = Rgb(130, 92, 52);
        else if (block.prefab == EpisodeLevels::kBrook)
            tone = Rgb(60, 130, 200);
        look.fill = VerticalGradient(Shade(tone, 1.2f), Y(block.position[1] + hy), Shade(tone, 0.8f), Y(block.position[1] - hy));
        look.outline = Shade(tone, 0.4f);
        look.outlineWidth = 0.06f;
        canvas.Draw(Polygon(corners), look);
    }
    // The goal's flag on its pole.
    const float goalX = X(level.goalCenter[0]);
    // The pole stands on the lower edge of the goal's area. Nothing tests whether the goal is in
    // view: a distant one simply gets coordinates outside the canvas.
    const float goalBase = Y(level.goalCenter[1] - level.goalSize[1] * 0.5f);
    Style pole;
    pole.fill = Flat(Rgb(230, 230, 230));
    pole.outline = Rgb(60, 60, 60);
    pole.outlineWidth = 0.04f;
    canvas.Draw(Capsule(goalX, goalBase, goalX, goalBase + 2.6f, 0.07f), pole);
    Style flag;
    flag.fill = VerticalGradient(Rgb(255, 90, 70), goalBase + 2.6f, Rgb(200, 40, 30), goalBase + 1.8f);
    flag.outline = Rgb(100, 20, 10);
    flag.outlineWidth = 0.04f;
    canvas.Draw(Polygon({{goalX, goalBase + 2.6f}, {goalX + 1.1f, goalBase + 2.25f}, {goalX, goalBase + 1.9f}}), flag);
    // The challenge's gift where it waits, with a soft glow.
    const float gx = X(giftX);
    const float gy = Y(giftY);
    // The glow goes under the box. The gift comes last of all, so no block or flag can cover it.
    canvas.Draw(Disc(gx, gy, 0.9f), Flat(Rgb(255, 250, 200, 0.45f)));
    Style box;
    box.fill = VerticalGradient(Rgb(120, 200, 255), gy + 0.4f, Rgb(40, 110, 200), gy - 0.4f);
    box.outline = Rgb(20, 50, 100);
    box.outlineWidth = 0.06f;
    canvas.Draw(RoundedRect(gx, gy - 0.05f, 0.42f, 0.36f, 0.06f), box);
    canvas.Draw(Union(RoundedRect(gx, gy - 0.05f, 0.08f, 0.36f, 0.01f), RoundedRect(gx, gy, 0.42f, 0.07f, 0.01f)), Flat(Rgb(250, 210, 60)));
    return canvas;
}
}

// Appends a path and the PNG's bytes for each level and place, two for each level. On failure it
// sets the error and returns false; pictures added before that stay in the list.
bool MakeDailyPictureFiles(std::vector<std::pair<std::string, std::string>>& files, std::string& error)
{
    namespace D = Manifest::Daily;
    const std::vector<EpisodeLevels::Level>& levels = EpisodeLevels::Levels();
    for (std::size_t i = 0; i < levels.size(); ++i)
    {
        // The same places, in the same order, as in AddDailyManager's table. If only one of the
        // two changes, the picture shows the gift where it is not.
        const float placements[2] = {levels[i].pickup[0] - 2.5f, levels[i].pickup[0] + 2.5f};
        for (int p = 0; p < 2; ++p)
        {
            const SpriteArt::Canvas canvas = DailyLevelPicture(levels[i], placements[p], levels[i].pickup[1]);
            // Canvas rows run from the bottom; a PNG's from the top.
            const std::vector<std::uint8_t> bottomUp = canvas.Bytes();
            std::vector<std::uint8_t> topDown(bottomUp.size());
            // Four bytes for each pixel, matching the RGBA format set below.
            const std::size_t row = static_cast<std::size_t>(D::kPictureWidth) * 4;
            // Row y goes to height - 1 - y: with three rows, 0 goes to 2, 1 stays and 2 goes to 0.
            for (int y = 0; y < D::kPictureHeight; ++y)
                std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
                    topDown.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(D::kPictureHeight - 1 - y)));
            // Starts cleared, because libpng wants its opaque pointer null and the version set
            // before the first call.
            png_image image {};
            image.version = PNG_IMAGE_VERSION;
            image.width = D::kPictureWidth;
            image.height = D::kPictureHeight;
            image.format = PNG_FORMAT_RGBA;
            png_alloc_size_t size = 0;
            // With no buffer given, this call only works out the needed size. The row stride of 0
            // says that the rows follow each other without gaps.
            if (png_image_write_to_memory(&image, nullptr, &size, 0, topDown.data(), 0, nullptr) == 0)
            {
                error = "a daily challenge's picture cannot be written";
                return false;
            }
            std::string png(size, '\0');
            png_image_write_to_memory(&image, png.data(), &size, 0, topDown.data(), 0, nullptr);
            // Cuts the string to the size that the second call reports.
            png.resize(size);
            // Made only for its description, so the file's name comes from the game's own class
            // and fits the level and place by construction.
            const Cobblecart::ChallengeEntry entry(levels[i].name, 0, static_cast<std::int32_t>(i), p, false, false, false);
            files.emplace_back(std::string(D::kPictureFolder) + entry.GetLongDescription() + D::kPictureSuffix, png);
        }
    }
    return true;
}

// Returns two JSON tables in one text: the first group, and the rotation with a count and numbered
// entries. Two prefabs would give the count "2" and entries numbered 0 and 1.
std::string CollectibleGroupTablesText()
{
    using Rotation = Cobblecart::CollectibleGroupRotation;
    using Manifest::Level::kPrefabNames;
    // The ordered type keeps the entries as inserted, so the text comes out the same way each
    // time.
    nlohmann::ordered_json groups = nlohmann::ordered_json::object();
    // Written as a string, like the other values in these tables.
    groups[Rotation::GroupCountEntry] = std::to_string(std::size(Manifest::Variants::kRotationGroupPrefabs));
    int index = 0;
    for (int prefab : Manifest::Variants::kRotationGroupPrefabs)
        groups[Rotation::GroupEntryPrefix + std::to_string(index++)] = kPrefabNames[prefab];
    // Each inner pair starts with a string, so the library reads the nested braces as objects and
    // not as arrays.
    return nlohmann::ordered_json {{Rotation::FirstGroupTable, {{Rotation::FirstGroupEntry, kPrefabNames[Manifest::Variants::kFirstGroupPrefab]}}}, {Rotation::RotationTable, groups}}.dump();
}

// Returns a single table that gives the experience for each daily challenge source, keyed by the
// names ExperienceMeter uses.
std::string DailyExperienceTablesText()
{
    using Cobblecart::ExperienceMeter;
    using Cobblecart::ExperienceSource;
    nlohmann::ordered_json amounts = nlohmann::ordered_json::object();
    // Paired by index with kChallengeExperience, so a change of order here would hand the amounts
    // to the wrong sources.
    const ExperienceSource sources[3] = {ExperienceSource::DailyChallenge, ExperienceSource::DailyChallengeSecond, ExperienceSource::DailyChallengeAll};
    for (int i = 0; i < 3; ++i)
        amounts[ExperienceMeter::NameOf(sources[i])] = std::to_string(Daily::kChallengeExperience[i]);
    return nlohmann::ordered_json {{ExperienceMeter::ExperienceAmountTable, amounts}}.dump();
}
