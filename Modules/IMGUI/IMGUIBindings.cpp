#include "Modules/IMGUI/IMGUIBindings.h"

#include "Modules/IMGUI/GUIButton.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/TextRendering/Font.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Misc/CopyBuffer.h"
#include "Runtime/Modules/GUIEventManager.h"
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

// The script's scroll offset is copied: a clip cut at its parent's edge does not write back.
void GUIClip_INTERNAL_CALL_Internal_Push(const Rectf* screenRect, const Vector2f* scrollOffset, const Vector2f* renderOffset, int32_t resetOffset)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (state == nullptr || screenRect == nullptr || scrollOffset == nullptr || renderOffset == nullptr)
        return;
    Vector2f scroll = *scrollOffset;
    IMGUI::PushClip(state->clip, state->currentEvent, *screenRect, scroll, *renderOffset, resetOffset != 0);
}

void GUIClip_Internal_Pop()
{
    if (IMGUI::DisplayGUIState* state = CurrentState())
        IMGUI::PopClip(state->clip, state->currentEvent);
}

// Outside OnGUI the ids come from the shared counter alone.
int32_t GUIUtility_GetControlID(int32_t hint, int32_t focusType)
{
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    if (module == nullptr)
        return IMGUI::GetSharedGUIState().nextControlID++;
    return IMGUI::GetControlID(module->GetCurrentDisplayState(), hint, focusType);
}

int32_t GUIUtility_Internal_GetHotControl()
{
    return IMGUI::GetHotControl();
}

void GUIUtility_Internal_SetHotControl(int32_t id)
{
    IMGUI::SetHotControl(id);
}

int32_t GUIUtility_Internal_GetKeyboardControl()
{
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    return module != nullptr ? module->GetCurrentDisplayState().keyboardControl : 0;
}

void GUIUtility_Internal_SetKeyboardControl(int32_t id)
{
    if (IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule())
        module->GetCurrentDisplayState().keyboardControl = id;
}

int32_t GUIUtility_Internal_GetGUIDepth()
{
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    return module != nullptr ? module->GetCurrentDisplayState().onGUIDepth : 0;
}

float GUIUtility_Internal_GetPixelsPerPoint()
{
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    return module != nullptr ? module->GetCurrentDisplayState().pixelsPerPoint : 1.0f;
}

// The script's Vector2 is two floats: the scroll position's y follows the x.
int32_t GUI_INTERNAL_CALL_DoScrollDrag(const Rectf* view, float* scroll, float maxScroll)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (state == nullptr || view == nullptr || scroll == nullptr)
        return 0;
    return IMGUI::DoScrollDrag(*state, *view, scroll[1], maxScroll) ? 1 : 0;
}
// The event of the running pass; outside one, a display's idle event (Ignore).
InputEventRecord* CurrentEvent()
{
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    return module != nullptr ? &module->GetCurrentDisplayState().currentEvent : nullptr;
}

int32_t Event_get_rawType()
{
    InputEventRecord* event = CurrentEvent();
    return event != nullptr ? event->type : InputEventRecord::kIgnore;
}

int32_t Event_get_type()
{
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    return module != nullptr ? IMGUI::FilteredEventType(module->GetCurrentDisplayState()) : InputEventRecord::kIgnore;
}

void Event_set_type(int32_t type)
{
    if (InputEventRecord* event = CurrentEvent())
        event->type = type;
}

int32_t Event_GetTypeForControl(int32_t controlID)
{
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    return module != nullptr ? IMGUI::EventTypeForControl(module->GetCurrentDisplayState(), controlID) : InputEventRecord::kIgnore;
}

void Event_Internal_GetMousePosition(Vector2f* position)
{
    InputEventRecord* event = CurrentEvent();
    if (position != nullptr)
        *position = event != nullptr ? event->mousePosition : Vector2f(0, 0);
}

// The script sees the GUI's y-down delta; the input's is y up.
void Event_Internal_GetMouseDelta(Vector2f* delta)
{
    InputEventRecord* event = CurrentEvent();
    if (delta == nullptr)
        return;
    *delta = Vector2f(0, 0);
    if (event != nullptr)
        *delta = event->type == InputEventRecord::kScrollWheel ? event->delta : Vector2f(event->delta.x, -event->delta.y);
}

int32_t Event_get_clickCount()
{
    InputEventRecord* event = CurrentEvent();
    return event != nullptr ? event->clickCount : 0;
}

void Event_Internal_Use()
{
    if (InputEventRecord* event = CurrentEvent())
        event->type = InputEventRecord::kUsed;
}

