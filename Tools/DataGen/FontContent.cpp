/*
 * Builds the text content: two fonts holding their file's bytes, the one material they share, a
 * glyph texture for each, and a board of labels seen by its own camera. MakeFontContent has to
 * succeed first, because the label functions read the font and the material it leaves in
 * FontContent. FinishFontContent belongs after the labels, since it gives the fonts their textures
 * and then empties the text mesh cache. The objects refer to one another by instance ID, while
 * content.objects pairs the fonts, the material and the textures with fixed IDs from the manifest.
 */
#include "Tools/DataGen/art/FontContent.h"

#include "Content/Manifest/engine/Text.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Appends the file to out in blocks of up to 64 KiB, so bytes already in out stay in front. A file
// that cannot be opened gives false and leaves out untouched; error, which may be null, then names
// the path.
bool ReadFile(const char* path, dynamic_array<uint8_t>& out, EngineString* error)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        if (error != nullptr)
            *error = EngineString("cannot read the font file ") + path;
        return false;
    }
    uint8_t buffer[65536];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        // The old size is where the new block starts: with 65536 bytes held and 100 read, out
        // grows to 65636 and the copy lands at 65536, filling all the uninitialized bytes.
        const size_t before = out.size();
        out.resize_uninitialized(before + read);
        std::memcpy(out.data() + before, buffer, read);
    }
    std::fclose(file);
    return true;
}

Texture2D& MakeGlyphTexture(const char* name)
{
    Texture2D& texture = *CreateObjectOfType<Texture2D>();
    texture.Reset();
    texture.SetName(name);
    // The side is eight times the font size, so a size of 16 would give 128 by 128 pixels.
    texture.InitTexture(Manifest::Text::kFontSize * 8, Manifest::Text::kFontSize * 8, kTexFormatAlpha8, 0, 1, 1, nullptr, 2);
    texture.SetIsReadable(true);
    // Alpha8 takes one byte a pixel, so width times height bytes clear the whole image.
    if (uint8_t* pixels = texture.GetWritablePixels())
        std::fill(pixels, pixels + size_t(texture.GetDataWidth()) * size_t(texture.GetDataHeight()), uint8_t(0));
    return texture;
}

// Returns null when the font file cannot be read, with ReadFile's message in error.
TextRendering::Font* MakeFont(const char* name, const char* file, EngineString* error)
{
    TextRendering::Font& font = *CreateObjectOfType<TextRendering::Font>();
    font.SetName(name);
    TextRendering::FontPrivate& p = font.GetPrivate();
    if (!ReadFile(file, p.m_FontData, error))
        return nullptr;
    p.m_ConvertCase = TextRendering::Font::kDynamicFont;
    p.m_PixelScale = Manifest::Text::kPixelScale;
    font.m_FontSize = Manifest::Text::kFontSize;
    p.m_FontNames.push_back(EngineString("DejaVu Sans"));
    // Metrics of DejaVu Sans at the font's size (ascender 1901, descender -483, height 2384 of
    // 2048 units), so the player does not need them before its faces are open.
    const float size = float(Manifest::Text::kFontSize);
    // Font units are scaled by size / 2048: at size 16 the ascent is about 14.85, the descent
    // about -3.77 and the line spacing 18.625. The descent stays negative, so ascent minus descent
    // equals the line spacing.
    p.m_Ascent = 1901.0f * size / 2048.0f;
    p.m_Descent = -483.0f * size / 2048.0f;
    font.m_LineSpacing = 2384.0f * size / 2048.0f;
    return &font;
}
}

bool MakeFontContent(Shader& textShader, FontContent& out, EngineString* error)
{
    namespace T = Manifest::Text;
    out.font = MakeFont(T::kBuiltinFont, T::kRegularFontFile, error);
    // The bold font is tried only once the regular one is made, so error keeps the message of the
    // first failure.
    out.bold = out.font != nullptr ? MakeFont(T::kBoldFont, T::kBoldFontFile, error) : nullptr;
    if (out.font == nullptr || out.bold == nullptr)
        return false;
    // The regular font falls back on the bold one; the bold font gets no fallback here.
    out.font->GetPrivate().m_FallbackFonts.push_back(PPtr<TextRendering::Font>(out.bold));
    out.material = Material::CreateMaterial(&textShader, 0);
    out.material->SetName(T::kFontMaterial);
    out.font->m_DefaultMaterial.SetInstanceID(out.material->GetInstanceID());
    out.bold->m_DefaultMaterial.SetInstanceID(out.material->GetInstanceID());
    out.objects.push_back({out.font, T::kBuiltinFontID});
    out.objects.push_back({out.bold, T::kBoldFontID});
    out.objects.push_back({out.material, T::kFontMaterialID});
    return true;
}

