/*
 * Builds the default typography, puts loaded sizes in order, and keeps a static index from each
 * font to the texts that use it. The index is two parallel lists, so every change has to keep a
 * font and its text set at the same position. The first tracked font subscribes to the engine's
 * texture-rebuilt event and the last one to go unsubscribes. When the event fires, the font is
 * looked up and its texts are told in turn.
 */
#include "Scripts/Engine/UI/TextFontSettings.h"

#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/UI/Text.h"

#include <algorithm>

namespace ZizavEngine::UI
{
namespace
{
// Fonts by position, each one's texts at the same position.
Collections::IndexedSet<System::Object*>* s_TrackedFonts = nullptr;
// Created together with the font set on the first TrackText, so a null test of the font set covers
// both.
System::Collections::Generic::List<Collections::IndexedSet<System::Object*>*>* s_TrackedTexts = nullptr;

void RebuildForTrackedFont(Font* font)
{
    FontRebuildTracker::RebuildForFont(font);
}
// Kept so that the very delegate that was added can be removed again.
Font::TextureRebuiltAction* s_Subscription = nullptr;
}

TextFontSettings* TextFontSettings::get_defaultSettings()
{
    // The font is left unset, so the caller supplies one.
    auto* settings = plat::do2rur::New<TextFontSettings>();
    settings->m_FontSize = 14;
    settings->m_LineSpacing = 1.0f;
    settings->m_FontStyle = 0;
    settings->m_BestFit = false;
    settings->m_MinSize = 10;
    settings->m_MaxSize = 40;
    settings->m_Alignment = 0;
    settings->m_HorizontalOverflow = 0;
    settings->m_VerticalOverflow = 0;
    settings->m_RichText = true;
    settings->m_AlignByGeometry = false;
    return settings;
}

void TextFontSettings::OnAfterDeserialize()
{
    // Size goes first because both other clamps use it, and its cap of 300 keeps the last clamp's
    // bounds in order, as std::clamp requires. Loaded as size 20, min 30, max 10, all three end at
    // 20.
    m_FontSize = std::clamp(m_FontSize, 0, 300);
    m_MinSize = std::clamp(m_MinSize, 0, m_FontSize);
    m_MaxSize = std::clamp(m_MaxSize, m_FontSize, 300);
}

// Files the text under the font it has now; a text without a live font is skipped, and a repeated
// call adds nothing.
void FontRebuildTracker::TrackText(Text* t)
{
    Font* font = t->get_font();
    if (!ZizavEngine::Object::op_Implicit(font))
        return;
    if (s_TrackedFonts == nullptr)
    {
        s_TrackedFonts = plat::do2rur::New<Collections::IndexedSet<System::Object*>>();
        s_TrackedTexts = plat::do2rur::New<System::Collections::Generic::List<Collections::IndexedSet<System::Object*>*>>();
    }
    std::int32_t at = s_TrackedFonts->IndexOf(font);
    if (at < 0)
    {
        // Tested before the font is added, so it holds for the first font and again after the
        // index has emptied.
        if (s_TrackedFonts->get_Count() == 0)
        {
            s_Subscription = Font::TextureRebuiltAction::Bind<&RebuildForTrackedFont>();
            Font::add_textureRebuilt(s_Subscription);
        }
        s_TrackedFonts->Add(font);
        s_TrackedTexts->Add(plat::do2rur::New<Collections::IndexedSet<System::Object*>>());
        at = s_TrackedFonts->get_Count() - 1;
    }
    (*s_TrackedTexts)[at]->AddUnique(t);
}

// Looks the text up under its current font, so it has to run before the font is changed.
void FontRebuildTracker::UntrackText(Text* t)
{
    Font* font = t->get_font();
    if (!ZizavEngine::Object::op_Implicit(font) || s_TrackedFonts == nullptr)
        return;
    const std::int32_t at = s_TrackedFonts->IndexOf(font);
    if (at < 0)
        return;
    auto* texts = (*s_TrackedTexts)[at];
    texts->Remove(t);
    if (texts->get_Count() != 0)
        return;
    // The font set moves its last font into the hole; the text sets follow it.
    s_TrackedFonts->RemoveAt(at);
    auto& sets = *s_TrackedTexts;
    const std::int32_t last = sets.Count() - 1;
    // With fonts A, B, C and A removed, C's set moves to index 0, giving C, B. If the removed font
    // was last, this assigns the slot to itself.
    sets[at] = sets[last];
    sets[last] = nullptr;
    --sets._size;
    // The list is shortened by hand, so its version is advanced too, which is how a list's
    // enumerators notice a change.
    ++sets._version;
    if (s_TrackedFonts->get_Count() == 0)
    {
        Font::remove_textureRebuilt(s_Subscription);
        s_Subscription = nullptr;
    }
}

// A font that is not tracked is ignored, as is a call before anything was tracked.
void FontRebuildTracker::RebuildForFont(Font* f)
{
    const std::int32_t at = s_TrackedFonts != nullptr ? s_TrackedFonts->IndexOf(f) : -1;
    if (at < 0)
        return;
    auto* texts = (*s_TrackedTexts)[at];
    for (std::int32_t i = 0; i < texts->get_Count(); ++i)
        static_cast<Text*>(texts->get_Item(i))->OnFontTextureRebuilt();
}

std::int32_t FontRebuildTracker::TrackedFontCount()
{
    return s_TrackedFonts != nullptr ? s_TrackedFonts->get_Count() : 0;
}
}
