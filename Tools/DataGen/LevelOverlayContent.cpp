/*
 * Paints the level overlay's pictures and builds its objects, scripts and animation clips into a
 * GameLevelContent. MakeLevelOverlay finds the camera and the pause dialog among the content's
 * roots, so both have to be there before it runs. It makes a row of inactive screens, then a root
 * under the camera that receives their list and the intro panel. AddStarRating and
 * AddProgressCounters instead hang a rating and a counter panel under a screen root the caller
 * passes in. The picture functions only return canvases; the builders turn these into textures and
 * sprites and enter what they make in the content's lists.
 */
#include "Tools/DataGen/levels/LevelOverlayContent.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/engine/Particles.h"
#include "Content/Manifest/menus/Screens.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/level/LevelIntroPanel.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/progress/ProgressCounterPanel.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/engine/ParticleContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace Overlay = Manifest::LevelOverlay;
namespace Level = Manifest::Level;

// Takes exactly three bytes, red, green and blue; the array reference makes the compiler reject a
// table of another length.
SpriteArt::Colour OverlayColour(const unsigned char (&c)[3])
{
    return SpriteArt::Rgb(c[0], c[1], c[2]);
}

// What an overlay button's plate carries.
enum class ButtonMark
{
    Pause,
    Build,
    Close
};

// A round plate lit from the top with a dark rim and a soft shadow: the pause button's with two
// upright bars on it, the building button's with a crate's frame and its brace, the closing
// button's with a cross.
SpriteArt::Canvas OverlayButtonPicture(ButtonMark mark)
{
    using namespace SpriteArt;
    const float size = Overlay::kButtonSize;
    // Shapes are placed in the units of kButtonSize, not in pixels, so the picture keeps its
    // proportions when kButtonPixels changes.
    const float c = size * 0.5f;
    Canvas canvas(Overlay::kButtonPixels, size);
    const Colour plateColour = OverlayColour(Overlay::kPlateColour);
    Style plate;
    // y grows upward on the canvas: the lighter stop lies at y = size, the top edge, and the
    // darker one at 0. Shade factors above 1 lighten and those below 1 darken.
    plate.fill = VerticalGradient(Shade(plateColour, 1.18f), size, Shade(plateColour, 0.72f), 0.0f);
    plate.outline = OverlayColour(Overlay::kOutlineColour);
    plate.outlineWidth = size * 0.05f;
    plate.bevelWidth = size * 0.07f;
    plate.bevelStrength = 0.35f;
    plate.shadowOffsetY = -size * 0.03f;
    plate.shadowSoftness = size * 0.03f;
    plate.shadowAlpha = 0.35f;
    // Raising the disc by 0.01 of the size leaves 0.05 free above it and 0.07 below. The shadow
    // needs the larger gap: it drops 0.03 and softens over another 0.03, 0.06 in all.
    canvas.Draw(Disc(c, c + size * 0.01f, size * 0.44f), plate);
    Style bar;
    bar.fill = VerticalGradient(OverlayColour(Overlay::kMarkColour), size * 0.75f, Shade(OverlayColour(Overlay::kMarkColour), 0.85f), size * 0.25f);
    bar.outline = OverlayColour(Overlay::kOutlineColour);
    bar.outlineWidth = size * 0.025f;
    // Close and Build each draw their mark and return; the pause bars are what is left at the end.
    // A new ButtonMark without a branch of its own would come out as a pause button.
    if (mark == ButtonMark::Close)
    {
        const float arm = size * 0.15f;
        // The two strokes are joined before drawing, so the outline follows the whole cross and
        // does not cut through its middle.
        canvas.Draw(Union(Capsule(c - arm, c - arm, c + arm, c + arm, size * 0.045f), Capsule(c - arm, c + arm, c + arm, c - arm, size * 0.045f)), bar);
        return canvas;
    }
    if (mark == ButtonMark::Build)
    {
        // The frame is a square of half size 0.19 with one of 0.12 cut out, which leaves rails
        // 0.07 wide. The brace has radius 0.035, so it is as wide as a rail, and its ends at 0.13
        // from the centre lie inside the rails, where the union merges them.
        canvas.Draw(Union(Difference(RoundedRect(c, c, size * 0.19f, size * 0.19f, size * 0.03f), RoundedRect(c, c, size * 0.12f, size * 0.12f, size * 0.015f)),
                        Capsule(c - size * 0.13f, c - size * 0.13f, c + size * 0.13f, c + size * 0.13f, size * 0.035f)),
            bar);
        return canvas;
    }
    // Each bar is 0.11 of the size wide and its centre stands 0.11 from the middle, so the gap
    // between the bars is 0.11 as well.
    for (const float x : {c - size * 0.11f, c + size * 0.11f})
        canvas.Draw(RoundedRect(x, c, size * 0.055f, size * 0.19f, size * 0.03f), bar);
    return canvas;
}

// Compares the roots only, not their children, and returns the first match. Null means no root has
// the name, and callers have to handle it.
GameObject* FindContentRoot(GameLevelContent& content, const char* name)
{
    for (GameObject* root : content.roots)
        if (std::strcmp(root->GetName(), name) == 0)
            return root;
    return nullptr;
}

// Looks through the object's components for a script whose instance is a Dialog and returns the
// first one. Native components drop out at the dynamic_cast and other scripts at the As cast. A
// null object gives null, so the result of FindContentRoot can be passed in unchecked.
Cobblecart::Dialog* DialogOn(GameObject* object)
{
    if (object == nullptr)
        return nullptr;
    for (int i = 0; i < object->GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<NuboBehaviour*>(&object->GetComponentAtIndex(i)))
            if (auto* dialog = plat::do2rur::As<Cobblecart::Dialog>(behaviour->GetInstance()))
                return dialog;
    return nullptr;
}

