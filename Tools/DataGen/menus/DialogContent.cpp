/*
 * Draws sprites in code and builds from them the objects of a game level: the pause dialog, the
 * achievement store and banner, the coin with its counter, and the toggle set. The picture
 * functions return canvases, the clip functions return legacy animation clips, and the Make
 * functions hang both on objects. Everything made is collected in the shared GameLevelContent,
 * where later calls find earlier objects by name. So the dialog has to be made before its level
 * ad, the coin before it goes into the loader's table, and the camera before the coin counter.
 */
#include "Tools/DataGen/levels/ReachPlacementsB.h"
#include "Tools/DataGen/levels/ReachPlacementsC.h"
#include "Tools/DataGen/menus/DialogContent.h"

#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/menus/Backdrop.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelAds.h"
#include "Content/Manifest/menus/Screens.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/Transform.h"
#include "Modules/Physics/SphereCollider.h"
#include "Scripts/Game/achievements/AchievementStore.h"
#include "Scripts/Game/ads/LevelAdPlacement.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/ui/AnimatedToggle.h"
#include "Scripts/Game/dialogs/BackgroundOverlay.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/menus/ItemsMenu.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Tools/DataGen/menus/ButtonContent.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/levels/LevelCounterContent.h"
#include "Tools/DataGen/menus/MuteButtonContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

