#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/ScriptMessages.h"

// The registration side of script classes: turns C++ types, member pointers and function
// pointers into metadata records and invoker thunks. Include it only in the .cpp files that
// hold DO2RUR_DEFINE and DO2RUR_ASSEMBLY lines.
namespace plat::do2rur
{

// What the builder knows of a class before its members are added. For a script class it is
// constant data (ShapeOf), so that each class's registration is a few calls into the runtime.
struct ClassShape
{
    Class* (*parent)() = nullptr;
    std::uint32_t size = 0;
    std::uint32_t alignment = 1;
    std::uint8_t typeCode = kTypeClass;
    bool valueType = false;
    bool interfaceType = false;
    bool abstractType = false;
    Constructor construct = nullptr;
};

// The metadata type of a C++ type, as a pointer a table can hold.
using TypeGetter = const Type* (*)();

// Non-template halves of the builder, in the runtime's sources.
void BeginClass(Class* klass, Image* image, const char* assemblyFile, const char* nameSpace,
    const char* name, const ClassShape& shape);
void AddField(Class* klass, const char* name, const Type* type, std::int32_t offset,
    std::uint32_t flags, std::uint32_t size);
// A method from its signature table: types[0] the result, then the parameters in order.
void AddMethod(Class* klass, const char* name, Invoker invoker, const TypeGetter* types, std::size_t count,
    bool isStatic, void (*plainCall)(void*));
bool HasOwnMethod(const Class* klass, const char* name);
void FinishClass(Class* klass);
// Builds a scratch object with the shape's constructor, checks that it leaves every registered
// field zero, then finishes the class.
void FinishClass(Class* klass, const ClassShape& shape);
// Runs a class's DefineClass against the image.
void DefineClassIn(Image* image, void (*define)(ClassBuilder&));
// Fails when a registered field is not zero in a newly built object (a member initializer).
void CheckZeroed(const Class* klass, const unsigned char* object);
const Type* MakeArrayType(Class* elementClass, bool byref);
const Type* PointerType();
[[noreturn]] void Fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The context DefineClass receives: the image its assembly list is filling.
class ClassBuilder
{
public:
    explicit ClassBuilder(Image* image)
        : image(image) {}
    Image* image;
};

struct EnumMember
{
    const char* name;
    std::int64_t value;
};

class AssemblyBuilder
{
public:
    explicit AssemblyBuilder(Image* image)
        : m_Image(image) {}

    template<class T>
    AssemblyBuilder& Reg()
    {
        DefineClassIn(m_Image, &T::DefineClass);
        return *this;
    }

    // A primitive of the core library (System.Int32 from int32_t, ...).
    template<class T>
    AssemblyBuilder& Primitive(const char* nameSpace, const char* name, std::uint8_t typeCode);

    // An enum class E over its underlying integer type.
    template<class E>
    AssemblyBuilder& Enum(const char* nameSpace, const char* name, std::initializer_list<EnumMember> members);

    Image* image() const { return m_Image; }

private:
    void DefinePrimitive(Class* klass, const char* nameSpace, const char* name, std::uint8_t typeCode,
        std::uint32_t size);
    void DefineEnum(Class* klass, const char* nameSpace, const char* name, const Type* underlying,
        std::uint32_t size, std::initializer_list<EnumMember> members);