// A button of the screen at its corner of the view that sends the command.
GameObject& AddOverlayButton(
    GameObject& screen, const char* name, std::int32_t command, float anchorY, Material& spriteLook, Sprite& sprite, NuboScript& buttonScript, GameLevelContent& content)
{
    // The button stays at the screen's origin here; its corner is described only by the anchors
    // and the margin below.
    GameObject& button = MakeContentObject(name, &screen, Vector3f(0, 0, 0), content);
    content.objects.push_back(&SpriteArt::AttachSpriteRenderer(button, sprite, spriteLook));
    Cobblecart::OverlayButton& tap = AttachContentScript<Cobblecart::OverlayButton>(button, buttonScript, content);
    tap.command = command;
    // Half of the picture's side, so the touch area matches the drawn plate. A change of
    // kButtonSize moves both together.
    tap.halfSize = Overlay::kButtonSize * 0.5f;
    // The buttons share the left edge; anchorY picks the corner, 1 for the upper and -1 for the
    // lower.
    tap.anchorX = -1.0f;
    tap.anchorY = anchorY;
    tap.margin = Overlay::kButtonMargin;
    return button;
}

// The pause button of the build screen and of the running level: the same command in the same
// upper left corner, so it does not jump when the screens change.
GameObject& AddPauseButton(GameObject& screen, Material& spriteLook, Sprite& sprite, NuboScript& buttonScript, GameLevelContent& content)
{
    return AddOverlayButton(screen, Overlay::kPauseButton, Cobblecart::kCommandPause, 1.0f, spriteLook, sprite, buttonScript, content);
}

// The child of the object with the name, at any depth, or null.
GameObject* FindDescendant(GameObject& object, const char* name)
{
    Transform& transform = object.GetTransform();
    // Depth first, with a child tested before its own children. If a name occurs twice, the
    // earlier branch wins even when its match lies deeper. The starting object itself is not
    // tested.
    for (int i = 0; i < transform.GetChildCount(); ++i)
    {
        GameObject& child = transform.GetChild(i).GetGameObject();
        if (std::strcmp(child.GetName(), name) == 0)
            return &child;
        if (GameObject* found = FindDescendant(child, name))
            return found;
    }
    return nullptr;
}

// The pause screen opens the pause dialog; the dialog's buttons send the level's commands.
void MakePauseScreen(GameObject& screen, GameObject* dialogRoot, GameLevelContent& content)
{
    namespace Screens = Manifest::Screens;
    auto& pause = AttachContentScript<Cobblecart::PauseScreen>(screen, MakeContentScript(*Cobblecart::PauseScreen::StaticClass(), content), content);
    // Stays null when the dialog's root is missing or carries no Dialog script. Without the root
    // the method stops just below, and the button arrays are not made.
    pause.dialog = DialogOn(dialogRoot);
    if (dialogRoot == nullptr)
        return;
    // The order has to match Screens::kPauseButtonNames, since name and command are paired by
    // index alone. Swapping two entries in one list would make a button send the other's command.
    const std::int32_t commands[4] = {Cobblecart::kCommandResume, Cobblecart::kCommandBuild, Cobblecart::kCommandRestart, Cobblecart::kCommandBack};
    pause.buttons = plat::do2rur::NewArray<ZizavEngine::GameObject*>(4);
    pause.buttonCommands = plat::do2rur::NewArray<std::int32_t>(4);
    for (int i = 0; i < 4; ++i)
    {
        // A button that is not found leaves a null entry but keeps its command, so the later pairs
        // do not shift: without the second button, entry 2 is still the restart button with its
        // command.
        GameObject* button = FindDescendant(*dialogRoot, Screens::kPauseButtonNames[i]);
        (*pause.buttons)[i] = button != nullptr ? ContentWrap(*button) : nullptr;
        (*pause.buttonCommands)[i] = commands[i];
    }
    pause.buttonHalfSize = Screens::kPauseButtonSize * 0.5f;
}

// Used both to size the canvases and to make sprites from them. The two uses have to agree, or a
// picture would appear larger or smaller than the units it was drawn in. The round buttons have
// their own resolution, kButtonPixels over kButtonSize.
constexpr float kOverlayPixelsPerUnit = 64.0f;

// Rounds to the nearest pixel: 0.42 units are 26.88 pixels and give 27, where plain truncation
// would give 26. Adding a half rounds correctly only for lengths that are not negative.
int OverlayPixels(float units)
{
    return static_cast<int>(units * kOverlayPixelsPerUnit + 0.5f);
}

// The intro's plate: a dark slate ribbon lit from the top with a gold rim.
SpriteArt::Canvas IntroPlatePicture(float width, float height)
{
    using namespace SpriteArt;
    // Room round the plate for its shadow, which drops 0.06 and softens over 0.06. The margin is
    // equal on each side, so the plate stays in the middle of the picture. A plate 6 units wide
    // gets a canvas of 6.24 units, or 399 pixels.
    const float margin = 0.12f;
    Canvas canvas(OverlayPixels(width + 2 * margin), OverlayPixels(height + 2 * margin), width + 2 * margin, height + 2 * margin);
    Style plate;
    plate.fill = VerticalGradient(Rgb(76, 94, 136), height + margin, Rgb(36, 44, 72), margin);
    plate.outline = Rgb(222, 176, 52);
    plate.outlineWidth = 0.07f;
    plate.bevelWidth = 0.1f;
    plate.bevelStrength = 0.3f;
    plate.shadowOffsetY = -0.06f;
    plate.shadowSoftness = 0.06f;
    plate.shadowAlpha = 0.35f;
    canvas.Draw(RoundedRect(width * 0.5f + margin, height * 0.5f + margin, width * 0.5f, height * 0.5f, 0.3f), plate);
    return canvas;
}

