#include "Tools/DataGen/art/SpriteSheetContent.h"

#include "Content/Manifest/levels/CarrierCreature.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/menus/SpriteSheet.h"
#include "Content/Manifest/menus/SpriteTokens.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/text/InlineSpriteText.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace SpriteArt;
namespace Sheet = Manifest::SpriteSheet;
namespace Carrier = Manifest::CarrierCreature;

// One cell of the sheet holds one picture, drawn in the cell's own pixels.
constexpr int kCell = Sheet::kCellPixels;
constexpr int kColumns = Sheet::kTextureSize / kCell;
// The carrier's lid cells: a cell spans the creature's face, in cell pixels per world unit.
constexpr float kCarrierCellPerUnit = float(kCell) / Carrier::kFaceSpan;

Style Outlined(const Paint& fill, const Colour& outline, float width)
{
    Style style;
    style.fill = fill;
    style.outline = outline;
    style.outlineWidth = width;
    style.bevelWidth = 5.0f;
    style.bevelStrength = 0.25f;
    style.shadowOffsetX = 2.0f;
    style.shadowOffsetY = -3.0f;
    style.shadowSoftness = 4.0f;
    style.shadowAlpha = 0.3f;
    return style;
}

// The wren: a round bird with a beak, a wing and an eye, in its three poses (asleep with the
// eye shut, awake with the eye open and the wing down, flying with the wing up).
void DrawWren(Canvas& canvas, float ox, float oy, int pose)
{
    const Colour body = Rgb(196, 128, 74);
    const Colour belly = Rgb(242, 214, 170);
    const Colour dark = Rgb(82, 48, 26);
    const float cx = ox + 64.0f, cy = oy + 58.0f;
    canvas.Draw(Polygon({{cx + 26.0f, cy + 6.0f}, {cx + 46.0f, cy - 2.0f}, {cx + 26.0f, cy - 8.0f}}), Outlined(Flat(Rgb(240, 176, 40)), dark, 2.5f));
    canvas.Draw(Ellipse(cx - 30.0f, cy + 8.0f, 16.0f, 8.0f), Outlined(VerticalGradient(Shade(body, 1.1f), cy + 16.0f, Shade(body, 0.8f), cy), dark, 2.5f));
    canvas.Draw(Disc(cx, cy, 32.0f), Outlined(VerticalGradient(Shade(body, 1.2f), cy + 32.0f, Shade(body, 0.75f), cy - 32.0f), dark, 3.0f));
    canvas.Draw(Ellipse(cx + 4.0f, cy - 12.0f, 20.0f, 14.0f), Outlined(RadialGradient(cx + 4.0f, cy - 12.0f, 20.0f, belly, Shade(belly, 0.85f)), Shade(belly, 0.6f), 1.5f));
    const float wingLift = pose == 2 ? 22.0f : pose == 1 ? 2.0f
                                                         : -2.0f;
    canvas.Draw(Ellipse(cx - 8.0f, cy + wingLift, 18.0f, 10.0f), Outlined(VerticalGradient(Shade(body, 0.95f), cy + wingLift + 10.0f, Shade(body, 0.65f), cy + wingLift - 10.0f), dark, 2.5f));
    if (pose == 0)
        canvas.Draw(Capsule(cx + 8.0f, cy + 12.0f, cx + 20.0f, cy + 12.0f, 2.2f), Flat(dark));
    else
    {
        canvas.Draw(Disc(cx + 14.0f, cy + 12.0f, 7.0f), Outlined(Flat(Rgb(255, 255, 255)), dark, 1.5f));
        canvas.Draw(Disc(cx + 16.0f, cy + 12.0f, 3.5f), Flat(dark));
    }
}

// The indicator's frame: a ring of the colour around a pale disc.
void DrawIndicatorFrame(Canvas& canvas, float ox, float oy, const Colour& colour)
{
    const float cx = ox + 64.0f, cy = oy + 64.0f;
    canvas.Draw(Difference(Disc(cx, cy, 56.0f), Disc(cx, cy, 44.0f)), Outlined(VerticalGradient(Shade(colour, 1.25f), cy + 56.0f, Shade(colour, 0.7f), cy - 56.0f), Shade(colour, 0.4f), 3.0f));
    canvas.Draw(Disc(cx, cy, 43.0f), Flat(WithAlpha(Rgb(250, 246, 232), 0.85f)));
}

