/*
 * Turns objects and vectors into the text that the event records' ToString methods join together.
 */
#pragma once

#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"

// The pieces of the event system's debugging descriptions.
namespace ZizavEngine::EventSystems::detail
{
inline std::string Text(System::Object* object)
{
    // A null object and a ToString that returns null both give "null".
    System::String* text = object != nullptr ? object->ToString() : nullptr;
    return text != nullptr ? text->ToUtf8() : std::string("null");
}

inline std::string Text(Vector2 v)
{
    // The vector (1, 2.5) gives "(1.000000, 2.500000)".
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

inline std::string Text(Vector3 v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
}
