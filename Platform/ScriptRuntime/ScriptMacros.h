#pragma once

#include <cstdint>
#include <type_traits>

namespace System
{
class Object;
} // namespace System

// The declaration side of script classes: the macros a class body uses and the class lookup
// trait. The heavy registration templates live in ClassBuilder.h, which only the .cpp that
// defines a class includes, and the metadata records in Metadata.h, which only code that reads
// them includes.
//
//   class WheelPart : public BasePart {
//     DO2RUR_CLASS(WheelPart, BasePart)
//    public:
//     DO2RUR_FIELD(Public, float, radius)
//     float GetSpeed(float axis);
//     DO2RUR_METHOD(GetSpeed)
//     DO2RUR_END
//   };
//   DO2RUR_DEFINE(game::WheelPart, "Game.dll", "", "WheelPart");   // in the .cpp
//
// Each field or method macro emits a registration hook keyed by its line relative to the class
// anchor; the builder visits the hooks in line order, so registration follows declaration order.
namespace plat::do2rur
{

struct HookTagBase
{};
template<int N>
struct HookTag : HookTagBase
{};

class Class;
class ClassBuilder;
struct Access;

// Builds an object in zeroed memory: sets the vtable, leaves every field zero.
using Constructor = System::Object* (*)(void* memory);

// A new, empty class record; never destroyed (see the enum traits below).
Class* NewClassRecord();

// Field attribute bits, the values of the metadata standard.
enum FieldFlags : std::uint32_t
{
    kFieldAccessMask = 0x7,
    kFieldPrivate = 0x1,
    kFieldFamAndAssem = 0x2,
    kFieldAssembly = 0x3,
    kFieldFamily = 0x4,
    kFieldFamOrAssem = 0x5,
    kFieldPublic = 0x6,
    kFieldStatic = 0x10,
    kFieldInitOnly = 0x20,
    kFieldLiteral = 0x40,
    kFieldNotSerialized = 0x80,
    kFieldSpecialName = 0x200,
    kFieldRTSpecialName = 0x400,
};

// The registered class of a C++ type. Script classes and structs answer through their
// StaticClass(); the primitives are specialised by the core library.
template<class T>
struct ClassTraits
{
    static Class* Get() { return T::StaticClass(); }
};
#define DO2RUR_PRIMITIVE_TRAITS(T) \
    template<>                     \
    struct ClassTraits<T>          \
    {                              \
        static Class* Get();       \
    };
DO2RUR_PRIMITIVE_TRAITS(void)
DO2RUR_PRIMITIVE_TRAITS(bool)
DO2RUR_PRIMITIVE_TRAITS(char16_t)
DO2RUR_PRIMITIVE_TRAITS(std::int8_t)
DO2RUR_PRIMITIVE_TRAITS(std::uint8_t)
DO2RUR_PRIMITIVE_TRAITS(std::int16_t)
DO2RUR_PRIMITIVE_TRAITS(std::uint16_t)
DO2RUR_PRIMITIVE_TRAITS(std::int32_t)
DO2RUR_PRIMITIVE_TRAITS(std::uint32_t)
DO2RUR_PRIMITIVE_TRAITS(std::int64_t)
DO2RUR_PRIMITIVE_TRAITS(std::uint64_t)
DO2RUR_PRIMITIVE_TRAITS(float)
DO2RUR_PRIMITIVE_TRAITS(double)
#undef DO2RUR_PRIMITIVE_TRAITS

// Enums keep their class beside the trait; AssemblyBuilder::Enum fills it. Classes are never
// destroyed (here and in StaticClass): a class destroyed at exit drops its fields and methods,
// which the leak checker then reports by the thousand, and threads may still use it.
template<class E>
requires std::is_enum_v<E>
struct ClassTraits<E>
{
    static Class* Get()
    {
        static Class* storage = NewClassRecord();
        return storage;
    }
};

template<class T>
Class* ClassOf()
{
    return ClassTraits<T>::Get();
}

// Whether the class is the parent or derives from it; with checkInterfaces, also whether it
// implements the parent interface.
bool IsSubclassOf(Class* klass, Class* parent, bool checkInterfaces);

// Flags a field macro accepts; combine with |, e.g. DO2RUR_FIELD(Public | NotSerialized, ...).
namespace field_flags
{
inline constexpr std::uint32_t Private = kFieldPrivate;
inline constexpr std::uint32_t Internal = kFieldAssembly;
inline constexpr std::uint32_t Protected = kFieldFamily;
inline constexpr std::uint32_t ProtectedInternal = kFieldFamOrAssem;
inline constexpr std::uint32_t Public = kFieldPublic;
inline constexpr std::uint32_t ReadOnly = kFieldInitOnly;
inline constexpr std::uint32_t NotSerialized = kFieldNotSerialized;
} // namespace field_flags

} // namespace plat::do2rur