// A part's slot: a light, recessed square the part's picture stands on.
SpriteArt::Canvas SlotPicture(float size)
{
    using namespace SpriteArt;
    Canvas canvas(OverlayPixels(size), size);
    Style slot;
    slot.fill = VerticalGradient(Rgb(214, 222, 236), size, Rgb(150, 164, 190), 0.0f);
    slot.outline = Rgb(24, 30, 52);
    slot.outlineWidth = 0.04f;
    slot.bevelWidth = 0.05f;
    slot.bevelStrength = 0.3f;
    // The half size of 0.45 fills nine tenths of the canvas and leaves a twentieth free on each
    // side, so the outline is not cut off at the picture's edge.
    canvas.Draw(RoundedRect(size * 0.5f, size * 0.5f, size * 0.45f, size * 0.45f, size * 0.12f), slot);
    return canvas;
}

// A round badge of the game mode: green for play, red for the challenge.
SpriteArt::Canvas BadgePicture(float size, const SpriteArt::Colour& colour)
{
    using namespace SpriteArt;
    Canvas canvas(OverlayPixels(size), size);
    Style badge;
    // The light centre sits above the middle and to its left, which makes the disc look domed. The
    // rim is a darker shade of the same colour, so a new badge needs only its base colour.
    badge.fill = RadialGradient(size * 0.42f, size * 0.6f, size * 0.5f, Shade(colour, 1.3f), Shade(colour, 0.75f));
    badge.outline = Shade(colour, 0.4f);
    badge.outlineWidth = 0.04f;
    canvas.Draw(Disc(size * 0.5f, size * 0.5f, size * 0.42f), badge);
    canvas.Draw(Star(size * 0.5f, size * 0.5f, size * 0.24f, size * 0.1f, 5), Flat(Rgb(255, 244, 200)));
    return canvas;
}

// Every part type a level of the episode offers, in the order the levels first name them.
std::vector<int> OfferedPartTypes()
{
    // Types are normalized before they are compared, so variants of one part share a slot. If
    // trays offer 3, 5 and then 5, 7, and normalizing leaves these as they are, the result is 3,
    // 5, 7. The order fixes the order of the intro's slots.
    std::vector<int> types;
    for (const EpisodeLevels::Level& level : EpisodeLevels::Levels())
        for (int type : level.trayTypes)
            if (std::find(types.begin(), types.end(), Cobblecart::LevelIntroPanel::NormalizePartType(type)) == types.end())
                types.push_back(Cobblecart::LevelIntroPanel::NormalizePartType(type));
    return types;
}

