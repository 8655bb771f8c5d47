#pragma once

#include "Platform/ScriptRuntime/Script.h"

namespace ZizavEngine
{
// The immediate-mode GUI's null check of a script reference: raises the script's null-reference
// exception, as a member access through null does.
template<class T>
T* GUINotNull(T* pointer)
{
    if (pointer == nullptr)
        plat::do2rur::RaiseNullReference();
    return pointer;
}
}
