#pragma once

#include "Modules/TextRendering/Font.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"

class Mesh;

namespace TextRenderingPrivate
{
// Shows a string as geometry in the scene: fills a private mesh from the shared text mesh cache,
// places it on the component's origin by its anchor and hands it to the game object's mesh
// renderer, which draws it with the font's material.
class TextMesh : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(TextMesh, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    TextMesh(MemLabelId label, ObjectCreationMode mode);
    ~TextMesh() override;

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void Reset() override;

    Mesh* GetMesh();
    TextRendering::Font* GetFont() const;
    const EngineString& GetText() const { return m_Text; }
    void SetText(const EngineString& text);
    void SetFont(int32_t fontInstanceID);
    void SetAlignment(int alignment);
    void SetAnchor(int anchor);
    void SetOffsetZ(float offset);
    void SetCharacterSize(float size);
    void SetLineSpacing(float spacing);
    void SetColor(ColorRGBA32 color);
    void SetFontSize(int size);
    void SetFontStyle(int style);
    void SetRichText(bool richText);
    int GetAlignment() const { return m_Alignment; }
    int GetAnchor() const { return m_Anchor; }
    float GetOffsetZ() const { return m_OffsetZ; }
    float GetCharacterSize() const { return m_CharacterSize; }
    float GetLineSpacing() const { return m_LineSpacing; }
    ColorRGBA32 GetColor() const { return m_Color; }
    int GetFontSize() const { return m_FontSize; }
    int GetFontStyle() const { return m_FontStyle; }

    void SetupMeshRenderer();
    void ApplyToMesh();

private:
    EngineString m_Text;
    PPtr<TextRendering::Font> m_Font;
    float m_OffsetZ;
    int16_t m_Alignment;
    int16_t m_Anchor;
    float m_CharacterSize;
    float m_LineSpacing;
    float m_TabSize;
    int m_FontSize;
    int m_FontStyle;
    ColorRGBA32 m_Color;
    bool m_RichText;
    Mesh* m_Mesh;
};
}