    Image* m_Image;
};

// Registers an assembly's image and runs its list once; later calls do nothing.
void RegisterAssembly(const char* fileName, void (*body)(AssemblyBuilder&));

namespace detail
{

template<class T>
struct IsRef : std::false_type
{};
template<class U>
struct IsRef<Ref<U>> : std::true_type
{
    using Pointee = U;
};

template<class T>
struct IsManagedArray : std::false_type
{};
template<class E>
struct IsManagedArray<Array<E>> : std::true_type
{
    using Element = E;
};

// Declared by the type itself, not inherited (a class derives from the interfaces it implements).
template<class U>
concept DeclaredInterface = std::is_same_v<typename U::Do2rurInterfaceOf, U>;
template<class U>
concept DeclaredValueType = std::is_same_v<typename U::Do2rurValueTypeOf, U>;
template<class U>
inline constexpr bool kIsInterface = DeclaredInterface<U>;
template<class U>
inline constexpr bool kIsValueType = DeclaredValueType<U>;
template<class U>
inline constexpr bool kIsReferenceClass =
    std::is_base_of_v<System::Object, U> || kIsInterface<U> || IsManagedArray<U>::value;

template<class E>
const Type* ArrayTypeOf(bool byref)
{
    static const Type* const byValue = MakeArrayType(ElementClass<E>::Get(), false);
    static const Type* const byReference = MakeArrayType(ElementClass<E>::Get(), true);
    return byref ? byReference : byValue;
}

template<class U>
const Type* ReferenceTypeOf(bool byref)
{
    if constexpr (IsManagedArray<U>::value)
    {
        return ArrayTypeOf<typename IsManagedArray<U>::Element>(byref);
    }
    else
    {
        Class* klass = ClassOf<U>();
        return byref ? &klass->byrefType : &klass->type;
    }
}

template<class U>
const Type* ByrefTypeOf()
{
    if constexpr (IsRef<U>::value)
    {
        return ReferenceTypeOf<typename IsRef<U>::Pointee>(true);
    }
    else if constexpr (std::is_pointer_v<U>)
    {
        using V = std::remove_cv_t<std::remove_pointer_t<U>>;
        static_assert(kIsReferenceClass<V>, "only references may be passed by pointer to pointer");
        return ReferenceTypeOf<V>(true);
    }
    else
    {
        return &ClassOf<U>()->byrefType;
    }
}

// The metadata type of a C++ parameter, field or result type.
template<class T>
const Type* TypeOf()
{
    using D = std::remove_cv_t<T>;
    if constexpr (std::is_void_v<D>)
    {
        return &ClassOf<void>()->type;
    }
    else if constexpr (std::is_reference_v<D>)
    {
        return ByrefTypeOf<std::remove_cvref_t<D>>();
    }
    else if constexpr (IsRef<D>::value)
    {
        return ReferenceTypeOf<typename IsRef<D>::Pointee>(false);
    }
    else if constexpr (std::is_pointer_v<D>)
    {
        using U = std::remove_cv_t<std::remove_pointer_t<D>>;
        if constexpr (std::is_void_v<U>)
            return PointerType();
        else if constexpr (kIsReferenceClass<U>)
            return ReferenceTypeOf<U>(false);
        else
            return ByrefTypeOf<U>();
    }
    else
    {
        return &ClassOf<D>()->type;
    }
}

// A method's result and parameter types as one table per signature, shared by every method
// that has it.
template<class R, class... A>
struct Signature
{
    static constexpr TypeGetter kTypes[] = {&TypeOf<R>, &TypeOf<A>...};
    static constexpr std::size_t kCount = 1 + sizeof...(A);
};

template<class U>
U* ObjectAs(void* pointer)
{
    auto* object = static_cast<System::Object*>(pointer);
    if constexpr (IsManagedArray<U>::value)
    {
        return U::Of(static_cast<System::Array*>(object));
    }
    else if constexpr (std::is_base_of_v<System::Object, U>)
    {
        return static_cast<U*>(object);
    }
    else
    {
        if (object == nullptr)
            return nullptr;
        U* result = dynamic_cast<U*>(object);
        if (result == nullptr)
            RaiseInvalidCast();
        return result;
    }
}

template<class U>
System::Object* ToObject(U* pointer)
{
    if constexpr (IsManagedArray<U>::value)
        return pointer != nullptr ? pointer->AsObject() : nullptr;
    else if constexpr (std::is_base_of_v<System::Object, U>)
        return pointer;
    else
        return dynamic_cast<System::Object*>(pointer);
}

// One argument from the invoke block: references are the object, values their address,
// by-reference and out parameters the caller's variable.
template<class A>
A ArgFrom(void* pointer)
{
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_lvalue_reference_v<A>)
    {
        return *static_cast<std::remove_reference_t<A>*>(pointer);
    }
    else if constexpr (IsRef<D>::value)
    {
        return D(ObjectAs<typename IsRef<D>::Pointee>(pointer));
    }
    else if constexpr (std::is_pointer_v<D>)
    {
        using U = std::remove_cv_t<std::remove_pointer_t<D>>;
        if constexpr (std::is_void_v<U>)
            return *static_cast<void**>(pointer);
        else if constexpr (kIsReferenceClass<U>)
            return ObjectAs<U>(pointer);
        else
            return static_cast<D>(pointer);
    }
    else
    {
        return *static_cast<D*>(pointer);
    }
}

template<class R>
System::Object* ToResult(R&& value)
{
    using D = std::remove_cvref_t<R>;
    if constexpr (IsRef<D>::value)
    {
        return ToObject(value.Get());
    }
    else if constexpr (std::is_pointer_v<D> && kIsReferenceClass<std::remove_cv_t<std::remove_pointer_t<D>>>)
    {
        return ToObject(value);
    }
    else
    {
        D copy = value;
        return Box(ClassOf<D>(), &copy);
    }
}

template<class C>
C* SelfAs(void* self)
{
    if (self == nullptr)
        RaiseNullReference();
    if constexpr (kIsValueType<C>)
        return static_cast<C*>(self);
    else
        return ObjectAs<C>(self);
}

template<auto F>
struct Thunk;

// A member function's thunk, const or not.
template<auto F, class C, class R, class... A>
struct MemberThunk
{
    template<std::size_t... I>
    static System::Object* Call(C* target, [[maybe_unused]] void** args, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>)
        {
            (target->*F)(ArgFrom<A>(args[I])...);
            return nullptr;
        }
        else
        {
            return ToResult<R>((target->*F)(ArgFrom<A>(args[I])...));
        }
    }
    static System::Object* Invoke(void* self, void** args)
    {
        return Call(SelfAs<C>(self), args, std::index_sequence_for<A...> {});
    }
    static constexpr bool kPlain = std::is_void_v<R> && sizeof...(A) == 0;
    static void CallPlain(void* self)
    {
        (SelfAs<C>(self)->*F)();
    }
    using Types = Signature<R, A...>;
    static constexpr bool kStatic = false;
};