void DrawCoin(Canvas& canvas, float ox, float oy)
{
    const Colour gold = Rgb(244, 190, 46);
    const float cx = ox + 64.0f, cy = oy + 64.0f;
    canvas.Draw(Disc(cx, cy, 52.0f), Outlined(RadialGradient(cx - 14.0f, cy + 16.0f, 70.0f, Shade(gold, 1.3f), Shade(gold, 0.75f)), Shade(gold, 0.45f), 4.0f));
    canvas.Draw(Star(cx, cy, 28.0f, 12.0f, 5), Outlined(Flat(Shade(gold, 1.15f)), Shade(gold, 0.55f), 2.5f));
}

void DrawGear(Canvas& canvas, float ox, float oy)
{
    const Colour steel = Rgb(150, 162, 178);
    const float cx = ox + 64.0f, cy = oy + 64.0f;
    canvas.Draw(Difference(Gear(cx, cy, 40.0f, 12.0f, 10), Disc(cx, cy, 14.0f)), Outlined(VerticalGradient(Shade(steel, 1.25f), cy + 52.0f, Shade(steel, 0.7f), cy - 52.0f), Shade(steel, 0.4f), 3.5f));
}

// The carrier creature's eyelids over the eye whites of its body, in a cell that spans its face:
// raised lids with lashes (open), lids shut down to a lash line (blink), lids half down (squint).
void DrawCarrierLids(Canvas& canvas, float ox, float oy, int pose)
{
    const Colour lid = Rgb(176, 140, 228);
    const Colour dark = Rgb(60, 35, 100);
    const float cy = oy + 64.0f;
    const float r = Carrier::kEyeRadius * kCarrierCellPerUnit + 2.0f;
    // How far down the lids reach: shut, past the bottom of the eyes; half shut, just below their
    // middle.
    const float edge = pose == 1 ? cy - r - 1.0f : cy - r * 0.1f;
    const Style skin = Outlined(VerticalGradient(Shade(lid, 1.15f), cy + r, Shade(lid, 0.8f), edge), dark, 2.0f);
    // Shut or half shut, the lids meet over the bridge between the eyes.
    if (pose != 0)
        canvas.Draw(RoundedRect(ox + 64.0f, (edge + cy + r) * 0.5f, 14.0f, (cy + r - edge) * 0.5f, 5.0f), skin);
    for (const float ex : {Carrier::kEyeLeftX, Carrier::kEyeRightX})
    {
        const float cx = ox + 64.0f + ex * kCarrierCellPerUnit;
        if (pose == 0)
        {
            // Raised: a rim round each eye with three lashes on top.
            canvas.Draw(Difference(Disc(cx, cy, r + 5.0f), Disc(cx, cy, r + 1.0f)), skin);
            for (const float lash : {-0.5f, 0.0f, 0.5f})
                canvas.Draw(Capsule(cx + lash * r, cy + r + 3.0f, cx + lash * (r + 8.0f), cy + r + 10.0f, 1.5f), Flat(dark));
            continue;
        }
        canvas.Draw(Intersection(Disc(cx, cy, r), RoundedRect(cx, (edge + cy + r + 1.0f) * 0.5f, r, (cy + r + 1.0f - edge) * 0.5f, 0.0f)), skin);
        // The lash line: low across a shut eye, along the edge of a half-shut one.
        const float line = pose == 1 ? cy - r * 0.35f : edge;
        const float half = std::sqrt(std::max(0.0f, r * r - (line - cy) * (line - cy))) * 0.9f;
        canvas.Draw(Capsule(cx - half, line, cx + half, line, 1.8f), Flat(dark));
        if (pose == 1)
            for (const float lash : {-0.45f, 0.0f, 0.45f})
                canvas.Draw(Capsule(cx + lash * half, line, cx + lash * half * 1.3f, line - 7.0f, 1.3f), Flat(dark));
    }
}

