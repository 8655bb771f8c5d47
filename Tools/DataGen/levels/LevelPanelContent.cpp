/*
 * Builds the result panel and dialogs of the level scene, and the menus' dialogs and offers, as
 * hidden objects made of drawn plates, labels, colliders and scripts. MakeLevelPanelContent hangs
 * its panels on the level camera and stores two dialogs in the catalogue found among the content's
 * assets, so camera and catalogue have to exist first. AddEntryDialogs does the same for the menus
 * through their authoring helper, parking its objects below the view. Both share the picture
 * functions, which draw in world units from the lower left corner, while child objects are placed
 * from the plate's centre.
 */
#include "Tools/DataGen/levels/LevelPanelContent.h"
#include "Runtime/Nubo/NuboObjectOperations.h"

#include "Content/Manifest/services/CrashReport.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/LockedEntries.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/levels/LevelPanels.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/menus/SpriteSheet.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/services/CrashReport.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/results/LevelResultPanel.h"
#include "Scripts/Game/ui/ButtonHelpers.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/CountInfoDialog.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/dialogs/RewardAmountDialog.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Content/Manifest/menus/Menus.h"
#include "Tools/DataGen/art/AudioContent.h"
#include "Tools/DataGen/menus/ButtonContent.h"
#include "Tools/DataGen/services/DailyContent.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/art/SpriteArt.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
namespace ResultPanels = Manifest::LevelPanels;
using namespace SpriteArt;

// Canvases are drawn at this density and their sprites are made with the same value, so a canvas
// 2.2 units wide becomes a sprite 2.2 units wide. Using a different value in one place would
// resize the picture against its collider.
constexpr float kPanelPixelsPerUnit = 100.0f;

// A wooden plate: a warm gradient, a dark outline and a bevel, with a lighter inset.
Canvas ResultPlatePicture(float width, float height)
{
    Canvas c(int(width * kPanelPixelsPerUnit), int(height * kPanelPixelsPerUnit), width, height);
    Style wood;
    wood.fill = VerticalGradient(Rgb(196, 142, 86), height, Rgb(132, 84, 44), 0.0f);
    wood.outline = Rgb(70, 42, 20);
    wood.outlineWidth = 0.07f;
    wood.bevelWidth = 0.14f;
    wood.bevelStrength = 0.35f;
    // The rectangle is given by its centre and half extents. Taking 0.05 off each half leaves a
    // thin empty border: at a width of 6 the plate runs from 0.05 to 5.95, so its edge is not cut
    // by the canvas.
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.05f, height * 0.5f - 0.05f, 0.4f), wood);
    Style inset;
    inset.fill = VerticalGradient(Rgb(236, 206, 150), height, Rgb(210, 170, 110), 0.0f);
    inset.outline = Rgb(110, 70, 34);
    inset.outlineWidth = 0.04f;
    // The inset's centre at 0.62 of the height is where MakeLevelPanelContent puts the count
    // label, through labelY. Change the two together.
    c.Draw(RoundedRect(width * 0.5f, height * 0.62f, width * 0.32f, 0.42f, 0.2f), inset);
    return c;
}

// A padlock: a grey shackle over a golden body with a dark keyhole.
Canvas ResultLockPicture(float size)
{
    Canvas c(int(size * kPanelPixelsPerUnit), int(size * kPanelPixelsPerUnit), size, size);
    Style shackle;
    shackle.fill = VerticalGradient(Rgb(230, 232, 240), size, Rgb(140, 144, 156), 0.0f);
    shackle.outline = Rgb(60, 62, 70);
    shackle.outlineWidth = 0.03f;
    // The shackle is a full ring whose lower part the body hides. At size 1 the ring spans heights
    // 0.34 to 0.86 and the body, drawn after it, covers 0.07 to 0.59, which leaves just the upper
    // arc. Drawing them the other way round would put the ring over the body.
    c.Draw(Difference(Disc(size * 0.5f, size * 0.6f, size * 0.26f), Disc(size * 0.5f, size * 0.6f, size * 0.15f)), shackle);
    Style body;
    body.fill = VerticalGradient(Rgb(255, 214, 90), size * 0.6f, Rgb(196, 140, 30), 0.05f);
    body.outline = Rgb(96, 64, 10);
    body.outlineWidth = 0.035f;
    body.bevelWidth = 0.05f;
    body.bevelStrength = 0.4f;
    c.Draw(RoundedRect(size * 0.5f, size * 0.33f, size * 0.34f, size * 0.26f, size * 0.06f), body);
    Style hole;
    hole.fill = Flat(Rgb(60, 40, 10));
    // Disc and taper are joined into one shape, so the keyhole is filled in a single pass. The
    // taper starts at 0.36 of the size, inside the disc centred at 0.38, so no gap shows between
    // them.
    c.Draw(Union(Disc(size * 0.5f, size * 0.38f, size * 0.06f), Polygon({{size * 0.46f, size * 0.36f}, {size * 0.54f, size * 0.36f}, {size * 0.52f, size * 0.2f}, {size * 0.48f, size * 0.2f}})), hole);
    return c;
}

// A red ribbon with a golden star in its middle.
Canvas ResultBannerPicture(float width, float height)
{
    Canvas c(int(width * kPanelPixelsPerUnit), int(height * kPanelPixelsPerUnit), width, height);
    Style ribbon;
    ribbon.fill = VerticalGradient(Rgb(232, 82, 70), height, Rgb(150, 34, 30), 0.0f);
    ribbon.outline = Rgb(80, 16, 14);
    ribbon.outlineWidth = 0.05f;
    ribbon.bevelWidth = 0.08f;
    ribbon.bevelStrength = 0.3f;
    c.Draw(Polygon({{0.05f, height * 0.15f}, {width * 0.12f, height * 0.5f}, {0.05f, height * 0.85f}, {width - 0.05f, height * 0.85f}, {width * 0.88f, height * 0.5f},
               {width - 0.05f, height * 0.15f}}),
        ribbon);
    Style star;
    star.fill = RadialGradient(width * 0.5f, height * 0.5f, height * 0.4f, Rgb(255, 244, 160), Rgb(240, 170, 30));
    star.outline = Rgb(120, 70, 10);
    star.outlineWidth = 0.03f;
    c.Draw(Star(width * 0.5f, height * 0.5f, height * 0.36f, height * 0.16f, 5), star);
    return c;
}

