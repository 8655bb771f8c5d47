#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/CorlibAsync.h"
#include "Platform/ScriptRuntime/CorlibConsole.h"
#include "Platform/ScriptRuntime/CorlibThreading.h"
#include "Platform/ScriptRuntime/CorlibValueTypes.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/ScriptRuntime/RuntimeState.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#define DO2RUR_PRIMITIVE_CLASS(T)          \
    Class* ClassTraits<T>::Get()           \
    {                                      \
        static Class* storage = new Class; \
        return storage;                    \
    }

namespace plat::do2rur
{
DO2RUR_PRIMITIVE_CLASS(void)
DO2RUR_PRIMITIVE_CLASS(bool)
DO2RUR_PRIMITIVE_CLASS(char16_t)
DO2RUR_PRIMITIVE_CLASS(std::int8_t)
DO2RUR_PRIMITIVE_CLASS(std::uint8_t)
DO2RUR_PRIMITIVE_CLASS(std::int16_t)
DO2RUR_PRIMITIVE_CLASS(std::uint16_t)
DO2RUR_PRIMITIVE_CLASS(std::int32_t)
DO2RUR_PRIMITIVE_CLASS(std::uint32_t)
DO2RUR_PRIMITIVE_CLASS(std::int64_t)
DO2RUR_PRIMITIVE_CLASS(std::uint64_t)
DO2RUR_PRIMITIVE_CLASS(float)
DO2RUR_PRIMITIVE_CLASS(double)
} // namespace plat::do2rur
#undef DO2RUR_PRIMITIVE_CLASS

namespace System
{

namespace
{

std::string FullName(const Object* object)
{
    return plat::do2rur::TypeName(&object->do2rurClass->type);
}

// The type code of a boxed number, truth value, character or enum (its underlying type's); 0 for
// anything else, whose box keeps the reference behaviour.
std::uint8_t BoxedCode(const Object* object)
{
    const plat::do2rur::Class* klass = object->do2rurClass;
    if (klass == nullptr || !klass->valueType)
        return 0;
    const plat::do2rur::Type* type = klass->enumType ? klass->enumBaseType : &klass->type;
    const std::uint8_t code = type != nullptr ? type->code : 0;
    return code >= plat::do2rur::kTypeBoolean && code <= plat::do2rur::kTypeR8 ? code : 0;
}

const unsigned char* BoxedData(const Object* object)
{
    return reinterpret_cast<const unsigned char*>(object) + plat::do2rur::layout::kBoxDataOffset;
}

template<class T>
T BoxedAs(const Object* object)
{
    T value;
    std::memcpy(&value, BoxedData(object), sizeof value);
    return value;
}

// Integers of every width as one signed or unsigned 64-bit value.
bool BoxedInteger(const Object* object, std::uint8_t code, std::int64_t& asSigned, std::uint64_t& asUnsigned)
{
    switch (code)
    {
    case plat::do2rur::kTypeI1: asSigned = BoxedAs<std::int8_t>(object); return true;
    case plat::do2rur::kTypeI2: asSigned = BoxedAs<std::int16_t>(object); return true;
    case plat::do2rur::kTypeI4: asSigned = BoxedAs<std::int32_t>(object); return true;
    case plat::do2rur::kTypeI8: asSigned = BoxedAs<std::int64_t>(object); return true;
    case plat::do2rur::kTypeBoolean:
    case plat::do2rur::kTypeU1: asUnsigned = BoxedAs<std::uint8_t>(object); return false;
    case plat::do2rur::kTypeChar:
    case plat::do2rur::kTypeU2: asUnsigned = BoxedAs<std::uint16_t>(object); return false;
    case plat::do2rur::kTypeU4: asUnsigned = BoxedAs<std::uint32_t>(object); return false;
    default: asUnsigned = BoxedAs<std::uint64_t>(object); return false;
    }
}

// The core library's general form: 7 significant digits for a single, 15 for a double.
std::string FloatText(double value, int digits)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0)
        return "0";
    char text[40];
    std::snprintf(text, sizeof text, "%.*G", digits, value);
    return text;
}

