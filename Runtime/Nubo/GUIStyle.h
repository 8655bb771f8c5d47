#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// The native record of an immediate-mode GUI style: the one record behind a style script object,
// which the GUI module draws and measures with and the serializer reads and writes. Copying a
// record is the style assignment.

// A reference held as an instance ID, serialized as a persistent pointer of the named type.
template<const char* TypeName>
struct GUIStyleReference
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return TypeName; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(instanceID, transfer);
    }
};
inline constexpr char kGUIStyleTextureType[] = "PPtr<Texture2D>";
inline constexpr char kGUIStyleFontType[] = "PPtr<Font>";

struct GUIStyleState
{
    GUIStyleReference<kGUIStyleTextureType> m_Background;
    ColorRGBAf m_TextColor {0.0f, 0.0f, 0.0f, 1.0f};

    static const char* GetTypeString() { return "GUIStyleState"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Background, "m_Background");
        transfer.Transfer(m_TextColor, "m_TextColor");
    }
};

struct RectOffset
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;

    static const char* GetTypeString() { return "RectOffset"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Left, "m_Left");
        transfer.Transfer(m_Right, "m_Right");
        transfer.Transfer(m_Top, "m_Top");
        transfer.Transfer(m_Bottom, "m_Bottom");
    }
};

struct GUIStyle
{
    EngineString m_Name;
    ::GUIStyleState m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    RectOffset m_Border, m_Margin, m_Padding, m_Overflow;
    GUIStyleReference<kGUIStyleFontType> m_Font;
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset {0.0f, 0.0f};
    // How far a text field's text is scrolled past its start; not stored.
    Vector2f m_ClipOffset {0.0f, 0.0f};
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    // States 0-7: normal, hover, active, focused, then the four "on" ones; offsets 0-3: border,
    // margin, padding, overflow. Null out of range.
    ::GUIStyleState* GetStyleStatePtr(int index)
    {
        ::GUIStyleState* states[] = {&m_Normal, &m_Hover, &m_Active, &m_Focused, &m_OnNormal, &m_OnHover, &m_OnActive, &m_OnFocused};
        return index >= 0 && index < 8 ? states[index] : nullptr;
    }
    RectOffset* GetRectOffsetPtr(int index)
    {
        RectOffset* offsets[] = {&m_Border, &m_Margin, &m_Padding, &m_Overflow};
        return index >= 0 && index < 4 ? offsets[index] : nullptr;
    }

    static const char* GetTypeString() { return "GUIStyle"; }
    // The eight backgrounds in state order, then the font: the record's nine references.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Align();
        transfer.Transfer(m_Normal, "m_Normal");
        transfer.Transfer(m_Hover, "m_Hover");
        transfer.Transfer(m_Active, "m_Active");
        transfer.Transfer(m_Focused, "m_Focused");
        transfer.Transfer(m_OnNormal, "m_OnNormal");
        transfer.Transfer(m_OnHover, "m_OnHover");
        transfer.Transfer(m_OnActive, "m_OnActive");
        transfer.Transfer(m_OnFocused, "m_OnFocused");
        transfer.Transfer(m_Border, "m_Border");
        transfer.Transfer(m_Margin, "m_Margin");
        transfer.Transfer(m_Padding, "m_Padding");
        transfer.Transfer(m_Overflow, "m_Overflow");
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_WordWrap, "m_WordWrap");
        transfer.Transfer(m_RichText, "m_RichText");
        transfer.Align();
        transfer.Transfer(m_TextClipping, "m_TextClipping");
        transfer.Transfer(m_ImagePosition, "m_ImagePosition");
        transfer.Transfer(m_ContentOffset, "m_ContentOffset");
        transfer.Transfer(m_FixedWidth, "m_FixedWidth");
        transfer.Transfer(m_FixedHeight, "m_FixedHeight");
        transfer.Transfer(m_StretchWidth, "m_StretchWidth");
        transfer.Transfer(m_StretchHeight, "m_StretchHeight");
        transfer.Align();
    }
};
