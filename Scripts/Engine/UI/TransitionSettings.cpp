#include "Scripts/Engine/UI/TransitionSettings.h"

#include "Platform/ScriptRuntime/Api.h"

namespace ZizavEngine::UI
{
namespace
{
Color FromBytes(int r, int g, int b, int a)
{
    return Color {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
}

// The engine's colour equality: the colours as four-component vectors nearly coincide.
bool SameColor(const Color& a, const Color& b)
{
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f;
}
}

TransitionColors TransitionColors::get_defaultColors()
{
    TransitionColors colors {};
    colors.m_NormalColor = FromBytes(255, 255, 255, 255);
    colors.m_HighlightedColor = FromBytes(245, 245, 245, 255);
    colors.m_PressedColor = FromBytes(200, 200, 200, 255);
    colors.m_DisabledColor = FromBytes(200, 200, 200, 128);
    colors.m_ColorMultiplier = 1.0f;
    colors.m_FadeDuration = 0.1f;
    return colors;
}

bool TransitionColors::Equals(const TransitionColors& other) const
{
    return SameColor(m_NormalColor, other.m_NormalColor) && SameColor(m_HighlightedColor, other.m_HighlightedColor) && SameColor(m_PressedColor, other.m_PressedColor) &&
           SameColor(m_DisabledColor, other.m_DisabledColor) && m_ColorMultiplier == other.m_ColorMultiplier && m_FadeDuration == other.m_FadeDuration;
}

bool TransitionColors::Equals(System::Object* other) const
{
    if (other == nullptr || other->do2rurClass != StaticClass())
        return false;
    return Equals(*static_cast<const TransitionColors*>(do2rur_object_unbox(other)));
}

void TransitionTriggers::Ctor()
{
    m_NormalTrigger = System::String::New("Normal");
    m_HighlightedTrigger = System::String::New("Highlighted");
    m_PressedTrigger = System::String::New("Pressed");
    m_DisabledTrigger = System::String::New("Disabled");
}
}