// The banner's intro: it grows from nothing past its size and settles.
AnimationClip& ResultBannerClip()
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(ResultPanels::kBannerClip);
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(1);
    const float length = ResultPanels::kBannerClipLength;
    // The banner starts at scale 0, overshoots to 1.2 at 0.7 of the length and settles at 1, its
    // authored scale. With a length of 1 second the overshoot comes at 0.7 seconds.
    KeyframeTpl<Vector3f> keys[3] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 1.0f)), KeyframeTpl<Vector3f>(length * 0.7f, Vector3f(1.2f, 1.2f, 1.0f)),
        KeyframeTpl<Vector3f>(length, Vector3f(1.0f, 1.0f, 1.0f))};
    Vector3Curve scale;
    scale.curve.Assign(keys, keys + 3);
    clip->GetScaleCurves().push_back(scale);
    // The clip is not listed in any content yet; the caller has to add it to both the objects and
    // the assets.
    return *clip;
}

// Plays nothing by itself: the clip is registered under its own name and waits for a script to ask
// for it. The component is listed among the objects alone, since it is destroyed with its game
// object, and the clip stays the caller's to list.
void AttachResultClip(GameObject& holder, AnimationClip& clip, GameLevelContent& content)
{
    Animation* animation = static_cast<Animation*>(AddComponent(holder, TypeOf<Animation>()));
    animation->SetPlayAutomatically(false);
    animation->AddClip(&clip, clip.GetName(), INT32_MIN, INT32_MAX, false);
    animation->SetClip(&clip);
    content.objects.push_back(animation);
}

// Makes a picture button with a press area and an empty callback holder; what a press does is not
// set here. The button is returned so that the caller can hang markers and labels on it.
GameObject& MakeResultButton(const char* name, GameObject& parent, const Vector3f& at, const Canvas& picture, float width, float height, Material& look, GameLevelContent& content)
{
    GameObject& button = MakeContentObject(name, &parent, at, content);
    AttachContentPicture(button, name, picture, kPanelPixelsPerUnit, look, content);
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    // Width and height have to be the ones the picture was drawn with, or the pressable area would
    // not match the plate the player sees. The 0.2 gives the box some thickness.
    box->SetSize(Vector3f(width, height, 0.2f));
    content.objects.push_back(box);
    AttachContentScript<Cobblecart::CallbackHolder>(button, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), content), content);
    return button;
}

// Labels are created with the placeholder text, to be replaced by whatever fills the panel.
// Callers that want large numbers pass a size of their own, such as 0.2.
GameObject& ResultLabel(const char* name, GameObject& parent, const Vector3f& at, const unsigned char (&colour)[4], const FontContent& fonts, GameLevelContent& content,
    float size = ResultPanels::kCharacterSize)
{
    return AddContentLabel(parent, name, at, ResultPanels::kCountPlaceholder, size, colour, fonts, content);
}

// A cool blue plate with a lighter band for the line.
Canvas PanelCountPlatePicture(float width, float height)
{
    Canvas c(int(width * kPanelPixelsPerUnit), int(height * kPanelPixelsPerUnit), width, height);
    Style plate;
    plate.fill = VerticalGradient(Rgb(92, 146, 214), height, Rgb(44, 82, 150), 0.0f);
    plate.outline = Rgb(20, 36, 74);
    plate.outlineWidth = 0.07f;
    plate.bevelWidth = 0.14f;
    plate.bevelStrength = 0.35f;
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.05f, height * 0.5f - 0.05f, 0.45f), plate);
    Style band;
    band.fill = VerticalGradient(Rgb(214, 232, 250), height, Rgb(170, 198, 232), 0.0f);
    band.outline = Rgb(40, 64, 120);
    band.outlineWidth = 0.035f;
    // The band's centre at 0.36 of the height is where both count dialogs place their line of
    // text, so moving it means changing those labels too.
    c.Draw(RoundedRect(width * 0.5f, height * 0.36f, width * 0.4f, 0.34f, 0.16f), band);
    return c;
}

// Gives null for an object without a text mesh. The callers in these dialogs pass label objects,
// which are built with one.
TextRenderingPrivate::TextMesh* PanelTextMeshOn(GameObject& holder)
{
    return holder.QueryComponent<TextRenderingPrivate::TextMesh>();
}

// Returns the first material of that name in the order the assets were added, or null. The cast
// skips assets of other kinds, so the list may be mixed.
Material* PanelFindMaterial(GameLevelContent& content, const char* name)
{
    for (Object* object : content.assets)
        if (auto* material = dynamic_cast<Material*>(object); material != nullptr && std::strcmp(material->GetName(), name) == 0)
            return material;
    return nullptr;
}

