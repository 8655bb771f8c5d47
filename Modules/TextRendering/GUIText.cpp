/*
 * Draws a text at its transform's position in the viewport and computes the screen rectangle it
 * covers. Both DrawElement and ComputeScreenRect first settle on a font and material, then have
 * Prepare fetch the generated mesh and its anchor offset. From there they work in one of two ways:
 * pixel-correct text is placed on whole pixels at its own size, other text is scaled by the
 * transform and the font's pixel scale. The two functions repeat the same placement arithmetic, so
 * a change to one has to be made in the other for the rectangle to match the text.
 */
#include "Modules/TextRendering/GUIText.h"

#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <vector>

namespace TextRenderingPrivate
{
IMPLEMENT_OBJECT_CLASS(GUIText)
IMPLEMENT_OBJECT_SERIALIZE(GUIText)

namespace
{
// The font's pixel scale is in units of 0.05 of the viewport.
constexpr float kViewportUnitsPerPixelScale = 0.05f;

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
float Round(float value)
{
    return std::floor(value + 0.5f);
}

Matrix4x4f Translation(float x, float y)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, 0));
    return m;
}

Matrix4x4f Scale(float x, float y)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, 1));
    return m;
}
}

void GUIText::RegisterClass()
{
    ObjectClassOptions options;
    options.classNamespace = "TextRenderingPrivate";
    RegisterObjectClass<GUIText>(132, "GUIText", options);
}

GUIText::GUIText(MemLabelId label, ObjectCreationMode mode)
    : GUIElement(label, mode)
    , m_RichText(true)
    , m_FontSize(0)
    , m_FontStyle(0)
    , m_Color(255, 255, 255, 255)
{
    // Reset leaves rich text, font size, font style and color alone, so they get their starting
    // values in the list above.
    Reset();
}

void GUIText::Reset()
{
    Super::Reset();
    m_Alignment = 0;
    m_Anchor = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelCorrect = true;
    m_PixelOffset = Vector2f(0, 0);
}

// The names, their order and the version describe the stored data, so changing them affects how
// existing data is read.
template<class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
}

// Answers two valid pointers or two nulls, never a mixture. A font without an assigned material
// uses its default one, and whatever is still absent comes from the built-in font. For example, an
// assigned material without a font is paired with the built-in font.
std::pair<TextRendering::Font*, Material*> GUIText::GetFontAndMaterial()
{
    TextRendering::Font* font = m_Font;
    Material* material = m_Material;
    if (font != nullptr && material == nullptr)
        material = font->m_DefaultMaterial;
    if (font != nullptr && material != nullptr)
        return {font, material};
    TextRendering::Font* builtin = TextRendering::GetBuiltinFont();
    if (builtin == nullptr)
    {
        LogString("Couldn't load default font!", 0, "", 0, kLogModeLog);
        return {nullptr, nullptr};
    }
    Material* builtinMaterial = builtin->m_DefaultMaterial;
    if (builtinMaterial == nullptr)
    {
        LogString("Couldn't load default font material!", 0, "", 0, kLogModeLog);
        return {nullptr, nullptr};
    }
    return {font != nullptr ? font : builtin, material != nullptr ? material : builtinMaterial};
}

// Answers null for an empty text or a null font and then leaves offset unset, so callers must test
// the result before using it.
TextRendering::CachedTextMesh* GUIText::Prepare(TextRendering::Font* font, bool withAlignment, Vector2f& offset)
{
    if (m_Text.empty() || font == nullptr)
        return nullptr;
    const std::vector<uint16_t> text = TextRendering::ToUTF16(m_Text);
    TextRendering::CachedTextMesh& entry = TextRendering::GetTextRenderingModule().GetGeneratedTextMesh(text.data(), int(text.size()), font, m_Anchor,
        m_Alignment, 0.0f, m_TabSize, m_LineSpacing, m_RichText, m_PixelCorrect, m_Color, 1.0f, m_FontSize, m_FontStyle);
    const float w = entry.rect.width, h = entry.rect.height;
    offset = TextRendering::GetAnchorOffset(entry, Rectf(0, 0, -w, 2 * h));
    // Centered text moves by half its width and right-aligned text by all of it. In pixel-correct
    // mode the half is rounded to stay on whole pixels: a width of 101 gives 51. ComputeScreenRect
    // asks for the offset without this shift.
    if (withAlignment && m_Alignment == 1)
        offset.x += m_PixelCorrect ? Round(w / 2) : w / 2;
    else if (withAlignment && m_Alignment == 2)
        offset.x += w;
    return &entry;
}