namespace
{
namespace Screens = Manifest::Screens;
namespace Level = Manifest::Level;

// Adding a half before the cast, which cuts off the fraction, rounds to the nearest pixel. At 100
// pixels per unit, 1.006 units give 101.1 and so 101. This rounding holds for positive sizes only.
int DialogPixels(float units)
{
    return static_cast<int>(units * Screens::kSpritePixelsPerUnit + 0.5f);
}

// The frame: a cream plate lit from the top, a dark wooden rim, bevelled, with a soft shadow.
SpriteArt::Canvas FramePicture(float width, float height)
{
    using namespace SpriteArt;
    // Space round the plate for what is drawn past its edge. The shadow drops by 0.08 and is
    // softened by 0.08, together 0.16, which fits in 0.2. The canvas grows by the margin on both
    // sides, so each shape below is shifted by one margin.
    const float margin = 0.2f;
    Canvas canvas(DialogPixels(width + 2 * margin), DialogPixels(height + 2 * margin), width + 2 * margin, height + 2 * margin);
    Style plate;
    // The gradient takes a colour and its height twice, the upper pair first. Heights grow upwards
    // from the canvas's lower edge, so the plate runs from margin to height + margin.
    plate.fill = VerticalGradient(Rgb(252, 244, 214), height + margin, Rgb(226, 206, 160), margin);
    plate.outline = Rgb(96, 62, 34);
    plate.outlineWidth = 0.09f;
    plate.bevelWidth = 0.14f;
    plate.bevelStrength = 0.35f;
    plate.shadowOffsetX = 0.05f;
    plate.shadowOffsetY = -0.08f;
    plate.shadowSoftness = 0.08f;
    plate.shadowAlpha = 0.35f;
    canvas.Draw(RoundedRect(width * 0.5f + margin, height * 0.5f + margin, width * 0.5f, height * 0.5f, 0.35f), plate);
    // A recessed panel behind the body text and the buttons, from under the title's banner to
    // above the frame's lower rim: slate, as the banner is, so that their light texts read on it.
    Style inset;
    inset.fill = VerticalGradient(Rgb(66, 84, 124), height * 0.8f, Rgb(88, 108, 150), margin + 0.3f);
    inset.outline = Rgb(40, 50, 80);
    inset.outlineWidth = 0.03f;
    // Centred at 0.45 of the height with a half height of 0.37, the panel spans 0.08 to 0.82 of
    // the plate. On a plate 5 units high that is 0.4 to 4.1 units above its lower edge. The sides
    // stay 0.35 units clear of the plate's edge.
    canvas.Draw(RoundedRect(width * 0.5f + margin, height * 0.45f + margin, width * 0.5f - 0.35f, height * 0.37f, 0.2f), inset);
    return canvas;
}

// The banner behind the title: a slate ribbon with a lighter band.
SpriteArt::Canvas BannerPicture(float width, float height)
{
    using namespace SpriteArt;
    const float margin = 0.1f;
    Canvas canvas(DialogPixels(width + 2 * margin), DialogPixels(height + 2 * margin), width + 2 * margin, height + 2 * margin);
    Style ribbon;
    ribbon.fill = VerticalGradient(Rgb(112, 142, 196), height + margin, Rgb(62, 84, 132), margin);
    ribbon.outline = Rgb(34, 44, 74);
    ribbon.outlineWidth = 0.06f;
    ribbon.bevelWidth = 0.08f;
    ribbon.bevelStrength = 0.4f;
    // The capsule's end points are moved in by its radius, so that the round ends finish exactly
    // at the asked width. A ribbon 0.8 high has the radius 0.4, and its end points lie 0.4 inside
    // either end. The width has to be larger than the height, or the two points would swap sides.
    canvas.Draw(Capsule(margin + height * 0.5f, margin + height * 0.5f, margin + width - height * 0.5f, margin + height * 0.5f, height * 0.5f), ribbon);
    return canvas;
}

// A label that shows its key's translation in the built-in font, at the size.
GameObject& DialogLabel(const char* name, const char* key, float size, GameObject& parent, const Vector3f& position, NuboScript& labelScript, GameLevelContent& content)
{
    // The caller makes the script once and hands it to each of its labels. The label stores the
    // translation key and not the words, so the key has to exist in the translation tables.
    GameObject& label = MakeContentObject(name, &parent, position, content);
    Cobblecart::LocalizedText& text = AttachContentScript<Cobblecart::LocalizedText>(label, labelScript, content);
    text.key = System::String::New(key);
    text.suffix = System::String::New("");
    text.baseCharacterSize = size;
    return label;
}

// The mark of each pause button, on a plate of the side: a play triangle, a crate's frame with its
// brace, a turning arrow, three rows of level tiles.
SpriteArt::Shape PauseButtonMark(int index, float side)
{
    using namespace SpriteArt;
    // All measures are fractions of the side, counted from the plate's centre, so a mark scales
    // with its button. The index follows the order of the button names, colours and keys in the
    // manifest; reordering those means reordering the cases too.
    const float c = side * 0.5f;
    switch (index)
    {
    // The triangle reaches 0.16 to the left and 0.24 to the right of the centre. Its centre of
    // area then lies only about 0.03 left of the middle, so it looks centred, which equal
    // distances would not achieve.
    case 0: return Polygon({{c - side * 0.16f, c - side * 0.22f}, {c + side * 0.24f, c}, {c - side * 0.16f, c + side * 0.22f}});
    case 1:
        // The frame is the outer square less the inner one, 0.24 - 0.16 = 0.08 of the side thick.
        // The brace's end points at 0.17 lie just inside the frame's wall, so the two join without
        // a gap.
        return Union(Difference(RoundedRect(c, c, side * 0.24f, side * 0.24f, side * 0.04f), RoundedRect(c, c, side * 0.16f, side * 0.16f, side * 0.02f)),
            Capsule(c - side * 0.17f, c - side * 0.17f, c + side * 0.17f, c + side * 0.17f, side * 0.045f));
    case 2:
        // A ring between the radii 0.15 and 0.25 loses the eighth from the right-hand axis up to
        // 45 degrees. The cutting triangle reaches out to 0.3, past the ring, so no sliver is
        // left. The arrowhead's base runs from 0.08 to 0.34, its middle at 0.21 close to the
        // ring's middle radius of 0.2, and its tip points up into the opening.
        return Union(Difference(Difference(Disc(c, c, side * 0.25f), Disc(c, c, side * 0.15f)), Polygon({{c, c}, {c + side * 0.3f, c + side * 0.3f}, {c + side * 0.3f, c}})),
            Polygon({{c + side * 0.08f, c + side * 0.02f}, {c + side * 0.34f, c + side * 0.02f}, {c + side * 0.21f, c + side * 0.17f}}));
    default:
    {
        // The union needs a first shape, so the upper left tile is made here. The loops add that
        // tile once more, which changes nothing in a union. Tiles are 0.12 of the side wide and
        // 0.16 apart, which leaves gaps of 0.04.
        Shape tiles = RoundedRect(c - side * 0.16f, c + side * 0.16f, side * 0.06f, side * 0.06f, side * 0.02f);
        for (int row = -1; row <= 1; ++row)
            for (int column = -1; column <= 1; ++column)
                tiles = Union(tiles, RoundedRect(c + side * 0.16f * float(column), c + side * 0.16f * float(row), side * 0.06f, side * 0.06f, side * 0.02f));
        return tiles;
    }
    }
}

// The scale grows past full size and settles back to 1, with the peak at 66 percent of the length:
// a clip of 0.3 seconds peaks at about 0.2. The curve has no path, so it acts on the object that
// holds the Animation component. Depth stays at 1 in each key, so the children's small depth
// offsets, which order the layers, do not shrink while the dialog grows.
AnimationClip& OpenClip()
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(Screens::kDialogOpenClip);
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(1);
    const float from = Screens::kDialogOpenFrom;
    const float over = Screens::kDialogOpenOvershoot;
    const float length = Screens::kDialogOpenLength;
    KeyframeTpl<Vector3f> keys[3] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(from, from, 1.0f)), KeyframeTpl<Vector3f>(length * 0.66f, Vector3f(over, over, 1.0f)),
        KeyframeTpl<Vector3f>(length, Vector3f(1.0f, 1.0f, 1.0f))};
    Vector3Curve scale;
    scale.curve.Assign(keys, keys + 3);
    clip->GetScaleCurves().push_back(scale);
    return *clip;
}
}