// The rectangle is what keyboard focus cycling would order by; ids are the same either way.
int32_t GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, int32_t focusType, const Rectf*)
{
    return GUIUtility_GetControlID(hint, focusType);
}

void GUIStyle_Internal_CalcTextSize(ScriptingStringPtr text, int32_t, float wrapWidth, Vector2f* size)
{
    if (size != nullptr)
        *size = IMGUI::CalcTextSize(TextOf(text), wrapWidth);
}

void GUIStyle_INTERNAL_CALL_Internal_Draw2(const Rectf* position, ScriptingStringPtr text, int32_t controlID, int32_t on, int32_t drawKind)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (state != nullptr && position != nullptr)
        IMGUI::DrawStyleLook(*state, *position, TextOf(text), controlID, on != 0, drawKind);
}
}

namespace
{
int32_t Event_get_keyCode()
{
    InputEventRecord* event = CurrentEvent();
    return event != nullptr ? event->keyCode : 0;
}
void Event_set_keyCode(int32_t value)
{
    if (InputEventRecord* event = CurrentEvent())
        event->keyCode = uint16_t(value);
}
uint16_t Event_get_character()
{
    InputEventRecord* event = CurrentEvent();
    return event != nullptr ? event->character : 0;
}
void Event_set_character(uint16_t value)
{
    if (InputEventRecord* event = CurrentEvent())
        event->character = value;
}
int32_t Event_get_modifiers()
{
    InputEventRecord* event = CurrentEvent();
    return event != nullptr ? event->modifiers : 0;
}
void Event_set_modifiers(int32_t value)
{
    if (InputEventRecord* event = CurrentEvent())
        event->modifiers = value;
}
ScriptingStringPtr Event_get_commandName()
{
    InputEventRecord* event = CurrentEvent();
    return scripting_string_new(event != nullptr && event->GetCommandName() != nullptr ? event->GetCommandName() : "");
}

int32_t Event_PopEvent()
{
    InputEventRecord* event = CurrentEvent();
    return event != nullptr && GetGUIEventManager().PopFront(*event) ? 1 : 0;
}

ScriptingStringPtr GUIUtility_get_systemCopyBuffer()
{
    return scripting_string_new(GetCopyBuffer().c_str());
}
void GUIUtility_set_systemCopyBuffer(ScriptingStringPtr text)
{
    SetCopyBuffer(scripting_string_to_engine_string(text));
}
void GUIUtility_set_textFieldInput(int32_t on)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(on != 0);
}

bool GUIStyle_Internal_FontHasCharacter(uint16_t c)
{
    TextRendering::Font* font = TextRendering::GetBuiltinFont();
    return font != nullptr && TextRendering::HasCharacter(font->GetPrivate(), c, 0, 0);
}

float GUIStyle_Internal_GetLineHeight(int32_t)
{
    return IMGUI::TextLineHeight();
}
void GUIStyle_INTERNAL_CALL_Internal_DrawRect(const Rectf* position, const Rectf* clip, const ColorRGBAf* color)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (state != nullptr && position != nullptr && clip != nullptr && color != nullptr)
        IMGUI::DrawFilledRect(*state, *position, *clip, *color);
}
void GUIStyle_INTERNAL_CALL_Internal_DrawText(const Vector2f* origin, const Rectf* clip, ScriptingStringPtr text)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (state != nullptr && origin != nullptr && clip != nullptr)
        IMGUI::DrawTextFrom(*state, *origin, *clip, TextOf(text));
}
}