void DrawArrow(Canvas& canvas, float ox, float oy)
{
    const Colour red = Rgb(214, 64, 52);
    const float cx = ox + 64.0f;
    canvas.Draw(Union(Polygon({{cx, oy + 118.0f}, {cx + 40.0f, oy + 70.0f}, {cx - 40.0f, oy + 70.0f}}), RoundedRect(cx, oy + 42.0f, 16.0f, 32.0f, 4.0f)),
        Outlined(VerticalGradient(Shade(red, 1.25f), oy + 118.0f, Shade(red, 0.75f), oy + 10.0f), Shade(red, 0.45f), 3.5f));
}
}

void MakeSpriteSheetContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial)
{
    Canvas canvas(Sheet::kTextureSize, static_cast<float>(Sheet::kTextureSize));
    std::vector<float> values;
    auto* names = plat::do2rur::NewArray<System::String*>(static_cast<std::int32_t>(std::size(Sheet::kEntries)));
    for (size_t i = 0; i < std::size(Sheet::kEntries); ++i)
    {
        const float ox = static_cast<float>((i % kColumns) * kCell);
        const float oy = static_cast<float>((i / kColumns) * kCell);
        switch (Sheet::kEntryPictures[i])
        {
        case Sheet::kPictureWrenAsleep: DrawWren(canvas, ox, oy, 0); break;
        case Sheet::kPictureWrenAwake: DrawWren(canvas, ox, oy, 1); break;
        case Sheet::kPictureWrenFlying: DrawWren(canvas, ox, oy, 2); break;
        case Sheet::kPictureFrameAsleep: DrawIndicatorFrame(canvas, ox, oy, Rgb(70, 120, 200)); break;
        case Sheet::kPictureFrameAwake: DrawIndicatorFrame(canvas, ox, oy, Rgb(236, 132, 40)); break;
        case Sheet::kPictureCoin: DrawCoin(canvas, ox, oy); break;
        case Sheet::kPictureGear: DrawGear(canvas, ox, oy); break;
        case Sheet::kPictureCarrierOpen: DrawCarrierLids(canvas, ox, oy, 0); break;
        case Sheet::kPictureCarrierBlink: DrawCarrierLids(canvas, ox, oy, 1); break;
        case Sheet::kPictureCarrierSquint: DrawCarrierLids(canvas, ox, oy, 2); break;
        default: DrawArrow(canvas, ox, oy); break;
        }
        (*names)[static_cast<std::int32_t>(i)] = System::String::New(Sheet::kEntries[i]);
        // The record's values after its index and name: the picture untrimmed in its cell (place,
        // size, offset, pivot), two spare, its size, a spare, its border, a spare and its
        // rectangle in texture coordinates.
        const float size = static_cast<float>(kCell);
        const float texture = static_cast<float>(Sheet::kTextureSize);
        const float record[19] = {0, 0, size, size, 0, 0, 0, 0, 0, 0, size, size, 0, static_cast<float>(Sheet::kEntryBorders[i]), 0, ox / texture, oy / texture, size / texture, size / texture};
        values.insert(values.end(), record, record + 19);
    }
    auto* valueArray = plat::do2rur::NewArray<float>(static_cast<std::int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        (*valueArray)[static_cast<std::int32_t>(i)] = values[i];

    Texture2D& texture = MakeTexture(Sheet::kObjectName, canvas);
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial(Sheet::kObjectName, Manifest::Shaders::kSprite, white);
    look.GetSavedProperties().texEnvs[ShaderLab::GetPropertyID("_MainTex")].texture = texture.GetInstanceID();

    // The texture and material are the resources', which every scene's sheet sprites reach; the
    // table stands in the level scene, where its sprites and texts are, and once more as a prefab
    // among the resources for the sprites of the other scenes.
    const auto fillTable = [&](Cobblecart::LocalizedTextTable& table) {
        table.texture = static_cast<ZizavEngine::Texture2D*>(Scripting::ScriptingWrapperFor(&texture));
        table.material = static_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(&look));
        table.names = names;
        table.values = valueArray;
    };
    GameObject& holder = MakeContentObject(Sheet::kObjectName, nullptr, Vector3f(0, 0, 0), content);
    auto& table = AttachContentScript<Cobblecart::LocalizedTextTable>(holder, MakeContentScript(*Cobblecart::LocalizedTextTable::StaticClass(), content), content);
    fillTable(table);
    GameLevelContent sheet;
    for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&look)})
    {
        sheet.objects.push_back(object);
        sheet.assets.push_back(object);
    }
    GameObject& prefab = MakeContentObject(Sheet::kObjectName, nullptr, Vector3f(0, 0, 0), sheet);
    fillTable(AttachContentScript<Cobblecart::LocalizedTextTable>(prefab, MakeContentScript(*Cobblecart::LocalizedTextTable::StaticClass(), sheet), sheet));
    sheet.resources.emplace_back(Sheet::kResourcePath, &prefab);
    content.resourceObjects.insert(content.resourceObjects.end(), sheet.objects.begin(), sheet.objects.end());
    content.assets.insert(content.assets.end(), sheet.assets.begin(), sheet.assets.end());
    content.roots.insert(content.roots.end(), sheet.roots.begin(), sheet.roots.end());
    content.resources.insert(content.resources.end(), sheet.resources.begin(), sheet.resources.end());

    // The inline pictures' tokens, each drawn from the sheet with its material.
    namespace Tokens = Manifest::SpriteTokens;
    GameObject& registryHolder = MakeContentObject(Tokens::kObjectName, nullptr, Vector3f(0, 0, 0), content);
    auto& registry = AttachContentScript<Cobblecart::SpriteTokenRegistry>(registryHolder, MakeContentScript(*Cobblecart::SpriteTokenRegistry::StaticClass(), content), content);
    registry.entries = plat::do2rur::NewArray<Cobblecart::SpriteToken*>(static_cast<std::int32_t>(std::size(Tokens::kTokens)));
    for (size_t i = 0; i < std::size(Tokens::kTokens); ++i)
    {
        auto* token = plat::do2rur::New<Cobblecart::SpriteToken>();
        token->token = System::String::New(Tokens::kTokens[i]);
        token->spriteName = System::String::New(Tokens::kTokenSprites[i]);
        token->scale = Tokens::kTokenScales[i];
        token->material = table.material;
        (*registry.entries)[static_cast<std::int32_t>(i)] = token;
    }
}