// Layers are ordered by depth, where a smaller z is nearer to the camera: the frame at 0, the
// banner at -0.05, the body with its texts and buttons at -0.1. A new part needs a depth of its
// own between these, or it may flicker against or vanish behind its neighbour.
void MakeDialogContent(Material& spriteLook, GameLevelContent& content)
{
    const float width = Screens::kDialogSize[0];
    const float height = Screens::kDialogSize[1];
    GameObject& root = MakeContentObject(Screens::kPauseDialog, nullptr, Vector3f(Level::kViewCenter[0], Level::kViewCenter[1], Screens::kDialogDepth), content);
    MakeContentObject(Screens::kDialogAnchorName, &root, Vector3f(0, 0, 0), content);
    GameObject& frame = MakeContentObject(Screens::kDialogFrame, &root, Vector3f(0, 0, 0), content);
    AttachContentPicture(frame, Screens::kDialogFrame, FramePicture(width, height), Screens::kSpritePixelsPerUnit, spriteLook, content);
    // The banner straddles the frame's upper edge. Its centre is 0.15 below the edge and it is 0.8
    // high, so it stands 0.25 above the edge and hangs 0.55 below it. The title further down uses
    // the same height, so move both together.
    GameObject& banner = MakeContentObject(Screens::kDialogBanner, &root, Vector3f(0, height * 0.5f - 0.15f, -0.05f), content);
    AttachContentPicture(banner, Screens::kDialogBanner, BannerPicture(width * 0.6f, 0.8f), Screens::kSpritePixelsPerUnit, spriteLook, content);
    AddPauseCog(root, spriteLook, content);

    NuboScript& labelScript = MakeContentScript(*Cobblecart::LocalizedText::StaticClass(), content);
    GameObject& body = MakeContentObject(Screens::kDialogContent, &root, Vector3f(0, 0, -0.1f), content);
    DialogLabel(Screens::kDialogTitle, Screens::kPauseTitleKey, 0.16f, body, Vector3f(0, height * 0.5f - 0.15f, 0), labelScript, content);
    GameObject& bodyObject = DialogLabel(Screens::kDialogBody, Screens::kPauseTextKey, 0.09f, body, Vector3f(0, Screens::kPauseBodyY, 0), labelScript, content);
    // The buttons under the text; the pause screen spaces out the ones it shows.
    GameObject& row = MakeContentObject(Screens::kPauseButtonRow, &body, Vector3f(0, Screens::kPauseButtonRowY, -0.05f), content);
    const float side = Screens::kPauseButtonSize;
    // The row's layout centres the buttons shown.
    auto& layout = AttachContentScript<Cobblecart::ChildLayout>(row, MakeContentScript(*Cobblecart::ChildLayout::StaticClass(), content), content);
    layout.direction = Screens::kPauseButtonRowDirection;
    layout.spacing = Screens::kPauseButtonSpacing;
    // The length matches the loop below, which fills each slot; the names, colours and keys in the
    // manifest need an entry for each index too.
    layout.items = plat::do2rur::NewArray<ZizavEngine::GameObject*>(4);
    for (int i = 0; i < 4; ++i)
    {
        // Subtracting 1.5 centres four buttons on the row: with a spacing of 1.2 they stand at
        // -1.8, -0.6, 0.6 and 1.8. With another number of buttons the 1.5 has to become half of
        // the count less one.
        GameObject& button = MakeContentObject(Screens::kPauseButtonNames[i], &row, Vector3f(Screens::kPauseButtonSpacing * (float(i) - 1.5f), 0, 0), content);
        (*layout.items)[i] = ContentWrap(button);
        GameObject& plate = MakeContentObject(Screens::kPauseButtonPlate, &button, Vector3f(0, 0, 0), content);
        const unsigned char* rgb = Screens::kPauseButtonColours[i];
        // The plate objects all bear the same name, so the picture's name gets the button's name
        // in front to tell the four pictures apart.
        const std::string plateName = std::string(Screens::kPauseButtonNames[i]) + Screens::kPauseButtonPlate;
        AttachContentPicture(plate, plateName.c_str(), ButtonPlatePicture(side, side, SpriteArt::Rgb(rgb[0], rgb[1], rgb[2]), PauseButtonMark(i, side), 0.3f), 100.0f, spriteLook, content);
        DialogLabel(Screens::kPauseButtonLabel, Screens::kPauseButtonKeys[i], 0.075f, button, Vector3f(0, -Screens::kPauseButtonLabelDrop, -0.02f), labelScript, content);
    }
    // This sits on the same object as the body's translated label and wraps that text. The dialog
    // below receives the same two widths from the same constants, so change the constants and not
    // one of the users.
    Cobblecart::WrappedText& wrapped = AttachContentScript<Cobblecart::WrappedText>(bodyObject, MakeContentScript(*Cobblecart::WrappedText::StaticClass(), content), content);
    wrapped.widthLatin = Screens::kDialogLineWidth;
    wrapped.widthAsian = Screens::kDialogAsianLineWidth;

    Cobblecart::Dialog& dialog = AttachContentScript<Cobblecart::Dialog>(root, MakeContentScript(*Cobblecart::Dialog::StaticClass(), content), content);
    dialog.lineWidth = Screens::kDialogLineWidth;
    dialog.asianLineWidth = Screens::kDialogAsianLineWidth;
    dialog.contentA = ContentWrap(body);
    // The backdrop is asked for from just behind the frame while the dialog is open.
    GameObject& backdrop = MakeContentObject(Screens::kDialogBackdrop, &root, Vector3f(0, 0, Manifest::Backdrop::kDepthOffset), content);
    AttachContentScript<Cobblecart::BackgroundRequester>(backdrop, MakeContentScript(*Cobblecart::BackgroundRequester::StaticClass(), content), content);
    MakeMuteButtonContent(body, spriteLook, content);

    // The clip is an asset and not a component, so it is listed among the objects and the assets;
    // the Animation component goes among the objects only.
    AnimationClip& open = OpenClip();
    content.objects.push_back(&open);
    content.assets.push_back(&open);
    Animation* animation = static_cast<Animation*>(AddComponent(root, TypeOf<Animation>()));
    // Activating the root must not start the clip by itself, since the opening is handed to
    // AddRealtimeOpening below. The full integer range given with the clip keeps all its frames.
    animation->SetPlayAutomatically(false);
    animation->AddClip(&open, open.GetName(), INT32_MIN, INT32_MAX, false);
    animation->SetClip(&open);
    content.objects.push_back(animation);
    AddRealtimeOpening(root, *animation, content);
    // Only the root is switched off here. Its children follow it, so activating this one object
    // shows the dialog.
    root.SetActive(false);
}

