#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"

// What a selectable keeps for its visual transitions: a tint per state with a multiplier and a
// fade time, and an animator trigger name per state.
namespace ZizavEngine::UI
{
struct TransitionColors
{
    DO2RUR_STRUCT(TransitionColors)
    Color get_normalColor() const { return m_NormalColor; }
    DO2RUR_METHOD(get_normalColor)
    Color get_highlightedColor() const { return m_HighlightedColor; }
    DO2RUR_METHOD(get_highlightedColor)
    Color get_pressedColor() const { return m_PressedColor; }
    DO2RUR_METHOD(get_pressedColor)
    Color get_disabledColor() const { return m_DisabledColor; }
    DO2RUR_METHOD(get_disabledColor)
    float get_colorMultiplier() const { return m_ColorMultiplier; }
    DO2RUR_METHOD(get_colorMultiplier)
    void set_colorMultiplier(float value) { m_ColorMultiplier = value; }
    DO2RUR_METHOD(set_colorMultiplier)
    float get_fadeDuration() const { return m_FadeDuration; }
    DO2RUR_METHOD(get_fadeDuration)
    void set_fadeDuration(float value) { m_FadeDuration = value; }
    DO2RUR_METHOD(set_fadeDuration)

    // White, 245, 200 and 200 at alpha 128 (of 255), multiplier 1, a tenth of a second.
    static TransitionColors get_defaultColors();
    DO2RUR_METHOD(get_defaultColors)
    // Colours by the engine's colour equality, multiplier and fade exactly.
    bool Equals(const TransitionColors& other) const;
    // False for anything but a boxed record.
    bool Equals(System::Object* other) const;
    DO2RUR_METHOD_AS(Equals, bool (TransitionColors::*)(System::Object*) const)

    DO2RUR_FIELD(Private, Color, m_NormalColor)
    DO2RUR_FIELD(Private, Color, m_HighlightedColor)
    DO2RUR_FIELD(Private, Color, m_PressedColor)
    DO2RUR_FIELD(Private, Color, m_DisabledColor)
    DO2RUR_FIELD(Private, float, m_ColorMultiplier)
    DO2RUR_FIELD(Private, float, m_FadeDuration)
    DO2RUR_END
};

class TransitionTriggers : public System::Object
{
    DO2RUR_CLASS(TransitionTriggers, System::Object)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    System::String* get_normalTrigger() { return m_NormalTrigger; }
    DO2RUR_METHOD(get_normalTrigger)
    System::String* get_highlightedTrigger() { return m_HighlightedTrigger; }
    DO2RUR_METHOD(get_highlightedTrigger)
    System::String* get_pressedTrigger() { return m_PressedTrigger; }
    DO2RUR_METHOD(get_pressedTrigger)
    System::String* get_disabledTrigger() { return m_DisabledTrigger; }
    DO2RUR_METHOD(get_disabledTrigger)

    DO2RUR_FIELD(Private, System::String*, m_NormalTrigger)
    DO2RUR_FIELD(Private, System::String*, m_HighlightedTrigger)
    DO2RUR_FIELD(Private, System::String*, m_PressedTrigger)
    DO2RUR_FIELD(Private, System::String*, m_DisabledTrigger)
    DO2RUR_END
};
}
