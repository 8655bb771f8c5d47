/*
 * Draws one square wooden panel and packs it into a prefab: a holder object whose script keeps the
 * texture, the material and a table with a single named record. The canvas is painted first,
 * because the texture is made from it, and the material is then pointed at that texture.
 * Everything new is gathered in a local content set and appended to the caller's lists at the end,
 * so the objects land among the resource objects and not among the caller's ordinary ones.
 */
#include "Tools/DataGen/menus/TiledPanelContent.h"

#include <vector>

#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/menus/TiledPanels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace TiledPanelArt
{
using namespace SpriteArt;
namespace Panels = Manifest::TiledPanels;

// A wooden board with a darker rim, four brass studs in its corners and planks across its middle,
// so that its thirds repeat without seams along a stretched panel.
void DrawWoodPanel(Canvas& canvas, float size)
{
    const float third = size / 3.0f;
    Style board;
    board.fill = VerticalGradient(Rgb(196, 140, 82), size, Rgb(140, 92, 48), 0.0f);
    board.outline = Rgb(76, 46, 20);
    board.outlineWidth = size * 0.03f;
    board.bevelWidth = size * 0.05f;
    board.bevelStrength = 0.3f;
    canvas.Draw(RoundedRect(size * 0.5f, size * 0.5f, size * 0.47f, size * 0.47f, third * 0.45f), board);
    // The planks' seams cross the centre third only, where the panel repeats.
    for (int i = 1; i < 4; ++i)
    {
        // The seams lie at the quarters of the middle third. For a size of 96 the third is 32 and
        // the three seams come at 40, 48 and 56, each running from x 32 to 64.
        const float y = third + third * static_cast<float>(i) / 4.0f;
        canvas.Draw(Capsule(third, y, 2.0f * third, y, size * 0.006f), Flat(Rgb(110, 70, 34)));
    }
    Style stud;
    stud.fill = VerticalGradient(Rgb(255, 226, 130), size, Rgb(180, 124, 30), 0.0f);
    stud.outline = Rgb(96, 60, 10);
    stud.outlineWidth = size * 0.01f;
    // Each stud is centred in a corner third, at 16 and 80 for a size of 96, with a radius of
    // about 3.4. It therefore stays clear of the thirds that repeat.
    for (const float x : {third * 0.5f, size - third * 0.5f})
        for (const float y : {third * 0.5f, size - third * 0.5f})
            canvas.Draw(Disc(x, y, size * 0.035f), stud);
}
}

void MakeTiledPanelContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial)
{
    using namespace TiledPanelArt;
    const float size = static_cast<float>(Panels::kTextureSize);
    Canvas canvas(Panels::kTextureSize, size);
    DrawWoodPanel(canvas, size);
    auto* names = plat::do2rur::NewArray<System::String*>(1);
    (*names)[0] = System::String::New(Panels::kWoodPanel);
    // The sheet's record layout: the picture in its cell, its pixel size, no border and its
    // rectangle in texture coordinates.
    const float record[Cobblecart::LocalizedTextTable::kValuesPerRecord] = {0, 0, size, size, 0, 0, 0, 0, 0, 0, size, size, 0, 0, 0, 0, 0, 1, 1};
    // The managed array is sized by the table's own constant and filled from the record above. A
    // record with more values than that constant would not compile, while one with fewer would end
    // in zeros.
    auto* values = plat::do2rur::NewArray<float>(Cobblecart::LocalizedTextTable::kValuesPerRecord);
    for (std::int32_t i = 0; i < Cobblecart::LocalizedTextTable::kValuesPerRecord; ++i)
        (*values)[i] = record[i];

    GameLevelContent made;
    Texture2D& texture = MakeTexture(Panels::kAtlasObjectName, canvas);
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial(Panels::kAtlasObjectName, Manifest::Shaders::kSprite, white);
    look.GetSavedProperties().texEnvs[ShaderLab::GetPropertyID("_MainTex")].texture = texture.GetInstanceID();
    for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&look)})
    {
        // Both are listed by hand, once as objects and once as assets. The holder and its script
        // are not, since the calls that make them are given the local set.
        made.objects.push_back(object);
        made.assets.push_back(object);
    }
    GameObject& holder = MakeContentObject(Panels::kAtlasObjectName, nullptr, Vector3f(0, 0, 0), made);
    auto& table = AttachContentScript<Cobblecart::LocalizedTextTable>(holder, MakeContentScript(*Cobblecart::LocalizedTextTable::StaticClass(), made), made);
    table.texture = static_cast<ZizavEngine::Texture2D*>(Scripting::ScriptingWrapperFor(&texture));
    table.material = static_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(&look));
    table.names = names;
    table.values = values;
    made.resources.emplace_back(Panels::AtlasPrefabPath, &holder);

    // The local objects change lists here and go to the resource objects, while assets, roots and
    // resources join the lists of the same name.
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}