// Builds the plate, its title and labels first, then the script, and at the end points the
// script's fields at the finished parts. The root is returned switched off, for the caller to
// store in the catalogue.
GameObject& MakePanelCountDialog(GameObject& camera, Material& look, const FontContent& fonts, GameLevelContent& content)
{
    namespace D = Manifest::CountDialog;
    const float width = D::kPlateSize[0], height = D::kPlateSize[1];
    // Taking kDepthBeforeOverlay off the overlay's depth brings the dialog nearer the camera, so
    // it is shown before the level's overlay. The result panel and the other camera dialogs use
    // the same depth.
    GameObject& root = MakeContentObject(D::kObject, &camera, Vector3f(D::kAt[0], D::kAt[1], Manifest::LevelOverlay::kLocalDepth - ResultPanels::kDepthBeforeOverlay), content);
    AttachContentPicture(root, D::kObject, PanelCountPlatePicture(width, height), kPanelPixelsPerUnit, look, content);

    // The title is an entry of the game's sprite sheet, built by its mesh sprite.
    GameObject& title = MakeContentObject(D::kTitle, &root, Vector3f(0, height * 0.5f - 0.2f, -0.06f), content);
    title.GetTransform().SetLocalScale(Vector3f(D::kTitleScale, D::kTitleScale, 1));
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(title, TypeOf<MeshFilter>()));
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(title, TypeOf<MeshRenderer>()));
    // The sheet's material has to be among the assets by now. If it is not, the title object is
    // still made and wired, but its renderer is left without a material.
    if (Material* sheet = PanelFindMaterial(content, Manifest::SpriteSheet::kObjectName))
    {
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(sheet->GetInstanceID(), 0);
    }
    content.objects.push_back(filter);
    content.objects.push_back(renderer);
    auto& sprite = AttachContentScript<Cobblecart::MeshSprite>(title, MakeContentScript(*Cobblecart::MeshSprite::StaticClass(), content), content);
    // The title has no collider, so there is none for the sprite to fit to its picture.
    sprite.fitCollider = false;

    const unsigned char dark[4] = {24, 40, 80, 255};
    // The band's height is measured from the plate's lower edge and the label's from its centre,
    // hence the half height taken off. For a plate 3 units high that is 1.08 - 1.5 = -0.42.
    GameObject& line = ResultLabel(D::kLine, root, Vector3f(0, height * 0.36f - height * 0.5f, -0.06f), dark, fonts, content);
    // The shadow sits 0.05 right of and below the count, at height 0.2 against 0.25, and at depth
    // -0.05 behind the count's -0.07. With equal depths the two texts could be drawn in the wrong
    // order.
    GameObject& shadow = ResultLabel(D::kCountB, root, Vector3f(0.05f, -0.05f + 0.25f, -0.05f), ResultPanels::kShadowColour, fonts, content, 0.2f);
    GameObject& count = ResultLabel(D::kCountA, root, Vector3f(0, 0.25f, -0.07f), ResultPanels::kTextColour, fonts, content, 0.2f);

    auto& dialog = AttachContentScript<Cobblecart::CountInfoDialog>(root, MakeContentScript(*Cobblecart::CountInfoDialog::StaticClass(), content), content);
    const char* keys[2] = {Manifest::SpriteSheet::kEntries[Manifest::SpriteSheet::kPictureCoin], Manifest::SpriteSheet::kEntries[Manifest::SpriteSheet::kPictureGear]};
    // Pointers to the two array fields let one loop fill both: list A gets a single entry with the
    // coin's key, list B one with the gear's. The order here has to match the order of the keys
    // above.
    plat::do2rur::Array<Cobblecart::LanguageText*>** lists[2] = {&dialog.titleKeysA, &dialog.titleKeysB};
    for (int i = 0; i < 2; ++i)
    {
        *lists[i] = plat::do2rur::NewArray<Cobblecart::LanguageText*>(1);
        auto* entry = plat::do2rur::New<Cobblecart::LanguageText>();
        entry->text = System::String::New(keys[i]);
        entry->language = System::String::New("");
        (**lists[i])[0] = entry;
    }
    dialog.titleImage = &sprite;
    // A is the number in front and B its shadow. They are separate text meshes, so both need the
    // same text whenever the count changes.
    dialog.countTextA = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(PanelTextMeshOn(count)));
    dialog.countTextB = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(PanelTextMeshOn(shadow)));
    dialog.lineTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
    (*dialog.lineTexts)[0] = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(PanelTextMeshOn(line)));
    // Switched off last, when the parts and the script's references are complete.
    root.SetActive(false);
    return root;
}

// The five pictures of the amount dialog, each a shaded, outlined shape on a square canvas.
Canvas PanelAmountPicture(int variant, float size)
{
    Canvas c(int(size * kPanelPixelsPerUnit), int(size * kPanelPixelsPerUnit), size, size);
    const float m = size * 0.5f;
    // The cases share this style's outline width and bevel and set just the fill and outline
    // colours. Where a case draws twice, the second shape keeps the first one's outline colour.
    Style style;
    style.outlineWidth = 0.05f;
    style.bevelWidth = 0.08f;
    style.bevelStrength = 0.35f;
    switch (variant)
    {
    case 0: // a coin with a raised rim
        // The highlight's centre lies at 0.8 and 1.2 of the half size, so the coin is lit from the
        // upper left.
        style.fill = RadialGradient(m * 0.8f, m * 1.2f, m, Rgb(255, 236, 140), Rgb(214, 150, 30));
        style.outline = Rgb(110, 70, 10);
        c.Draw(Disc(m, m, m * 0.86f), style);
        style.fill = VerticalGradient(Rgb(250, 210, 90), size, Rgb(200, 140, 30), 0.0f);
        c.Draw(Disc(m, m, m * 0.56f), style);
        break;
    case 1: // a cut gem
        style.fill = VerticalGradient(Rgb(140, 220, 255), size, Rgb(30, 90, 200), 0.0f);
        style.outline = Rgb(14, 40, 100);
        c.Draw(Polygon({{m * 0.3f, m * 1.3f}, {m * 0.7f, m * 1.75f}, {m * 1.3f, m * 1.75f}, {m * 1.7f, m * 1.3f}, {m, m * 0.2f}}), style);
        break;
    case 2: // a key: a ring and a toothed shaft
        style.fill = VerticalGradient(Rgb(255, 226, 120), size, Rgb(196, 136, 30), 0.0f);
        style.outline = Rgb(100, 64, 10);
        // At size 1 the ring is centred at 0.3, 0.65 with radius 0.225 and a hole of 0.1, and the
        // shaft runs from 0.45, 0.5 down to 0.85, 0.1. The hole is taken out before the shaft is
        // joined, so the shaft cannot be cut by it.
        c.Draw(Union(Difference(Disc(m * 0.6f, m * 1.3f, m * 0.45f), Disc(m * 0.6f, m * 1.3f, m * 0.2f)),
                   Union(Capsule(m * 0.9f, m * 1.0f, m * 1.7f, m * 0.2f, m * 0.1f), Polygon({{m * 1.3f, m * 0.6f}, {m * 1.55f, m * 0.75f}, {m * 1.65f, m * 0.5f}, {m * 1.45f, m * 0.4f}}))),
            style);
        break;
    case 3: // a star
        style.fill = RadialGradient(m, m * 1.1f, m, Rgb(255, 250, 170), Rgb(240, 170, 30));
        style.outline = Rgb(120, 70, 10);
        c.Draw(Star(m, m, m * 0.9f, m * 0.4f, 5), style);
        break;
    // Variant 4 is drawn here, and so is any number outside 0 to 3. A further variant without a
    // case of its own would therefore show the box again.
    default: // a wooden box with a band
        style.fill = VerticalGradient(Rgb(200, 140, 80), size, Rgb(120, 74, 36), 0.0f);
        style.outline = Rgb(60, 34, 14);
        c.Draw(RoundedRect(m, m * 0.9f, m * 0.8f, m * 0.62f, m * 0.1f), style);
        style.fill = VerticalGradient(Rgb(250, 220, 110), size, Rgb(190, 130, 30), 0.0f);
        c.Draw(RoundedRect(m, m * 0.9f, m * 0.16f, m * 0.62f, m * 0.04f), style);
        break;
    }
    return c;
}

