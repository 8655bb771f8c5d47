/*
 * Draws flat pictures in code and turns them into textures, materials and prefab objects for the
 * veil behind dialogs, the texture-set manager and the start screens. Both public functions ask
 * the caller's maker for one base material, gather everything they build in a local
 * GameLevelContent, and append its lists to the caller's content at the end. Helpers register what
 * they create in the local set they are given, so anything built after that final append would be
 * lost. Objects to be loaded by path are also entered in the resources list.
 */
#include "Tools/DataGen/menus/BackdropContent.h"

#include "Content/Manifest/menus/Backdrop.h"
#include "Content/Manifest/Boot.h"
#include "Content/Manifest/menus/Screens.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/TextureSets.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/content/TextureSetManager.h"
#include "Scripts/Game/dialogs/BackgroundOverlay.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cstdio>
#include <string>

namespace
{
namespace Backdrop = Manifest::Backdrop;
namespace Sets = Manifest::TextureSets;
namespace Screens = Manifest::Screens;
using namespace SpriteArt;
// Used twice for each veil: to size the canvas in pixels and as the scale handed to
// AttachContentPicture. Both must stay the same number, or the veil would no longer cover the size
// it was drawn for.
constexpr float kVeilPixelsPerUnit = 8.0f;

// The veil: a translucent slate wash, clearer at the middle and deeper toward the rim.
Canvas VeilPicture(float width, float height)
{
    // The casts drop any fraction of a pixel: a width of 20.1 units gives 160.8 and so 160 pixels,
    // while the drawing still spans the full 20.1 units.
    Canvas c(int(width * kVeilPixelsPerUnit), int(height * kVeilPixelsPerUnit), width, height);
    // The half extents equal half the canvas, so the wash reaches every edge with square corners.
    // The gradient's radius is 0.6 of the width while the side edges lie at 0.5, so the change of
    // shade is still under way there.
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f, height * 0.5f, 0.0f),
        RadialGradient(width * 0.5f, height * 0.5f, width * 0.6f, Rgb(30, 36, 52, 0.45f), Rgb(8, 10, 18, 0.8f)));
    return c;
}

// A shared sheet: a checker of two shades of the colour under a lit, outlined disc.
Canvas SheetPicture(const Colour& colour)
{
    // 64 pixels span 4 units, which is 16 pixels to the unit. The positions below are fractions of
    // this size.
    const float size = 4.0f;
    Canvas c(64, size);
    c.Draw(RoundedRect(size * 0.5f, size * 0.5f, size * 0.5f, size * 0.5f, 0.0f), VerticalGradient(Shade(colour, 1.2f), size, Shade(colour, 0.7f), 0.0f));
    Style disc;
    // The highlight's centre is at (1.68, 2.32), up and left of the disc's own centre at (2, 2),
    // which makes the disc look lit from that side.
    disc.fill = RadialGradient(size * 0.42f, size * 0.58f, size * 0.4f, Shade(colour, 1.5f), Shade(colour, 0.9f));
    disc.outline = Shade(colour, 0.4f);
    disc.outlineWidth = 0.12f;
    disc.bevelWidth = 0.15f;
    disc.bevelStrength = 0.3f;
    // Drawn after the background so that it lies on top. Its radius of 1.36 leaves 0.64 units of
    // background on each side.
    c.Draw(Disc(size * 0.5f, size * 0.5f, size * 0.34f), disc);
    return c;
}

// The stand-in while textures are released: a plain grey tile with a darker rim.
Canvas PlaceholderPicture()
{
    Canvas c(8, 1.0f);
    Style tile;
    tile.fill = VerticalGradient(Rgb(150, 150, 150), 1.0f, Rgb(120, 120, 120), 0.0f);
    tile.outline = Rgb(90, 90, 90);
    tile.outlineWidth = 0.1f;
    c.Draw(RoundedRect(0.5f, 0.5f, 0.5f, 0.5f, 0.0f), tile);
    return c;
}

