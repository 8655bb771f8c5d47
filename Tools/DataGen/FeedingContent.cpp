/*
 * Draws the feeding screen's pictures in code and builds its object tree, with the scripts already
 * wired together. The picture functions return canvases, FeedSprite turns a canvas into a
 * registered texture and sprite, and FeedPicture shows a sprite on an object. MakeFeedingContent
 * runs the build: the boost's manager, the creature, the mouth, a library of templates, the
 * rewards and the button row, then the experience bar, the boost offer and the coin counter. Order
 * matters where a part needs an earlier object: the mouth hangs under the creature's root, and the
 * offer's dialogs go into the library.
 */
#include "Tools/DataGen/creatures/FeedingContent.h"

#include "Content/Manifest/services/Boost.h"
#include "Content/Manifest/menus/Feeding.h"
#include "Content/Manifest/services/Rewards.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/creatures/CreatureAnimator.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/creatures/CreatureFeedingGame.h"
#include "Scripts/Game/screens/ExperienceBar.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/screens/BoostOfferPanel.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/menus/ItemsMenu.h"
#include "Tools/DataGen/services/DailyContent.h"
#include "Tools/DataGen/art/SpriteArt.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"
#include "Tools/DataGen/menus/CounterContent.h"
#include "Scripts/Game/counters/FlyToCounterSpawner.h"

#include <string>
#include <vector>