// Hangs the dialog on the camera and gives its script the array of pictures and the parent of the
// amount labels. Nothing is returned and the catalogue gets no reference to it, so it is found in
// the scene by other means than the two other dialogs.
void MakePanelAmountDialog(GameObject& camera, Material& look, const FontContent& fonts, GameLevelContent& content)
{
    namespace D = Manifest::AmountDialog;
    const float width = D::kPlateSize[0], height = D::kPlateSize[1];
    GameObject& root = MakeContentObject(D::kObject, &camera, Vector3f(D::kAt[0], D::kAt[1], Manifest::LevelOverlay::kLocalDepth - ResultPanels::kDepthBeforeOverlay), content);
    AttachContentPicture(root, D::kObject, ResultPlatePicture(width, height), kPanelPixelsPerUnit, look, content);
    auto& dialog = AttachContentScript<Cobblecart::RewardAmountDialog>(root, MakeContentScript(*Cobblecart::RewardAmountDialog::StaticClass(), content), content);
    dialog.variants = plat::do2rur::NewArray<ZizavEngine::GameObject*>(Cobblecart::RewardAmountDialog::kVariantCount);
    // The index ties three things together: the object's name in kVariants, the shape
    // PanelAmountPicture draws, and the slot in the script's array. A larger kVariantCount needs
    // as many names in kVariants.
    for (int i = 0; i < Cobblecart::RewardAmountDialog::kVariantCount; ++i)
    {
        GameObject& picture = MakeContentObject(D::kVariants[i], &root, Vector3f(0, 0.45f, -0.06f), content);
        AttachContentPicture(picture, D::kVariants[i], PanelAmountPicture(i, D::kPictureSize), kPanelPixelsPerUnit, look, content);
        // The pictures share one place on the plate, so they start hidden; left on, they would be
        // drawn over one another.
        picture.SetActive(false);
        (*dialog.variants)[i] = ContentWrap(picture);
    }
    // Amount and shadow hang under one object, so the script can move or hide them together
    // through a single reference. Their positions are relative to this parent, not to the plate.
    GameObject& texts = MakeContentObject(D::kAmountRoot, &root, Vector3f(0, -0.9f, -0.06f), content);
    ResultLabel(D::kAmountShadow, texts, Vector3f(0.05f, -0.05f, 0.01f), ResultPanels::kShadowColour, fonts, content, 0.2f);
    ResultLabel(D::kAmount, texts, Vector3f(0, 0, 0), ResultPanels::kTextColour, fonts, content, 0.2f);
    dialog.amountTextRoot = ContentWrap(texts);
    root.SetActive(false);
}

// A rising two-note chime with a soft decay.
std::vector<float> PanelUnlockChime(int rate)
{
    // Two fifths of a second: at a rate of 22050 this makes 44100 / 5 = 8820 samples. Multiplying
    // before dividing keeps the integer result exact for that rate.
    std::vector<float> samples(static_cast<size_t>(rate) * 2 / 5);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / rate;
        const double pitch = t < 0.12 ? 880.0 : 1318.5;
        // The second note starts at 0.12 seconds, about sample 2646 at 22050, and its decay is
        // counted from there. Counted from 0 instead, it would begin at less than a fifth of its
        // strength.
        const double start = t < 0.12 ? 0.0 : 0.12;
        // The peak of 0.4 stays well within the range of -1 to 1. At the end, 0.28 seconds into
        // the second note, the decay factor is about 0.02, so the sound stops near silence rather
        // than with a click.
        samples[i] = static_cast<float>(0.4 * std::sin(2.0 * 3.141592653589793 * pitch * t) * std::exp(-(t - start) * 14.0));
    }
    return samples;
}

// Finds the catalogue's behaviour by name among the assets and returns its script instance, or
// null when none has the name. The cast to LevelCatalog rests on the name alone, so no other
// behaviour among the assets may carry it.
Cobblecart::LevelCatalog* PanelLevelCatalog(GameLevelContent& content)
{
    for (Object* object : content.assets)
        if (auto* holder = dynamic_cast<NuboBehaviour*>(object); holder != nullptr && std::strcmp(holder->GetName(), Manifest::Episode::kCatalogName) == 0)
            return static_cast<Cobblecart::LevelCatalog*>(holder->GetInstance());
    return nullptr;
}

// The price dialog of the locked entries: a plate with a padlock and the price line.
GameObject& MakePanelUnlockDialog(GameObject& camera, Material& look, const FontContent& fonts, GameLevelContent& content)
{
    namespace D = Manifest::UnlockDialog;
    const float width = D::kPlateSize[0], height = D::kPlateSize[1];
    GameObject& root = MakeContentObject(D::kObject, &camera, Vector3f(D::kAt[0], D::kAt[1], Manifest::LevelOverlay::kLocalDepth - ResultPanels::kDepthBeforeOverlay), content);
    AttachContentPicture(root, D::kObject, PanelCountPlatePicture(width, height), kPanelPixelsPerUnit, look, content);
    GameObject& lock = MakeContentObject(D::kLock, &root, Vector3f(0, 0.5f, -0.06f), content);
    AttachContentPicture(lock, D::kLock, ResultLockPicture(1.0f), kPanelPixelsPerUnit, look, content);
    // The label gets a parent of its own because the script's contentA refers to a game object:
    // hiding or moving that object takes the price line with it.
    GameObject& text = MakeContentObject(D::kText, &root, Vector3f(0, -0.9f, -0.06f), content);
    const unsigned char dark[4] = {24, 40, 80, 255};
    ResultLabel(D::kLabel, text, Vector3f(0, 0, 0), dark, fonts, content);
    auto& dialog = AttachContentScript<Cobblecart::Dialog>(root, MakeContentScript(*Cobblecart::Dialog::StaticClass(), content), content);
    dialog.contentA = ContentWrap(text);
    // This version has a lock and a price line but no buttons; the one made in AddEntryDialogs for
    // the menus adds buy and close.
    root.SetActive(false);
    return root;
}
}

