/*
 * Keeps a private mesh in step with a string and its layout settings, and gives it to the
 * MeshRenderer on the same game object. Setters store a changed value and call ApplyToMesh, which
 * takes the laid-out text from the shared cache, copies it scaled and anchored into the private
 * mesh and links the renderer. SetupMeshRenderer also links it, on load and when a component is
 * added, and fills in a missing material.
 */
#include "Modules/TextRendering/TextMesh.h"

#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderLab/Material.h"

#include <vector>

namespace TextRenderingPrivate
{
IMPLEMENT_OBJECT_CLASS(TextMesh)
IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

namespace
{
constexpr uint32_t kPrivateMeshHideFlags = 61;

void OnTextMeshAddedComponent(Object* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(receiver)->SetupMeshRenderer();
}

void InitializeTextMeshClass()
{
    GetMessageHandler().RegisterMessageCallback(TypeOf<TextMesh>(), kOnDidAddComponent, &OnTextMeshAddedComponent, nullptr);
}
}

void TextMesh::RegisterClass()
{
    ObjectClassOptions options;
    options.classNamespace = "TextRenderingPrivate";
    options.initializeClass = &InitializeTextMeshClass;
    RegisterObjectClass<TextMesh>(102, "TextMesh", options);
}

// Initialises here what Reset leaves alone: a later Reset keeps the font size, font style, colour,
// rich text setting and mesh.
TextMesh::TextMesh(MemLabelId label, ObjectCreationMode mode)
    : Zizav::Component(label, mode)
    , m_FontSize(0)
    , m_FontStyle(0)
    , m_Color(255, 255, 255, 255)
    , m_RichText(true)
    , m_Mesh(nullptr)
{
    Reset();
}

TextMesh::~TextMesh() = default;

void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0;
    m_CharacterSize = 1;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1;
    m_TabSize = 4;
}

// m_Mesh is left out, since ApplyToMesh rebuilds its contents from the other fields.
template<class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle", kReferenceFieldMetaFlag);
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}

void TextMesh::PreDestroyCleanup()
{
    Super::PreDestroyCleanup();
    if (m_Mesh != nullptr)
    {
        // The member is cleared first, so nothing run by the destroy call can reach the dying mesh
        // through it.
        Mesh* mesh = m_Mesh;
        m_Mesh = nullptr;
        DestroySingleObject(mesh);
    }
}

void TextMesh::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
    {
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

// Creates the mesh on first use, then returns the same one until PreDestroyCleanup destroys it.
Mesh* TextMesh::GetMesh()
{
    if (m_Mesh == nullptr)
    {
        m_Mesh = CreateObjectOfType<Mesh>();
        m_Mesh->Reset();
        m_Mesh->OnLoaded(4);
        m_Mesh->SetHideFlags(kPrivateMeshHideFlags);
    }
    return m_Mesh;
}

// The result can be null if the built-in font is missing, so callers check it before
// dereferencing.
TextRendering::Font* TextMesh::GetFont() const
{
    TextRendering::Font* font = m_Font;
    return font != nullptr ? font : TextRendering::GetBuiltinFont();
}

void TextMesh::SetupMeshRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>();
    if (renderer == nullptr)
        return;
    renderer->SetSharedMesh(GetMesh()->GetInstanceID());
    renderer->UpdateCachedMesh();
    // Only a first slot whose material cannot be found gets the font's. A material that is found
    // stays, and a renderer without slots is left as it is.
    if (renderer->GetMaterialCount() >= 1 && FindObjectOrLoad(renderer->GetMaterial(0)) == nullptr)
        if (TextRendering::Font* font = GetFont())
            renderer->SetMaterial(font->m_DefaultMaterial.GetInstanceID(), 0);
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    TextRendering::Font* font = GetFont();
    const std::vector<uint16_t> text = TextRendering::ToUTF16(m_Text);
    // m_CharacterSize and m_OffsetZ are not passed: they act only through the matrix below.
    TextRendering::CachedTextMesh& entry = TextRendering::GetTextRenderingModule().GetGeneratedTextMesh(text.data(), int(text.size()), font, m_Anchor,
        m_Alignment, 0, m_TabSize, m_LineSpacing, m_RichText, false, m_Color, 1, m_FontSize, m_FontStyle);
    const float w = entry.rect.width, h = entry.rect.height;
    // Anchors 0 to 8 run row by row over a 3 by 3 grid: 5 gives column 2 and row 1, so x = -w and
    // y = h / 2. Other values are placed like 0.
    const int column = m_Anchor >= 0 && m_Anchor <= 8 ? m_Anchor % 3 : 0;
    const int row = m_Anchor >= 0 && m_Anchor <= 8 ? m_Anchor / 3 : 0;
    float x = column == 0 ? 0 : column == 1 ? -w / 2
                                            : -w;
    const float y = row == 0 ? 0 : row == 1 ? h / 2
                                            : h;
    // Alignment moves x back to the right: with w = 40, anchor 4 and alignment 1, x is -20 + 20 =
    // 0.
    if (m_Alignment == 1)
        x += w / 2;
    else if (m_Alignment == 2)
        x += w;
    // Turns layout units into the object's units: a pixel scale of 0.1 and a character size of 2
    // give k = 0.2.
    const float k = (font != nullptr ? font->GetPrivate().m_PixelScale : 0.1f) * m_CharacterSize;
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(x * k, y * k, m_OffsetZ));
    // The negative factor flips the layout in y. For row 2, where y = h, a layout height of h
    // lands at h * k - h * k = 0, level with the origin.
    matrix.Scale(Vector3f(k, -k, k));
    if (entry.mesh != nullptr)
    {
        // The cached mesh is shared, so the transformed vertices go into this object's own mesh.
        mesh->CopyTransformed(*entry.mesh, matrix);
        AABB bounds;
        TransformAABB(entry.mesh->GetBounds(), matrix, bounds);
        mesh->SetBounds(bounds);
        mesh->UploadMeshData(false);
    }
    if (GameObject* gameObject = GetGameObjectPtr())
        if (MeshRenderer* renderer = gameObject->QueryComponent<MeshRenderer>())
        {
            renderer->SetSharedMesh(mesh->GetInstanceID());
            renderer->UpdateCachedMesh();
        }
}

