#include "Scripts/Engine/GUI.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"

namespace ZizavEngine
{
void GUISkin::Ctor()
{
    m_label = plat::do2rur::New<GUIStyle>();
    m_button = plat::do2rur::New<GUIStyle>();
    m_verticalScrollbar = plat::do2rur::New<GUIStyle>();
    m_verticalScrollbarThumb = plat::do2rur::New<GUIStyle>();
}

bool GUI::Button(Rect position, System::String* text)
{
    return DoButton(position, text);
}

bool GUI::DoButton(Rect position, System::String* text)
{
    return INTERNAL_CALL_DoButton(&position, text);
}

bool GUI::INTERNAL_CALL_DoButton(Rect* position, System::String* text)
{
    DO2RUR_ICALL(std::int32_t(*)(Rect*, System::String*), "ZizavEngine.GUI::INTERNAL_CALL_DoButton(ZizavEngine.Rect&,System.String)");
    return icall(position, text) != 0;
}

void GUI::set_color(Color value)
{
    s_Color = value;
    INTERNAL_set_color(&value);
}

void GUI::INTERNAL_set_color(Color* value)
{
    DO2RUR_ICALL(void (*)(Color*), "ZizavEngine.GUI::INTERNAL_set_color(ZizavEngine.Color&)");
    icall(value);
}

bool GUI::INTERNAL_CALL_DoClippedButton(Rect* position, System::String* text, Rect* clip)
{
    DO2RUR_ICALL(std::int32_t(*)(Rect*, System::String*, Rect*), "ZizavEngine.GUI::INTERNAL_CALL_DoClippedButton(ZizavEngine.Rect&,System.String,ZizavEngine.Rect&)");
    return icall(position, text, clip) != 0;
}

void GUI::Label(Rect position, System::String* text)
{
    INTERNAL_CALL_DoLabel(&position, text);
}

void GUI::INTERNAL_CALL_DoLabel(Rect* position, System::String* text)
{
    DO2RUR_ICALL(void (*)(Rect*, System::String*), "ZizavEngine.GUI::INTERNAL_CALL_DoLabel(ZizavEngine.Rect&,System.String)");
    icall(position, text);
}

bool GUI::INTERNAL_CALL_DoScrollDrag(Rect* view, Vector2* scroll, float maxScroll)
{
    DO2RUR_ICALL(std::int32_t(*)(Rect*, Vector2*, float), "ZizavEngine.GUI::INTERNAL_CALL_DoScrollDrag(ZizavEngine.Rect&,ZizavEngine.Vector2&,System.Single)");
    return icall(view, scroll, maxScroll) != 0;
}

GUISkin* GUI::get_skin()
{
    if (s_DefaultSkin == nullptr)
        s_DefaultSkin = plat::do2rur::New<GUISkin>();
    return s_Skin != nullptr ? s_Skin : s_DefaultSkin;
}

void GUI::set_skin(GUISkin* value)
{
    s_Skin = value;
}

GUILayoutOption* GUILayout::Width(float width)
{
    auto* option = plat::do2rur::New<GUILayoutOption>();
    option->type = GUILayoutOption::kFixedWidth;
    option->value = width;
    return option;
}

GUILayoutOption* GUILayout::Height(float height)
{
    auto* option = plat::do2rur::New<GUILayoutOption>();
    option->type = GUILayoutOption::kFixedHeight;
    option->value = height;
    return option;
}

float GUILayout::OptionValue(plat::do2rur::Array<GUILayoutOption*>* options, std::int32_t type)
{
    float found = 0.0f;
    for (std::int32_t i = 0; options != nullptr && i < options->Length(); ++i)
        if (GUILayoutOption* option = (*options)[i]; option != nullptr && option->type == type)
            found = option->value;
    return found;
}

void GUILayout::BeginHorizontal()
{
    s_InRow = true;
    s_RowHeight = 0.0f;
    s_X = s_InScroll ? s_View.m_XMin : 0.0f;
}

void GUILayout::EndHorizontal()
{
    if (!s_InRow)
        return;
    s_InRow = false;
    s_Y += s_RowHeight;
    s_X = s_InScroll ? s_View.m_XMin : 0.0f;
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, plat::do2rur::Array<GUILayoutOption*>* options)
{
    // A view outside any group starts the page again at the top-left.
    if (!s_InRow)
    {
        s_X = 0.0f;
        s_Y = 0.0f;
    }
    s_View = Rect {s_X, s_Y, OptionValue(options, GUILayoutOption::kFixedWidth), OptionValue(options, GUILayoutOption::kFixedHeight)};
    s_SavedY = s_Y;
    GUI::INTERNAL_CALL_DoScrollDrag(&s_View, &scrollPosition, std::max(0.0f, s_ContentHeight - s_View.m_Height));
    s_InScroll = true;
    s_InRow = false;
    s_ContentTop = s_View.m_YMin - scrollPosition.y;
    s_Y = s_ContentTop;
    s_X = s_View.m_XMin;
    return scrollPosition;
}

void GUILayout::EndScrollView()
{
    if (!s_InScroll)
        return;
    EndHorizontal();
    s_ContentHeight = s_Y - s_ContentTop;
    s_InScroll = false;
    s_X = 0.0f;
    s_Y = s_SavedY + s_View.m_Height;
}

bool GUILayout::Button(System::String* text, plat::do2rur::Array<GUILayoutOption*>* options)
{
    const float width = OptionValue(options, GUILayoutOption::kFixedWidth);
    const float height = OptionValue(options, GUILayoutOption::kFixedHeight);
    s_Last = Rect {s_X, s_Y, width, height};
    if (s_InRow)
    {
        s_X += width;
        s_RowHeight = std::max(s_RowHeight, height);
    }
    else
        s_Y += height;
    if (!s_InScroll)
        return GUI::INTERNAL_CALL_DoButton(&s_Last, text);
    return GUI::INTERNAL_CALL_DoClippedButton(&s_Last, text, &s_View);
}
}

DO2RUR_DEFINE(ZizavEngine::GUIStyle, "ZizavEngine.CoreModule.dll", "ZizavEngine", "GUIStyle")
DO2RUR_DEFINE(ZizavEngine::GUISkin, "ZizavEngine.CoreModule.dll", "ZizavEngine", "GUISkin")
DO2RUR_DEFINE(ZizavEngine::GUI, "ZizavEngine.CoreModule.dll", "ZizavEngine", "GUI")
DO2RUR_DEFINE(ZizavEngine::GUILayoutOption, "ZizavEngine.CoreModule.dll", "ZizavEngine", "GUILayoutOption")
DO2RUR_DEFINE(ZizavEngine::GUILayout, "ZizavEngine.CoreModule.dll", "ZizavEngine", "GUILayout")
