#include "Scripts/Engine/gui/GUI.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>
#include <iterator>
#include <cstdio>
#include <string>
#include <typeinfo>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/gui/TextFieldEditor.h"

namespace ZizavEngine
{
void Event::Init(std::int32_t displayIndex)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.Event::Init(System.Int32)");
    icall(this, displayIndex);
}

void Event::Cleanup()
{
    DO2RUR_ICALL(void (*)(System::Object*), "ZizavEngine.Event::Cleanup()");
    icall(this);
}

// The record is freed even when the call throws; the base finalization follows in every case.
void Event::Finalize()
{
    try
    {
        Cleanup();
    }
    catch (...)
    {
    }
    System::Object::Finalize();
}

std::int32_t Event::get_type()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.Event::get_type()");
    return icall(this);
}

void Event::set_type(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.Event::set_type(ZizavEngine.EventType)");
    icall(this, value);
}

std::int32_t Event::get_rawType()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.Event::get_rawType()");
    return icall(this);
}

std::int32_t Event::GetTypeForControl(std::int32_t controlID)
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*, std::int32_t), "ZizavEngine.Event::GetTypeForControl(System.Int32)");
    return icall(this, controlID);
}

Vector2 Event::get_mousePosition()
{
    DO2RUR_ICALL(void (*)(System::Object*, void*), "ZizavEngine.Event::Internal_GetMousePosition(ZizavEngine.Vector2&)");
    Vector2 position {0.0f, 0.0f};
    icall(this, &position);
    return position;
}

Vector2 Event::get_delta()
{
    DO2RUR_ICALL(void (*)(System::Object*, void*), "ZizavEngine.Event::Internal_GetMouseDelta(ZizavEngine.Vector2&)");
    Vector2 delta {0.0f, 0.0f};
    icall(this, &delta);
    return delta;
}

std::int32_t Event::get_clickCount()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.Event::get_clickCount()");
    return icall(this);
}

void Event::Use()
{
    const std::int32_t type = get_type();
    if (type == EventType::Repaint || type == EventType::Layout)
    {
        const std::string message = std::string("Event.Use() should not be called for events of type ") + TypeName(type);
        Debug::LogWarning(System::String::New(message.c_str()));
    }
    Internal_Use();
}

void Event::Internal_Use()
{
    DO2RUR_ICALL(void (*)(System::Object*), "ZizavEngine.Event::Internal_Use()");
    icall(this);
}

std::int32_t Event::get_keyCode()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.Event::get_keyCode()");
    return icall(this);
}

void Event::set_keyCode(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.Event::set_keyCode(ZizavEngine.KeyCode)");
    icall(this, value);
}

char16_t Event::get_character()
{
    DO2RUR_ICALL(std::uint16_t(*)(System::Object*), "ZizavEngine.Event::get_character()");
    return static_cast<char16_t>(icall(this));
}

void Event::set_character(char16_t value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::uint16_t), "ZizavEngine.Event::set_character(System.Char)");
    icall(this, static_cast<std::uint16_t>(value));
}

std::int32_t Event::get_modifiers()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.Event::get_modifiers()");
    return icall(this);
}

void Event::set_modifiers(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.Event::set_modifiers(ZizavEngine.EventModifiers)");
    icall(this, value);
}

System::String* Event::get_commandName()
{
    DO2RUR_ICALL(System::String * (*)(System::Object*), "ZizavEngine.Event::get_commandName()");
    return icall(this);
}

void Event::set_displayIndex(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.Event::set_displayIndex(System.Int32)");
    icall(this, value);
}

void Event::Internal_SetNativeEvent(System::IntPtr record)
{
    DO2RUR_ICALL(void (*)(System::Object*, void*), "ZizavEngine.Event::Internal_SetNativeEvent(System.IntPtr)");
    icall(this, record.m_value);
}

namespace
{
bool IsKeyType(std::int32_t type)
{
    return type == EventType::KeyDown || type == EventType::KeyUp;
}

bool IsMouseType(std::int32_t type)
{
    return (type >= 0 && type < 4) || type == 16 || type == 20 || type == 21;
}

bool IsCommandType(std::int32_t type)
{
    return type == 13 || type == 14;
}
}

bool Event::get_isKey()
{
    return IsKeyType(get_type());
}

bool Event::get_isMouse()
{
    return IsMouseType(get_type());
}

bool Event::PopEvent(Event* outEvent)
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.Event::PopEvent(ZizavEngine.Event)");
    return icall(outEvent) != 0;
}

