#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptMacros.h"

namespace plat::do2rur
{
struct Type;
} // namespace plat::do2rur

// The classes the runtime itself is built on: the object root, strings, arrays, System.Type and
// the value-type roots. Every managed object is one of these C++ objects, or derived from one,
// placed in the collected heap; the header is {vtable pointer, class, monitor}.
namespace System
{

class String;

class Object
{
    DO2RUR_CLASS(Object, void)
public:
    virtual bool Equals(Object* other);
    DO2RUR_METHOD(Equals)
    virtual std::int32_t GetHashCode();
    DO2RUR_METHOD(GetHashCode)
    virtual String* ToString();
    DO2RUR_METHOD(ToString)
    virtual void Finalize();
    DO2RUR_METHOD(Finalize)
    void Ctor();
    DO2RUR_METHOD(Ctor)

    plat::do2rur::Class* do2rurClass;
    void* do2rurMonitor;
    DO2RUR_END
};

// Roots of the value types and enums in the metadata; no object is ever of these C++ types.
class ValueType : public Object
{
    DO2RUR_CLASS(ValueType, Object)
    DO2RUR_END
};

class Enum : public ValueType
{
    DO2RUR_CLASS(Enum, ValueType)
    DO2RUR_END
};

// UTF-16 text, immutable. The units follow the length and end with a zero unit.
class String : public Object
{
    DO2RUR_CLASS(String, Object)
public:
    std::int32_t get_Length() { return length; }
    DO2RUR_METHOD(get_Length)
    bool Equals(Object* other) override;
    std::int32_t GetHashCode() override;
    String* ToString() override;

    const char16_t* Chars() const { return chars; }
    std::string ToUtf8() const;
    static String* New(const char* utf8);
    static String* NewUtf16(const char16_t* units, std::int32_t length);

    std::int32_t length;
    char16_t chars[2];
    DO2RUR_END
};

// Base of every array; Array<T> (Script.h) adds typed, checked element access.
class Array : public Object
{
    DO2RUR_CLASS(Array, Object)
public:
    std::int32_t get_Length() { return static_cast<std::int32_t>(length); }
    DO2RUR_METHOD(get_Length)

    void* bounds;
    std::uintptr_t length;
    DO2RUR_END
};

// The reflection object of a type; one per type, never collected.
class Type : public Object
{
    DO2RUR_CLASS(Type, Object)
public:
    String* get_Name();
    DO2RUR_METHOD(get_Name)
    String* get_FullName();
    DO2RUR_METHOD(get_FullName)
    String* ToString() override;

    const plat::do2rur::Type* impl;
    DO2RUR_END
};

// A native pointer-size value; its own struct because intptr_t is one of the 64-bit integers.
struct IntPtr
{
    DO2RUR_STRUCT(IntPtr)
    DO2RUR_FIELD(Private, void*, m_value)
    DO2RUR_END
};

} // namespace System