Material* FindSheetMaterial(const GameLevelContent& content)
{
    for (Object* object : content.resourceObjects)
        if (auto* material = dynamic_cast<Material*>(object); material != nullptr && std::strcmp(material->GetName(), Sheet::kObjectName) == 0)
            return material;
    return nullptr;
}

Cobblecart::MeshSpriteSelector& AddSheetSprite(GameObject& object, const char* first, std::initializer_list<SheetAnimation> animations, Material* sheet, GameLevelContent& content,
    float scale)
{
    auto* renderer = static_cast<MeshRenderer*>(AddComponent(object, TypeOf<MeshRenderer>()));
    content.objects.push_back(renderer);
    content.objects.push_back(AddComponent(object, TypeOf<MeshFilter>()));
    if (sheet != nullptr)
    {
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(sheet->GetInstanceID(), 0);
    }
    auto& sprite = AttachContentScript<Cobblecart::MeshSprite>(object, MakeContentScript(*Cobblecart::MeshSprite::StaticClass(), content), content);
    sprite.spriteName = System::String::New(first);
    sprite.fitCollider = false;
    sprite.scaleX = scale;
    sprite.scaleY = scale;
    auto& selector = AttachContentScript<Cobblecart::MeshSpriteSelector>(object, MakeContentScript(*Cobblecart::MeshSpriteSelector::StaticClass(), content), content);
    for (const SheetAnimation& entry : animations)
    {
        auto* animation = plat::do2rur::New<Cobblecart::SpriteAnimation>();
        animation->name = System::String::New(entry.name);
        animation->loop = entry.loop;
        animation->frames->Add(plat::do2rur::New<Cobblecart::SpriteFrame>(System::String::New(entry.entry), entry.seconds));
        selector.animations->Add(animation);
    }
    selector.startAnimation = System::String::New(first);
    return selector;
}