namespace
{
// The banner's plate: a dark slate ribbon with a gold rim.
SpriteArt::Canvas BannerPlatePicture(float width, float height)
{
    using namespace SpriteArt;
    const float margin = 0.12f;
    Canvas canvas(DialogPixels(width + 2 * margin), DialogPixels(height + 2 * margin), width + 2 * margin, height + 2 * margin);
    Style plate;
    plate.fill = VerticalGradient(Rgb(72, 88, 128), height + margin, Rgb(38, 46, 74), margin);
    plate.outline = Rgb(222, 176, 52);
    plate.outlineWidth = 0.07f;
    plate.bevelWidth = 0.1f;
    plate.bevelStrength = 0.3f;
    plate.shadowOffsetY = -0.06f;
    plate.shadowSoftness = 0.06f;
    plate.shadowAlpha = 0.35f;
    // The corner radius is 0.4 of the height, close to the half that would make the ends fully
    // round.
    canvas.Draw(RoundedRect(width * 0.5f + margin, height * 0.5f + margin, width * 0.5f, height * 0.5f, height * 0.4f), plate);
    return canvas;
}

// The achievement's icon: a gold star, lit from the top, with a dark outline.
SpriteArt::Canvas BannerStarPicture(float size)
{
    using namespace SpriteArt;
    Canvas canvas(DialogPixels(size), size);
    Style star;
    star.fill = VerticalGradient(Rgb(255, 232, 110), size, Rgb(226, 150, 20), 0.0f);
    star.outline = Rgb(120, 70, 10);
    star.outlineWidth = 0.05f;
    star.bevelWidth = 0.06f;
    star.bevelStrength = 0.35f;
    canvas.Draw(Star(size * 0.5f, size * 0.5f, size * 0.46f, size * 0.2f, 5), star);
    return canvas;
}

// The banner comes down in 0.4 seconds, holds, and goes back up in the last 0.4: a clip of 4
// seconds has keys at 0, 0.4, 3.6 and 4. The length has to exceed 0.8 seconds, or the keys would
// be out of order. A position curve sets all three coordinates, so x and z are repeated in each
// key and have to equal those the banner object is made with, or it would jump when the clip
// starts.
AnimationClip& BannerClip()
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(Screens::kBannerClip);
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(1);
    // Relative to the banner's holder, which stands where the camera looks.
    const float x = Screens::kBannerShownX;
    const float z = Screens::kDialogDepth - 0.1f;
    const float length = Screens::kBannerClipLength;
    KeyframeTpl<Vector3f> keys[4] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(x, Screens::kBannerParkedY, z)), KeyframeTpl<Vector3f>(0.4f, Vector3f(x, Screens::kBannerShownY, z)),
        KeyframeTpl<Vector3f>(length - 0.4f, Vector3f(x, Screens::kBannerShownY, z)), KeyframeTpl<Vector3f>(length, Vector3f(x, Screens::kBannerParkedY, z))};
    Vector3Curve position;
    position.curve.Assign(keys, keys + 4);
    clip->GetPositionCurves().push_back(position);
    return *clip;
}

}

