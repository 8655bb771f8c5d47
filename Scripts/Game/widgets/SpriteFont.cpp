/*
 * Resolves a font's glyphs against a sprite table and lays a text out as a mesh of textured quads.
 * SpriteFont::Build must run before any lookup, since it fills the glyph map and gives each glyph
 * its sprite; RefreshWith keeps that order, then shares the font's material and calls BuildMesh.
 * SetText skips the font build and relies on an earlier refresh. Measure and BuildMesh use the
 * same size formulas and must change together, or the alignment drifts from the quads.
 */
#include "Scripts/Game/widgets/SpriteFont.h"

#include "Content/Manifest/menus/SpriteSheet.h"
#include "Content/Manifest/menus/Widgets.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/sprites/SmallRecords.h"

#include <string>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;

// The key is one UTF-16 unit, so a character stored as a surrogate pair is looked up as two
// separate keys.
System::String* KeyOf(char16_t character)
{
    return System::String::NewUtf16(&character, 1);
}

// A null array equals nothing, not even another null, so missing mesh data counts as changed.
template<class T>
bool SameElements(plat::do2rur::Array<T>* a, plat::do2rur::Array<T>* b)
{
    if (a == nullptr || b == nullptr || a->Length() != b->Length())
        return false;
    for (std::int32_t i = 0; i < a->Length(); ++i)
        if (!((*a)[i] == (*b)[i]))
            return false;
    return true;
}

bool SameVector(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SameVector(const Vector2& a, const Vector2& b)
{
    return a.x == b.x && a.y == b.y;
}

// Exact float comparison is enough, because the same text and settings run through the same
// arithmetic and give the same values.
template<class T>
bool SameVectors(plat::do2rur::Array<T>* a, plat::do2rur::Array<T>* b)
{
    if (a == nullptr || b == nullptr || a->Length() != b->Length())
        return false;
    for (std::int32_t i = 0; i < a->Length(); ++i)
        if (!SameVector((*a)[i], (*b)[i]))
            return false;
    return true;
}
}

void Glyph::Ctor()
{
    Ctor(System::String::New(""), System::String::New(""), 1.0f, 1.0f);
}

void Glyph::Ctor(System::String* key, System::String* name, float width, float height)
{
    character = key;
    spriteName = name;
    widthScale = width;
    heightScale = height;
}

void SpriteFont::Ctor()
{
    glyphMap = plat::do2rur::New<System::Collections::Hashtable>();
    glyphs = plat::do2rur::New<System::Collections::Generic::List<Glyph*>>();
}

Glyph* SpriteFont::GetGlyph(char16_t character)
{
    // Entries that Build skipped for lack of a sprite name are not in the map, so their characters
    // end in the exception too.
    auto* glyph = plat::do2rur::As<Glyph>(glyphMap->get_Item(KeyOf(character)));
    if (glyph == nullptr)
    {
        const std::string key = KeyOf(character)->ToUtf8();
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", ("The sprite font has no glyph for '" + key + "'.").c_str()));
    }
    return glyph;
}

