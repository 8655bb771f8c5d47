#include "Modules/IMGUI/IMGUIBindings.h"

#include "Modules/IMGUI/GUIButton.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>
#include <vector>

namespace
{
// The display state of the running OnGUI; null outside OnGUI, where there is no event to handle.
IMGUI::DisplayGUIState* CurrentState()
{
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    if (module == nullptr)
        return nullptr;
    IMGUI::DisplayGUIState& state = module->GetCurrentDisplayState();
    return state.onGUIDepth > 0 ? &state : nullptr;
}

std::vector<uint16_t> TextOf(ScriptingStringPtr text)
{
    std::vector<uint16_t> label;
    if (text != nullptr)
    {
        const char16_t* chars = scripting_string_chars(text);
        label.assign(chars, chars + scripting_string_length(text));
    }
    return label;
}

// The script's Rect: x, y, width and height, as Rectf holds them.
int32_t GUI_INTERNAL_CALL_DoButton(const Rectf* position, ScriptingStringPtr text)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (state == nullptr || position == nullptr)
        return 0;
    return IMGUI::DoButton(*state, *position, TextOf(text)) ? 1 : 0;
}

int32_t GUI_INTERNAL_CALL_DoClippedButton(const Rectf* position, ScriptingStringPtr text, const Rectf* clip)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (state == nullptr || position == nullptr || clip == nullptr)
        return 0;
    return IMGUI::DoClippedButton(*state, *position, TextOf(text), *clip) ? 1 : 0;
}

void GUI_INTERNAL_CALL_DoLabel(const Rectf* position, ScriptingStringPtr text)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (state != nullptr && position != nullptr)
        IMGUI::DoLabel(*state, *position, TextOf(text));
}

// The script's Color is four floats, r, g, b and a, as ColorRGBAf; outside OnGUI it has no pass
// to tint.
void GUI_INTERNAL_set_color(const ColorRGBAf* value)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (state != nullptr && value != nullptr)
        state->passState.color = *value;
}

// The script's Vector2 is two floats: the scroll position's y follows the x.
int32_t GUI_INTERNAL_CALL_DoScrollDrag(const Rectf* view, float* scroll, float maxScroll)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (state == nullptr || view == nullptr || scroll == nullptr)
        return 0;
    return IMGUI::DoScrollDrag(*state, *view, scroll[1], maxScroll) ? 1 : 0;
}
}

void RegisterIMGUIInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_CALL_DoButton", reinterpret_cast<const void*>(&GUI_INTERNAL_CALL_DoButton));
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_CALL_DoClippedButton", reinterpret_cast<const void*>(&GUI_INTERNAL_CALL_DoClippedButton));
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_CALL_DoLabel", reinterpret_cast<const void*>(&GUI_INTERNAL_CALL_DoLabel));
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_set_color", reinterpret_cast<const void*>(&GUI_INTERNAL_set_color));
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_CALL_DoScrollDrag", reinterpret_cast<const void*>(&GUI_INTERNAL_CALL_DoScrollDrag));
}
