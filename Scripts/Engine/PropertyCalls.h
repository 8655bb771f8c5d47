#pragma once

#include "Platform/ScriptRuntime/InternalCalls.h"

#include <cstdint>

// Script property members that forward to their internal call, registered under the bare name
// "ZizavEngine.<Class>::get_<Name>" (value types through "INTERNAL_get_<Name>" and an untyped
// pointer, as the natives declare it: they copy in the engine's own type of the same layout).
#define ZIZAV_PROPERTY_GETTER(Class, Type, Name)                              \
    Type Class::get_##Name()                                                  \
    {                                                                         \
        DO2RUR_ICALL(Type (*)(Class*), "ZizavEngine." #Class "::get_" #Name); \
        return icall(this);                                                   \
    }
#define ZIZAV_PROPERTY_SETTER(Class, Type, Name)                                    \
    void Class::set_##Name(Type value)                                              \
    {                                                                               \
        DO2RUR_ICALL(void (*)(Class*, Type), "ZizavEngine." #Class "::set_" #Name); \
        icall(this, value);                                                         \
    }
// A boolean property whose internal call takes the value as a 32-bit integer.
#define ZIZAV_BOOL_PROPERTY_SETTER(Class, Name)                                             \
    void Class::set_##Name(bool value)                                                      \
    {                                                                                       \
        DO2RUR_ICALL(void (*)(Class*, std::int32_t), "ZizavEngine." #Class "::set_" #Name); \
        icall(this, value ? 1 : 0);                                                         \
    }
#define ZIZAV_STRUCT_PROPERTY_GETTER(Class, Type, Name)                                       \
    Type Class::get_##Name()                                                                  \
    {                                                                                         \
        DO2RUR_ICALL(void (*)(Class*, void*), "ZizavEngine." #Class "::INTERNAL_get_" #Name); \
        Type value {};                                                                        \
        icall(this, &value);                                                                  \
        return value;                                                                         \
    }
#define ZIZAV_STRUCT_PROPERTY_SETTER(Class, Type, Name)                                             \
    void Class::set_##Name(Type value)                                                              \
    {                                                                                               \
        DO2RUR_ICALL(void (*)(Class*, const void*), "ZizavEngine." #Class "::INTERNAL_set_" #Name); \
        icall(this, &value);                                                                        \
    }
