/*
 * Supplies the default tints and trigger names for a control's four states, and compares two sets
 * of tints. The comparison of a boxed object checks its class, then hands over to the typed
 * comparison, so both give the same answer.
 */
#include "Scripts/Engine/UI/controls/TransitionSettings.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/math/ColorMath.h"

#include <cstdint>

namespace ZizavEngine::UI
{
namespace
{
Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    return ColorMath::FromColor32(Color32 {r, g, b, a});
}
}

TransitionColors TransitionColors::get_defaultColors()
{
    TransitionColors colors {};
    colors.m_NormalColor = FromBytes(255, 255, 255, 255);
    colors.m_HighlightedColor = FromBytes(245, 245, 245, 255);
    colors.m_PressedColor = FromBytes(200, 200, 200, 255);
    // The pressed grey again, at about half opacity: 128 / 255 is roughly 0.502.
    colors.m_DisabledColor = FromBytes(200, 200, 200, 128);
    colors.m_ColorMultiplier = 1.0f;
    colors.m_FadeDuration = 0.1f;
    return colors;
}

bool TransitionColors::Equals(const TransitionColors& other) const
{
    // Colours match within a tolerance, while the multiplier and fade duration have to be exactly
    // equal.
    return ColorMath::ApproximatelyEqual(m_NormalColor, other.m_NormalColor) && ColorMath::ApproximatelyEqual(m_HighlightedColor, other.m_HighlightedColor) && ColorMath::ApproximatelyEqual(m_PressedColor, other.m_PressedColor) &&
           ColorMath::ApproximatelyEqual(m_DisabledColor, other.m_DisabledColor) && m_ColorMultiplier == other.m_ColorMultiplier && m_FadeDuration == other.m_FadeDuration;
}

bool TransitionColors::Equals(System::Object* other) const
{
    // The class test has to come before the unboxing, which would otherwise read another type's
    // memory as tints. Null counts as unequal.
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