template<class C, class R, class... A, R (C::*F)(A...)>
struct Thunk<F> : MemberThunk<F, C, R, A...>
{
};

template<class C, class R, class... A, R (C::*F)(A...) const>
struct Thunk<F> : MemberThunk<F, C, R, A...>
{
};

template<class R, class... A, R (*F)(A...)>
struct Thunk<F>
{
    template<std::size_t... I>
    static System::Object* Call([[maybe_unused]] void** args, std::index_sequence<I...>)
    {
        if constexpr (std::is_void_v<R>)
        {
            F(ArgFrom<A>(args[I])...);
            return nullptr;
        }
        else
        {
            return ToResult<R>(F(ArgFrom<A>(args[I])...));
        }
    }
    static System::Object* Invoke(void*, void** args) { return Call(args, std::index_sequence_for<A...> {}); }
    using Types = Signature<R, A...>;
    static constexpr bool kStatic = true;
};

template<class P>
struct MemberClass;
template<class C, class R, class... A>
struct MemberClass<R (C::*)(A...)>
{
    using Type = C;
};
template<class C, class R, class... A>
struct MemberClass<R (C::*)(A...) const>
{
    using Type = C;
};

} // namespace detail

template<class T>
class ClassBuilderT;

// Reaches the private hooks and members of script classes (each class befriends it).
struct Access
{
    template<class T, int Base, class B, int... N>
    static void VisitRun(B& builder, std::integer_sequence<int, N...>)
    {
        (T::Do2rurHook(builder, HookTag<Base + N> {}), ...);
    }

    // In runs of 128: clang refuses a fold over more than 256 operands, and a class of the game
    // declares more members than that.
    template<class T, int Base, int End, class B>
    static void VisitFrom(B& builder)
    {
        constexpr int count = End - Base < 128 ? End - Base : 128;
        VisitRun<T, Base>(builder, std::make_integer_sequence<int, count> {});
        if constexpr (Base + count < End)
            VisitFrom<T, Base + count, End>(builder);
    }