std::string BoxedText(const Object* object, std::uint8_t code)
{
    switch (code)
    {
    case plat::do2rur::kTypeBoolean: return BoxedAs<std::uint8_t>(object) != 0 ? "True" : "False";
    case plat::do2rur::kTypeChar:
    {
        const char16_t unit = BoxedAs<char16_t>(object);
        return String::NewUtf16(&unit, 1)->ToUtf8();
    }
    case plat::do2rur::kTypeR4: return FloatText(BoxedAs<float>(object), 7);
    case plat::do2rur::kTypeR8: return FloatText(BoxedAs<double>(object), 15);
    default: break;
    }
    std::int64_t asSigned = 0;
    std::uint64_t asUnsigned = 0;
    const bool isSigned = BoxedInteger(object, code, asSigned, asUnsigned);
    if (object->do2rurClass->enumType)
        for (const plat::do2rur::Field* field : object->do2rurClass->fields)
            if ((field->flags & plat::do2rur::kFieldLiteral) != 0 &&
                (isSigned ? field->constant == asSigned : static_cast<std::uint64_t>(field->constant) == asUnsigned))
                return field->name;
    return isSigned ? std::to_string(asSigned) : std::to_string(asUnsigned);
}

} // namespace

// A boxed number, truth value, character or enum compares, hashes and prints by its value.
bool Object::Equals(Object* other)
{
    if (this == other)
        return true;
    const std::uint8_t code = BoxedCode(this);
    if (code == 0 || other == nullptr || other->do2rurClass != do2rurClass)
        return false;
    if (code == plat::do2rur::kTypeR4)
    {
        const float a = BoxedAs<float>(this), b = BoxedAs<float>(other);
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    if (code == plat::do2rur::kTypeR8)
    {
        const double a = BoxedAs<double>(this), b = BoxedAs<double>(other);
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    return std::memcmp(BoxedData(this), BoxedData(other), do2rurClass->valueSize) == 0;
}

std::int32_t Object::GetHashCode()
{
    const std::uint8_t code = BoxedCode(this);
    if (code == 0)
        return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(this) >> 3);
    if (code == plat::do2rur::kTypeR4 || code == plat::do2rur::kTypeR8)
    {
        const double value = code == plat::do2rur::kTypeR4 ? BoxedAs<float>(this) : BoxedAs<double>(this);
        if (value == 0 || std::isnan(value))
            return 0; // equal values hash alike: both zeros, every NaN
        if (code == plat::do2rur::kTypeR4)
            return static_cast<std::int32_t>(BoxedAs<std::uint32_t>(this));
        const std::uint64_t bits = BoxedAs<std::uint64_t>(this);
        return static_cast<std::int32_t>(bits ^ (bits >> 32));
    }
    std::int64_t asSigned = 0;
    std::uint64_t asUnsigned = 0;
    const std::uint64_t bits = BoxedInteger(this, code, asSigned, asUnsigned) ? static_cast<std::uint64_t>(asSigned) : asUnsigned;
    return static_cast<std::int32_t>(bits ^ (bits >> 32));
}

String* Object::ToString()
{
    const std::uint8_t code = BoxedCode(this);
    return String::New(code != 0 ? BoxedText(this, code).c_str() : FullName(this).c_str());
}
void Object::Finalize() {}
void Object::Ctor() {}

bool String::Equals(Object* other)
{
    auto* text = plat::do2rur::As<String>(other);
    return text != nullptr && text->length == length &&
           std::memcmp(text->chars, chars, static_cast<std::size_t>(length) * sizeof(char16_t)) == 0;
}

std::int32_t String::GetHashCode()
{
    std::uint32_t hash = 0;
    for (std::int32_t i = 0; i < length; ++i)
        hash = (hash << 5) - hash + chars[i];
    return static_cast<std::int32_t>(hash);
}

String* String::ToString() { return this; }

String* Type::get_Name()
{
    plat::do2rur::Class* klass = do2rur_class_from_type(const_cast<plat::do2rur::Type*>(impl));
    return String::New(do2rur_class_get_name(klass));
}
String* Type::get_FullName() { return String::New(plat::do2rur::TypeName(impl).c_str()); }
String* Type::ToString() { return get_FullName(); }

void Exception::Ctor() {}
void Exception::Ctor(String* message) { _message = message; }
void Exception::Ctor(String* message, Exception* inner)
{
    _message = message;
    _innerException = inner;
}

String* Exception::get_Message()
{
    if (_message != nullptr)
        return _message;
    return String::New(("Exception of type '" + FullName(this) + "' was thrown.").c_str());
}

String* Exception::get_StackTrace() { return _stackTraceString; }
Exception* Exception::get_InnerException() { return _innerException; }

String* Exception::ToString()
{
    std::string text = FullName(this);
    String* message = get_Message();
    if (message != nullptr && message->length > 0)
        text += ": " + message->ToUtf8();
    return String::New(text.c_str());
}

String* ArgumentException::get_Message()
{
    String* message = Exception::get_Message();
    if (_paramName == nullptr || _paramName->length == 0)
        return message;
    return String::New((message->ToUtf8() + "\nParameter name: " + _paramName->ToUtf8()).c_str());
}

} // namespace System