void MakePauseLevelAdContent(const FontContent& fonts, GameLevelContent& content)
{
    // The dialog is looked up by name among the content already made. If it has not been made yet,
    // nothing is added and no error is raised.
    GameObject* root = FindContentRoot(content, Screens::kPauseDialog);
    if (root == nullptr)
        return;
    // Under the buttons' names on the slate panel, light as they are and clear of the row of
    // goals under the frame; the placement fills it in as the dialog opens.
    const uint8_t light[4] = {255, 250, 235, 255};
    // The label stands 0.6 units above the frame's lower edge, centred, and at the depth of the
    // dialog's other texts.
    AddContentLabel(*root, Manifest::LevelAds::LevelNameChild, Vector3f(0, -Screens::kDialogSize[1] * 0.5f + 0.6f, -0.1f), "", 0.1f, light, fonts, content);
    AttachContentScript<Cobblecart::LevelAdPlacement>(*root, MakeContentScript(*Cobblecart::LevelAdPlacement::StaticClass(), content), content);
}

void MakeAchievementContent(Material& spriteLook, GameLevelContent& content)
{
    namespace Achievements = Manifest::Achievements;
    GameObject& storeObject = MakeContentObject(Screens::kAchievementStoreObject, nullptr, Vector3f(0, 0, 0), content);
    Cobblecart::AchievementStore& store = AttachContentScript<Cobblecart::AchievementStore>(storeObject, MakeContentScript(*Cobblecart::AchievementStore::StaticClass(), content), content);
    // The order of this list decides the numbers given below, so an id put anywhere but at the end
    // renumbers those after it. The named ids come first, then the balloon pops, the part breaks
    // and the machine achievements.
    std::vector<const char*> ids = {Achievements::kConnectorDisplay, Achievements::kPowerBoost, Achievements::kCoreOnConnector, Achievements::kCaptureZone, Achievements::kUpsideDownWheel};
    // The braced list deduces a single pointer type, so both tables have to be of the same type. A
    // table of another type needs a loop of its own, as the next one has.
    for (const auto* list : {&Achievements::kBalloonPops, &Achievements::kPartBreaks})
        for (const Achievements::PopAchievement& entry : *list)
            ids.push_back(entry.id);
    for (const Achievements::PopAchievement& entry : Achievements::kMachineAchievements)
        ids.push_back(entry.id);
    store.definitions = plat::do2rur::NewArray<Cobblecart::AchievementDefinition*>(static_cast<std::int32_t>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        // Each slot gets its own definition, numbered by its place: the first has the release
        // number 1000 and the debug number 1, the sixth 1005 and 6.
        auto* definition = plat::do2rur::New<Cobblecart::AchievementDefinition>();
        definition->id = System::String::New(ids[i]);
        // All definitions share one icon, the star entered in the resources below under this same
        // name. A definition with another icon name needs its own resource entry.
        definition->iconName = System::String::New(Screens::kBannerSprite);
        definition->releaseId = 1000.0 + static_cast<double>(i);
        definition->debugId = static_cast<double>(i + 1);
        (*store.definitions)[static_cast<std::int32_t>(i)] = definition;
    }
    store.keyText = System::String::New(Screens::kAchievementKeyText);

    // The script sits on the holder and the Animation on the banner beneath it. The clip thus
    // moves the banner relative to the holder, and the holder can be placed without disturbing the
    // clip.
    GameObject& holder = MakeContentObject(Screens::kAchievementBannerObject, nullptr, Vector3f(0, 0, 0), content);
    GameObject& banner = MakeContentObject(Screens::kBannerRoot, &holder, Vector3f(Screens::kBannerShownX, Screens::kBannerParkedY, Screens::kDialogDepth - 0.1f), content);
    GameObject& plate = MakeContentObject("BannerPlate", &banner, Vector3f(0, 0, 0), content);
    AttachContentPicture(plate, "BannerPlate", BannerPlatePicture(6.0f, 2.0f * Screens::kBannerHalfHeight), Screens::kSpritePixelsPerUnit, spriteLook, content);
    // The plate is 6 units wide, from -3 to 3. The star, 1 unit wide at -2.4, covers -2.9 to -1.9,
    // and the title's place at 0.5 is about the middle of what remains.
    GameObject& star = MakeContentObject(Screens::kBannerSprite, &banner, Vector3f(-2.4f, 0, -0.05f), content);
    AttachContentPicture(star, Screens::kBannerSprite, BannerStarPicture(1.0f), Screens::kSpritePixelsPerUnit, spriteLook, content);
    NuboScript& labelScript = MakeContentScript(*Cobblecart::LocalizedText::StaticClass(), content);
    DialogLabel(Screens::kBannerTitle, "ACHIEVEMENT_UNLOCKED", 0.11f, banner, Vector3f(0.5f, 0, -0.1f), labelScript, content);
    AttachContentScript<Cobblecart::AchievementBanner>(holder, MakeContentScript(*Cobblecart::AchievementBanner::StaticClass(), content), content);
    // The icons the banner finds by their definitions' names, among the resources.
    {
        // The star is drawn a second time for the resources, apart from the picture on the banner.
        // Its texture and sprite are listed among the resource objects, and the sprite's path is
        // the icon folder, a slash and the name the definitions carry.
        const SpriteArt::Canvas icon = BannerStarPicture(1.0f);
        Texture2D& texture = SpriteArt::MakeTexture(Screens::kBannerSprite, icon);
        Sprite& sprite = SpriteArt::MakeSprite(Screens::kBannerSprite, texture, Screens::kSpritePixelsPerUnit);
        for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&sprite)})
        {
            content.resourceObjects.push_back(object);
            content.assets.push_back(object);
        }
        content.resources.emplace_back(std::string(Screens::kBannerIconFolder) + "/" + Screens::kBannerSprite, &sprite);
    }
    AnimationClip& clip = BannerClip();
    content.objects.push_back(&clip);
    content.assets.push_back(&clip);
    Animation* animation = static_cast<Animation*>(AddComponent(banner, TypeOf<Animation>()));
    animation->SetPlayAutomatically(false);
    animation->AddClip(&clip, clip.GetName(), INT32_MIN, INT32_MAX, false);
    animation->SetClip(&clip);
    content.objects.push_back(animation);
}