// Needs the fonts and the material that MakeFontContent made, as it uses all three without a null
// check. Both textures carry the same name and are told apart by their IDs.
void FinishFontContent(FontContent& content)
{
    namespace T = Manifest::Text;
    Texture2D& texture = MakeGlyphTexture(T::kFontTexture);
    Texture2D& boldTexture = MakeGlyphTexture(T::kFontTexture);
    content.font->m_Texture.SetInstanceID(texture.GetInstanceID());
    content.bold->m_Texture.SetInstanceID(boldTexture.GetInstanceID());
    // The shared material can name one texture, and it names the regular font's; the bold font's
    // glyph texture is reached through its own m_Texture.
    content.material->GetSavedProperties().texEnvs[ShaderLab::GetPropertyID("_MainTex")].texture = texture.GetInstanceID();
    content.objects.push_back({&texture, T::kFontTextureID});
    content.objects.push_back({&boldTexture, T::kBoldFontTextureID});
    // Labels made before this point generated empty meshes the cache keeps: none is stored.
    TextRendering::ClearTextMeshCache();
}

// Returns the renderer and the text component for the caller to record, the renderer also when the
// object already had one. The list is empty when the text component cannot be added.
std::vector<Object*> AttachTextLabel(GameObject& gameObject, const TextLabelSettings& settings, const FontContent& fonts)
{
    std::vector<Object*> made;
    MeshRenderer* renderer = gameObject.QueryComponent<MeshRenderer>();
    if (renderer == nullptr)
        renderer = static_cast<MeshRenderer*>(AddComponent(gameObject, TypeOf<MeshRenderer>()));
    auto* text = static_cast<TextRenderingPrivate::TextMesh*>(AddComponent(gameObject, TypeOf<TextRenderingPrivate::TextMesh>()));
    if (text == nullptr)
        return made;
    if (renderer != nullptr)
    {
        // The slot has to exist before a material can be put in it.
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(fonts.material->GetInstanceID(), 0);
        renderer->SetCastShadows(0);
        made.push_back(renderer);
    }
    text->SetFont(fonts.font->GetInstanceID());
    text->SetText(EngineString(settings.text));
    text->SetCharacterSize(settings.characterSize);
    text->SetAnchor(settings.anchor);
    text->SetAlignment(settings.alignment);
    text->SetFontSize(settings.fontSize);
    text->SetFontStyle(settings.fontStyle);
    text->SetColor(ColorRGBA32(settings.color[0], settings.color[1], settings.color[2], settings.color[3]));
    made.push_back(text);
    return made;
}

std::vector<Object*> MakeTextBoard(const FontContent& fonts, std::vector<GameObject*>& roots)
{
    namespace T = Manifest::Text;
    std::vector<Object*> objects;
    GameObject& eye = CreateGameObjectWithComponents(T::kBoardCamera, "Transform", nullptr);
    // The camera stands ten units back on z from the labels, which all lie at z 0.
    eye.GetTransform().SetLocalPosition(Vector3f(0, 0, -10));
    Camera* camera = static_cast<Camera*>(AddComponent(eye, TypeOf<Camera>()));
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(T::kBoardBackground[0], T::kBoardBackground[1], T::kBoardBackground[2], T::kBoardBackground[3]));
    camera->SetOrthographic(true);
    // The orthographic size is half the visible height: a value of 5 would show y from -5 to 5.
    camera->SetOrthographicSize(T::kBoardHalfHeight);
    roots.push_back(&eye);
    for (Object* object : {static_cast<Object*>(&eye), static_cast<Object*>(&eye.GetTransform()), static_cast<Object*>(camera)})
        objects.push_back(object);
    for (const T::BoardLabel& label : T::kBoardLabels)
    {
        GameObject& holder = CreateGameObjectWithComponents(label.name, "Transform", nullptr);
        holder.GetTransform().SetLocalPosition(Vector3f(label.position[0], label.position[1], 0));
        roots.push_back(&holder);
        objects.push_back(&holder);
        objects.push_back(&holder.GetTransform());
        // A fresh settings object for each label keeps the font style, which is not set here, at
        // its default.
        TextLabelSettings settings;
        settings.text = label.text;
        settings.characterSize = label.characterSize;
        settings.anchor = label.anchor;
        settings.alignment = label.alignment;
        settings.fontSize = label.fontSize;
        for (int i = 0; i < 4; ++i)
            settings.color[i] = label.color[i];
        for (Object* object : AttachTextLabel(holder, settings, fonts))
            objects.push_back(object);
    }
    return objects;
}