DO2RUR_DEFINE(System::Object, "mscorlib.dll", "System", "Object", .type_code(plat::do2rur::kTypeObject))
DO2RUR_DEFINE(System::ValueType, "mscorlib.dll", "System", "ValueType", .abstract_class())
DO2RUR_DEFINE(System::Enum, "mscorlib.dll", "System", "Enum", .abstract_class())
DO2RUR_DEFINE(System::String, "mscorlib.dll", "System", "String", .type_code(plat::do2rur::kTypeString))
DO2RUR_DEFINE(System::Array, "mscorlib.dll", "System", "Array", .abstract_class())
DO2RUR_DEFINE(System::Type, "mscorlib.dll", "System", "Type")
DO2RUR_DEFINE(System::IntPtr, "mscorlib.dll", "System", "IntPtr", .type_code(plat::do2rur::kTypeIntPtr))
DO2RUR_DEFINE(System::DateTime, "mscorlib.dll", "System", "DateTime", .serializable())
DO2RUR_DEFINE(System::Decimal, "mscorlib.dll", "System", "Decimal", .serializable())
DO2RUR_DEFINE(System::Guid, "mscorlib.dll", "System", "Guid", .serializable())
DO2RUR_DEFINE(System::TimeSpan, "mscorlib.dll", "System", "TimeSpan", .serializable())
DO2RUR_DEFINE(System::DateTimeOffset, "mscorlib.dll", "System", "DateTimeOffset", .serializable())
DO2RUR_DEFINE(System::Uri, "mscorlib.dll", "System", "Uri", .serializable())
DO2RUR_DEFINE(System::Attribute, "mscorlib.dll", "System", "Attribute", .abstract_class())
DO2RUR_DEFINE(System::AttributeUsageAttribute, "mscorlib.dll", "System", "AttributeUsageAttribute")
DO2RUR_DEFINE(System::SerializableAttribute, "mscorlib.dll", "System", "SerializableAttribute")
DO2RUR_DEFINE(System::NonSerializedAttribute, "mscorlib.dll", "System", "NonSerializedAttribute")
DO2RUR_DEFINE(System::Runtime::CompilerServices::FixedBufferAttribute, "mscorlib.dll",
    "System.Runtime.CompilerServices", "FixedBufferAttribute")