namespace
{
// A gold coin seen face on: a rim, a lighter face lit from the top, a star stamped in it.
SpriteArt::Canvas CoinPicture(float size)
{
    using namespace SpriteArt;
    Canvas canvas(DialogPixels(size), size);
    const float c = size * 0.5f;
    Style rim;
    rim.fill = VerticalGradient(Rgb(250, 210, 70), size, Rgb(200, 130, 20), 0.0f);
    rim.outline = Rgb(110, 64, 8);
    rim.outlineWidth = 0.04f;
    rim.bevelWidth = 0.05f;
    rim.bevelStrength = 0.4f;
    // Later shapes cover earlier ones, so the coin is drawn from the back: the rim, the face, then
    // the star. On a coin of 0.8 units their radii are about 0.37, 0.27 and 0.18.
    canvas.Draw(Disc(c, c, size * 0.46f), rim);
    Style face;
    // The bright centre is moved up and to the left by a tenth of the size, which makes the flat
    // face look lit from that side.
    face.fill = RadialGradient(c - size * 0.1f, c + size * 0.1f, size * 0.4f, Rgb(255, 240, 150), Rgb(230, 170, 40));
    face.outline = Rgb(170, 110, 20);
    face.outlineWidth = 0.02f;
    canvas.Draw(Disc(c, c, size * 0.34f), face);
    canvas.Draw(Star(c, c, size * 0.22f, size * 0.1f, 5), Flat(Rgb(214, 150, 30)));
    return canvas;
}
}