void SpriteFont::Build(LocalizedTextTable* table)
{
    // A fresh map lets Build run again: Hashtable.Add throws on a key already present. For the
    // same reason two named glyphs may not share a first character.
    glyphMap = plat::do2rur::New<System::Collections::Hashtable>();
    for (std::int32_t i = 0; i < glyphs->Count(); ++i)
    {
        Glyph* glyph = (*glyphs)[i];
        if (glyph->spriteName == nullptr || glyph->spriteName->get_Length() == 0)
            continue;
        glyph->sprite = plat::do2rur::Ref<LocalizedTextTable>(table)->Find(glyph->spriteName);
        // A throw here leaves the map holding just the glyphs that came earlier in the list.
        if (glyph->sprite == nullptr)
        {
            const std::string name = glyph->spriteName->ToUtf8();
            plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", ("The sprite sheet has no entry '" + name + "'.").c_str()));
        }
        if (glyph->character == nullptr || glyph->character->get_Length() == 0)
            plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "A sprite font glyph has no character."));
        // Only the first unit counts, so a glyph whose character is "AB" is found under "A".
        glyphMap->Add(KeyOf(glyph->character->Chars()[0]), glyph);
        // The rectangle holds x and y, then width in z and height in w. For (0.25, 0.5, 0.125,
        // 0.25) the corners are (0.25, 0.5), (0.25, 0.75), (0.375, 0.75) and (0.375, 0.5), the
        // same order as the quad's vertices in BuildMesh.
        const ZizavEngine::Vector4 r = glyph->sprite->get_TextureRect();
        auto* corners = plat::do2rur::NewArray<Vector2>(4);
        (*corners)[0] = Vector2 {r.x, r.y};
        (*corners)[1] = Vector2 {r.x, r.y + r.w};
        (*corners)[2] = Vector2 {r.x + r.z, r.y + r.w};
        (*corners)[3] = Vector2 {r.x + r.z, r.y};
        glyph->uvCorners = corners;
    }
}

void SpriteFontText::SetText(System::String* value)
{
    // Equals is called only when both strings exist; otherwise the pointers are compared, so two
    // nulls are the same and a null differs from a string.
    const bool same = text != nullptr && value != nullptr ? text->Equals(value) : text == value;
    if (same)
        return;
    text = value;
    BuildMesh();
}

void SpriteFontText::Refresh()
{
    RefreshWith(GenericSingleton<LocalizedTextTable>::GetInstance());
}

void SpriteFontText::EditorRefresh()
{
    // In play mode the table comes from the singleton through Refresh, so the prefab is not
    // loaded.
    if (ZizavEngine::Application::get_isPlaying())
        return;
    // The table found on the prefab is kept in the field, so later validations load it again only
    // once it is no longer alive.
    if (!IsAlive(spriteTable))
    {
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Manifest::SpriteSheet::kResourcePath), TypeOfClass<ZizavEngine::GameObject>()));
        spriteTable = IsAlive(prefab) ? GetComponentOf<LocalizedTextTable>(prefab) : nullptr;
    }
    RefreshWith(spriteTable);
}

void SpriteFontText::RefreshWith(LocalizedTextTable* table)
{
    plat::do2rur::Ref<SpriteFont>(font)->Build(table);
    auto* own = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
    auto* fonts = GetComponentOf<ZizavEngine::Renderer>(font->get_gameObject());
    if (IsAlive(own) && IsAlive(fonts))
        own->set_sharedMaterial(fonts->get_sharedMaterial());
    BuildMesh();
}

ZizavEngine::Vector2 SpriteFontText::Measure()
{
    float width = 0.0f, height = 0.0f;
    const std::int32_t n = text != nullptr ? text->get_Length() : 0;
    for (std::int32_t i = 0; i < n; ++i)
    {
        Glyph* glyph = plat::do2rur::Ref<SpriteFont>(font)->GetGlyph(text->Chars()[i]);
        SpriteSheetRecord* s = glyph->sprite;
        const float w = glyph->widthScale * s->get_PixelWidth() / kPixelsPerUnit;
        const float h = glyph->heightScale * s->get_PixelHeight() / kPixelsPerUnit;
        // Spacing is added for each character, the last included. Three glyphs one unit wide with
        // a spacing of 3.84 pixels measure 3 x (1 + 0.1) = 3.3 units.
        width += spacing / kPixelsPerUnit + w;
        if (h > height)
            height = h;
    }
    return Vector2 {width, height};
}