DO2RUR_DEFINE(System::IDisposable, "mscorlib.dll", "System", "IDisposable")
DO2RUR_DEFINE(System::IO::Stream, "mscorlib.dll", "System.IO", "Stream", .abstract_class())
DO2RUR_DEFINE(System::Delegate, "mscorlib.dll", "System", "Delegate", .abstract_class())
DO2RUR_DEFINE(System::MulticastDelegate, "mscorlib.dll", "System", "MulticastDelegate", .abstract_class())
DO2RUR_DEFINE(System::Collections::IEnumerator, "mscorlib.dll", "System.Collections", "IEnumerator")
DO2RUR_DEFINE(System::Collections::IEnumerable, "mscorlib.dll", "System.Collections", "IEnumerable")
DO2RUR_DEFINE(System::Collections::ICollection, "mscorlib.dll", "System.Collections", "ICollection")
DO2RUR_DEFINE(System::Collections::IList, "mscorlib.dll", "System.Collections", "IList")
DO2RUR_DEFINE(System::Collections::IDictionary, "mscorlib.dll", "System.Collections", "IDictionary")
DO2RUR_DEFINE(System::Collections::Generic::ListDefinition, "mscorlib.dll", "System.Collections.Generic", "List`1",
    .generic_definition().serializable())
DO2RUR_DEFINE(System::Collections::Generic::QueueDefinition, "mscorlib.dll", "System.Collections.Generic", "Queue`1",
    .generic_definition().serializable())
DO2RUR_DEFINE(System::Collections::Generic::DictionaryDefinition, "mscorlib.dll", "System.Collections.Generic",
    "Dictionary`2", .generic_definition().serializable())

