#pragma once

#include <cstdint>

#include "Scripts/Engine/Serialization.h"
#include "Scripts/Engine/layout/UIGenerics.h"

namespace ZizavEngine
{
class Font;
} // namespace ZizavEngine

// A text's typographic settings as one serialized record, and the texts of each font, told to
// regenerate when the engine rebuilds that font's glyph texture.
namespace ZizavEngine::UI
{
class Text;

class TextFontSettings : public System::Object, public ISerializationCallbackReceiver
{
    DO2RUR_CLASS(TextFontSettings, System::Object)
public:
    // Size 14, normal, best fit off within 10 to 40, upper left, rich text, wrap and truncate,
    // line spacing 1.
    static TextFontSettings* get_defaultSettings();
    DO2RUR_METHOD(get_defaultSettings)
    void OnBeforeSerialize() override {}
    // 0 <= min <= size <= max <= 300.
    void OnAfterDeserialize() override;

    DO2RUR_FIELD(Private, Font*, m_Font)
    DO2RUR_FIELD(Private, std::int32_t, m_FontSize)
    DO2RUR_FIELD(Private, std::int32_t, m_FontStyle)
    DO2RUR_FIELD(Private, bool, m_BestFit)
    DO2RUR_FIELD(Private, std::int32_t, m_MinSize)
    DO2RUR_FIELD(Private, std::int32_t, m_MaxSize)
    DO2RUR_FIELD(Private, std::int32_t, m_Alignment)
    DO2RUR_FIELD(Private, bool, m_AlignByGeometry)
    DO2RUR_FIELD(Private, bool, m_RichText)
    DO2RUR_FIELD(Private, std::int32_t, m_HorizontalOverflow)
    DO2RUR_FIELD(Private, std::int32_t, m_VerticalOverflow)
    DO2RUR_FIELD(Private, float, m_LineSpacing)
    DO2RUR_END
};

struct FontRebuildTracker
{
    static void TrackText(Text* t);
    static void UntrackText(Text* t);
    static void RebuildForFont(Font* f);
    static std::int32_t TrackedFontCount();
};
}