namespace
{
namespace Feed = Manifest::Feeding;
using namespace SpriteArt;
// At this density a picture 0.8 units across is 96 pixels wide.
constexpr float kFeedPixelsPerUnit = 120.0f;
// The creature's picture square, in units at scale 1.
constexpr float kFeedCreatureUnits = 1.2f;

// The canvas's pixels per unit: the full density, or half of it for the larger plates.
Sprite& FeedSprite(DailyMenuAuthoring& a, const std::string& name, const Canvas& canvas, float pixelsPerUnit = kFeedPixelsPerUnit)
{
    // Texture and sprite share one name, and both are registered as assets. pixelsPerUnit has to
    // match the canvas's own density for the picture to keep its drawn size: a plate of 1.8 units
    // drawn at 60 pixels per unit has 108 pixels, and would come out only 0.9 units wide at the
    // default of 120.
    Texture2D& texture = MakeTexture(name.c_str(), canvas);
    Sprite& sprite = MakeSprite(name.c_str(), texture, pixelsPerUnit);
    a.asset(&texture);
    a.asset(&sprite);
    return sprite;
}

// Shows a sprite on the holder with the shared sprite material and registers the renderer. A
// higher order draws over a lower one: the creature has its body at 1, its pupils at 2 and its
// face at 3.
SpriteRenderer& FeedPicture(DailyMenuAuthoring& a, GameObject& holder, Sprite& sprite, int order)
{
    SpriteRenderer& renderer = AttachSpriteRenderer(holder, sprite, *a.spriteLook);
    renderer.SetSortingOrder(order);
    a.add(&renderer);
    return renderer;
}

// Makes the shaded look of a solid shape from one colour: factor 1.2 at the top, 0.78 at the
// bottom and 0.35 for the outline. top and bottom are heights on the canvas, normally the shape's
// own ends: the acorn's nut, centred at 0.32 and reaching 0.25 each way, passes 0.57 and 0.07.
Style FeedStyle(const Colour& colour, float top, float bottom)
{
    Style style;
    style.fill = VerticalGradient(Shade(colour, 1.2f), top, Shade(colour, 0.78f), bottom);
    style.outline = Shade(colour, 0.35f);
    // Widths and offsets are in canvas units, not pixels: 0.025 is 3 pixels at full density and
    // 1.5 on a half-density plate.
    style.outlineWidth = 0.025f;
    style.bevelWidth = 0.04f;
    style.bevelStrength = 0.25f;
    style.shadowOffsetX = 0.02f;
    style.shadowOffsetY = -0.03f;
    style.shadowSoftness = 0.04f;
    style.shadowAlpha = 0.35f;
    return style;
}

const Colour kFeedFur = Rgb(150, 110, 200);
// The eyes lie 0.17 to either side of 0.6, the middle of the 1.2-unit canvas. The whites, the
// pupils and the lids are all placed from these values, so a change here moves the three layers
// together.
const float kFeedEyeX[2] = {0.43f, 0.77f};
constexpr float kFeedEyeY = 0.74f;

// Paints from back to front, since a later shape covers an earlier one: the ears and feet come
// first, so that the body hides their inner ends.
Canvas FeedBodyPicture()
{
    Canvas canvas(static_cast<int>(kFeedCreatureUnits * kFeedPixelsPerUnit), kFeedCreatureUnits);
    // Ears, feet, the round body and its lighter belly, then the whites of the eyes.
    for (float x : {0.28f, 0.92f})
        canvas.Draw(Ellipse(x, 0.98f, 0.12f, 0.16f), FeedStyle(Shade(kFeedFur, 0.9f), 1.15f, 0.8f));
    for (float x : {0.38f, 0.82f})
        canvas.Draw(Ellipse(x, 0.12f, 0.14f, 0.08f), FeedStyle(Shade(kFeedFur, 0.75f), 0.2f, 0.04f));
    canvas.Draw(Ellipse(0.6f, 0.56f, 0.48f, 0.46f), FeedStyle(kFeedFur, 1.02f, 0.1f));
    canvas.Draw(Ellipse(0.6f, 0.4f, 0.3f, 0.24f), Flat(WithAlpha(Rgb(236, 220, 250), 0.8f)));
    for (float x : kFeedEyeX)
    {
        Style white = FeedStyle(Rgb(250, 250, 252), kFeedEyeY + 0.13f, kFeedEyeY - 0.13f);
        // The whites lie within the fur, so they go without the shadow that FeedStyle gives.
        white.shadowAlpha = 0.0f;
        canvas.Draw(Ellipse(x, kFeedEyeY, 0.11f, 0.13f), white);
    }
    return canvas;
}

// The pupils have a picture of their own because the animator is handed the Eyes transform apart
// from the body. The canvas has the body's size and the same eye positions, so with no sideways
// offset the pupils fall on the whites.
Canvas FeedPupilsPicture()
{
    Canvas canvas(static_cast<int>(kFeedCreatureUnits * kFeedPixelsPerUnit), kFeedCreatureUnits);
    for (float x : kFeedEyeX)
    {
        canvas.Draw(Disc(x, kFeedEyeY - 0.01f, 0.055f), Flat(Rgb(35, 25, 45)));
        // The glint sits 0.02 right of the pupil's centre and 0.03 above it, and is drawn second
        // so that the pupil does not cover it.
        canvas.Draw(Disc(x + 0.02f, kFeedEyeY + 0.02f, 0.018f), Flat(Rgb(255, 255, 255)));
    }
    return canvas;
}

// What a face draws over the body: 0 a smile, 1 an open mouth, 2 a wide one, 3 chewing cheeks,
// 4 a wince; with the lids down for 1 (half), 2 (closed) and 3 (happy arcs).
Canvas FeedFacePicture(int mouth, int lids)
{
    // The same size as the body's canvas, so that mouth and lids line up with the body without an
    // offset. The mouth is drawn first and the lids after it, each chosen on its own, so any mouth
    // can go with any lids.
    Canvas canvas(static_cast<int>(kFeedCreatureUnits * kFeedPixelsPerUnit), kFeedCreatureUnits);
    const Colour dark = Rgb(70, 30, 60);
    const float mx = 0.6f, my = 0.42f;
    switch (mouth)
    {
    // Two discs of one radius, the second 0.06 higher: cutting it away leaves a crescent along the
    // lower edge, 0.06 thick in the middle, which reads as a smile.
    case 0: canvas.Draw(Difference(Disc(mx, my + 0.08f, 0.14f), Disc(mx, my + 0.14f, 0.14f)), Flat(dark)); break;
    case 1:
        canvas.Draw(Ellipse(mx, my, 0.1f, 0.09f), FeedStyle(dark, my + 0.1f, my - 0.1f));
        canvas.Draw(Ellipse(mx, my - 0.04f, 0.06f, 0.03f), Flat(Rgb(230, 110, 140)));
        break;
    case 2:
        canvas.Draw(Ellipse(mx, my - 0.02f, 0.17f, 0.14f), FeedStyle(dark, my + 0.12f, my - 0.16f));
        canvas.Draw(Ellipse(mx, my - 0.09f, 0.1f, 0.05f), Flat(Rgb(230, 110, 140)));
        break;
    case 3:
        for (float x : {0.32f, 0.88f})
            canvas.Draw(Disc(x, 0.46f, 0.09f), Flat(WithAlpha(Rgb(240, 140, 170), 0.75f)));
        canvas.Draw(Capsule(mx - 0.08f, my, mx + 0.08f, my, 0.015f), Flat(dark));
        break;
    // Any value not listed above ends here too, as a slightly tilted line.
    default: canvas.Draw(Capsule(mx - 0.1f, my - 0.02f, mx + 0.1f, my + 0.02f, 0.025f), Flat(dark)); break;
    }
    for (float x : kFeedEyeX)
    {
        // A little darker than the fur. With lids at 0 nothing is drawn over the eyes, and the
        // whites and pupils below stay visible.
        const Colour lid = Shade(kFeedFur, 0.95f);
        // The lid is cut to a box that starts 0.02 above the eye's middle, so it covers the upper
        // part only and the pupil still shows.
        if (lids == 1)
            canvas.Draw(Intersection(Ellipse(x, kFeedEyeY, 0.12f, 0.14f), RoundedRect(x, kFeedEyeY + 0.1f, 0.13f, 0.08f, 0.0f)), Flat(lid));
        else if (lids == 2)
        {
            // At 0.12 by 0.14 the lid is slightly larger than the white of 0.11 by 0.13, so no rim
            // of the white is left around a closed eye.
            canvas.Draw(Ellipse(x, kFeedEyeY, 0.12f, 0.14f), Flat(lid));
            canvas.Draw(Capsule(x - 0.09f, kFeedEyeY - 0.02f, x + 0.09f, kFeedEyeY - 0.02f, 0.015f), Flat(dark));
        }
        else if (lids == 3)
        {
            canvas.Draw(Ellipse(x, kFeedEyeY, 0.12f, 0.14f), Flat(lid));
            // The smile's trick turned over: the disc cut away lies 0.04 lower, which leaves an
            // arc that bends upwards.
            canvas.Draw(Difference(Disc(x, kFeedEyeY - 0.06f, 0.09f), Disc(x, kFeedEyeY - 0.1f, 0.09f)), Flat(dark));
        }
    }
    return canvas;
}

// The items: an acorn, a pine cone and the golden leaf.
Canvas FeedItemPicture(int kind)
{
    const float size = 0.8f;
    Canvas canvas(static_cast<int>(size * kFeedPixelsPerUnit), size);
    // The kinds follow the order of the collectible names, because MakeFeedingContent uses one
    // index for both. Any value other than 0 and 1 draws the leaf.
    switch (kind)
    {
    case 0:
        canvas.Draw(Ellipse(0.4f, 0.32f, 0.2f, 0.25f), FeedStyle(Rgb(190, 130, 60), 0.57f, 0.07f));
        // The cap is painted after the nut, so that it covers the nut's top.
        canvas.Draw(RoundedRect(0.4f, 0.58f, 0.24f, 0.09f, 0.08f), FeedStyle(Rgb(115, 75, 40), 0.67f, 0.49f));
        canvas.Draw(Capsule(0.4f, 0.66f, 0.44f, 0.75f, 0.02f), Flat(Rgb(90, 60, 30)));
        break;
    case 1:
        canvas.Draw(Ellipse(0.4f, 0.4f, 0.2f, 0.32f), FeedStyle(Rgb(140, 90, 50), 0.72f, 0.08f));
        // The four ridges lie at heights 0.22, 0.34, 0.46 and 0.58, within the cone's 0.08 to
        // 0.72.
        for (int row = 0; row < 4; ++row)
            canvas.Draw(Capsule(0.26f, 0.22f + 0.12f * row, 0.54f, 0.22f + 0.12f * row, 0.012f), Flat(Rgb(85, 52, 28)));
        break;
    default:
        canvas.Draw(Polygon({{0.4f, 0.76f}, {0.64f, 0.5f}, {0.56f, 0.2f}, {0.4f, 0.1f}, {0.24f, 0.2f}, {0.16f, 0.5f}}), FeedStyle(Rgb(245, 200, 60), 0.76f, 0.1f));
        canvas.Draw(Capsule(0.4f, 0.12f, 0.4f, 0.68f, 0.015f), Flat(Rgb(170, 120, 20)));
        canvas.Draw(Capsule(0.4f, 0.1f, 0.4f, 0.02f, 0.02f), Flat(Rgb(120, 80, 20)));
        break;
    }
    return canvas;
}

Canvas FeedPlatePicture()
{
    const float size = 1.8f;
    // Half density: 1.8 units at 60 pixels each give 108 pixels, so the sprite has to be made with
    // 60 pixels per unit as well.
    Canvas canvas(static_cast<int>(size * kFeedPixelsPerUnit * 0.5f), size);
    canvas.Draw(RoundedRect(0.9f, 0.9f, 0.8f, 0.8f, 0.22f), FeedStyle(Rgb(250, 236, 200), 1.7f, 0.1f));
    // The spot for the item count. The canvas's middle is 0.9, so this disc lies 0.48 right of it
    // and 0.48 below, just where MakeFeedingContent puts the count label; move both together.
    canvas.Draw(Disc(1.38f, 0.42f, 0.3f), FeedStyle(Rgb(210, 80, 70), 0.72f, 0.12f));
    return canvas;
}

// The reward pictures: a gem, a coin and a puff of what the creature spat out.
Canvas FeedRewardPicture(int kind)
{
    const float size = 0.8f;
    Canvas canvas(static_cast<int>(size * kFeedPixelsPerUnit), size);
    // 0 is the gem, 1 the coin, and any other value the puff: three discs at x 0.25, 0.4 and 0.55,
    // the middle one raised by 0.08.
    if (kind == 0)
        canvas.Draw(Polygon({{0.4f, 0.08f}, {0.72f, 0.46f}, {0.58f, 0.7f}, {0.22f, 0.7f}, {0.08f, 0.46f}}), FeedStyle(Rgb(70, 200, 220), 0.7f, 0.08f));
    else if (kind == 1)
    {
        canvas.Draw(Disc(0.4f, 0.4f, 0.32f), FeedStyle(Rgb(240, 196, 50), 0.72f, 0.08f));
        canvas.Draw(Disc(0.4f, 0.4f, 0.19f), Flat(Rgb(214, 168, 40)));
    }
    else
        for (int i = 0; i < 3; ++i)
            canvas.Draw(Disc(0.25f + 0.15f * i, 0.35f + 0.08f * (i % 2), 0.16f), FeedStyle(Rgb(215, 215, 205), 0.6f, 0.2f));
    return canvas;
}

// The experience bar: its frame, the fill growing from its left end, and the star icons that fly
// to it.
Canvas FeedBarFramePicture()
{
    // Width and height are given apart, in pixels and then in units: 4.4 by 0.6 units at half
    // density are 264 by 36 pixels. The dialogs use this picture as their plate too.
    Canvas canvas(static_cast<int>(4.4f * kFeedPixelsPerUnit * 0.5f), static_cast<int>(0.6f * kFeedPixelsPerUnit * 0.5f), 4.4f, 0.6f);
    canvas.Draw(RoundedRect(2.2f, 0.3f, 2.15f, 0.26f, 0.2f), FeedStyle(Rgb(70, 60, 90), 0.56f, 0.04f));
    return canvas;
}

Canvas FeedBarFillPicture()
{
    // The cast to int drops fractions: 0.36 units come to 21.6 pixels and become 21.
    Canvas canvas(static_cast<int>(4.0f * kFeedPixelsPerUnit * 0.5f), static_cast<int>(0.36f * kFeedPixelsPerUnit * 0.5f), 4.0f, 0.36f);
    Style fill = FeedStyle(Rgb(120, 210, 90), 0.36f, 0.0f);
    // The fill lies inside the frame, so it casts no shadow of its own.
    fill.shadowAlpha = 0.0f;
    canvas.Draw(RoundedRect(2.0f, 0.18f, 1.98f, 0.16f, 0.12f), fill);
    return canvas;
}

// Drawn for both the level badge and the star that flies to it, so that the two match.
Canvas FeedStarPicture()
{
    const float size = 0.6f;
    Canvas canvas(static_cast<int>(size * kFeedPixelsPerUnit), size);
    canvas.Draw(Star(0.3f, 0.3f, 0.26f, 0.12f, 5), FeedStyle(Rgb(250, 210, 70), 0.56f, 0.04f));
    return canvas;
}

// The boost's offer: a round plate with a play mark, its glow and badge.
Canvas FeedOfferPicture(int part)
{
    const float size = 1.6f;
    Canvas canvas(static_cast<int>(size * kFeedPixelsPerUnit * 0.5f), size);
    // 0 is the plate with its play mark, 1 the badge, any other value the glow. The three share
    // one canvas size, so their objects need no sideways offset: the badge is drawn off centre,
    // 0.45 right and up, and the glow's radius of 0.78 reaches 0.16 past the plate's 0.62.
    if (part == 0)
    {
        canvas.Draw(Disc(0.8f, 0.8f, 0.62f), FeedStyle(Rgb(240, 120, 60), 1.42f, 0.18f));
        canvas.Draw(Polygon({{0.62f, 1.1f}, {1.08f, 0.8f}, {0.62f, 0.5f}}), Flat(Rgb(255, 250, 235)));
    }
    else if (part == 1)
        canvas.Draw(Star(1.25f, 1.25f, 0.3f, 0.16f, 8), FeedStyle(Rgb(250, 60, 60), 1.55f, 0.95f));
    else
        canvas.Draw(Disc(0.8f, 0.8f, 0.78f), Flat(WithAlpha(Rgb(255, 230, 120), 0.45f)));
    return canvas;
}

// A dialog of one line on a plate, waiting inactive.
GameObject& FeedDialog(DailyMenuAuthoring& a, GameObject& parent, const char* name, const char* text)
{
    GameObject& dialog = a.make(name, Vector3f(0, 0, -1.0f), &parent);
    // The bar frame has 264 by 36 pixels; at 30 pixels per unit it becomes 8.8 by 1.2 units, twice
    // the size it has on the experience bar. Order 20 lies above the orders given to the other
    // pictures here, which end at 7.
    FeedPicture(a, dialog, FeedSprite(a, std::string(name) + "Plate", FeedBarFramePicture(), kFeedPixelsPerUnit * 0.25f), 20);
    a.label("Text", text, Vector3f(0, 0, -0.1f), &dialog, 0.3f, false);
    AttachMenuScript<Cobblecart::Dialog>(a, dialog);
    // Switched off last, once the plate, the label and the script are in place; the dialog serves
    // as a template.
    dialog.SetActive(false);
    return dialog;
}

// Makes one row of the reward table. The prefab may be null for a reward without a picture, and
// the entry then holds null.
Cobblecart::RewardEntry* FeedEntry(std::int32_t type, float weight, GameObject* prefab, float scale)
{
    auto* entry = plat::do2rur::New<Cobblecart::RewardEntry>();
    entry->type = type;
    entry->weight = weight;
    // WrapOf takes a reference, so a null pointer must not be dereferenced for it.
    entry->prefab = prefab != nullptr ? WrapOf<ZizavEngine::GameObject>(*prefab) : nullptr;
    entry->scale = scale;
    return entry;
}
// The creature: its root takes the size, the body the faces and the eyes.
GameObject& MakeFeedingCreature(DailyMenuAuthoring& a, GameObject& root)
{
    GameObject& creatureRoot = a.make("CreatureRoot", Vector3f(0, 0.6f, 0), &root);
    // The scale applies to everything below the root, the mouth included: the 1.2-unit picture
    // shows 3.6 units wide.
    creatureRoot.GetTransform().SetLocalScale(Vector3f(3, 3, 3));
    GameObject& creature = a.make("Creature", Vector3f(0, 0, 0), &creatureRoot);
    creature.SetTag(6);
    FeedPicture(a, creature, FeedSprite(a, "CreatureBody", FeedBodyPicture()), 1);
    BoxCollider& body = *static_cast<BoxCollider*>(AddComponent(creature, TypeOf<BoxCollider>()));
    body.SetSize(Vector3f(0.9f, 0.9f, 0.4f));
    // The body's collider is added but starts switched off.
    body.SetEnabled(false);
    a.add(&body);
    GameObject& eyes = a.make("Eyes", Vector3f(0, 0, -0.01f), &creature);
    FeedPicture(a, eyes, FeedSprite(a, "CreaturePupils", FeedPupilsPicture()), 2);
    GameObject& face = a.make("Face", Vector3f(0, 0, -0.02f), &creature);
    // By state: 0 default, 3 hit, 8 chew, 9 follow, 10 follow-up, 11 to 14 the idle ones.
    struct FaceLook
    {
        // mouth and lids are the arguments for FeedFacePicture, and state is the index into the
        // animator's two arrays.
        int state, mouth, lids;
        float seconds;
    };
    // For example, state 3 shows the wince with half-closed lids for 0.6 seconds. States 0 and 9
    // have a duration of zero. The default face has to stay first, as the renderer starts with the
    // first sprite made.
    const FaceLook looks[] = {{0, 0, 0, 0.0f}, {3, 4, 1, 0.6f}, {8, 3, 0, 0.6f}, {9, 1, 0, 0.0f}, {10, 2, 0, 0.5f}, {11, 0, 2, 0.25f}, {12, 2, 2, 1.2f},
        {13, 0, 1, 0.8f}, {14, 0, 3, 0.9f}};
    Cobblecart::CreatureAnimator& animator = AttachMenuScript<Cobblecart::CreatureAnimator>(a, creature);
    // Both arrays are indexed by state and run in parallel, so kStateCount must be above 14, the
    // highest state listed. States missing from the list, such as 1 and 2, get no entry here.
    animator.stateSprites = plat::do2rur::NewArray<ZizavEngine::Sprite*>(Cobblecart::CreatureAnimator::kStateCount);
    animator.stateDurations = plat::do2rur::NewArray<float>(Cobblecart::CreatureAnimator::kStateCount);
    SpriteRenderer* faceRenderer = nullptr;
    for (const FaceLook& look : looks)
    {
        Sprite& sprite = FeedSprite(a, "CreatureFace" + std::to_string(look.state), FeedFacePicture(look.mouth, look.lids));
        // One renderer serves all faces: it is made with the first look, and the later passes only
        // add sprites for the animator to choose from. The list is never empty, so the pointer is
        // set when it is used below.
        if (faceRenderer == nullptr)
            faceRenderer = &FeedPicture(a, face, sprite, 3);
        (*animator.stateSprites)[look.state] = WrapOf<ZizavEngine::Sprite>(sprite);
        (*animator.stateDurations)[look.state] = look.seconds;
    }
    animator.face = WrapOf<ZizavEngine::SpriteRenderer>(*faceRenderer);
    animator.eyes = WrapOf<ZizavEngine::Transform>(eyes.GetTransform());
    // The root is returned rather than the creature, so that the caller can hang the mouth beside
    // the body under the same scale.
    return creatureRoot;
}

// The experience bar along the top, with its level badge.
void MakeExperienceBar(DailyMenuAuthoring& a, GameObject& root)
{
    GameObject& bar = a.make("ExperienceBar", Vector3f(-2.6f, 4.1f, -0.2f), &root);
    FeedPicture(a, bar, FeedSprite(a, "FeedBarFrame", FeedBarFramePicture(), kFeedPixelsPerUnit * 0.5f), 1);
    // The fill is 4 units wide and starts at -2, so at full length it ends at 2 and leaves 0.2 of
    // the 4.4-unit frame free at either end.
    GameObject& fill = a.make("Fill", Vector3f(-2.0f, 0, -0.05f), &bar);
    {
        Texture2D& texture = MakeTexture("FeedBarFill", FeedBarFillPicture());
        // The last two arguments put the pivot at the middle of the left edge. FeedSprite cannot
        // pass them, so the sprite is made and registered by hand. With a centred pivot, scaling
        // the fill would grow it both ways.
        Sprite& sprite = MakeSprite("FeedBarFill", texture, kFeedPixelsPerUnit * 0.5f, 0.0f, 0.5f);
        a.asset(&texture);
        a.asset(&sprite);
        FeedPicture(a, fill, sprite, 2);
    }
    GameObject& badge = a.make("LevelBadge", Vector3f(-2.5f, 0, -0.1f), &bar);
    FeedPicture(a, badge, FeedSprite(a, "FeedBarStar", FeedStarPicture()), 3);
    badge.GetTransform().SetLocalScale(Vector3f(1.6f, 1.6f, 1));
    GameObject& levelText = a.label("Level", "1", Vector3f(-2.5f, 0, -0.2f), &bar, 0.22f, true);
    GameObject& pointsText = a.label("Points", "0 / 0", Vector3f(0, 0, -0.2f), &bar, 0.22f, false);
    GameObject& levelUp = a.label("LevelUp", "Level up!", Vector3f(0, 0.6f, -0.2f), &bar, 0.28f, false);
    levelUp.SetActive(false);
    // A template for the flight script below: parked far under the screen and inactive.
    GameObject& flyingStar = a.make("FlyingStar", Vector3f(0, -30, 0), &bar);
    FeedPicture(a, flyingStar, FeedSprite(a, "FeedFlyingStar", FeedStarPicture()), 7);
    flyingStar.SetActive(false);
    Cobblecart::ExperienceBar& experience = AttachMenuScript<Cobblecart::ExperienceBar>(a, bar);
    Cobblecart::FlyToCounter& flight = AttachMenuScript<Cobblecart::FlyToCounter>(a, bar);
    AttachMenuScript<Cobblecart::SlotEntry>(a, bar).shown = true;
    // The stars fly to the badge, so its transform is the target and the flying star is the item
    // to send.
    flight.target = WrapOf<ZizavEngine::Transform>(badge.GetTransform());
    flight.itemPrefab = WrapOf<ZizavEngine::GameObject>(flyingStar);
    experience.fillTransform = WrapOf<ZizavEngine::Transform>(fill.GetTransform());
    experience.levelUpObject = WrapOf<ZizavEngine::GameObject>(levelUp);
    // The label fields take arrays of text meshes, so this wraps the one mesh of a label in an
    // array of length 1. The holder has to carry a TextMesh, as the objects made by a.label do
    // here.
    const auto text = [](GameObject& holder) {
        auto* texts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
        (*texts)[0] = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(holder.QueryComponent<TextRenderingPrivate::TextMesh>()));
        return texts;
    };
    experience.levelLabel = text(levelText);
    experience.progressLabel = text(pointsText);
}