void TextMesh::SetText(const EngineString& text)
{
    if (m_Text == text)
        return;
    m_Text = text;
    ApplyToMesh();
}

void TextMesh::SetFont(int32_t fontInstanceID)
{
    if (m_Font.GetInstanceID() == fontInstanceID)
        return;
    m_Font.SetInstanceID(fontInstanceID);
    ApplyToMesh();
}

// Each generated setter skips the rebuild when the value is unchanged.
#define TEXT_MESH_SETTER(Name, Field, Type) \
    void TextMesh::Set##Name(Type value)    \
    {                                       \
        if (Field == value)                 \
            return;                         \
        Field = value;                      \
        ApplyToMesh();                      \
    }
TEXT_MESH_SETTER(OffsetZ, m_OffsetZ, float)
TEXT_MESH_SETTER(CharacterSize, m_CharacterSize, float)
TEXT_MESH_SETTER(LineSpacing, m_LineSpacing, float)
TEXT_MESH_SETTER(FontSize, m_FontSize, int)
TEXT_MESH_SETTER(FontStyle, m_FontStyle, int)
TEXT_MESH_SETTER(RichText, m_RichText, bool)
#undef TEXT_MESH_SETTER

void TextMesh::SetAlignment(int alignment)
{
    // Compares after narrowing, because the stored value has 16 bits: 65537 counts as 1.
    if (m_Alignment == int16_t(alignment))
        return;
    m_Alignment = int16_t(alignment);
    ApplyToMesh();
}

void TextMesh::SetAnchor(int anchor)
{
    if (m_Anchor == int16_t(anchor))
        return;
    m_Anchor = int16_t(anchor);
    ApplyToMesh();
}

void TextMesh::SetColor(ColorRGBA32 color)
{
    if (m_Color.r == color.r && m_Color.g == color.g && m_Color.b == color.b && m_Color.a == color.a)
        return;
    m_Color = color;
    ApplyToMesh();
}
}

namespace TextRendering
{
void RefreshAllTextMeshes()
{
    // The cache is emptied first; otherwise ApplyToMesh could be handed entries made before the
    // refresh.
    ClearTextMeshCache();
    dynamic_array<Object*> meshes(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<TextRenderingPrivate::TextMesh>(), meshes);
    for (Object* object : meshes)
        static_cast<TextRenderingPrivate::TextMesh*>(object)->ApplyToMesh();
}
}