// Makes the coin first and the counter second. Without a camera among the roots the coin still
// exists, but the function ends before the counter.
void MakeCollectibleContent(Material& spriteLook, GameLevelContent& content)
{
    // The coin the levels place: waiting inactive below the level.
    GameObject& coin = MakeContentObject(Screens::kCollectiblePrefab, nullptr, Vector3f(0, -30, 0), content);
    AttachContentPicture(coin, Screens::kCollectiblePrefab, CoinPicture(0.8f), Screens::kSpritePixelsPerUnit, spriteLook, content);
    // The radius is half of the picture's 0.8 units, slightly more than the drawn rim's 0.37, so
    // touching the edge counts. As a trigger it reports contact without pushing bodies away.
    SphereCollider* trigger = static_cast<SphereCollider*>(AddComponent(coin, TypeOf<SphereCollider>()));
    trigger->SetRadius(0.4f);
    trigger->SetIsTrigger(true);
    content.objects.push_back(trigger);
    AttachContentScript<Cobblecart::Collectible>(coin, MakeContentScript(*Cobblecart::Collectible::StaticClass(), content), content);
    // The coin stays a template here; AddCoinToLoader finds it by name and gives it to the loader.
    coin.SetActive(false);

    // The counter at the upper right of the view, on the camera, with a coin beside its text.
    GameObject* camera = nullptr;
    // The search does not stop at a match, so among several roots of this name the last one is
    // used.
    for (GameObject* root : content.roots)
        if (std::strcmp(root->GetName(), Level::kCamera) == 0)
            camera = root;
    if (camera == nullptr)
        return;
    // The corner is worked out for a view of 4 to 3. With a half height of 5 the half width is
    // 6.67, which puts the counter at 4.47 across and 4.45 up. The coordinates are local to the
    // camera, 6 units in front of it, so the counter travels with the view.
    const float halfHeight = Level::kViewHalfHeight;
    GameObject& counter = MakeContentObject(Screens::kCollectedCounter, camera, Vector3f(halfHeight * 4.0f / 3.0f - 2.2f, halfHeight - 0.55f, 6.0f), content);
    GameObject& icon = MakeContentObject(Screens::kCounterCoin, &counter, Vector3f(0, 0, 0), content);
    AttachContentPicture(icon, Screens::kCounterCoin, CoinPicture(0.6f), Screens::kSpritePixelsPerUnit, spriteLook, content);
    AddCounterPulse(icon, Screens::kCounterCoinPulseClip, content);
    AddCounterSparks(counter, Screens::kCounterSparks, content);
    // The shadow lies 0.03 to the right of and below the main text, and 0.01 further back so that
    // the main text covers it.
    MakeContentObject(Screens::kCounterShadowText, &counter, Vector3f(0.43f, -0.03f, 0.01f), content);
    MakeContentObject(Screens::kCounterMainText, &counter, Vector3f(0.4f, 0, 0), content);
    AttachContentScript<Cobblecart::CollectedCounter>(counter, MakeContentScript(*Cobblecart::CollectedCounter::StaticClass(), content), content);
}

void AddCoinToLoader(Cobblecart::LevelLoader& loader, GameLevelContent& content)
{
    // Needs the coin already made and the loader's table already long enough for the coin's slot.
    // If no root has the coin's name, the slot keeps what it had.
    for (GameObject* root : content.roots)
        if (std::strcmp(root->GetName(), Screens::kCollectiblePrefab) == 0)
            (*loader.prefabs)[EpisodeLevels::kCoin] = ContentWrap(*root);
}

std::string CoinTablesText()
{
    // The doubled braces matter: a list of pairs that begin with a string becomes a JSON object,
    // while a single pair in one brace would become an array. A table T with key K and reward 5
    // gives {"T":{"K":5}}.
    return nlohmann::ordered_json {{Screens::kCollectibleRewardTable, {{Screens::kCollectibleRewardKey, Screens::kCollectibleReward}}}}.dump();
}

namespace
{
// Makes a clip with two keys that moves or scales one child. The path is the child's name below
// the object holding the Animation component. The flag decides whether the two vectors are scales
// or local positions.
AnimationClip& ToggleClip(const char* name, const char* path, const Vector3f& from, const Vector3f& to, bool scale)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(name);
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(1);
    KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>(0.0f, from), KeyframeTpl<Vector3f>(Screens::kToggleClipLength, to)};
    Vector3Curve curve;
    curve.path = EngineString(path);
    curve.curve.Assign(keys, keys + 2);
    (scale ? clip->GetScaleCurves() : clip->GetPositionCurves()).push_back(curve);
    return *clip;
}