// The boost's offer, hidden until a video can be shown, and the boost's countdown.
void MakeBoostOffer(DailyMenuAuthoring& a, GameObject& root, GameObject& library)
{
    GameObject& offer = a.make("BoostOffer", Vector3f(5.8f, 1.6f, -0.2f), &root);
    BoxCollider& offerPress = *static_cast<BoxCollider*>(AddComponent(offer, TypeOf<BoxCollider>()));
    offerPress.SetSize(Vector3f(1.4f, 1.4f, 0.2f));
    a.add(&offerPress);
    // The children take their names from the panel's own list, so the indexes matter: 0 is the
    // plate, 1 the badge, 2 the time, 3 the glow and 4 the amount. Reordering that list without
    // these lines would give the pictures the wrong names.
    GameObject& offerGlow = a.make(Cobblecart::BoostOfferPanel::BoostOfferPartNames[3], Vector3f(0, 0, 0.05f), &offer);
    FeedPicture(a, offerGlow, FeedSprite(a, "FeedOfferGlow", FeedOfferPicture(2), kFeedPixelsPerUnit * 0.5f), 1);
    GameObject& offerBack = a.make(Cobblecart::BoostOfferPanel::BoostOfferPartNames[0], Vector3f(0, 0, 0), &offer);
    FeedPicture(a, offerBack, FeedSprite(a, "FeedOfferBack", FeedOfferPicture(0), kFeedPixelsPerUnit * 0.5f), 2);
    GameObject& offerBadge = a.make(Cobblecart::BoostOfferPanel::BoostOfferPartNames[1], Vector3f(0, 0, -0.05f), &offer);
    FeedPicture(a, offerBadge, FeedSprite(a, "FeedOfferBadge", FeedOfferPicture(1), kFeedPixelsPerUnit * 0.5f), 3);
    GameObject& offerTime = a.make(Cobblecart::BoostOfferPanel::BoostOfferPartNames[2], Vector3f(0, -1.0f, -0.1f), &offer);
    // Localized first, then filled with the boost's remaining time.
    AttachMenuScript<Cobblecart::LocalizedText>(a, a.label("Text", "Boost {0}", Vector3f(0, 0, 0), &offerTime, 0.22f, false));
    GameObject& offerAmount = a.make(Cobblecart::BoostOfferPanel::BoostOfferPartNames[4], Vector3f(0, 1.0f, -0.1f), &offer);
    a.label("Text", "+0", Vector3f(0, 0, 0), &offerAmount, 0.26f, false);
    GameObject& offerBusy = a.label("Busy", "...", Vector3f(0, 0, -0.2f), &offer, 0.3f, false);
    offerBusy.SetActive(false);
    Cobblecart::BoostOfferPanel& offerPanel = AttachMenuScript<Cobblecart::BoostOfferPanel>(a, offer);
    // The skeleton that plays the button's appearing, for half a second.
    Cobblecart::SkeletonAnimation& appear = AttachMenuScript<Cobblecart::SkeletonAnimation>(a, offer);
    // Ctor runs before the fields are filled, so nothing it sets can overwrite the values below.
    appear.Ctor();
    // Names and seconds run in parallel: entry 0 of one belongs to entry 0 of the other.
    appear.animationNames = plat::do2rur::NewArray<System::String*>(1);
    appear.animationSeconds = plat::do2rur::NewArray<float>(1);
    (*appear.animationNames)[0] = System::String::New(Cobblecart::BoostOfferPanel::kAppearAnimation);
    (*appear.animationSeconds)[0] = 0.5f;
    offerPanel.appearAnimation = &appear;
    offerPanel.textWidth = 30.0f;
    offerPanel.asianTextWidth = 20.0f;
    offerPanel.busyIndicator = WrapOf<ZizavEngine::GameObject>(offerBusy);
    // The dialogs go into the library and not under the offer, so they do not depend on the offer
    // being active.
    offerPanel.noVideoPrefab = WrapOf<ZizavEngine::GameObject>(FeedDialog(a, library, "NoVideoDialog", "No video to show right now"));
    offerPanel.failurePrefab = WrapOf<ZizavEngine::GameObject>(FeedDialog(a, library, "VideoFailedDialog", "The video could not be shown"));

    // The boost's manager (kept from the first visit on) and its countdown.
    GameObject& countdown = a.make("BoostCountdown", Vector3f(5.6f, 4.8f, -0.1f), &root);
    GameObject& countdownText = a.label("BoostTime", "0", Vector3f(0, 0, 0), &countdown, 0.35f, false);
    Cobblecart::CooldownIndicator& indicator = AttachMenuScript<Cobblecart::CooldownIndicator>(a, countdown);
    indicator.texts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
    (*indicator.texts)[0] = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(countdownText.QueryComponent<TextRenderingPrivate::TextMesh>()));
}
}