// Builds the panel from its plate upward and attaches the LevelIntroPanel script last, because
// that script is given the title, the inventory and the markers made before it.
void MakeIntroPanel(GameObject& overlay, Material& spriteLook, GameLevelContent& content)
{
    const float width = Overlay::kIntroPlateSize[0], height = Overlay::kIntroPlateSize[1];
    // The z offsets stack the panel: the plate at 0, the title, slots, challenge badge and hint at
    // -0.1, and each icon another 0.05 past its slot. Equal depths would leave the drawing order
    // of overlapping pictures open.
    GameObject& panel = MakeContentObject(Overlay::kIntroPanel, &overlay, Vector3f(0, Overlay::kIntroPanelY, -0.5f), content);
    GameObject& plate = MakeContentObject(Overlay::kIntroPlate, &panel, Vector3f(0, 0, 0), content);
    AttachContentPicture(plate, Overlay::kIntroPlate, IntroPlatePicture(width, height), kOverlayPixelsPerUnit, spriteLook, content);
    GameObject& title = MakeContentObject(Overlay::kIntroTitle, &panel, Vector3f(0, height * 0.5f - 0.35f, -0.1f), content);
    auto& titleText = AttachContentScript<Cobblecart::LevelText>(title, MakeContentScript(*Cobblecart::LevelText::StaticClass(), content), content);
    // Starts empty; the intro script gets this label as titleLabel further down.
    titleText.text = System::String::New("");

    // The slots in a row across the plate; the play mode's badge leads them.
    GameObject& slots = MakeContentObject(Overlay::kIntroSlots, &panel, Vector3f(0, -0.05f, -0.1f), content);
    auto& grid = AttachContentScript<Cobblecart::ChildGridLayout>(slots, MakeContentScript(*Cobblecart::ChildGridLayout::StaticClass(), content), content);
    grid.columns = 8;
    grid.spacingX = Overlay::kIntroSlotSpacing;
    grid.spacingY = Overlay::kIntroSlotSpacing;
    grid.alignment = 2;
    // Made before the part slots, because its place in the row comes from being the first child of
    // the grid. The zero position is only a start value for the badge and the slots alike.
    GameObject& badge = MakeContentObject(Overlay::kIntroPlayBadge, &slots, Vector3f(0, 0, 0), content);
    AttachContentPicture(badge, Overlay::kIntroPlayBadge, BadgePicture(Overlay::kIntroSlotSize, SpriteArt::Rgb(70, 170, 80)), kOverlayPixelsPerUnit, spriteLook, content);
    const std::vector<int> types = OfferedPartTypes();
    // Sized from the list up front, and the loop below fills every index. With no part types the
    // array is empty, not null.
    auto* inventorySlots = plat::do2rur::NewArray<Cobblecart::InventorySlot*>(static_cast<std::int32_t>(types.size()));
    // One slot texture and sprite serve all the part slots, so they are made and listed once,
    // before the loop. Making them inside it would add a copy for each part type.
    Texture2D& slotTexture = SpriteArt::MakeTexture(Overlay::kIntroSlot, SlotPicture(Overlay::kIntroSlotSize));
    Sprite& slotSprite = SpriteArt::MakeSprite(Overlay::kIntroSlot, slotTexture, kOverlayPixelsPerUnit);
    for (Object* object : {static_cast<Object*>(&slotTexture), static_cast<Object*>(&slotSprite)})
    {
        content.objects.push_back(object);
        content.assets.push_back(object);
    }
    for (size_t i = 0; i < types.size(); ++i)
    {
        // The type number makes the name unique: type 4 gives kIntroSlot followed by "4".
        const std::string name = std::string(Overlay::kIntroSlot) + std::to_string(types[i]);
        GameObject& display = MakeContentObject(name.c_str(), &slots, Vector3f(0, 0, 0), content);
        content.objects.push_back(&SpriteArt::AttachSpriteRenderer(display, slotSprite, spriteLook));
        // The part's picture goes on the icon when the level offers it.
        GameObject& icon = MakeContentObject(Overlay::kIntroSlotIcon, &display, Vector3f(0, 0, -0.05f), content);
        icon.GetTransform().SetLocalScale(Vector3f(Overlay::kIntroIconScale, Overlay::kIntroIconScale, 1.0f));
        // The slot's own sprite only fills the renderer for now.
        content.objects.push_back(&SpriteArt::AttachSpriteRenderer(icon, slotSprite, spriteLook));
        auto* slot = plat::do2rur::New<Cobblecart::InventorySlot>();
        slot->partType = types[i];
        slot->display = ContentWrap(display);
        (*inventorySlots)[static_cast<std::int32_t>(i)] = slot;
        // Every slot starts hidden, since the row holds the parts of the whole episode and a
        // single level may offer just a few of them. The inventory keeps the display so that it
        // can be shown again.
        display.SetActive(false);
    }
    auto& inventory = AttachContentScript<Cobblecart::PartInventory>(slots, MakeContentScript(*Cobblecart::PartInventory::StaticClass(), content), content);
    inventory.slots = inventorySlots;

    GameObject& challenge = MakeContentObject(Overlay::kIntroChallengeBadge, &panel, Vector3f(-width * 0.5f + 0.45f, height * 0.5f - 0.35f, -0.1f), content);
    AttachContentPicture(challenge, Overlay::kIntroChallengeBadge, BadgePicture(Overlay::kIntroSlotSize, SpriteArt::Rgb(200, 60, 50)), kOverlayPixelsPerUnit, spriteLook, content);
    GameObject& hint = MakeContentObject(Overlay::kIntroHint, &panel, Vector3f(0, -height * 0.5f + 0.3f, -0.1f), content);
    Cobblecart::LocalizedText& hintText = AttachContentScript<Cobblecart::LocalizedText>(hint, MakeContentScript(*Cobblecart::LocalizedText::StaticClass(), content), content);
    hintText.key = System::String::New(Overlay::kIntroHintKey);
    hintText.suffix = System::String::New("");
    hintText.baseCharacterSize = 0.1f;

    auto& intro = AttachContentScript<Cobblecart::LevelIntroPanel>(panel, MakeContentScript(*Cobblecart::LevelIntroPanel::StaticClass(), content), content);
    // The index decides the meaning: 0 is the play badge, 1 the challenge badge and 2 the hint.
    // The order here has to stay in step with the way LevelIntroPanel reads the array.
    intro.modeMarkers = plat::do2rur::NewArray<ZizavEngine::GameObject*>(3);
    (*intro.modeMarkers)[0] = ContentWrap(badge);
    (*intro.modeMarkers)[1] = ContentWrap(challenge);
    (*intro.modeMarkers)[2] = ContentWrap(hint);
    intro.inventory = &inventory;
    intro.titleLabel = &titleText;
}
}