// Expects the camera, the sprite sheet's material and the level catalogue to be in the content
// already. Without the camera it returns at once, and then the unlock sound and the crash reporter
// prefab further down are not made either.
void MakeLevelPanelContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    GameObject* camera = FindContentRoot(content, Manifest::Level::kCamera);
    if (camera == nullptr)
        return;
    const float white[4] = {1, 1, 1, 1};
    // One white material serves the drawn pictures here, so their colours come from the canvases
    // untinted. It has no game object, so it is listed as an asset as well as an object.
    Material& look = makeMaterial("LevelPanelLook", Manifest::Shaders::kSprite, white);
    content.objects.push_back(&look);
    content.assets.push_back(&look);

    const float width = ResultPanels::kPlateSize[0], height = ResultPanels::kPlateSize[1];
    GameObject& root = MakeContentObject(ResultPanels::kResultPanel, camera,
        Vector3f(ResultPanels::kAt[0], ResultPanels::kAt[1], Manifest::LevelOverlay::kLocalDepth - ResultPanels::kDepthBeforeOverlay), content);
    AttachContentPicture(root, ResultPanels::kResultPanel, ResultPlatePicture(width, height), kPanelPixelsPerUnit, look, content);

    // The continue button carries the lock marker and the count of the player's counter E.
    const float bw = 2.2f, bh = 1.1f;
    // The mark is drawn in the button's own units from its lower left corner. With 2.2 by 1.1 the
    // triangle has its upright side at x 0.924 from height 0.275 to 0.825 and points to 1.364,
    // 0.55.
    const Shape play = Polygon({{bw * 0.42f, bh * 0.25f}, {bw * 0.42f, bh * 0.75f}, {bw * 0.62f, bh * 0.5f}});
    GameObject& next = MakeResultButton(ResultPanels::kContinueButton, root, Vector3f(0, -0.9f, -0.05f), ButtonPlatePicture(bw, bh, Rgb(84, 176, 92), play, 0.35f), bw, bh, look, content);
    AttachContentScript<Cobblecart::AnimationRelay>(next, MakeContentScript(*Cobblecart::AnimationRelay::StaticClass(), content), content);
    GameObject& marker = MakeContentObject(ResultPanels::kContinueMarker, &next, Vector3f(bw * 0.42f, bh * 0.3f, -0.05f), content);
    AttachContentPicture(marker, ResultPanels::kContinueMarker, ResultLockPicture(0.7f), kPanelPixelsPerUnit, look, content);
    // The lock starts hidden; a button with the marker showing would look locked before the panel
    // has been set up.
    marker.SetActive(false);
    // The label hangs under the button but belongs on the plate's inset, so the button's own
    // height of -0.9 is added back. For a plate 4 units high this is 2.48 - 2 + 0.9 = 1.38 from
    // the button, which is 0.48 above the plate's centre.
    const float labelY = height * 0.62f - height * 0.5f + 0.9f;
    ResultLabel(ResultPanels::kCountShadow, next, Vector3f(0.04f, labelY - 0.04f, -0.02f), ResultPanels::kShadowColour, fonts, content);
    ResultLabel(ResultPanels::kCountLabel, next, Vector3f(0, labelY, -0.04f), ResultPanels::kTextColour, fonts, content);

    // Menu (three bars) and retry (a round arrow) below.
    const float sw = 1.3f, sh = 1.0f;
    // With 1.3 by 1 the three bars run from x 0.416 to 0.884 at heights 0.32, 0.5 and 0.68. The
    // middle one lies on the button's centre line and the others 0.18 to either side.
    const Shape bars = Union(Union(Capsule(sw * 0.32f, sh * 0.32f, sw * 0.68f, sh * 0.32f, sh * 0.05f), Capsule(sw * 0.32f, sh * 0.5f, sw * 0.68f, sh * 0.5f, sh * 0.05f)),
        Capsule(sw * 0.32f, sh * 0.68f, sw * 0.68f, sh * 0.68f, sh * 0.05f));
    MakeResultButton(ResultPanels::kMenuButton, root, Vector3f(-2.2f, -1.45f, -0.05f), ButtonPlatePicture(sw, sh, Rgb(70, 120, 200), bars, 0.35f), sw, sh, look, content);
    // A ring with a wedge cut out between the middle, the upper right corner and the right edge
    // leaves the gap of the round arrow. The triangle joined afterwards is the arrowhead, from x
    // 0.806 to 1.04, and lies at that gap. Joined before the cut, it would lose part of itself to
    // the wedge.
    const Shape loop = Union(Difference(Disc(sw * 0.5f, sh * 0.5f, sh * 0.28f), Union(Disc(sw * 0.5f, sh * 0.5f, sh * 0.16f), Polygon({{sw * 0.5f, sh * 0.5f}, {sw, sh}, {sw, sh * 0.5f}}))),
        Polygon({{sw * 0.62f, sh * 0.86f}, {sw * 0.62f, sh * 0.56f}, {sw * 0.8f, sh * 0.7f}}));
    MakeResultButton(ResultPanels::kRetryButton, root, Vector3f(2.2f, -1.45f, -0.05f), ButtonPlatePicture(sw, sh, Rgb(226, 140, 48), loop, 0.35f), sw, sh, look, content);

    // The banner over the plate, grown in by its relay when the level cannot be continued.
    GameObject& banner = MakeContentObject(ResultPanels::kBanner, &root, Vector3f(0, height * 0.5f + 0.1f, -0.08f), content);
    AttachContentPicture(banner, ResultPanels::kBanner, ResultBannerPicture(4.2f, 1.0f), kPanelPixelsPerUnit, look, content);
    AnimationClip& clip = ResultBannerClip();
    // The clip is listed in both places: the objects list gets it written, the assets list gets it
    // destroyed afterwards.
    content.objects.push_back(&clip);
    content.assets.push_back(&clip);
    AttachResultClip(banner, clip, content);
    auto& bannerRelay = AttachContentScript<Cobblecart::AnimationRelay>(banner, MakeContentScript(*Cobblecart::AnimationRelay::StaticClass(), content), content);
    // The relay finds the clip by this name, so it has to be the constant that ResultBannerClip
    // names the clip with.
    bannerRelay.ClipName = System::String::New(ResultPanels::kBannerClip);

    auto& panel = AttachContentScript<Cobblecart::LevelResultPanel>(root, MakeContentScript(*Cobblecart::LevelResultPanel::StaticClass(), content), content);
    // The script's panel field is given the continue button, not the whole plate, and animatedPart
    // the banner. Handing it the root here would make it act on the complete panel.
    panel.panel = ContentWrap(next);
    panel.animatedPart = ContentWrap(banner);
    root.SetActive(false);

    // The dialogs are separate children of the camera, not of the result panel, so they can be
    // shown while the panel is hidden. The count and unlock dialogs are kept for the catalogue
    // below.
    GameObject& count = MakePanelCountDialog(*camera, look, fonts, content);
    MakePanelAmountDialog(*camera, look, fonts, content);
    GameObject& unlock = MakePanelUnlockDialog(*camera, look, fonts, content);
    // The locked entry buttons find their dialogs in the level's catalogue.
    if (Cobblecart::LevelCatalog* catalog = PanelLevelCatalog(content))
    {
        catalog->unlockDialogPrefab = ContentWrap(unlock);
        catalog->countDialogPrefab = ContentWrap(count);
    }
    // The chime is computed for this rate and the clip is made with it. Two different values would
    // change both the pitch and the length of the sound.
    constexpr int kRate = 22050;
    MakeClipPrefab("EntryUnlock", PanelUnlockChime(kRate), kRate, false, content, Manifest::LockedEntries::kUnlockSoundResource);

    // The crash reporter's prefab among the resources: the reporter and its set-up.
    GameLevelContent part;
    // The prefab is built into a content of its own so that its objects can be told apart from the
    // level scene's.
    GameObject& reporter = MakeContentObject("CrashReporterPrefab", nullptr, Vector3f(0, 0, 0), part);
    AttachContentScript<Cobblecart::CrashReporter>(reporter, MakeContentScript(*Cobblecart::CrashReporter::StaticClass(), part), part);
    AttachContentScript<Cobblecart::CrashReportSetup>(reporter, MakeContentScript(*Cobblecart::CrashReportSetup::StaticClass(), part), part);
    part.resources.emplace_back(Manifest::CrashReport::kPrefabResource, &reporter);
    // The prefab's objects join resourceObjects instead of the level's objects, which keeps the
    // reporter out of the scene itself. Its assets and roots still join the common lists, so they
    // are destroyed after writing. The merge copies pointers, and the objects outlive the local
    // content.
    content.resourceObjects.insert(content.resourceObjects.end(), part.objects.begin(), part.objects.end());
    content.assets.insert(content.assets.end(), part.assets.begin(), part.assets.end());
    content.roots.insert(content.roots.end(), part.roots.begin(), part.roots.end());
    content.resources.insert(content.resources.end(), part.resources.begin(), part.resources.end());
}