// Clones the base material, so the shader and other settings carry over, and then changes only the
// name and the main texture. The texture must exist already, because the material refers to it by
// instance ID and not by pointer. The clone is listed both as an object and as an asset.
Material& SheetMaterial(const char* name, Texture2D& texture, Material& look, GameLevelContent& made)
{
    Material& material = *Material::CreateMaterialFromMaterial(look, 0);
    material.SetName(name);
    material.GetSavedProperties().texEnvs[ShaderLab::GetPropertyID("_MainTex")].texture = texture.GetInstanceID();
    made.objects.push_back(&material);
    made.assets.push_back(&material);
    return material;
}

// Turns a canvas into a named texture and lists it as object and asset. Call it before
// SheetMaterial, which needs the finished texture.
Texture2D& SheetTexture(const char* name, const Canvas& canvas, GameLevelContent& made)
{
    Texture2D& texture = MakeTexture(name, canvas);
    made.objects.push_back(&texture);
    made.assets.push_back(&texture);
    return texture;
}

// The start screen's strip: a rounded band in the colour, lit from the top, with a dark rim.
Canvas StripPicture(float width, float height, const Colour& colour)
{
    // 32 pixels to the unit, the same figure MakeStartScreenContent passes when it attaches the
    // strip. A strip of 7 by 1.2 units becomes 224 by 38 pixels, the 38.4 being cut down.
    Canvas c(int(width * 32.0f), int(height * 32.0f), width, height);
    Style strip;
    strip.fill = VerticalGradient(Shade(colour, 1.25f), height, Shade(colour, 0.75f), 0.0f);
    strip.outline = Shade(colour, 0.4f);
    strip.outlineWidth = 0.06f;
    strip.bevelWidth = 0.08f;
    strip.bevelStrength = 0.35f;
    strip.shadowOffsetY = -0.05f;
    strip.shadowSoftness = 0.05f;
    strip.shadowAlpha = 0.3f;
    // The band stops 0.1 units short of the canvas edge. That leaves room for the shadow, which is
    // shifted by 0.05 and softened by another 0.05.
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.1f, height * 0.5f - 0.1f, height * 0.35f), strip);
    return c;
}

// The script lists hold wrappers, not native materials. The cast is unchecked and relies on a
// native material's wrapper being of the script material type.
ZizavEngine::Material* WrapMaterial(Material& material)
{
    return static_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(&material));
}

// Builds the manager's prefab: the script on the root, the placeholder, three material lists and a
// hidden cover as a child. The lists run in parallel, so entry i of each belongs to sheet i, and
// an addition to one needs its counterpart in the others.
void MakeTextureSetManager(GameLevelContent& made, Material& look)
{
    GameObject& root = MakeContentObject("TextureSetManager", nullptr, Vector3f(0, 0, 0), made);
    auto& manager = AttachContentScript<Cobblecart::TextureSetManager>(root, MakeContentScript(*Cobblecart::TextureSetManager::StaticClass(), made), made);
    Texture2D& placeholder = SheetTexture(Sets::kPlaceholderName, PlaceholderPicture(), made);
    manager.placeholderTexture = static_cast<ZizavEngine::Texture*>(Scripting::ScriptingWrapperFor(&placeholder));
    using List = Cobblecart::TextureSetManager::MaterialList;
    // The lists have to exist before the loop, which adds to them.
    manager.set0 = plat::do2rur::New<List>();
    manager.set1 = plat::do2rur::New<List>();
    manager.set5 = plat::do2rur::New<List>();
    // Names, colours and Sets::kTexturePaths are all read with the same index, so they must keep
    // the same order and the paths must number at least two.
    const char* sheets[2] = {"TextureSetSheetA", "TextureSetSheetB"};
    const Colour colours[2] = {Rgb(70, 130, 200), Rgb(200, 120, 60)};
    for (int i = 0; i < 2; ++i)
    {
        Texture2D& texture = SheetTexture(sheets[i], SheetPicture(colours[i]), made);
        manager.set0->Add(WrapMaterial(SheetMaterial(sheets[i], texture, look, made)));
        // The slot's source: a second material of the real texture, which releases never touch.
        made.resources.emplace_back(Sets::kTexturePaths[i], &SheetMaterial((std::string(sheets[i]) + "Source").c_str(), texture, look, made));
        // One name serves both the skin's texture and its material: the sheet's name, the marker,
        // then 1.
        const std::string skin = std::string(sheets[i]) + Sets::kVariantMarker + "1";
        // Index 1 - i swaps the colours, so a skin is easy to tell from its sheet: sheet A is blue
        // and its skin a slightly lighter orange, sheet B the reverse.
        Texture2D& skinTexture = SheetTexture(skin.c_str(), SheetPicture(Shade(colours[1 - i], 1.1f)), made);
        manager.set1->Add(WrapMaterial(SheetMaterial(skin.c_str(), skinTexture, look, made)));
        // The flash copies draw the sheet itself; a flash tints them.
        manager.set5->Add(WrapMaterial(SheetMaterial((std::string(sheets[i]) + "_flash").c_str(), texture, look, made)));
    }
    // The cover hides the placeholder-dressed scene while the sheets are released.
    GameObject& cover = MakeContentObject(Sets::kCoverName, &root, Vector3f(0, 0, 0), made);
    AttachContentPicture(cover, Sets::kCoverName, VeilPicture(Backdrop::kSize[0], Backdrop::kSize[1]), kVeilPixelsPerUnit, look, made);
    // Only the cover starts inactive. The root stays active, so an instance of the prefab shows no
    // cover until something switches it on.
    cover.SetActive(false);
    manager.cover = ContentWrap(cover);
    root.SetActive(true);
    made.resources.emplace_back(Sets::kManagerResource, &root);
}
}