// Shades one base colour into a lighter top, a darker bottom and a still darker outline. The
// corners follow the shorter side, so a 1.2 by 0.5 plate gets the radius 0.15 and a flat plate
// cannot get corners larger than itself.
SpriteArt::Canvas TogglePicture(float width, float height, const SpriteArt::Colour& colour)
{
    using namespace SpriteArt;
    const float margin = 0.06f;
    Canvas canvas(DialogPixels(width + 2 * margin), DialogPixels(height + 2 * margin), width + 2 * margin, height + 2 * margin);
    Style body;
    body.fill = VerticalGradient(Shade(colour, 1.2f), height + margin, Shade(colour, 0.8f), margin);
    body.outline = Shade(colour, 0.45f);
    body.outlineWidth = 0.04f;
    body.bevelWidth = 0.06f;
    body.bevelStrength = 0.35f;
    canvas.Draw(RoundedRect(width * 0.5f + margin, height * 0.5f + margin, width * 0.5f, height * 0.5f, std::min(width, height) * 0.3f), body);
    return canvas;
}

// Enters the clip in the content's lists as well as attaching it, so pass a newly made clip each
// time; the same clip given twice would be listed twice. The holder has to be the parent of the
// child named in the clip's path.
void AttachClips(GameObject& holder, AnimationClip& clip, GameLevelContent& content)
{
    content.objects.push_back(&clip);
    content.assets.push_back(&clip);
    Animation* animation = static_cast<Animation*>(AddComponent(holder, TypeOf<Animation>()));
    animation->SetPlayAutomatically(false);
    animation->AddClip(&clip, clip.GetName(), INT32_MIN, INT32_MAX, false);
    animation->SetClip(&clip);
    content.objects.push_back(animation);
}
}

void MakeToggleContent(Material& spriteLook, GameLevelContent& content)
{
    GameObject& set = MakeContentObject(Screens::kTogglePrefab, nullptr, Vector3f(0, -30, 0), content);
    GameObject& toggle = MakeContentObject(Screens::kToggleObject, &set, Vector3f(0, 0, 0), content);
    GameObject& lid = MakeContentObject(Screens::kToggleLid, &toggle, Vector3f(0, 0.3f, 0), content);
    // The same scale as the clip's first key, so the lid does not jump when the clip starts.
    lid.GetTransform().SetLocalScale(Vector3f(0.2f, 0.2f, 0.2f));
    AttachContentPicture(lid, Screens::kToggleLid, TogglePicture(1.2f, 0.5f, SpriteArt::Rgb(160, 110, 60)), Screens::kSpritePixelsPerUnit, spriteLook, content);
    // The clip sits on the toggle and names the lid, its direct child. Renaming or moving the lid
    // without changing the path would leave the clip without a target.
    AttachClips(toggle, ToggleClip(Screens::kToggleClip, Screens::kToggleLid, Vector3f(0.2f, 0.2f, 0.2f), Vector3f(1, 1, 1), true), content);
    GameObject& partner = MakeContentObject(Screens::kTogglePartner, &set, Vector3f(0, -0.3f, 0), content);
    GameObject& hinge = MakeContentObject(Screens::kTogglePartnerChild, &partner, Vector3f(0, 0, 0), content);
    AttachContentPicture(hinge, Screens::kTogglePartnerChild, TogglePicture(0.3f, 0.3f, SpriteArt::Rgb(90, 90, 100)), Screens::kSpritePixelsPerUnit, spriteLook, content);
    // The hinge starts at the partner's origin, as the first key says, and rises by 0.4 units.
    AttachClips(partner, ToggleClip(Screens::kTogglePartnerClip, Screens::kTogglePartnerChild, Vector3f(0, 0, 0), Vector3f(0, 0.4f, 0), false), content);
    // The opened lid reaches 0.6 to the right, and the sign, 0.35 wide at 0.9, begins at about
    // 0.73, so they do not overlap.
    GameObject& sign = MakeContentObject(Screens::kToggleClosedSign, &set, Vector3f(0.9f, 0, 0), content);
    AttachContentPicture(sign, Screens::kToggleClosedSign, TogglePicture(0.35f, 0.35f, SpriteArt::Rgb(240, 200, 60)), Screens::kSpritePixelsPerUnit, spriteLook, content);
    Cobblecart::AnimatedToggle& script = AttachContentScript<Cobblecart::AnimatedToggle>(toggle, MakeContentScript(*Cobblecart::AnimatedToggle::StaticClass(), content), content);
    // The script reaches the partner and the sign through these references, as both lie outside
    // the toggle's own branch of the set.
    script.partner = ContentWrap(partner);
    script.hiddenWhenOpen = plat::do2rur::NewArray<ZizavEngine::GameObject*>(1);
    (*script.hiddenWhenOpen)[0] = ContentWrap(sign);
    set.SetActive(false);
}
