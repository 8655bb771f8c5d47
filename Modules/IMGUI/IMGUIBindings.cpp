#include "Modules/IMGUI/IMGUIBindings.h"

#include "Modules/IMGUI/GUIButton.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>
#include <vector>

namespace
{
// The script's Rect: x, y, width and height, as Rectf holds them.
int32_t GUI_INTERNAL_CALL_DoButton(const Rectf* position, ScriptingStringPtr text)
{
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    if (module == nullptr || position == nullptr)
        return 0;
    IMGUI::DisplayGUIState& state = module->GetCurrentDisplayState();
    // Outside OnGUI there is no event to handle.
    if (state.onGUIDepth <= 0)
        return 0;
    std::vector<uint16_t> label;
    if (text != nullptr)
    {
        const char16_t* chars = scripting_string_chars(text);
        label.assign(chars, chars + scripting_string_length(text));
    }
    return IMGUI::DoButton(state, *position, label) ? 1 : 0;
}
}

void RegisterIMGUIInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_CALL_DoButton", reinterpret_cast<const void*>(&GUI_INTERNAL_CALL_DoButton));
}