namespace
{
// Fixes the density at the one the canvases are drawn with; `order` decides what covers what. The
// offer and overlay use 3 and 4, the dialogs 40 and up, so an open dialog lies over them.
void EntryDialogPicture(DailyMenuAuthoring& a, GameObject& holder, const char* name, const Canvas& canvas, int order)
{
    AddMenuPicture(a, holder, name, canvas, kPanelPixelsPerUnit, order);
}

ZizavEngine::TextMesh* EntryDialogText(GameObject& label)
{
    return static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(PanelTextMeshOn(label)));
}

// The gate offer's frame: a golden bevelled plate with a dark inset where the price shows.
Canvas GateFramePicture(float width, float height)
{
    Canvas c(int(width * kPanelPixelsPerUnit), int(height * kPanelPixelsPerUnit), width, height);
    Style plate;
    plate.fill = VerticalGradient(Rgb(252, 214, 102), height, Rgb(196, 128, 34), 0.0f);
    plate.outline = Rgb(92, 52, 14);
    plate.outlineWidth = 0.06f;
    plate.bevelWidth = 0.12f;
    plate.bevelStrength = 0.4f;
    plate.shadowOffsetX = 0.04f;
    plate.shadowOffsetY = -0.06f;
    plate.shadowSoftness = 0.06f;
    plate.shadowAlpha = 0.4f;
    // The border is 0.1 here instead of the 0.05 of the other plates, because this frame also
    // casts a shadow to the right and downwards that needs room on the canvas.
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.1f, height * 0.5f - 0.1f, 0.3f), plate);
    Style inset;
    inset.fill = VerticalGradient(Rgb(82, 48, 20), height, Rgb(130, 82, 36), 0.0f);
    inset.outline = Rgb(60, 34, 10);
    inset.outlineWidth = 0.03f;
    // The inset is centred at 0.56 of the width, which is 0.06 right of the middle, the same shift
    // AddGateOffer gives the price label. It starts at 0.26 of the width, leaving the left part
    // free for the coin.
    c.Draw(RoundedRect(width * 0.56f, height * 0.5f, width * 0.3f, height * 0.26f, 0.14f), inset);
    return c;
}

// A gold coin, lit from the upper left, with its rim and an embossed star.
Canvas GateCoinPicture(float size)
{
    Canvas c(int(size * kPanelPixelsPerUnit), int(size * kPanelPixelsPerUnit), size, size);
    const float m = size * 0.5f;
    Style coin;
    coin.fill = RadialGradient(m * 0.7f, m * 1.3f, m, Rgb(255, 240, 150), Rgb(214, 150, 30));
    coin.outline = Rgb(120, 74, 10);
    coin.outlineWidth = 0.03f;
    coin.bevelWidth = 0.05f;
    coin.bevelStrength = 0.35f;
    c.Draw(Disc(m, m, m - 0.02f), coin);
    Style mark;
    mark.fill = VerticalGradient(Rgb(250, 206, 80), size, Rgb(180, 116, 20), 0.0f);
    mark.outline = Rgb(140, 88, 14);
    mark.outlineWidth = 0.02f;
    // The star as its inner pentagon and five point triangles: each piece convex.
    const auto corner = [m](int k, float r) {
        // Corner 0 points straight up and each step turns 36 degrees counter-clockwise, so even
        // corners are the star's points and odd ones the notches between them. Radii are fractions
        // of the half size.
        const float angle = 3.14159265f * 0.5f + float(k) * 3.14159265f / 5.0f;
        return std::pair<float, float> {m + r * m * std::cos(angle), m + r * m * std::sin(angle)};
    };
    std::vector<std::pair<float, float>> inner;
    // The odd corners 1, 3, 5, 7 and 9 form the pentagon.
    for (int k = 1; k < 10; k += 2)
        inner.push_back(corner(k, 0.34f));
    Shape star = Polygon(inner);
    // k + 9 is the corner before k, since ten steps make a full turn: for k = 0 the base corners
    // are 1 and 9. The base radius of 0.27 lies inside the pentagon's 0.34, so the triangles
    // overlap it and no seam appears.
    for (int k = 0; k < 10; k += 2)
        star = Union(star, Polygon({corner(k, 0.66f), corner(k + 1, 0.27f), corner(k + 9, 0.27f)}));
    c.Draw(star, mark);
    return c;
}

// The dim veil over a pay button the coins do not cover.
Canvas GateShadePicture(float width, float height)
{
    Canvas c(int(width * kPanelPixelsPerUnit), int(height * kPanelPixelsPerUnit), width, height);
    Style shade;
    // Alpha of 0.6 to 0.7 dims what lies behind and still lets it show through, so a veiled button
    // stays readable.
    shade.fill = VerticalGradient(Rgb(30, 30, 40, 0.6f), height, Rgb(10, 10, 16, 0.7f), 0.0f);
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.02f, height * 0.5f - 0.02f, height * 0.3f), shade);
    return c;
}