void GUIText::DrawElement(const Rectf& cameraRect)
{
    auto [font, material] = GetFontAndMaterial();
    Vector2f offset;
    TextRendering::CachedTextMesh* entry = Prepare(font, true, offset);
    if (entry == nullptr || material == nullptr || entry->mesh == nullptr || entry->mesh->GetVertexCount() == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // Saved after the early return above, so each path that changes the device's matrices also
    // reaches the code that restores them.
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();

    const Transform& transform = GetGameObject().GetTransform();
    const Vector3f p = transform.GetPosition();
    Matrix4x4f projection, world;
    if (!m_PixelCorrect)
    {
        // The projection spans 0 to 1 in both directions, so the transform's position is a
        // fraction of the viewport.
        projection.SetOrtho(0, 1, 0, 1, -1, 100);
        const Vector3f s = transform.GetWorldScaleLossy();
        const float k = font->GetPrivate().m_PixelScale;
        const float sx = s.x * k * kViewportUnitsPerPixelScale;
        // Negative because the mesh's y runs opposite to the viewport's. With a scale of 1 and a
        // pixel scale of 0.1, sx is 0.005 and sy is -0.005.
        const float sy = s.y * k * -kViewportUnitsPerPixelScale;
        world = Translation(p.x + offset.x * sx, p.y - offset.y * sy) * Scale(sx, sy);
    }
    else
    {
        projection.SetOrtho(0, cameraRect.width, 0, cameraRect.height, -1, 100);
        // One unit is one pixel here. The anchor point is rounded, so the text does not land
        // between pixels: position 0.5 in a width of 1025 is 512.5 and becomes 513. The offset is
        // applied before the flip, hence its negated y.
        world = Translation(Round(p.x * cameraRect.width + m_PixelOffset.x), Round(p.y * cameraRect.height + m_PixelOffset.y)) * Scale(1, -1) *
                Translation(offset.x, -offset.y);
    }
    device.SetProjectionMatrix(projection);
    // World matrix and projection place the text completely, so the camera's view must not take
    // part.
    device.SetViewMatrix(Matrix4x4f::identity);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const int channels = material->SetPass(pass);
        // A negative result means there is nothing to draw with for this pass, and the loop goes
        // on to the next.
        if (channels >= 0)
            DrawMeshWithMatrix(uint32_t(channels), *entry->mesh, -1, world, 0);
    }
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// Works from the ScreenManager's size and ignores the rectangle passed in. Without a mesh entry
// the result is an empty rectangle.
Rectf GUIText::ComputeScreenRect(const Rectf&)
{
    auto [font, material] = GetFontAndMaterial();
    Vector2f offset;
    TextRendering::CachedTextMesh* entry = Prepare(font, false, offset);
    if (entry == nullptr)
        return Rectf(0, 0, 0, 0);
    const ScreenManager& screen = GetScreenManager();
    const float sw = float(screen.GetWidth()), sh = float(screen.GetHeight());
    const float w = entry->rect.width, h = entry->rect.height;
    const Vector3f p = GetGameObject().GetTransform().GetPosition();
    Rectf r;
    if (m_PixelCorrect)
        r = Rectf(offset.x + Round(sw * p.x + m_PixelOffset.x), offset.y + Round(sh * p.y + m_PixelOffset.y), w, -h);
    else
    {
        const Vector3f s = GetGameObject().GetTransform().GetWorldScaleLossy();
        const float k = font->GetPrivate().m_PixelScale;
        const float sx = s.x * k * kViewportUnitsPerPixelScale;
        const float sy = s.y * k * -kViewportUnitsPerPixelScale;
        r = Rectf(sw * (p.x + offset.x * sx), sh * (p.y - offset.y * sy), sw * w * sx, sh * h * sy);
    }
    // Both branches measure down from the top edge with a negative height. The flip keeps the same
    // area: y 100 with height -20 becomes y 80 with height 20.
    if (r.height < 0)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}
}