void Event::Internal_MakeMasterEventCurrent(std::int32_t displayIndex)
{
    if (masterEvent == nullptr)
        masterEvent = plat::do2rur::New<Event>(displayIndex);
    masterEvent->set_displayIndex(displayIndex);
    currentEvent = masterEvent;
    masterEvent->Internal_SetNativeEvent(masterEvent->nativeEvent);
}

bool Event::Equals(System::Object* other)
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    if (typeid(*other) != typeid(*this))
        return false;
    Event* event = static_cast<Event*>(other);
    const std::int32_t type = get_type();
    if (type != event->get_type() || (get_modifiers() & ~EventModifiers::CapsLock) != (event->get_modifiers() & ~EventModifiers::CapsLock))
        return false;
    if (IsKeyType(type))
        return get_keyCode() == event->get_keyCode();
    if (IsMouseType(type))
    {
        const Vector2 a = get_mousePosition(), b = event->get_mousePosition();
        const float dx = a.x - b.x, dy = a.y - b.y;
        return dx * dx + dy * dy < 9.9999994e-11f;
    }
    return false;
}

std::int32_t Event::GetHashCode()
{
    std::int32_t hash = 1;
    const std::int32_t type = get_type();
    if (IsKeyType(type))
        hash = get_keyCode();
    if (IsMouseType(type))
    {
        hash = get_mousePosition().GetHashCode();
    }
    return hash * 37 | get_modifiers();
}

System::String* Event::ToString()
{
    const std::int32_t type = get_type();
    std::string text = TypeName(type);
    if (IsKeyType(type))
    {
        const char16_t c = get_character();
        if (c != 0)
            text = "Event:" + text + "   Character:" + std::to_string(std::int32_t(c)) + "   Modifiers:" + std::to_string(get_modifiers()) +
                   "   KeyCode:" + std::to_string(get_keyCode());
        else
            text = "Event:" + text + "   Modifiers: " + std::to_string(get_modifiers()) + "   KeyCode: " + std::to_string(get_keyCode());
    }
    else if (IsMouseType(type))
    {
        const Vector2 p = get_mousePosition();
        char position[64];
        std::snprintf(position, sizeof(position), "(%.1f, %.1f)", double(p.x), double(p.y));
        text = "Event: " + text + "   Position: " + position + " Modifiers: " + std::to_string(get_modifiers());
    }
    else if (IsCommandType(type))
    {
        System::String* name = get_commandName();
        text = "Event: " + text + "  \"" + (name != nullptr ? name->ToUtf8() : std::string()) + "\"";
    }
    return System::String::New(text.c_str());
}

namespace
{
struct KeyNameRow
{
    const char* name;
    char16_t character;
    std::int32_t keyCode;
    // 1 adds the function-key bit, -1 clears it, 0 leaves the modifiers.
    std::int32_t function;
};

// The named keys of key descriptions, by row.
const KeyNameRow kKeyNames[] = {{"[0]", u'0', 256, 0}, {"[1]", u'1', 257, 0}, {"[2]", u'2', 258, 0}, {"[3]", u'3', 259, 0}, {"[4]", u'4', 260, 0},
    {"[5]", u'5', 261, 0}, {"[6]", u'6', 262, 0}, {"[7]", u'7', 263, 0}, {"[8]", u'8', 264, 0}, {"[9]", u'9', 265, 0}, {"[.]", u'.', 266, 0},
    {"[/]", u'/', 267, 0}, {"[-]", u'-', 269, 0}, {"[+]", u'+', 270, 0}, {"[=]", u'=', 272, 0}, {"[equals]", u'=', 272, 0}, {"[enter]", u'\n', 271, 0},
    {"up", 0, 273, 1}, {"down", 0, 274, 1}, {"left", 0, 276, 1}, {"right", 0, 275, 1}, {"insert", 0, 277, 1}, {"home", 0, 278, 1},
    {"end", 0, 279, 1}, {"pgdown", 0, 281, 1}, {"pgup", 0, 280, 1}, {"page up", 0, 280, 1}, {"page down", 0, 281, 1}, {"backspace", 0, 8, 1},
    {"delete", 0, 127, 1}, {"tab", 0, 9, 0}, {"f1", 0, 282, 1}, {"f2", 0, 283, 1}, {"f3", 0, 284, 1}, {"f4", 0, 285, 1}, {"f5", 0, 286, 1},
    {"f6", 0, 287, 1}, {"f7", 0, 288, 1}, {"f8", 0, 289, 1}, {"f9", 0, 290, 1}, {"f10", 0, 291, 1}, {"f11", 0, 292, 1}, {"f12", 0, 293, 1},
    {"f13", 0, 294, 1}, {"f14", 0, 295, 1}, {"f15", 0, 296, 1}, {"escape", 0, 27, 0}, {"return", u'\n', 13, -1}, {"space", u' ', 32, -1}};

// The engine's key names, for names no row has.
struct KeyCodeName
{
    const char* name;
    std::int32_t keyCode;
};
const KeyCodeName kKeyCodeNames[] = {{"backspace", 8}, {"tab", 9}, {"clear", 12}, {"return", 13}, {"pause", 19}, {"escape", 27}, {"space", 32},
    {"delete", 127}, {"uparrow", 273}, {"downarrow", 274}, {"rightarrow", 275}, {"leftarrow", 276}, {"insert", 277}, {"home", 278}, {"end", 279},
    {"pageup", 280}, {"pagedown", 281}, {"numlock", 300}, {"capslock", 301}, {"scrolllock", 302}, {"rightshift", 303}, {"leftshift", 304},
    {"rightcontrol", 305}, {"leftcontrol", 306}, {"rightalt", 307}, {"leftalt", 308}, {"menu", 319}};
}