DO2RUR_DEFINE(System::Exception, "mscorlib.dll", "System", "Exception", .serializable())
#define DO2RUR_DEFINE_EXCEPTION(Name) \
    DO2RUR_DEFINE(System::Name, "mscorlib.dll", "System", #Name, .serializable())
DO2RUR_DEFINE_EXCEPTION(SystemException)
DO2RUR_DEFINE_EXCEPTION(ApplicationException)
DO2RUR_DEFINE_EXCEPTION(ArgumentException)
DO2RUR_DEFINE_EXCEPTION(ArgumentNullException)
DO2RUR_DEFINE_EXCEPTION(ArgumentOutOfRangeException)
DO2RUR_DEFINE_EXCEPTION(ArithmeticException)
DO2RUR_DEFINE_EXCEPTION(DivideByZeroException)
DO2RUR_DEFINE_EXCEPTION(OverflowException)
DO2RUR_DEFINE_EXCEPTION(FormatException)
DO2RUR_DEFINE_EXCEPTION(IndexOutOfRangeException)
DO2RUR_DEFINE_EXCEPTION(InvalidCastException)
DO2RUR_DEFINE_EXCEPTION(InvalidOperationException)
DO2RUR_DEFINE_EXCEPTION(ObjectDisposedException)
DO2RUR_DEFINE_EXCEPTION(MemberAccessException)
DO2RUR_DEFINE_EXCEPTION(MissingMemberException)
DO2RUR_DEFINE_EXCEPTION(MissingMethodException)
DO2RUR_DEFINE_EXCEPTION(NotImplementedException)
DO2RUR_DEFINE_EXCEPTION(NotSupportedException)
DO2RUR_DEFINE_EXCEPTION(NullReferenceException)
DO2RUR_DEFINE_EXCEPTION(OutOfMemoryException)
DO2RUR_DEFINE(System::IO::IOException, "mscorlib.dll", "System.IO", "IOException", .serializable())
#undef DO2RUR_DEFINE_EXCEPTION

namespace plat::do2rur
{

namespace
{

DO2RUR_ASSEMBLY(RegisterCorlibClasses, "mscorlib.dll")
{
    using namespace System;
    a.Reg<Object>().Reg<ValueType>().Reg<Enum>();
    a.Primitive<void>("System", "Void", kTypeVoid)
        .Primitive<bool>("System", "Boolean", kTypeBoolean)
        .Primitive<char16_t>("System", "Char", kTypeChar)
        .Primitive<std::int8_t>("System", "SByte", kTypeI1)
        .Primitive<std::uint8_t>("System", "Byte", kTypeU1)
        .Primitive<std::int16_t>("System", "Int16", kTypeI2)
        .Primitive<std::uint16_t>("System", "UInt16", kTypeU2)
        .Primitive<std::int32_t>("System", "Int32", kTypeI4)
        .Primitive<std::uint32_t>("System", "UInt32", kTypeU4)
        .Primitive<std::int64_t>("System", "Int64", kTypeI8)
        .Primitive<std::uint64_t>("System", "UInt64", kTypeU8)
        .Primitive<float>("System", "Single", kTypeR4)
        .Primitive<double>("System", "Double", kTypeR8);
    a.Reg<IntPtr>().Reg<String>().Reg<System::Array>().Reg<System::Type>();
    a.Enum<DateTimeKind>("System", "DateTimeKind", {{"Unspecified", 0}, {"Utc", 1}, {"Local", 2}}).Reg<DateTime>();
    a.Reg<Decimal>().Reg<Guid>().Reg<TimeSpan>().Reg<DateTimeOffset>();
    a.Enum<UriKind>("System", "UriKind", {{"RelativeOrAbsolute", 0}, {"Absolute", 1}, {"Relative", 2}}).Reg<Uri>();
    a.Reg<Attribute>().Reg<AttributeUsageAttribute>().Reg<SerializableAttribute>().Reg<NonSerializedAttribute>();
    a.Reg<Runtime::CompilerServices::FixedBufferAttribute>();
    a.Reg<IDisposable>().Reg<Delegate>().Reg<MulticastDelegate>();
    a.Enum<IO::SeekOrigin>("System.IO", "SeekOrigin", {{"Begin", 0}, {"Current", 1}, {"End", 2}}).Reg<IO::Stream>();
    a.Reg<Collections::IEnumerator>().Reg<Collections::IEnumerable>().Reg<Collections::ICollection>();
    a.Reg<Collections::IList>().Reg<Collections::DictionaryEntry>().Reg<Collections::IDictionaryEnumerator>();
    a.Reg<Collections::IDictionary>().Reg<Collections::ArrayList>();
    a.Reg<Collections::Hashtable>().Reg<Collections::HashtableEnumerator>();
    a.Reg<Collections::Generic::ListDefinition>().Reg<Collections::Generic::DictionaryDefinition>();
    a.Reg<Collections::Generic::QueueDefinition>();
    a.Reg<IteratorEnumerator>();
    a.Reg<Exception>().Reg<SystemException>().Reg<ArgumentException>().Reg<ArgumentNullException>();
    a.Reg<ArgumentOutOfRangeException>().Reg<ArithmeticException>().Reg<DivideByZeroException>();
    a.Reg<OverflowException>().Reg<FormatException>().Reg<IndexOutOfRangeException>().Reg<InvalidCastException>();
    a.Reg<InvalidOperationException>().Reg<ObjectDisposedException>().Reg<MemberAccessException>();
    a.Reg<MissingMemberException>().Reg<MissingMethodException>().Reg<NotImplementedException>();
    a.Reg<NotSupportedException>().Reg<NullReferenceException>().Reg<OutOfMemoryException>();
    a.Reg<ApplicationException>().Reg<IO::IOException>();
    a.Reg<Text::Encoding>().Reg<Text::UTF8Encoding>().Reg<IO::TextWriter>().Reg<IO::StandardOutputWriter>().Reg<Console>();
    a.Reg<IAsyncResult>().Reg<AsyncCallback>().Reg<Runtime::Remoting::Messaging::AsyncResult>();
    a.Reg<EventArgs>().Reg<UnhandledExceptionEventArgs>().Reg<UnhandledExceptionEventHandler>().Reg<AppDomain>();
    a.Reg<Threading::SynchronizationLockException>().Reg<Threading::Monitor>().Reg<Threading::SendOrPostCallback>();
    a.Reg<Threading::ManualResetEvent>().Reg<Threading::SynchronizationContext>();
}

} // namespace

void RegisterCorlibAssembly() { RegisterCorlibClasses(); }

} // namespace plat::do2rur