    template<class T, class B>
    static void VisitHooks(B& builder)
    {
        static_assert(std::is_same_v<typename T::Do2rurEndOf, T>, "DO2RUR_END missing in the class");
        VisitFrom<T, 0, T::kDo2rurEnd + 1>(builder);
    }

#define DO2RUR_PROBE_MESSAGE(Name)                                                                   \
    if constexpr (requires { &T::Name; })                                                            \
    {                                                                                                \
        if constexpr (std::is_member_function_pointer_v<decltype(&T::Name)>)                         \
        {                                                                                            \
            if constexpr (std::is_same_v<typename detail::MemberClass<decltype(&T::Name)>::Type, T>) \
            {                                                                                        \
                if (!HasOwnMethod(T::StaticClass(), #Name))                                          \
                    builder.template Method<&T::Name>(#Name);                                        \
            }                                                                                        \
        }                                                                                            \
    }

    template<class T, class B>
    static void DetectMessages(B& builder)
    {
        if constexpr (requires { T::kDo2rurReceivesMessages; })
        {
            DO2RUR_SCRIPT_MESSAGES(DO2RUR_PROBE_MESSAGE)
        }
    }
#undef DO2RUR_PROBE_MESSAGE

    // Default-initialised, not value-initialised: the memory comes zeroed (the collector's
    // blocks, FinishClass's scratch) and script classes have no member initializers (FinishClass
    // checks), so only the vtable is set. Zeroing every field again took some 600 bytes of
    // checked stores per class.
    template<class T>
    static System::Object* Construct(void* memory)
    {
        return ::new (memory) T;
    }
};

// The constant facts of a script class, checked where they are made.
template<class T>
constexpr ClassShape ShapeOf()
{
    static_assert(std::is_same_v<typename T::Do2rurSelf, T>, "DO2RUR_CLASS missing in the class");
    static_assert(std::is_trivially_destructible_v<T>,
        "script classes hold no members with destructors (use Array, List or handles)");
    ClassShape shape;
    shape.size = sizeof(T);
    shape.alignment = alignof(T);
    shape.valueType = detail::kIsValueType<T>;
    shape.interfaceType = detail::kIsInterface<T>;
    shape.abstractType = std::is_abstract_v<T>;
    shape.typeCode = shape.valueType ? kTypeValueType : kTypeClass;
    using Base = typename T::Do2rurBase;
    if constexpr (!std::is_void_v<Base>)
    {
        static_assert(std::is_base_of_v<Base, T>, "the registered base is not a base of the class");
        shape.parent = &Base::StaticClass;
    }
    if constexpr (!detail::kIsValueType<T> && !detail::kIsInterface<T> && !std::is_abstract_v<T>)
    {
        shape.construct = &Access::Construct<T>;
    }
    return shape;
}

template<class T>
inline constexpr ClassShape kShapeOf = ShapeOf<T>();

template<class T>
class ClassBuilderT
{
public:
    ClassBuilderT(ClassBuilder& context, const char* assemblyFile, const char* nameSpace, const char* name)
        : m_Klass(T::StaticClass())
    {
        BeginClass(m_Klass, context.image, assemblyFile, nameSpace, name, kShapeOf<T>);
        Access::VisitHooks<T>(*this);
        Access::DetectMessages<T>(*this);
    }

    template<class C, class F>
    ClassBuilderT& Field(const char* name, F C::*member, std::uint32_t flags)
    {
        alignas(T) unsigned char storage[sizeof(T)];
        const T* object = reinterpret_cast<const T*>(storage);
        std::ptrdiff_t offset =
            reinterpret_cast<const unsigned char*>(&(object->*member)) - reinterpret_cast<const unsigned char*>(object);
        if constexpr (detail::kIsValueType<T>)
            offset += static_cast<std::ptrdiff_t>(layout::kBoxDataOffset);
        AddField(m_Klass, name, detail::TypeOf<F>(), static_cast<std::int32_t>(offset), flags,
            static_cast<std::uint32_t>(sizeof(F)));
        return *this;
    }

    // A field registered as F where C++ declares it as G, of the same size (DO2RUR_BASE_FIELD: a
    // plain base's pointer to itself, a pointer to the class in the script's view).
    template<class F, class G>
    ClassBuilderT& FieldAs(const char* name, G T::*member, std::uint32_t flags)
    {
        static_assert(sizeof(F) == sizeof(G) && alignof(F) == alignof(G) && !detail::kIsValueType<T>);
        alignas(T) unsigned char storage[sizeof(T)];
        const T* object = reinterpret_cast<const T*>(storage);
        const std::ptrdiff_t offset =
            reinterpret_cast<const unsigned char*>(&(object->*member)) - reinterpret_cast<const unsigned char*>(object);
        AddField(m_Klass, name, detail::TypeOf<F>(), static_cast<std::int32_t>(offset), flags,
            static_cast<std::uint32_t>(sizeof(F)));
        return *this;
    }

    template<auto F>
    ClassBuilderT& Method(const char* name)
    {
        using Thunk = detail::Thunk<F>;
        void (*plainCall)(void*) = nullptr;
        if constexpr (requires { requires Thunk::kPlain; })
            plainCall = &Thunk::CallPlain;
        AddMethod(m_Klass, name, &Thunk::Invoke, Thunk::Types::kTypes, Thunk::Types::kCount, Thunk::kStatic,
            plainCall);
        return *this;
    }

    // TypeAttributes.Serializable.
    ClassBuilderT& serializable()
    {
        m_Klass->flags |= kClassSerializable;
        return *this;
    }
    // The code type_get_type reports for the class (the core library's special classes).
    ClassBuilderT& type_code(std::uint8_t code)
    {
        m_Klass->type.code = code;
        m_Klass->byrefType.code = code;
        return *this;
    }
    // An open generic definition ("List`1"); its closed forms are separate classes.
    ClassBuilderT& generic_definition()
    {
        m_Klass->generic = true;
        return *this;
    }
    // Objects of the class (and of its subclasses) run Finalize once the collector finds them
    // unreachable, on whichever attached thread allocates then; an exception it raises is
    // dropped.
    ClassBuilderT& finalizable()
    {
        m_Klass->finalizable = true;
        return *this;
    }
    // Abstract in the metadata although the C++ class can be built.
    ClassBuilderT& abstract_class()
    {
        m_Klass->abstractType = true;
        m_Klass->flags |= kClassAbstract;
        m_Klass->construct = nullptr;
        return *this;
    }
    template<class A>
    ClassBuilderT& attribute()
    {
        m_Klass->attributes.push_back(ClassOf<A>());
        return *this;
    }
    // An attribute declared with arguments: `make` builds its object as the declaration does.
    template<class A>
    ClassBuilderT& attribute(System::Object* (*make)())
    {
        m_Klass->attributeFactories.emplace_back(m_Klass->attributes.size(), make);
        m_Klass->attributes.push_back(ClassOf<A>());
        return *this;
    }
    template<class A>
    ClassBuilderT& field_attribute(const char* fieldName)
    {
        FieldNamed(fieldName)->attributes.push_back(ClassOf<A>());
        return *this;
    }
    // A field attribute declared with arguments: `make` builds its object as the declaration does.
    template<class A>
    ClassBuilderT& field_attribute(const char* fieldName, System::Object* (*make)())
    {
        auto* field = FieldNamed(fieldName);
        field->attributeFactories.emplace_back(field->attributes.size(), make);
        field->attributes.push_back(ClassOf<A>());
        return *this;
    }
    template<class A>
    ClassBuilderT& method_attribute(const char* methodName)
    {
        MethodNamed(methodName)->attributes.push_back(ClassOf<A>());
        return *this;
    }
    // A method attribute declared with arguments: `make` builds its object as the declaration does.
    template<class A>
    ClassBuilderT& method_attribute(const char* methodName, System::Object* (*make)())
    {
        auto* method = MethodNamed(methodName);
        method->attributeFactories.emplace_back(method->attributes.size(), make);
        method->attributes.push_back(ClassOf<A>());
        return *this;
    }
    template<class I>
    ClassBuilderT& implements()
    {
        static_assert(std::is_base_of_v<I, T>, "the class does not derive from the interface");
        m_Klass->interfaces.push_back(ClassOf<I>());
        return *this;
    }
    template<class Outer>
    ClassBuilderT& nested_in()
    {
        SetDeclaringType(m_Klass, ClassOf<Outer>());
        return *this;
    }

    void Finish() { FinishClass(m_Klass, kShapeOf<T>); }

private:
    struct Field* FieldNamed(const char* name);
    struct Method* MethodNamed(const char* name);
    static void SetDeclaringType(Class* klass, Class* outer);

    Class* m_Klass;
};

struct Field* FindOwnField(Class* klass, const char* name);
struct Method* FindOwnMethod(Class* klass, const char* name);
void SetDeclaringClass(Class* klass, Class* outer);

template<class T>
struct Field* ClassBuilderT<T>::FieldNamed(const char* name)
{
    return FindOwnField(m_Klass, name);
}
template<class T>
struct Method* ClassBuilderT<T>::MethodNamed(const char* name)
{
    return FindOwnMethod(m_Klass, name);
}
template<class T>
void ClassBuilderT<T>::SetDeclaringType(Class* klass, Class* outer)
{
    SetDeclaringClass(klass, outer);
}

template<class T>
AssemblyBuilder& AssemblyBuilder::Primitive(const char* nameSpace, const char* name, std::uint8_t typeCode)
{
    if constexpr (std::is_void_v<T>)
        DefinePrimitive(ClassOf<T>(), nameSpace, name, typeCode, 0);
    else
        DefinePrimitive(ClassOf<T>(), nameSpace, name, typeCode, sizeof(T));
    return *this;
}

template<class E>
AssemblyBuilder& AssemblyBuilder::Enum(const char* nameSpace, const char* name,
    std::initializer_list<EnumMember> members)
{
    using U = std::underlying_type_t<E>;
    DefineEnum(ClassOf<E>(), nameSpace, name, detail::TypeOf<U>(), sizeof(U), members);
    return *this;
}

} // namespace plat::do2rur