// Needs the camera among the content's roots. Without it the method returns before it has made
// anything, so the content stays as it was. The pause dialog is looked up later and may be
// missing.
void MakeLevelOverlay(Material& spriteLook, GameLevelContent& content)
{
    GameObject* camera = FindContentRoot(content, Level::kCamera);
    if (camera == nullptr)
        return;
    Texture2D& texture = SpriteArt::MakeTexture(Overlay::kPauseButton, OverlayButtonPicture(ButtonMark::Pause));
    // Pixels divided by units: the sprite comes out kButtonSize wide whatever the resolution of
    // its picture.
    Sprite& sprite = SpriteArt::MakeSprite(Overlay::kPauseButton, texture, float(Overlay::kButtonPixels) / Overlay::kButtonSize);
    Texture2D& buildTexture = SpriteArt::MakeTexture(Overlay::kBuildButton, OverlayButtonPicture(ButtonMark::Build));
    Sprite& buildSprite = SpriteArt::MakeSprite(Overlay::kBuildButton, buildTexture, float(Overlay::kButtonPixels) / Overlay::kButtonSize);
    Texture2D& closeTexture = SpriteArt::MakeTexture(Overlay::kCloseObjectiveButton, OverlayButtonPicture(ButtonMark::Close));
    Sprite& closeSprite = SpriteArt::MakeSprite(Overlay::kCloseObjectiveButton, closeTexture, float(Overlay::kButtonPixels) / Overlay::kButtonSize);
    // Textures and sprites go into both lists, whereas renderers and other components go into
    // objects only. A new button picture has to be added here too.
    for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&sprite), static_cast<Object*>(&buildTexture), static_cast<Object*>(&buildSprite),
             static_cast<Object*>(&closeTexture), static_cast<Object*>(&closeSprite)})
    {
        content.objects.push_back(object);
        content.assets.push_back(object);
    }
    // These two scripts are shared by several screens and buttons, so they are made once ahead of
    // the loop. Scripts used on a single screen are made where they are attached.
    NuboScript& buttonScript = MakeContentScript(*Cobblecart::OverlayButton::StaticClass(), content);
    NuboScript& screenScript = MakeContentScript(*Cobblecart::OverlayScreen::StaticClass(), content);

    // The screens wait inactive below the level; the overlay makes its own copies of them.
    auto* prefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(Cobblecart::GameStateScreens::kScreenCount);
    // The index is the screen's identity: kScreenNames and the finished array both follow it. 0 is
    // the build screen, 1 the run with its pause and build buttons, 3 the pause screen and 5 the
    // objective view. Any other index gets a plain OverlayScreen without buttons, so reordering
    // the names means changing the numbers tested below.
    for (int i = 0; i < Cobblecart::GameStateScreens::kScreenCount; ++i)
    {
        GameObject& screen = MakeContentObject(Overlay::kScreenNames[i], nullptr, Vector3f(0, -40, 0), content);
        if (i == 0)
        {
            auto& build = AttachContentScript<Cobblecart::BuildScreen>(screen, MakeContentScript(*Cobblecart::BuildScreen::StaticClass(), content), content);
            // The build screen keeps a reference to its pause button; the run screen below adds
            // the same button without keeping one.
            build.control1 = ContentWrap(AddPauseButton(screen, spriteLook, sprite, buttonScript, content));
        }
        else if (i == 3)
            MakePauseScreen(screen, FindContentRoot(content, Manifest::Screens::kPauseDialog), content);
        else
        {
            AttachContentScript<Cobblecart::OverlayScreen>(screen, screenScript, content);
            // A run that goes wrong goes back to building from its lower left corner.
            if (i == 1)
            {
                AddPauseButton(screen, spriteLook, sprite, buttonScript, content);
                AddOverlayButton(screen, Overlay::kBuildButton, Cobblecart::kCommandBuild, -1.0f, spriteLook, buildSprite, buttonScript, content);
            }
            // The objective view (a hint, or an objective picked on the results screen) is left
            // from where the pause button stands: a phone has no escape key.
            if (i == 5)
            {
                AddOverlayButton(screen, Overlay::kCloseObjectiveButton, Cobblecart::kCommandCloseObjective, 1.0f, spriteLook, closeSprite, buttonScript, content);
                AttachContentScript<Cobblecart::UnlockAnnouncement>(screen, MakeContentScript(*Cobblecart::UnlockAnnouncement::StaticClass(), content), content);
            }
        }
        // Applies to each kind of screen, so it stands after the branches: the screen is switched
        // off once its scripts and buttons are attached.
        screen.SetActive(false);
        (*prefabs)[i] = ContentWrap(screen);
    }

    // As a child of the camera the overlay keeps its place in the view while the camera moves;
    // kLocalDepth sets its distance along the camera's z axis.
    GameObject& root = MakeContentObject(Overlay::kRoot, camera, Vector3f(0, 0, Overlay::kLocalDepth), content);
    AttachContentScript<Cobblecart::GameStateScreens>(root, MakeContentScript(*Cobblecart::GameStateScreens::StaticClass(), content), content).screenPrefabs = prefabs;
    // The intro panel belongs to the overlay root itself and not to one of the screens, so
    // switching screens does not remove it.
    MakeIntroPanel(root, spriteLook, content);
}

namespace
{
// A rosette: gold petals round a lighter disc, outlined, lit from the top.

// The count of stars: that many gold stars in a row, the middle one raised for three.
SpriteArt::Canvas RatingStarsPicture(float size, int count)
{
    using namespace SpriteArt;
    Canvas canvas(OverlayPixels(size), size);
    Style star;
    star.fill = VerticalGradient(Rgb(255, 236, 120), size * 0.7f, Rgb(230, 150, 20), size * 0.3f);
    star.outline = Rgb(120, 70, 10);
    star.outlineWidth = size * 0.015f;
    star.bevelWidth = size * 0.02f;
    star.bevelStrength = 0.35f;
    // A lone star can be larger; two or three have to share the width and use the smaller radius.
    const float r = count == 1 ? size * 0.2f : size * 0.13f;
    for (int i = 0; i < count; ++i)
    {
        // Centres the row whatever its count. Three stars get the offsets -1, 0 and 1, two get
        // -0.5 and 0.5, and a single one gets 0. A step is 1.9 radii, just under a star's
        // diameter, so neighbours stand close: with three, they are 0.247 of the size apart.
        const float x = size * 0.5f + (float(i) - float(count - 1) * 0.5f) * r * 1.9f;
        const float y = size * 0.5f + (count == 3 && i == 1 ? r * 0.45f : 0.0f);
        canvas.Draw(Star(x, y, r, r * 0.45f, 5), star);
    }
    return canvas;
}

// Switches off the renderer only. The object stays active, so its Animation component can still be
// played; a holder without a renderer is left alone.
void RatingRendererOff(GameObject& holder)
{
    if (SpriteRenderer* renderer = holder.QueryComponent<SpriteRenderer>())
        renderer->SetEnabled(false);
}
}