void RegisterIMGUIInternalCalls()
{
#define IMGUI_ICALL(Name, Function) scripting_add_internal_call("ZizavEngine." Name, reinterpret_cast<const void*>(&Function))
    IMGUI_ICALL("Event::get_keyCode", Event_get_keyCode);
    IMGUI_ICALL("Event::set_keyCode", Event_set_keyCode);
    IMGUI_ICALL("Event::get_character", Event_get_character);
    IMGUI_ICALL("Event::set_character", Event_set_character);
    IMGUI_ICALL("Event::get_modifiers", Event_get_modifiers);
    IMGUI_ICALL("Event::set_modifiers", Event_set_modifiers);
    IMGUI_ICALL("Event::get_commandName", Event_get_commandName);
    IMGUI_ICALL("Event::PopEvent", Event_PopEvent);
    IMGUI_ICALL("GUIUtility::get_systemCopyBuffer", GUIUtility_get_systemCopyBuffer);
    IMGUI_ICALL("GUIUtility::set_systemCopyBuffer", GUIUtility_set_systemCopyBuffer);
    IMGUI_ICALL("GUIUtility::set_textFieldInput", GUIUtility_set_textFieldInput);
    IMGUI_ICALL("GUIStyle::Internal_GetLineHeight", GUIStyle_Internal_GetLineHeight);
    IMGUI_ICALL("GUIStyle::Internal_FontHasCharacter", GUIStyle_Internal_FontHasCharacter);
    IMGUI_ICALL("GUIStyle::INTERNAL_CALL_Internal_DrawRect", GUIStyle_INTERNAL_CALL_Internal_DrawRect);
    IMGUI_ICALL("GUIStyle::INTERNAL_CALL_Internal_DrawText", GUIStyle_INTERNAL_CALL_Internal_DrawText);
#undef IMGUI_ICALL
    scripting_add_internal_call("ZizavEngine.Event::get_rawType", reinterpret_cast<const void*>(&Event_get_rawType));
    scripting_add_internal_call("ZizavEngine.Event::get_type", reinterpret_cast<const void*>(&Event_get_type));
    scripting_add_internal_call("ZizavEngine.Event::set_type", reinterpret_cast<const void*>(&Event_set_type));
    scripting_add_internal_call("ZizavEngine.Event::GetTypeForControl", reinterpret_cast<const void*>(&Event_GetTypeForControl));
    scripting_add_internal_call("ZizavEngine.Event::Internal_GetMousePosition", reinterpret_cast<const void*>(&Event_Internal_GetMousePosition));
    scripting_add_internal_call("ZizavEngine.Event::Internal_GetMouseDelta", reinterpret_cast<const void*>(&Event_Internal_GetMouseDelta));
    scripting_add_internal_call("ZizavEngine.Event::get_clickCount", reinterpret_cast<const void*>(&Event_get_clickCount));
    scripting_add_internal_call("ZizavEngine.Event::Internal_Use", reinterpret_cast<const void*>(&Event_Internal_Use));
    scripting_add_internal_call("ZizavEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2",
        reinterpret_cast<const void*>(&GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2));
    scripting_add_internal_call("ZizavEngine.GUIStyle::Internal_CalcTextSize", reinterpret_cast<const void*>(&GUIStyle_Internal_CalcTextSize));
    scripting_add_internal_call("ZizavEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", reinterpret_cast<const void*>(&GUIStyle_INTERNAL_CALL_Internal_Draw2));
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_CALL_DoButton", reinterpret_cast<const void*>(&GUI_INTERNAL_CALL_DoButton));
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_CALL_DoClippedButton", reinterpret_cast<const void*>(&GUI_INTERNAL_CALL_DoClippedButton));
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_CALL_DoLabel", reinterpret_cast<const void*>(&GUI_INTERNAL_CALL_DoLabel));
    scripting_add_internal_call("ZizavEngine.GUIClip::INTERNAL_CALL_Internal_Push", reinterpret_cast<const void*>(&GUIClip_INTERNAL_CALL_Internal_Push));
    scripting_add_internal_call("ZizavEngine.GUIClip::Internal_Pop", reinterpret_cast<const void*>(&GUIClip_Internal_Pop));
    scripting_add_internal_call("ZizavEngine.GUIUtility::GetControlID", reinterpret_cast<const void*>(&GUIUtility_GetControlID));
    scripting_add_internal_call("ZizavEngine.GUIUtility::Internal_GetHotControl", reinterpret_cast<const void*>(&GUIUtility_Internal_GetHotControl));
    scripting_add_internal_call("ZizavEngine.GUIUtility::Internal_SetHotControl", reinterpret_cast<const void*>(&GUIUtility_Internal_SetHotControl));
    scripting_add_internal_call("ZizavEngine.GUIUtility::Internal_GetKeyboardControl", reinterpret_cast<const void*>(&GUIUtility_Internal_GetKeyboardControl));
    scripting_add_internal_call("ZizavEngine.GUIUtility::Internal_SetKeyboardControl", reinterpret_cast<const void*>(&GUIUtility_Internal_SetKeyboardControl));
    scripting_add_internal_call("ZizavEngine.GUIUtility::Internal_GetGUIDepth", reinterpret_cast<const void*>(&GUIUtility_Internal_GetGUIDepth));
    scripting_add_internal_call("ZizavEngine.GUIUtility::Internal_GetPixelsPerPoint", reinterpret_cast<const void*>(&GUIUtility_Internal_GetPixelsPerPoint));
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_set_color", reinterpret_cast<const void*>(&GUI_INTERNAL_set_color));
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_CALL_DoScrollDrag", reinterpret_cast<const void*>(&GUI_INTERNAL_CALL_DoScrollDrag));
}