// A dialog's button: a drawn plate with its mark and label, and a collider the press needs.
GameObject& DialogButtonPlate(DailyMenuAuthoring& a, const char* name, const char* picture, const char* text, const Vector3f& position, GameObject& parent,
    const SpriteArt::Colour& colour, const Shape& mark)
{
    namespace M = Manifest::Menus;
    // Size, picture and collider come from the same constants, and callers draw their marks with
    // them too. A mark drawn for another size would land in the wrong place on the plate.
    const float w = M::kGateOfferButtonSize[0], h = M::kGateOfferButtonSize[1];
    GameObject& button = a.make(name, position, &parent);
    // Order 42 puts the button above the dialog's plate at 40 and its lock and coin at 41, and
    // below the pay button's veil at 44.
    EntryDialogPicture(a, button, picture, ButtonPlatePicture(w, h, colour, mark, 0.3f), 42);
    BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    box.SetSize(Vector3f(w, h, 0.2f));
    a.add(&box);
    // The text is moved right by 0.12 of the width because the tick or cross takes up the left
    // part, from 0.12 to about 0.32 of the width.
    a.label("Label", text, Vector3f(w * 0.12f, 0, -0.05f), &button, 0.12f, false);
    return button;
}

// A button of the gate offer's dialog, pressed through the level select's actions.
GameObject& GateDialogButton(DailyMenuAuthoring& a, const char* name, const char* text, const Vector3f& position, GameObject& parent, std::int32_t action,
    const SpriteArt::Colour& colour, const Shape& mark)
{
    // The prefix gives the picture a name apart from the button's own. The joined string exists
    // until this call returns.
    GameObject& button = DialogButtonPlate(a, name, (std::string("MenuGate") + name).c_str(), text, position, parent, colour, mark);
    Cobblecart::MenuButton& press = AttachMenuScript<Cobblecart::MenuButton>(a, button);
    // The action number tells the level select which step to take, unlike the unlock dialog's
    // buttons, whose callbacks are set when it is opened.
    press.action = action;
    return button;
}

// The tick and the cross of the dialogs' pay and close buttons.
Shape DialogTick(float w, float h)
{
    // Two strokes that meet at 0.2 of the width and 0.3 of the height. On a button of 1.5 by 0.6
    // the tick goes from 0.18, 0.3 down to 0.3, 0.18 and up to 0.48, 0.432.
    return Union(Capsule(w * 0.12f, h * 0.5f, w * 0.2f, h * 0.3f, h * 0.06f), Capsule(w * 0.2f, h * 0.3f, w * 0.32f, h * 0.72f, h * 0.06f));
}

// Both strokes span the same box, from 0.12 to 0.3 of the width and 0.3 to 0.7 of the height, so
// they cross in its middle, at 0.21 and 0.5.
Shape DialogCross(float w, float h)
{
    return Union(Capsule(w * 0.12f, h * 0.3f, w * 0.3f, h * 0.7f, h * 0.06f), Capsule(w * 0.12f, h * 0.7f, w * 0.3f, h * 0.3f, h * 0.06f));
}

// The purchase offer in front of a level button whose previous level is open: a veil over the
// plate with a coin in its corner; its press (wired by the button) opens the unlock dialog.
void AddLockOverlay(DailyMenuAuthoring& a, GameObject& flow, Cobblecart::LevelCatalog& catalog)
{
    namespace M = Manifest::Menus;
    const float w = M::kLockOverlaySize[0], h = M::kLockOverlaySize[1];
    // Parked 40 units below its parent and switched off further down; the catalogue's reference is
    // how level buttons get at it.
    GameObject& root = a.make(M::kLockOverlay, Vector3f(0, -40, 0), &flow);
    EntryDialogPicture(a, root, "MenuLockOverlay", GateShadePicture(w, h), 3);
    GameObject& coin = a.make(M::kLockOverlayCoin, Vector3f(w * 0.3f, -h * 0.3f, -0.05f), &root);
    EntryDialogPicture(a, coin, "MenuLockOverlayCoin", GateCoinPicture(0.6f), 4);
    BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(root, TypeOf<BoxCollider>()));
    // The collider has the veil's full size and lies on the root, so a press anywhere on the
    // overlay counts, the coin included.
    box.SetSize(Vector3f(w, h, 0.2f));
    a.add(&box);
    AttachMenuScript<Cobblecart::CallbackHolder>(a, root).Ctor();
    root.SetActive(false);
    catalog.lockOverlayPrefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&root));
}
}