// The rating's medal: flat petals round a flat face, drawn as a badge (no bevel, no drop
// shadow), since it takes no touch.
SpriteArt::Canvas RosettePicture(float size)
{
    using namespace SpriteArt;
    Canvas canvas(OverlayPixels(size), size);
    const float c = size * 0.5f;
    Style petals;
    petals.fill = VerticalGradient(Rgb(255, 214, 90), size, Rgb(226, 150, 40), 0.0f);
    petals.outline = Rgb(112, 60, 10);
    petals.outlineWidth = size * 0.02f;
    // Sixteen shallow points, from 0.38 to 0.47 of the size, read as petals. The face drawn over
    // them has radius 0.33, less than the inner 0.38, so a closed ring of petal colour stays
    // visible round it.
    canvas.Draw(Star(c, c, size * 0.47f, size * 0.38f, 16), petals);
    Style face;
    face.fill = Flat(Rgb(252, 232, 170));
    face.outline = Rgb(150, 92, 20);
    face.outlineWidth = size * 0.015f;
    canvas.Draw(Disc(c, c, size * 0.33f), face);
    return canvas;
}

// The counters' panel: a flat plate with a thin gold rim (no bevel, no drop shadow).
SpriteArt::Canvas CounterPanelPicture(float width, float height)
{
    using namespace SpriteArt;
    const float margin = 0.04f;
    Canvas canvas(OverlayPixels(width + 2 * margin), OverlayPixels(height + 2 * margin), width + 2 * margin, height + 2 * margin);
    Style plate;
    plate.fill = Flat(Rgb(52, 64, 100));
    plate.outline = Rgb(222, 176, 52);
    plate.outlineWidth = 0.05f;
    canvas.Draw(RoundedRect(width * 0.5f + margin, height * 0.5f + margin, width * 0.5f, height * 0.5f, 0.3f), plate);
    return canvas;
}

// The counters' ribbon: a flat band, gold when open, grey when closed.
SpriteArt::Canvas CounterRibbonPicture(float width, float height, bool open)
{
    using namespace SpriteArt;
    // The margin is the same for the open and the closed ribbon, so the two pictures have one size
    // and can stand in for each other at the same place.
    const float margin = 0.06f;
    Canvas canvas(OverlayPixels(width + 2 * margin), OverlayPixels(height + 2 * margin), width + 2 * margin, height + 2 * margin);
    const Colour colour = open ? Rgb(236, 184, 52) : Rgb(150, 154, 166);
    Style ribbon;
    ribbon.fill = Flat(colour);
    ribbon.outline = Shade(colour, 0.6f);
    ribbon.outlineWidth = 0.02f;
    canvas.Draw(RoundedRect(margin + width * 0.5f, margin + height * 0.5f, width * 0.5f, height * 0.5f, height * 0.15f), ribbon);
    return canvas;
}

// Builds a clip from pairs of time in seconds and scale. Times have to rise from key to key. The
// clip is not entered in the content here; the caller does that, usually through AttachRatingClip.
AnimationClip& RatingScaleClip(const char* name, const std::vector<std::pair<float, float>>& keys)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(name);
    // The Animation component plays legacy clips only.
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(1);
    std::vector<KeyframeTpl<Vector3f>> frames;
    // Width and height get the same factor and z stays 1, so the picture grows evenly and keeps
    // its depth.
    for (const auto& key : keys)
        frames.emplace_back(key.first, Vector3f(key.second, key.second, 1.0f));
    Vector3Curve scale;
    scale.curve.Assign(frames.data(), frames.data() + frames.size());
    clip->GetScaleCurves().push_back(scale);
    return *clip;
}

// Enters the clip in the content and gives the holder an Animation that plays it. Call it once for
// each clip: a second call with the same clip would list it twice.
void AttachRatingClip(GameObject& holder, AnimationClip& clip, GameLevelContent& content)
{
    content.objects.push_back(&clip);
    content.assets.push_back(&clip);
    Animation* animation = static_cast<Animation*>(AddComponent(holder, TypeOf<Animation>()));
    // Without this the clip would start as soon as the object wakes; the rating has to wait until
    // it is shown.
    animation->SetPlayAutomatically(false);
    // The widest possible frame bounds take in the whole clip, with nothing cut from either end.
    animation->AddClip(&clip, clip.GetName(), INT32_MIN, INT32_MAX, false);
    animation->SetClip(&clip);
    content.objects.push_back(animation);
}