KeyEvent KeyEvent::FromDescriptor(const char* descriptor)
{
    KeyEvent key;
    if (descriptor == nullptr || *descriptor == '\0')
        return key;
    const char* p = descriptor;
    for (;; ++p)
    {
        if (*p == '#')
            key.modifiers |= EventModifiers::Shift;
        else if (*p == '^')
            key.modifiers |= EventModifiers::Control;
        else if (*p == '&')
            key.modifiers |= EventModifiers::Alt;
        else if (*p == '%')
            key.modifiers |= EventModifiers::Command;
        else
            break;
    }
    // Lower case as the runtime's text has it, so a one-character name may be any character.
    std::u16string lowered = Utf16Of(System::String::New(p));
    for (char16_t& c : lowered)
        c = char16_t(u_tolower(c));
    const std::string name = StringOf(lowered)->ToUtf8();
    if (Event::keyNameTable == nullptr)
    {
        Event::keyNameTable = new std::unordered_map<std::string, std::int32_t>();
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kKeyNames)); ++i)
            Event::keyNameTable->emplace(kKeyNames[i].name, i);
    }
    if (const auto found = Event::keyNameTable->find(name); found != Event::keyNameTable->end())
    {
        const KeyNameRow& row = kKeyNames[found->second];
        if (row.character != 0)
            key.character = row.character;
        key.keyCode = row.keyCode;
        if (row.function > 0)
            key.modifiers |= EventModifiers::FunctionKey;
        else if (row.function < 0)
            key.modifiers &= ~EventModifiers::FunctionKey;
        return key;
    }
    if (lowered.size() == 1)
    {
        key.character = lowered[0];
        key.keyCode = lowered[0];
        if (key.modifiers != 0)
            key.character = 0;
        return key;
    }
    for (const KeyCodeName& entry : kKeyCodeNames)
        if (name == entry.name)
        {
            key.keyCode = entry.keyCode;
            return key;
        }
    const std::string message = "Unable to find key name that matches '" + name + "'";
    Debug::LogError(System::String::New(message.c_str()));
    return key;
}

Event* Event::EventFromKeyDescriptor(System::String* key)
{
    const KeyEvent parsed = KeyEvent::FromDescriptor(key != nullptr ? key->ToUtf8().c_str() : nullptr);
    Event* event = plat::do2rur::New<Event>(0);
    event->set_type(EventType::KeyDown);
    event->set_modifiers(parsed.modifiers);
    event->set_keyCode(parsed.keyCode);
    event->set_character(parsed.character);
    return event;
}

std::int32_t Event::CurrentRawType()
{
    return currentEvent != nullptr ? currentEvent->get_rawType() : EventType::Ignore;
}

const char* Event::TypeName(std::int32_t type)
{
    static const char* const kNames[] = {"mouseDown", "mouseUp", "mouseMove", "mouseDrag", "keyDown", "keyUp", "scrollWheel", "repaint", "layout",
        "dragUpdated", "dragPerform", "ignore", "used", "ValidateCommand", "ExecuteCommand", "dragExited", "ContextClick"};
    if (type >= 0 && type < static_cast<std::int32_t>(sizeof(kNames) / sizeof(kNames[0])))
        return kNames[type];
    if (type == 20)
        return "mouseEnterWindow";
    return type == 21 ? "mouseLeaveWindow" : "unknown";
}
}

DO2RUR_DEFINE(ZizavEngine::Event, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "Event", .finalizable())