// The one base material serves the veil, the cover and, through clones, the sheets.
void MakeBackdropContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial)
{
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("BackdropLook", Manifest::Shaders::kSprite, white);
    GameLevelContent made;
    // The prefabs' material is written with them: a renderer whose material is missing draws the error shader.
    made.objects.push_back(&look);
    made.assets.push_back(&look);
    GameObject& veil = MakeContentObject(Backdrop::kObjectName, nullptr, Vector3f(0, 0, 0), made);
    AttachContentPicture(veil, "BackdropVeil", VeilPicture(Backdrop::kSize[0], Backdrop::kSize[1]), kVeilPixelsPerUnit, look, made);
    AttachContentScript<Cobblecart::BackgroundOverlay>(veil, MakeContentScript(*Cobblecart::BackgroundOverlay::StaticClass(), made), made);
    made.resources.emplace_back(Backdrop::kPrefabResource, &veil);
    MakeTextureSetManager(made, look);

    // The objects go into resourceObjects rather than the caller's objects list; the other three
    // lists go to their namesakes. Appending leaves the caller's earlier entries in place.
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}

void MakeStartScreenContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial)
{
    namespace Boot = Manifest::Boot;
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("StartScreenLook", Manifest::Shaders::kSprite, white);
    // Paired by index with Boot::kStartScreenNames, which must therefore hold at least four names.
    const Colour colours[4] = {Rgb(200, 70, 60), Rgb(70, 120, 200), Rgb(80, 170, 100), Rgb(220, 170, 60)};
    GameLevelContent made;
    made.objects.push_back(&look);
    made.assets.push_back(&look);
    // Made once before the loop, so the four labels share a single script entry.
    NuboScript& labelScript = MakeContentScript(*Cobblecart::LocalizedText::StaticClass(), made);
    for (int i = 0; i < 4; ++i)
    {
        GameObject& root = MakeContentObject((std::string("StartScreen") + Boot::kStartScreenNames[i]).c_str(), nullptr, Vector3f(0, -3.2f, -0.6f), made);
        AttachContentPicture(root, (std::string("StartStrip") + Boot::kStartScreenNames[i]).c_str(), StripPicture(7.0f, 1.2f, colours[i]), 32.0f, look, made);
        // As a child of the strip, the label follows it and is hidden with it. The offset of -0.1
        // in z keeps the two out of the same plane.
        GameObject& label = MakeContentObject("Label", &root, Vector3f(0, 0, -0.1f), made);
        Cobblecart::LocalizedText& text = AttachContentScript<Cobblecart::LocalizedText>(label, labelScript, made);
        text.key = System::String::New(Boot::kStartScreenKey);
        text.suffix = System::String::New("");
        text.baseCharacterSize = 0.12f;
        root.SetActive(false);
        char path[128];
        // The path must fit in 127 characters plus the terminator, since snprintf cuts off
        // anything longer.
        std::snprintf(path, sizeof path, Boot::kStartScreenFormat, Boot::kStartScreenNames[i]);
        made.resources.emplace_back(path, &root);
    }
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}