// Builds the rating hidden: the rosette and the three star pictures have their renderers off, and
// no clip starts by itself. The names from the manifest are what later code can find the parts by,
// so they have to agree with it.
void AddStarRating(GameObject& screenRoot, Material& spriteLook, GameLevelContent& content)
{
    const float size = Overlay::kRatingSize;
    const float* at = Overlay::kRatingPosition;
    GameObject& root = MakeContentObject(Overlay::kRatingPanel, &screenRoot, Vector3f(at[0], at[1], at[2]), content);
    // The whole rating grows from nothing to 1.12 at 0.4 s and settles at full size by 0.6 s. The
    // clip sits on the root, so the rosette, stars and sparkles scale with it.
    AttachRatingClip(root, RatingScaleClip(Overlay::kRatingInClip, {{0.0f, 0.0f}, {0.4f, 1.12f}, {0.6f, 1.0f}}), content);
    GameObject& rosette = MakeContentObject(Overlay::kRatingBackground, &root, Vector3f(0, 0, 0), content);
    AttachContentPicture(rosette, Overlay::kRatingBackground, RosettePicture(size), kOverlayPixelsPerUnit, spriteLook, content);
    RatingRendererOff(rosette);
    AttachRatingClip(rosette, RatingScaleClip(Overlay::kRatingGlowClip, {{0.0f, 1.0f}, {0.35f, 1.1f}, {0.7f, 1.0f}}), content);
    // Starts at one and a half times the size, dips to 0.9 at 0.2 s and settles at 0.3 s, like a
    // stamp coming down. One clip serves the three star pictures.
    AnimationClip& pop = RatingScaleClip(Overlay::kRatingPopClip, {{0.0f, 1.5f}, {0.2f, 0.9f}, {0.3f, 1.0f}});
    for (int k = 0; k < 3; ++k)
    {
        GameObject& image = MakeContentObject(Overlay::kRatingImages[k], &root, Vector3f(0, 0, -0.05f), content);
        // Each picture holds a complete row, so they are alternatives and not added up: a rating
        // of two is picture 1 alone, which shows both stars.
        AttachContentPicture(image, Overlay::kRatingImages[k], RatingStarsPicture(size * 0.62f, k + 1), kOverlayPixelsPerUnit, spriteLook, content);
        RatingRendererOff(image);
        // The first picture enters the shared clip in the content through AttachRatingClip. The
        // other two only add their own Animation for it, since going the same way would list the
        // clip again.
        if (k == 0)
            AttachRatingClip(image, pop, content);
        else
        {
            Animation* animation = static_cast<Animation*>(AddComponent(image, TypeOf<Animation>()));
            animation->SetPlayAutomatically(false);
            animation->AddClip(&pop, pop.GetName(), INT32_MIN, INT32_MAX, false);
            animation->SetClip(&pop);
            content.objects.push_back(animation);
        }
    }
    // The holder carries the name for the rating's particles, and the effect sits on a child named
    // after the effect.
    GameObject& sparkles = MakeContentObject(Overlay::kRatingParticles, &root, Vector3f(0, 0, -0.1f), content);
    GameObject& sparkle = MakeContentObject(Manifest::Particles::kPickupSparkle, &sparkles, Vector3f(0, 0, 0), content);
    AddEffectParticles(sparkle, content.objects);
}

namespace
{
// A cut gem of the colour, lit from its upper left.
SpriteArt::Canvas GemPicture(float size, const SpriteArt::Colour& colour)
{
    using namespace SpriteArt;
    Canvas canvas(OverlayPixels(size), size);
    const float c = size * 0.5f;
    Style gem;
    gem.fill = RadialGradient(c - size * 0.12f, c + size * 0.14f, size * 0.5f, Shade(colour, 1.45f), Shade(colour, 0.7f));
    gem.outline = Shade(colour, 0.35f);
    gem.outlineWidth = size * 0.06f;
    gem.bevelWidth = size * 0.08f;
    gem.bevelStrength = 0.4f;
    // A kite with corners at the top, right, bottom and left. The side corners lie 0.1 of the size
    // above the middle, which gives a short crown over a long point.
    canvas.Draw(Polygon({{c, size * 0.92f}, {size * 0.9f, c + size * 0.1f}, {c, size * 0.08f}, {size * 0.1f, c + size * 0.1f}}), gem);
    return canvas;
}

// A small padlock: a grey shackle over a darker body.
SpriteArt::Canvas LockPicture(float size)
{
    using namespace SpriteArt;
    Canvas canvas(OverlayPixels(size), size);
    const float c = size * 0.5f;
    Style shackle;
    shackle.fill = VerticalGradient(Rgb(220, 224, 232), size, Rgb(140, 146, 160), 0.0f);
    shackle.outline = Rgb(40, 44, 56);
    shackle.outlineWidth = size * 0.05f;
    // Two posts and a bar whose ends share the posts' upper end points, so the three strokes join
    // into one arch with round corners.
    canvas.Draw(Capsule(c - size * 0.18f, c + size * 0.05f, c - size * 0.18f, c + size * 0.3f, size * 0.06f), shackle);
    canvas.Draw(Capsule(c + size * 0.18f, c + size * 0.05f, c + size * 0.18f, c + size * 0.3f, size * 0.06f), shackle);
    canvas.Draw(Capsule(c - size * 0.18f, c + size * 0.3f, c + size * 0.18f, c + size * 0.3f, size * 0.06f), shackle);
    Style body;
    body.fill = VerticalGradient(Rgb(120, 124, 138), size * 0.6f, Rgb(70, 74, 88), size * 0.1f);
    body.outline = Rgb(30, 32, 42);
    body.outlineWidth = size * 0.05f;
    body.bevelWidth = size * 0.05f;
    body.bevelStrength = 0.3f;
    // Drawn last, so it covers the feet of the shackle: the body reaches 0.10 of the size above
    // the middle and the posts start near it, so the shackle seems to go into the body.
    canvas.Draw(RoundedRect(c, c - size * 0.12f, size * 0.3f, size * 0.22f, size * 0.06f), body);
    return canvas;
}

}