void MakeFeedingContent(DailyMenuAuthoring& a, GameObject& root)
{
    // The boost's manager first: the offer reads it as it wakes.
    GameObject& boost = a.make(Manifest::Boost::kObjectName, Vector3f(0, 0, 0), nullptr);
    AttachMenuScript<Cobblecart::Cooldown>(a, boost);
    // The game script is attached early, but its fields are filled further down, once the objects
    // they point to exist.
    Cobblecart::CreatureFeedingGame& game = AttachMenuScript<Cobblecart::CreatureFeedingGame>(a, root);
    AttachMenuScript<Cobblecart::ItemsScreen>(a, root);
    a.label("Title", "Feed the creature", Vector3f(0, 5.0f, -0.1f), &root, 0.5f, false);

    GameObject& creatureRoot = MakeFeedingCreature(a, root);

    // The mouth: its area takes the items let go over it.
    GameObject& mouthRoot = a.make("MouthRoot", Vector3f(0, -0.16f, -0.05f), &creatureRoot);
    GameObject& mouthObject = a.make(Feed::kMouthChild, Vector3f(0, 0, 0), &mouthRoot);
    BoxCollider& mouthArea = *static_cast<BoxCollider*>(AddComponent(mouthObject, TypeOf<BoxCollider>()));
    mouthArea.SetSize(Vector3f(0.6f, 0.4f, 0.2f));
    // As a trigger the area detects what enters it without pushing it away.
    mouthArea.SetIsTrigger(true);
    a.add(&mouthArea);
    Cobblecart::FeedingMouth& mouth = AttachMenuScript<Cobblecart::FeedingMouth>(a, mouthObject);
    mouth.area = WrapOf<ZizavEngine::Collider>(mouthArea);

    // The items to feed, the held item and the button.
    GameObject& library = a.make("FeedingLibrary", Vector3f(0, -20, 0), &root);
    Cobblecart::FeedingItemSource& source = AttachMenuScript<Cobblecart::FeedingItemSource>(a, library);
    source.items = plat::do2rur::NewArray<Cobblecart::FeedingItem*>(3);
    // One index picks the name, the picture and the slot in the source. A fourth item would need a
    // longer array, another name and another case in FeedItemPicture.
    for (int kind = 0; kind < 3; ++kind)
    {
        const char* name = Manifest::Rewards::kCollectibleNames[kind];
        GameObject& picture = a.make((std::string(name) + "Icon").c_str(), Vector3f(0, 0, 0), &library);
        FeedPicture(a, picture, FeedSprite(a, std::string("Feed") + name, FeedItemPicture(kind)), 4);
        picture.SetActive(false);
        GameObject& holder = a.make(name, Vector3f(0, 0, 0), &library);
        Cobblecart::FeedingItem& item = AttachMenuScript<Cobblecart::FeedingItem>(a, holder);
        item.itemId = System::String::New(name);
        // One inactive picture serves both as the icon on a button and as the visual of the held
        // item.
        item.iconPrefab = WrapOf<ZizavEngine::GameObject>(picture);
        item.heldVisual = WrapOf<ZizavEngine::GameObject>(picture);
        (*source.items)[kind] = &item;
    }
    GameObject& held = a.make("HeldItem", Vector3f(0, 0, 0), &library);
    SphereCollider& ball = *static_cast<SphereCollider*>(AddComponent(held, TypeOf<SphereCollider>()));
    ball.SetRadius(0.35f);
    a.add(&ball);
    Rigidbody& heldBody = *static_cast<Rigidbody*>(AddComponent(held, TypeOf<Rigidbody>()));
    // Kinematic and without gravity, so the ball neither falls nor answers to forces and stays
    // where code puts it.
    heldBody.SetIsKinematic(true);
    heldBody.SetUseGravity(false);
    a.add(&heldBody);
    AttachMenuScript<Cobblecart::HeldItem>(a, held);
    held.SetActive(false);
    GameObject& button = a.make("FeedingButton", Vector3f(0, 0, 0), &library);
    FeedPicture(a, button, FeedSprite(a, "FeedingButtonPlate", FeedPlatePicture(), kFeedPixelsPerUnit * 0.5f), 0);
    BoxCollider& press = *static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    // The same 1.6 by 1.6 units as the drawn plate, whose canvas of 1.8 leaves a margin for
    // outline and shadow.
    press.SetSize(Vector3f(1.6f, 1.6f, 0.2f));
    a.add(&press);
    AttachMenuScript<Cobblecart::FeedingItemButton>(a, button);
    a.label(Feed::kCountChild, "0", Vector3f(0.48f, -0.48f, -0.2f), &button, 0.3f, false);
    button.SetActive(false);

    // The rewards: their pictures, the spot they show at and the tables.
    GameObject& gem = a.make("FeedRewardGem", Vector3f(0, 0, 0), &library);
    FeedPicture(a, gem, FeedSprite(a, "FeedRewardGem", FeedRewardPicture(0)), 6);
    GameObject& coin = a.make("FeedRewardCoin", Vector3f(0, 0, 0), &library);
    FeedPicture(a, coin, FeedSprite(a, "FeedRewardCoin", FeedRewardPicture(1)), 6);
    // A reward that pays coins sends them flying from the heads-up spot to the screen's coin
    // counter; the visual itself stays for its follow-up, also where no counter listens.
    for (GameObject* visual : {&gem, &coin})
    {
        AttachMenuScript<Cobblecart::FlyToCounterSpawner>(a, *visual).destroyWhenDone = false;
        visual->SetActive(false);
    }
    GameObject& puff = a.make("FeedSpitPuff", Vector3f(0, 0, 0), &library);
    FeedPicture(a, puff, FeedSprite(a, "FeedSpitPuff", FeedRewardPicture(2)), 6);
    puff.SetActive(false);
    GameObject& anchor = a.make("RewardAnchor", Vector3f(3.4f, 3.0f, 0), &root);
    a.make(Feed::kRewardChild, Vector3f(0, 0, -0.3f), &anchor);
    GameObject& hud = a.make("FeedHudSpot", Vector3f(-6.0f, 4.8f, 0), &root);
    hud.SetTag(7);
    // The weights add up to 100, so each can be read as a percentage: 15, 10, 50, 20 and 5. The
    // entries of type 0 and 1 have no picture. Positions count here, so a new entry belongs at the
    // end, not before the second.
    auto* table = plat::do2rur::NewArray<Cobblecart::RewardEntry*>(5);
    // The second entry is what the golden leaf gives instead of a spit.
    (*table)[0] = FeedEntry(2, 15.0f, &coin, 1.2f);
    (*table)[1] = FeedEntry(3, 10.0f, &gem, 1.2f);
    (*table)[2] = FeedEntry(0, 50.0f, nullptr, 1.0f);
    (*table)[3] = FeedEntry(1, 20.0f, nullptr, 1.0f);
    (*table)[4] = FeedEntry(8, 5.0f, &gem, 1.4f);
    // The three fields share one array, so a change made in place through one of them shows in the
    // others.
    game.rewardTable = table;
    game.rewardTableFlag = table;
    game.rewardTableFixed = table;
    game.spitPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(1);
    (*game.spitPrefabs)[0] = WrapOf<ZizavEngine::GameObject>(puff);

    GameObject& row = a.make(Feed::kButtonRow, Vector3f(0, -4.4f, -0.2f), &root);
    // The row lays the buttons out, centred, each time the game changes them.
    auto& layout = AttachMenuScript<Cobblecart::ChildLayout>(a, row);
    layout.direction = Feed::kButtonRowDirection;
    layout.spacing = Feed::kButtonSpacing;
    // An empty array, not null: the row starts without buttons.
    layout.items = plat::do2rur::NewArray<ZizavEngine::GameObject*>(0);
    GameObject& hint = a.label("Hint", "Find more treats in the levels!", Vector3f(0, -3.0f, -0.1f), &root, 0.35f, false);
    hint.SetActive(false);

    // Engine objects are stored through WrapOf, while a script such as the item source is stored
    // by its own pointer.
    game.itemButtonPrefab = WrapOf<ZizavEngine::GameObject>(button);
    game.itemSource = &source;
    game.rewardAnchor = WrapOf<ZizavEngine::GameObject>(anchor);
    game.heldItemPrefab = WrapOf<ZizavEngine::GameObject>(held);
    game.mouthRoot = WrapOf<ZizavEngine::GameObject>(mouthRoot);
    game.hint = WrapOf<ZizavEngine::GameObject>(hint);
    game.buttonRow = WrapOf<ZizavEngine::Transform>(row.GetTransform());

    MakeExperienceBar(a, root);
    // Has to come after the library, which is passed in as the parent of the offer's dialogs.
    MakeBoostOffer(a, root, library);
    // The coin counter the rewards' coins fly to, under the experience bar's left end.
    GameObject& coins = a.make(Feed::kCoinCounterHolder, Vector3f(Feed::kCoinCounterOffset[0], Feed::kCoinCounterOffset[1], 0), &root);
    AddCoinCounter(a, coins);
}