// The level select's offer for a locked level group: a stretched golden frame with a coin and
// the price, and its dialog with the lock, the price, the pay button (veiled while the coins do
// not cover it) and the close button.
void AddGateOffer(DailyMenuAuthoring& a, GameObject& flow, Cobblecart::LevelCatalog& catalog)
{
    namespace M = Manifest::Menus;
    using Screen = Cobblecart::EpisodeSelectionScreen;
    const float fw = M::kGateOfferFrameSize[0], fh = M::kGateOfferFrameSize[1];
    GameObject& root = a.make(M::kGateOffer, Vector3f(0, -40, 0), &flow);
    BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(root, TypeOf<BoxCollider>()));
    box.SetSize(Vector3f(fw, fh, 0.2f));
    a.add(&box);
    // The whole frame acts as a button: root carries the collider and the action that opens the
    // offer's dialog, and the picture, coin and price are children without colliders of their own.
    Cobblecart::MenuButton& open = AttachMenuScript<Cobblecart::MenuButton>(a, root);
    open.action = Screen::kOpenGateOffer;
    auto& offer = AttachMenuScript<Cobblecart::GateOffer>(a, root);
    GameObject& frameObject = a.make(M::kGateOfferFrame, Vector3f(0, 0, 0), &root);
    EntryDialogPicture(a, frameObject, "MenuGateFrame", GateFramePicture(fw, fh), 3);
    auto& frame = AttachMenuScript<Cobblecart::OfferFrame>(a, frameObject);
    frame.pixelWidth = M::kGateOfferFramePixels;
    // The world width has to be the width the frame picture is drawn with, as the frame script is
    // told it separately from the sprite.
    frame.worldWidth = fw;
    offer.frame = &frame;
    GameObject& coin = a.make("Coin", Vector3f(-fw * 0.3f, 0, -0.05f), &root);
    EntryDialogPicture(a, coin, "MenuGateCoin", GateCoinPicture(0.7f), 4);
    GameObject& price = a.label(M::kGateOfferPrice, "0", Vector3f(fw * 0.06f, 0, -0.08f), &root, 0.16f, false);
    offer.priceLabel = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&price));

    namespace U = Manifest::UnlockDialog;
    // The dialog is a child of the offer, so it can be seen just while the offer itself is active.
    // Its pictures use orders 40 to 44, above the frame at 3 and the coin at 4.
    GameObject& dialog = a.make(M::kGateOfferDialog, Vector3f(0, 0, 0), &root);
    EntryDialogPicture(a, dialog, "MenuGateDialog", PanelCountPlatePicture(U::kPlateSize[0], U::kPlateSize[1]), 40);
    GameObject& lock = a.make("Lock", Vector3f(0, 0.75f, -0.06f), &dialog);
    EntryDialogPicture(a, lock, "MenuGateDialogLock", ResultLockPicture(0.9f), 41);
    a.label("Title", M::kGateOfferTitle, Vector3f(0, 0.05f, -0.06f), &dialog, 0.14f, true);
    GameObject& dialogCoin = a.make("Coin", Vector3f(-0.45f, -0.45f, -0.06f), &dialog);
    EntryDialogPicture(a, dialogCoin, "MenuGateDialogCoin", GateCoinPicture(0.5f), 41);
    // This label has the same name as the price on the frame, under a different parent. The
    // script's priceLabel refers to the frame's one, so a search for this one has to start at the
    // dialog.
    a.label(M::kGateOfferPrice, "0", Vector3f(0.2f, -0.45f, -0.07f), &dialog, 0.16f, true);
    const float bw = M::kGateOfferButtonSize[0], bh = M::kGateOfferButtonSize[1];
    GameObject& pay = GateDialogButton(a, M::kGateOfferPayButton, M::kGateOfferPayText, Vector3f(-0.9f, -1.2f, -0.08f), dialog, Screen::kPayGateOffer, Rgb(72, 170, 72),
        DialogTick(bw, bh));
    // The veil hangs under the pay button at depth -0.1, before the button's text at -0.05, and so
    // covers plate, mark and text alike. It starts hidden, which shows the button as payable until
    // the script decides otherwise.
    GameObject& shade = a.make(M::kGateOfferPayShade, Vector3f(0, 0, -0.1f), &pay);
    EntryDialogPicture(a, shade, "MenuGatePayShade", GateShadePicture(bw, bh), 44);
    shade.SetActive(false);
    GameObject& close = GateDialogButton(a, M::kGateOfferCloseButton, M::kGateOfferCloseText, Vector3f(0.9f, -1.2f, -0.08f), dialog, Screen::kCloseGateOffer,
        Rgb(200, 70, 60), DialogCross(bw, bh));
    offer.dialog = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&dialog));
    offer.payButton = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&pay));
    offer.closeButton = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&close));
    // The dialog is switched off separately from the root. When a copy of the offer is activated,
    // the frame appears and the dialog stays closed until it is opened.
    dialog.SetActive(false);
    root.SetActive(false);
    catalog.gateOfferPrefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&root));
}

// Fills four prefab references of the menus' catalogue: unlock dialog, count dialog, gate offer
// and lock overlay. Their objects hang under `flow`, which has to outlive them, and are left
// switched off.
void AddEntryDialogs(DailyMenuAuthoring& a, GameObject& flow, Cobblecart::LevelCatalog& catalog)
{
    // Below the view until a button moves a copy in front of the camera.
    namespace U = Manifest::UnlockDialog;
    GameObject& unlock = a.make(U::kObject, Vector3f(0, -40, 0), &flow);
    EntryDialogPicture(a, unlock, "MenuUnlockDialog", PanelCountPlatePicture(U::kPlateSize[0], U::kPlateSize[1]), 40);
    GameObject& lock = a.make(U::kLock, Vector3f(0, 0.5f, -0.06f), &unlock);
    EntryDialogPicture(a, lock, "MenuUnlockLock", ResultLockPicture(1.0f), 41);
    GameObject& text = a.make(U::kText, Vector3f(0, -0.9f, -0.06f), &unlock);
    a.label(U::kLabel, "", Vector3f(0, 0, 0), &text, 0.16f, true);
    // Buy and close: their presses are wired by whoever opens the dialog.
    namespace M = Manifest::Menus;
    const float bw = M::kGateOfferButtonSize[0], bh = M::kGateOfferButtonSize[1];
    // One pass makes the buy button on the left at x -1 with a green plate and tick, the other the
    // close button on the right at x 1 in red with a cross.
    for (const bool buy : {true, false})
    {
        GameObject& button = DialogButtonPlate(a, buy ? M::kUnlockBuyButton : M::kUnlockCloseButton, buy ? "MenuUnlockBuy" : "MenuUnlockClose",
            buy ? M::kUnlockBuyText : M::kUnlockCloseText, Vector3f(buy ? -1.0f : 1.0f, -1.3f, -0.08f), unlock, buy ? Rgb(72, 170, 72) : Rgb(200, 70, 60),
            buy ? DialogTick(bw, bh) : DialogCross(bw, bh));
        AttachMenuScript<Cobblecart::CallbackHolder>(a, button).Ctor();
    }
    auto& dialog = AttachMenuScript<Cobblecart::Dialog>(a, unlock);
    // The script gets the label's parent, as in the level scene, so the same dialog script works
    // with either version.
    dialog.contentA = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&text));
    unlock.SetActive(false);
    catalog.unlockDialogPrefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&unlock));

    // The menus have no sprite sheet: the count dialog there goes without its title picture.
    namespace D = Manifest::CountDialog;
    GameObject& count = a.make(D::kObject, Vector3f(0, -40, 0), &flow);
    EntryDialogPicture(a, count, "MenuCountDialog", PanelCountPlatePicture(D::kPlateSize[0], D::kPlateSize[1]), 40);
    // The line sits on the plate's band, with the same change from lower edge to centre as in
    // MakePanelCountDialog.
    GameObject& line = a.label(D::kLine, "", Vector3f(0, D::kPlateSize[1] * 0.36f - D::kPlateSize[1] * 0.5f, -0.06f), &count, 0.14f, true);
    GameObject& shadow = a.label(D::kCountB, "", Vector3f(0.05f, 0.2f, -0.05f), &count, 0.2f, true);
    GameObject& number = a.label(D::kCountA, "", Vector3f(0, 0.25f, -0.07f), &count, 0.2f, false);
    auto& counter = AttachMenuScript<Cobblecart::CountInfoDialog>(a, count);
    // As in the level scene, A is the count in front and B its shadow, 0.05 to the right and
    // below.
    counter.countTextA = EntryDialogText(number);
    counter.countTextB = EntryDialogText(shadow);
    counter.lineTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
    (*counter.lineTexts)[0] = EntryDialogText(line);
    count.SetActive(false);
    catalog.countDialogPrefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&count));
    AddGateOffer(a, flow, catalog);
    AddLockOverlay(a, flow, catalog);
}