// Builds the panel with five rows of gem, number and lock under two ribbons, and returns its
// script so that the caller can link it to the screen. The labels have to exist before that
// script's fields are set, which is why it is attached last.
Cobblecart::ProgressCounterPanel& AddProgressCounters(GameObject& screenRoot, Material& spriteLook, GameLevelContent& content)
{
    const float* at = Overlay::kCounterPanelPosition;
    const float width = Overlay::kCounterPanelSize[0], height = Overlay::kCounterPanelSize[1];
    GameObject& panel = MakeContentObject(Overlay::kCounterPanel, &screenRoot, Vector3f(at[0], at[1], at[2]), content);
    AttachContentPicture(panel, Overlay::kCounterPanel, CounterPanelPicture(width, height), kOverlayPixelsPerUnit, spriteLook, content);
    // Both scripts, like the lock's texture and sprite, serve all five rows and are made once
    // before the loop.
    NuboScript& labelScript = MakeContentScript(*Cobblecart::CounterLabel::StaticClass(), content);
    NuboScript& textScript = MakeContentScript(*Cobblecart::LevelText::StaticClass(), content);
    Texture2D& lockTexture = SpriteArt::MakeTexture(Overlay::kCounterLock, LockPicture(0.42f));
    Sprite& lockSprite = SpriteArt::MakeSprite(Overlay::kCounterLock, lockTexture, kOverlayPixelsPerUnit);
    for (Object* object : {static_cast<Object*>(&lockTexture), static_cast<Object*>(&lockSprite)})
    {
        content.objects.push_back(object);
        content.assets.push_back(object);
    }
    Cobblecart::CounterLabel* labels[5] = {};
    // The 0.9 is kept back for the ribbon and the edges. A panel 3.4 high gives rows of 0.5, with
    // centres from 0.95 down to -1.05 round the panel's middle.
    const float rowHeight = (height - 0.9f) / 5.0f;
    for (int i = 0; i < 5; ++i)
    {
        // The first row's centre lies 0.75 below the top edge. Its gem is 0.4 high and so begins
        // 0.55 below the edge, clear of the ribbon, which ends at 0.44.
        const float y = height * 0.5f - 0.75f - rowHeight * float(i);
        GameObject& row = MakeContentObject(Overlay::kCounterRows[i], &panel, Vector3f(0, y, -0.05f), content);
        GameObject& gem = MakeContentObject(Overlay::kCounterGem, &row, Vector3f(-0.45f, 0, 0), content);
        // Each gem has its own colour and therefore its own picture, so the row's name is put in
        // front to keep the picture names apart. The object itself can be called kCounterGem in
        // every row.
        const std::string gemName = std::string(Overlay::kCounterRows[i]) + Overlay::kCounterGem;
        AttachContentPicture(gem, gemName.c_str(), GemPicture(0.4f, OverlayColour(Overlay::kCounterGemColours[i])), kOverlayPixelsPerUnit, spriteLook, content);
        GameObject& number = MakeContentObject(Overlay::kCounterNumber, &row, Vector3f(0.3f, 0, -0.05f), content);
        auto& text = AttachContentScript<Cobblecart::LevelText>(number, textScript, content);
        text.text = System::String::New("");
        GameObject& lock = MakeContentObject(Overlay::kCounterLock, &row, Vector3f(-0.3f, -0.08f, -0.1f), content);
        content.objects.push_back(&SpriteArt::AttachSpriteRenderer(lock, lockSprite, spriteLook));
        // Rows start unlocked to the eye; the label below holds the lock so that it can be shown.
        lock.SetActive(false);
        auto& label = AttachContentScript<Cobblecart::CounterLabel>(row, labelScript, content);
        label.number = &text;
        label.lockMarker = ContentWrap(lock);
        labels[i] = &label;
    }
    // The ribbon is 0.3 narrower than the panel, which leaves 0.15 on each side. Its centre is
    // 0.28 below the top edge, so with a height of 0.32 it spans 0.12 to 0.44.
    GameObject& closed = MakeContentObject(Overlay::kCountersClosed, &panel, Vector3f(0, height * 0.5f - 0.28f, -0.05f), content);
    AttachContentPicture(closed, Overlay::kCountersClosed, CounterRibbonPicture(width - 0.3f, 0.32f, false), kOverlayPixelsPerUnit, spriteLook, content);
    GameObject& open = MakeContentObject(Overlay::kCountersOpen, &panel, Vector3f(0, height * 0.5f - 0.28f, -0.06f), content);
    AttachContentPicture(open, Overlay::kCountersOpen, CounterRibbonPicture(width - 0.3f, 0.32f, true), kOverlayPixelsPerUnit, spriteLook, content);
    // The panel starts in its closed state, with the grey ribbon showing. The gold one stands at
    // the same place, 0.01 apart in depth, so the two do not share a plane if both are on.
    open.SetActive(false);
    auto& counters = AttachContentScript<Cobblecart::ProgressCounterPanel>(panel, MakeContentScript(*Cobblecart::ProgressCounterPanel::StaticClass(), content), content);
    // The link between row and field is set by hand. The fourth row goes to labelE and the fifth
    // to labelD, so a new order in kCounterRows or its colours has to be carried over here.
    counters.labelA = labels[0];
    counters.labelB = labels[1];
    counters.labelC = labels[2];
    counters.labelE = labels[3];
    counters.labelD = labels[4];
    counters.closedMarker = ContentWrap(closed);
    counters.openMarker = ContentWrap(open);
    return counters;
}