void SpriteFontText::BuildMesh()
{
    // A null text leaves the current mesh in place, while an empty one goes on with arrays of
    // length zero.
    if (text == nullptr)
        return;
    const Vector2 size = Measure();
    const std::int32_t n = text->get_Length();
    auto* vertices = plat::do2rur::NewArray<Vector3>(4 * n);
    auto* uvs = plat::do2rur::NewArray<Vector2>(4 * n);
    auto* triangles = plat::do2rur::NewArray<std::int32_t>(6 * n);
    // The object's origin is the anchor: a text 3.3 units wide starts at 0, at -1.65 when centred,
    // or at -3.3 when it has to end at the origin.
    const float x0 = horizontalAlign == 2 ? -size.x : horizontalAlign == 1 ? -size.x / 2.0f
                                                                           : 0.0f;
    const float y0 = verticalAlign == 2 ? -size.y : verticalAlign == 1 ? -size.y / 2.0f
                                                                       : 0.0f;
    float advance = 0.0f;
    for (std::int32_t i = 0; i < n; ++i)
    {
        Glyph* glyph = font->GetGlyph(text->Chars()[i]);
        SpriteSheetRecord* s = glyph->sprite;
        const float pixelWidth = s->get_PixelWidth(), pixelHeight = s->get_PixelHeight();
        const float w = glyph->widthScale * pixelWidth / kPixelsPerUnit;
        const float h = glyph->heightScale * pixelHeight / kPixelsPerUnit;
        const float y = y0 + (glyphAlign == 1 ? (size.y - h) / 2.0f : glyphAlign == 2 ? size.y - h
                                                                                      : 0.0f);
        const float x = x0 + advance;
        (*vertices)[4 * i] = Vector3 {x, y, 0.0f};
        (*vertices)[4 * i + 1] = Vector3 {x, y + h, 0.0f};
        (*vertices)[4 * i + 2] = Vector3 {x + w, y + h, 0.0f};
        (*vertices)[4 * i + 3] = Vector3 {x + w, y, 0.0f};
        // Two triangles with the same winding share the diagonal from corner 0 to corner 2. The
        // second character, i = 1, gets 4, 5, 6 and 6, 7, 4.
        const std::int32_t quad[6] = {4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 2, 4 * i + 3, 4 * i};
        for (std::int32_t k = 0; k < 6; ++k)
            (*triangles)[6 * i + k] = quad[k];
        const ZizavEngine::Vector4 r = s->get_TextureRect();
        const float margin = s->get_Border();
        float u = 0.0f, v = 0.0f;
        // The border is in pixels and is turned into texture units: 2 pixels of a 64-pixel sprite
        // 0.125 wide give 0.125 x 2 / 64, about 0.0039. Only the texture area shrinks, so what
        // lies inside the border is stretched over the full quad.
        if (margin >= 1.0f)
        {
            u = r.z * margin / pixelWidth;
            v = r.w * margin / pixelHeight;
        }
        (*uvs)[4 * i] = Vector2 {r.x + u, r.y + v};
        (*uvs)[4 * i + 1] = Vector2 {r.x + u, r.y + r.w - v};
        (*uvs)[4 * i + 2] = Vector2 {r.x + r.z - u, r.y + r.w - v};
        (*uvs)[4 * i + 3] = Vector2 {r.x + r.z - u, r.y + v};
        advance += spacing / kPixelsPerUnit + w;
    }
    auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject());
    if (!IsAlive(filter))
        return;
    ZizavEngine::Mesh* current = filter->get_sharedMesh();
    // An unchanged result keeps the mesh already in the filter, so repeated refreshes do not
    // create new ones.
    if (IsAlive(current) && SameVectors(current->get_vertices(), vertices) && SameElements(current->get_triangles(), triangles) &&
        SameVectors(current->get_uv(), uvs))
        return;
    auto* mesh = plat::do2rur::New<ZizavEngine::Mesh>();
    mesh->set_name(System::String::New(Manifest::Widgets::kSpriteFontMesh));
    // Triangles index into the vertices and there is one uv per vertex, so the vertices are set
    // first.
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->set_uv(uvs);
    filter->set_sharedMesh(mesh);
    // Normals and bounds are worked out from the vertices and triangles, so both must already be
    // set.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
}
}