#define DO2RUR_CLASS_COMMON(Self)                                                 \
public:                                                                           \
    using Do2rurSelf = Self;                                                      \
    static ::plat::do2rur::Class* StaticClass()                                   \
    {                                                                             \
        static ::plat::do2rur::Class* storage = ::plat::do2rur::NewClassRecord(); \
        return storage;                                                           \
    }                                                                             \
    static void DefineClass(::plat::do2rur::ClassBuilder& builder);               \
    static constexpr int kDo2rurAnchor = __LINE__;                                \
    template<class B>                                                             \
    static void Do2rurHook(B&, ::plat::do2rur::HookTagBase) {}                    \
    friend struct ::plat::do2rur::Access;

// A reference class derived from Base (void only for System.Object). Leaves access private.
#define DO2RUR_CLASS(Self, Base) \
    DO2RUR_CLASS_COMMON(Self)    \
    using Do2rurBase = Base;     \
                                 \
private:

// A value type: a plain standard-layout struct whose box holds its bytes after the header.
#define DO2RUR_STRUCT(Self)   \
    DO2RUR_CLASS_COMMON(Self) \
    using Do2rurBase = void;  \
    using Do2rurValueTypeOf = Self;

// An interface: a header-less abstract class; objects implement it through C++ inheritance.
#define DO2RUR_INTERFACE(Self) \
    DO2RUR_CLASS_COMMON(Self)  \
    using Do2rurBase = void;   \
    using Do2rurInterfaceOf = Self;

// Declares a field and registers it in declaration order.
#define DO2RUR_FIELD(Flags, FieldType, Name)                                        \
    FieldType Name;                                                                 \
    template<class B>                                                               \
    static void Do2rurHook(B& b, ::plat::do2rur::HookTag<__LINE__ - kDo2rurAnchor>) \
    {                                                                               \
        using namespace ::plat::do2rur::field_flags;                                \
        b.Field(#Name, &Do2rurSelf::Name, static_cast<std::uint32_t>(Flags));       \
    }

// Registers a field that a plain C++ base of the class declares (code shared by a template's
// forms), as FieldType: the field's type in the class, where the base holds a pointer of its own.
#define DO2RUR_BASE_FIELD(Flags, FieldType, Name)                                                                                        \
    template<class B>                                                                                                                    \
    static void Do2rurHook(B& b, ::plat::do2rur::HookTag<__LINE__ - kDo2rurAnchor>)                                                      \
    {                                                                                                                                    \
        using namespace ::plat::do2rur::field_flags;                                                                                     \
        using Declared = decltype(Do2rurSelf::Name);                                                                                     \
        b.template FieldAs<FieldType>(#Name, static_cast<Declared Do2rurSelf::*>(&Do2rurSelf::Name), static_cast<std::uint32_t>(Flags)); \
    }

// Registers a method declared before it; "Ctor" is registered as ".ctor".
#define DO2RUR_METHOD(Name)                                                         \
    template<class B>                                                               \
    static void Do2rurHook(B& b, ::plat::do2rur::HookTag<__LINE__ - kDo2rurAnchor>) \
    {                                                                               \
        b.template Method<&Do2rurSelf::Name>(#Name);                                \
    }

// Registers one overload of a method, chosen by its member or function pointer type.
#define DO2RUR_METHOD_AS(Name, PointerType)                                         \
    template<class B>                                                               \
    static void Do2rurHook(B& b, ::plat::do2rur::HookTag<__LINE__ - kDo2rurAnchor>) \
    {                                                                               \
        b.template Method<static_cast<PointerType>(&Do2rurSelf::Name)>(#Name);      \
    }

// Closes the registered part of a class body; the builder visits hooks up to this line.
#define DO2RUR_END                                              \
public:                                                         \
    static constexpr int kDo2rurEnd = __LINE__ - kDo2rurAnchor; \
    using Do2rurEndOf = Do2rurSelf;

// Defines the class's registration in one .cpp. Extra builder calls may follow the names:
//   DO2RUR_DEFINE(game::Level, "Game.dll", "", "Level", .serializable().attribute<X>())
#define DO2RUR_DEFINE(T, AssemblyFile, Namespace, Name, ...)                        \
    void T::DefineClass(::plat::do2rur::ClassBuilder& builder)                      \
    {                                                                               \
        ::plat::do2rur::ClassBuilderT<T> b(builder, AssemblyFile, Namespace, Name); \
        (void)(b __VA_ARGS__);                                                      \
        b.Finish();                                                                 \
    }

// Defines an assembly's explicit registration list; the body names every class in order:
//   DO2RUR_ASSEMBLY(RegisterGameAssembly, "Game.dll") { a.Reg<game::Level>(); }
// and process start-up calls RegisterGameAssembly().
#define DO2RUR_ASSEMBLY(Function, FileName)                                          \
    static void Function##Body(::plat::do2rur::AssemblyBuilder& a);                  \
    void Function() { ::plat::do2rur::RegisterAssembly(FileName, &Function##Body); } \
    static void Function##Body([[maybe_unused]] ::plat::do2rur::AssemblyBuilder& a)
