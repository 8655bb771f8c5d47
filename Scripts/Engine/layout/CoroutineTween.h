/*
 * Holds the settings of one fade as a plain value: two end points, a duration, a time-scale choice
 * and an event that receives the blended result. A caller fills the fields through the setters,
 * adds a listener and passes the record to a TweenRunner, whose coroutine works on its own copy.
 * That coroutine checks ValidTarget once, then calls TweenValue with a progress from 0 to 1.
 * Copying a record copies the event pointer and not the event, so the copies send to the same
 * listeners.
 */
#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/ColorMath.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/layout/TweenRunner.h"
#include "Scripts/Engine/ZizavEvent.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The tween records of the user-interface toolkit: a colour cross-fade and a float fade, each
// sending the interpolated value to its listeners; TweenRunner drives them frame by frame.
namespace ZizavEngine::UI::CoroutineTween
{
// TweenValue tests for Alpha and RGB by name; any other value, All included, blends the four
// channels together.
enum class ColorTweenChannels : std::int32_t
{
    All = 0,
    RGB = 1,
    Alpha = 2,
};

struct ColorTween
{
    DO2RUR_STRUCT(ColorTween)
    using Callback = Events::ZizavEvent<Color>;

    Color get_startColor() const { return m_StartColor; }
    void set_startColor(Color value) { m_StartColor = value; }
    Color get_targetColor() const { return m_TargetColor; }
    void set_targetColor(Color value) { m_TargetColor = value; }
    ColorTweenChannels get_channels() const { return m_Channels; }
    void set_channels(ColorTweenChannels value) { m_Channels = value; }
    float get_duration() const { return m_Duration; }
    // A duration of zero or less makes the coroutine apply the target value in its first step and
    // end, so the division by the duration is not reached.
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    // True advances the fade by the unscaled frame time, so it keeps its pace when the game's time
    // scale changes.
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }

    // The listener list is made on the first callback.
    void AddTargetListener(Events::ZizavAction<Color>* callback)
    {
        // Add the first listener before handing the record over: a copy taken while m_Target is
        // null does not see the event made here.
        if (m_Target == nullptr)
            m_Target = plat::do2rur::New<Callback>();
        m_Target->AddListener(callback);
    }
    bool ValidTarget() const { return m_Target != nullptr; }
    // Start to target by the progress (clamped); the partial modes keep the start's other channels.
    void TweenValue(float floatPercentage) const
    {
        // TweenRunner applies the end value directly, without asking ValidTarget, when its host is
        // inactive, so the check is needed here as well.
        if (!ValidTarget())
            return;
        Color value = ColorMath::Lerp(m_StartColor, m_TargetColor, floatPercentage);
        // From (1, 0, 0, 1) to (0, 0, 1, 0) at 0.25 the blend is (0.75, 0, 0.25, 0.75). Alpha
        // sends (1, 0, 0, 0.75) and RGB sends (0.75, 0, 0.25, 1).
        if (m_Channels == ColorTweenChannels::Alpha)
        {
            value.r = m_StartColor.r;
            value.g = m_StartColor.g;
            value.b = m_StartColor.b;
        }
        else if (m_Channels == ColorTweenChannels::RGB)
            value.a = m_StartColor.a;
        // Listeners get a whole colour even in the partial modes, so the start colour must hold
        // the values wanted for the channels that stay put.
        m_Target->Invoke(value);
    }

    DO2RUR_FIELD(Private, Callback*, m_Target)
    DO2RUR_FIELD(Private, Color, m_StartColor)
    DO2RUR_FIELD(Private, Color, m_TargetColor)
    DO2RUR_FIELD(Private, ColorTweenChannels, m_Channels)
    DO2RUR_FIELD(Private, float, m_Duration)
    DO2RUR_FIELD(Private, bool, m_IgnoreTimeScale)
    DO2RUR_END
};

// Follows the same contract as ColorTween towards TweenRunner, with a single number in place of
// the colour and no channel choice.
struct FloatTween
{
    DO2RUR_STRUCT(FloatTween)
    using Callback = Events::ZizavEvent<float>;

    float get_startValue() const { return m_StartValue; }
    void set_startValue(float value) { m_StartValue = value; }
    float get_targetValue() const { return m_TargetValue; }
    void set_targetValue(float value) { m_TargetValue = value; }
    float get_duration() const { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() const { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }

    void AddTargetListener(Events::ZizavAction<float>* callback)
    {
        if (m_Target == nullptr)
            m_Target = plat::do2rur::New<Callback>();
        m_Target->AddListener(callback);
    }
    bool ValidTarget() const { return m_Target != nullptr; }
    void TweenValue(float floatPercentage) const
    {
        if (!ValidTarget())
            return;
        // From 2 to 10, a progress of 0.25 sends 4.
        m_Target->Invoke(Mathf::Lerp(m_StartValue, m_TargetValue, floatPercentage));
    }

    DO2RUR_FIELD(Private, Callback*, m_Target)
    DO2RUR_FIELD(Private, float, m_StartValue)
    DO2RUR_FIELD(Private, float, m_TargetValue)
    DO2RUR_FIELD(Private, float, m_Duration)
    DO2RUR_FIELD(Private, bool, m_IgnoreTimeScale)
    DO2RUR_END
};

void RegisterCoroutineTweenClasses(plat::do2rur::AssemblyBuilder& a);
}
