/*
 * Gives the JSON mapping its reflection: it finds a class's constructors, properties and fields,
 * wraps them in factory, getter and setter objects, and converts boxed values between primitive
 * classes. TypeMember carries what was found, with runtime method and field pointers kept as
 * integers, so a later Invoke needs no new lookup. Values travel boxed; StoreValue and LoadValue
 * move them between a box and the raw bytes of a field, list element or argument. StoreValue does
 * not convert for plain slots, so ChangeType has to run first where the classes differ.
 */
#include "Scripts/Game/Backend/Json/TypeAccess.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibValueTypes.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/Backend/Json/JsonCodec.h"

namespace Cobblecart
{
using jsonvalue::Unbox;
using plat::do2rur::Array;
using plat::do2rur::ClassOf;

Class* ListDefinitionClass() { return ClassOf<System::Collections::Generic::ListDefinition>(); }
Class* NullableDefinitionClass() { return ClassOf<NullableDefinition>(); }

namespace
{
// GetGenericArguments returns a reference, so the empty answer needs an object that outlives the
// call.
const std::vector<Class*> kNone;

// TypeMember and InstanceFactory keep method pointers as integers; a stored 0 comes back as null
// and means that there is no such method.
const plat::do2rur::Method* AsMethod(std::intptr_t m) { return reinterpret_cast<const plat::do2rur::Method*>(m); }

// The value's bytes for a value-type slot, converted to the slot's class when it is a nullable
// holder; raises InvalidCastException for a value of another class.
void StoreValue(char* slot, Class* slotClass, System::Object* value)
{
    // This test comes first because a nullable slot holds a reference to a holder object, not the
    // value's own bytes.
    if (TypeAccess::IsNullable(slotClass))
    {
        System::Object* holder = nullptr;
        // No value is stored as a null holder, not as a holder around null.
        if (value != nullptr)
        {
            // A value that is already a holder is stored as it is, so the slot then shares that
            // object. Other values are converted to the underlying class and put in a new holder:
            // a boxed Int64 5 for a nullable Int32 ends up as a boxed Int32 5.
            if (plat::do2rur::As<NullableDefinition>(value) != nullptr)
                holder = value;
            else
            {
                holder = plat::do2rur::NewObject(slotClass);
                static_cast<NullableDefinition*>(holder)->boxed = TypeAccess::ChangeType(value, slotClass->genericArguments[0]);
            }
        }
        *reinterpret_cast<System::Object**>(slot) = holder;
        return;
    }
    // A reference slot accepts null or an object of the slot's class or a class derived from it.
    if (!slotClass->valueType)
    {
        if (value != nullptr && !plat::do2rur::IsSubclassOf(value->do2rurClass, slotClass, true))
            plat::do2rur::RaiseInvalidCast();
        *reinterpret_cast<System::Object**>(slot) = value;
        return;
    }
    const std::uint32_t size = TypeAccess::SlotSize(slotClass);
    // Null into a value slot means the zero value, so a null for an Int32 stores 0.
    if (value == nullptr)
    {
        std::memset(slot, 0, size);
        return;
    }
    // The classes must be identical, since the bytes are copied without conversion: a boxed Int64
    // is refused for an Int32 slot even when its number would fit.
    if (value->do2rurClass != slotClass)
        plat::do2rur::RaiseInvalidCast();
    // The value's bytes follow the object header inside the box, hence the offset.
    std::memcpy(slot, reinterpret_cast<char*>(value) + plat::do2rur::layout::kBoxDataOffset, size);
}

// The reverse of StoreValue: gives the slot's content as an object. A nullable slot gives its
// inner boxed value or null, so callers do not meet the holder; a plain value is boxed.
System::Object* LoadValue(char* slot, Class* slotClass)
{
    if (TypeAccess::IsNullable(slotClass))
    {
        auto* holder = *reinterpret_cast<NullableDefinition**>(slot);
        return holder != nullptr ? holder->boxed : nullptr;
    }
    if (!slotClass->valueType)
        return *reinterpret_cast<System::Object**>(slot);
    return plat::do2rur::Box(slotClass, slot);
}

// Fills in just the name and class. The caller adds the field or accessor pointers and the flags
// that apply.
TypeMember* NewMember(const char* name, Class* memberClass)
{
    auto* member = plat::do2rur::New<TypeMember>();
    member->name = System::String::New(name);
    member->memberClass = reinterpret_cast<std::intptr_t>(memberClass);
    return member;
}

// Members are gathered in a managed list: a std:: container would hide them from the collector.
System::Collections::ArrayList* NewList() { return plat::do2rur::New<System::Collections::ArrayList>(); }

// The cast is unchecked, so the caller must have put nothing but T objects into the list.
template<class T>
Array<T*>* ToArray(System::Collections::ArrayList* items)
{
    auto* array = plat::do2rur::NewArray<T*>(items->get_Count());
    for (std::int32_t i = 0; i < items->get_Count(); ++i)
        array->Data()[i] = static_cast<T*>(items->get_Item(i));
    return array;
}

// Runs the attribute factories registered for the field, so each call makes new attribute objects.
Array<System::Object*>* FieldAttributes(const plat::do2rur::Field* field)
{
    System::Collections::ArrayList* made = NewList();
    for (const auto& factory : field->attributeFactories)
        made->Add(factory.second());
    return ToArray<System::Object>(made);
}

// Does not return, which lets callers go on without a value after it.
[[noreturn]] void RaiseFormat() { jsonvalue::RaiseArgument("FormatException", "Input string was not in a correct format."); }
// The argument completes the sentence and brings its own article, as in "an Int32".
[[noreturn]] void RaiseOverflowOf(const char* what)
{
    std::string message = std::string("Value was either too large or too small for ") + what + ".";
    jsonvalue::RaiseArgument("OverflowException", message.c_str());
}

// A value of a primitive class as a double, or as exact integers when it is one.
struct Number
{
    // When this is set, the sign and magnitude hold the number exactly, covering the Int64 and
    // UInt64 ranges together; otherwise just real counts.
    bool integral = true;
    bool negative = false;
    std::uint64_t magnitude = 0;
    double real = 0;
};

// Fills n from a boxed primitive, decimal or enumeration and answers false for other classes. It
// expects a new Number, because the unsigned path does not clear the sign.
bool ReadNumber(System::Object* value, Number& n)
{
    Class* k = value->do2rurClass;
    auto setSigned = [&](std::int64_t v) {
        n.negative = v < 0;
        // Negating in unsigned arithmetic also works for the smallest Int64, whose magnitude of
        // two to the power 63 has no positive Int64 form.
        n.magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        n.real = static_cast<double>(v);
    };
    auto setUnsigned = [&](std::uint64_t v) {
        n.magnitude = v;
        n.real = static_cast<double>(v);
    };
    if (k == ClassOf<bool>())
        setUnsigned(Unbox<bool>(value) ? 1 : 0);
    else if (k == ClassOf<std::int8_t>())
        setSigned(Unbox<std::int8_t>(value));
    else if (k == ClassOf<std::uint8_t>())
        setUnsigned(Unbox<std::uint8_t>(value));
    else if (k == ClassOf<std::int16_t>())
        setSigned(Unbox<std::int16_t>(value));
    else if (k == ClassOf<std::uint16_t>())
        setUnsigned(Unbox<std::uint16_t>(value));
    else if (k == ClassOf<std::int32_t>())
        setSigned(Unbox<std::int32_t>(value));
    else if (k == ClassOf<std::uint32_t>())
        setUnsigned(Unbox<std::uint32_t>(value));
    else if (k == ClassOf<std::int64_t>())
        setSigned(Unbox<std::int64_t>(value));
    else if (k == ClassOf<std::uint64_t>())
        setUnsigned(Unbox<std::uint64_t>(value));
    else if (k == ClassOf<double>() || k == ClassOf<float>())
    {
        n.integral = false;
        n.real = k == ClassOf<double>() ? Unbox<double>(value) : Unbox<float>(value);
    }
    else if (k == ClassOf<System::Decimal>())
    {
        // A decimal goes through double here, so digits beyond a double's precision are lost.
        n.integral = false;
        n.real = Unbox<System::Decimal>(value).ToDouble();
    }
    else if (k->enumType)
        return ReadNumber(plat::do2rur::Box(TypeAccess::ClassOfType(k->enumBaseType), reinterpret_cast<char*>(value) + plat::do2rur::layout::kBoxDataOffset), n);
    else
        return false;
    return true;
}

// A number to an integer class of the given range: reals round half to even first.
template<class I>
System::Object* ToInteger(const Number& n, Class* target, const char* what)
{
    // 2.6 becomes 3, and 2.5 becomes 2 under the default rounding mode. Rounding precedes the
    // range check: 255.4 fits an unsigned byte as 255, while 255.5 rounds to 256 and overflows.
    if (!n.integral)
    {
        const double rounded = std::nearbyint(n.real);
        // The comparison is negated so that NaN, which fails both bounds, also ends in the
        // overflow error.
        if (!(rounded >= static_cast<double>(std::numeric_limits<I>::min()) - 0.5 && rounded <= static_cast<double>(std::numeric_limits<I>::max())) || std::isnan(rounded))
            RaiseOverflowOf(what);
        // The largest 64-bit integers have no exact double and turn into the next power of two in
        // the check above, which therefore lets that power through. These limits refuse it before
        // the cast, whose result would be undefined.
        if (rounded >= 18446744073709551616.0 || (std::is_signed_v<I> && rounded >= 9223372036854775808.0))
            RaiseOverflowOf(what);
        I v = static_cast<I>(rounded);
        return plat::do2rur::Box(target, &v);
    }
    if (n.negative)
    {
        // The limit is the magnitude of the type's minimum, computed without negating the minimum
        // itself: for a signed byte, -(-128 + 1) + 1 gives 128, so -128 passes and -129 raises. An
        // unsigned target refuses any negative number.
        if (!std::is_signed_v<I> || n.magnitude > static_cast<std::uint64_t>(-(static_cast<std::int64_t>(std::numeric_limits<I>::min()) + 1)) + 1)
            RaiseOverflowOf(what);
        // Unsigned subtraction followed by the narrowing cast gives back the signed value: a
        // magnitude of 128 becomes -128 in a signed byte.
        I v = static_cast<I>(0 - n.magnitude);
        return plat::do2rur::Box(target, &v);
    }
    if (n.magnitude > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
        RaiseOverflowOf(what);
    I v = static_cast<I>(n.magnitude);
    return plat::do2rur::Box(target, &v);
}

// Picks the conversion by target class and answers null for a class that is no number, which
// ChangeType turns into a cast error.
System::Object* NumberTo(const Number& n, Class* target)
{
    // Truth is a test against zero, so 7 and 0.5 both give true.
    if (target == ClassOf<bool>())
        return jsonvalue::BoxBool(n.integral ? n.magnitude != 0 : n.real != 0);
    if (target == ClassOf<double>())
        return jsonvalue::BoxDouble(n.integral ? (n.negative ? -static_cast<double>(n.magnitude) : static_cast<double>(n.magnitude)) : n.real);
    if (target == ClassOf<float>())
    {
        float v = static_cast<float>(n.integral ? (n.negative ? -static_cast<double>(n.magnitude) : static_cast<double>(n.magnitude)) : n.real);
        return plat::do2rur::Box(target, &v);
    }
    if (target == ClassOf<System::Decimal>())
    {
        // Integers go to the decimal directly and keep all their digits; only real numbers pass
        // through double.
        System::Decimal v = !n.integral  ? System::Decimal::FromDouble(n.real)
                            : n.negative ? System::Decimal::FromInt64(static_cast<std::int64_t>(0 - n.magnitude))
                                         : System::Decimal::FromUInt64(n.magnitude);
        return plat::do2rur::Box(target, &v);
    }
    if (target == ClassOf<std::int8_t>())
        return ToInteger<std::int8_t>(n, target, "a signed byte");
    if (target == ClassOf<std::uint8_t>())
        return ToInteger<std::uint8_t>(n, target, "an unsigned byte");
    if (target == ClassOf<std::int16_t>())
        return ToInteger<std::int16_t>(n, target, "an Int16");
    if (target == ClassOf<std::uint16_t>())
        return ToInteger<std::uint16_t>(n, target, "a UInt16");
    if (target == ClassOf<std::int32_t>())
        return ToInteger<std::int32_t>(n, target, "an Int32");
    if (target == ClassOf<std::uint32_t>())
        return ToInteger<std::uint32_t>(n, target, "a UInt32");
    if (target == ClassOf<std::int64_t>())
        return ToInteger<std::int64_t>(n, target, "an Int64");
    if (target == ClassOf<std::uint64_t>())
        return ToInteger<std::uint64_t>(n, target, "a UInt64");
    if (target->enumType)
    {
        System::Object* underlying = NumberTo(n, TypeAccess::ClassOfType(target->enumBaseType));
        return plat::do2rur::Box(target, reinterpret_cast<char*>(underlying) + plat::do2rur::layout::kBoxDataOffset);
    }
    return nullptr;
}

// A text as a number under the invariant culture: sign, digits, point and exponent, white
// space around.
bool TextToNumber(System::String* text, Number& n)
{
    std::string s = text->ToUtf8();
    const auto first = s.find_first_not_of(" \t\n\r");
    if (first == std::string::npos)
        return false;
    s = s.substr(first, s.find_last_not_of(" \t\n\r") - first + 1);
    bool minus = false;
    // The sign is taken off first, because from_chars accepts no leading plus and the unsigned
    // parse no minus. A sign with nothing after it is refused.
    if (!s.empty() && (s[0] == '-' || s[0] == '+'))
    {
        minus = s[0] == '-';
        s.erase(0, 1);
    }
    if (s.empty())
        return false;
    // Digits alone are parsed as an integer, so a long number such as 9007199254740993 keeps its
    // last digit, which a double would lose.
    if (s.find_first_not_of("0123456789") == std::string::npos)
    {
        const auto result = std::from_chars(s.data(), s.data() + s.size(), n.magnitude);
        if (result.ec == std::errc::result_out_of_range)
            RaiseOverflowOf("the target type");
        // "-0" counts as not negative, so unsigned targets accept it.
        n.negative = minus && n.magnitude != 0;
        return result.ec == std::errc();
    }
    double v = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), v);
    // The parse has to use up the whole text; "1.5x" stops early and is refused.
    if (result.ec != std::errc() || result.ptr != s.data() + s.size())
        return false;
    n.integral = false;
    n.real = minus ? -v : v;
    return true;
}
} // namespace

bool TypeAccess::IsStringClass(Class* type) { return type == ClassOf<System::String>(); }

// Makes StoreValue reachable outside this file's unnamed namespace, with the same rules for null,
// nullable holders and mismatched classes.
void TypeAccess::StoreSlot(char* slot, Class* slotClass, System::Object* value) { StoreValue(slot, slotClass, value); }

// Converts each parsed item to the element class and appends it to an ArrayList or a generic list.
// Another kind of list must not be passed, since the second path writes straight into the generic
// list's memory.
void TypeAccess::AddAll(System::Object* list, Class* element, System::Collections::ArrayList* items, IJsonValueMapper* mapper)
{
    auto* plain = plat::do2rur::As<System::Collections::ArrayList>(list);
    for (std::int32_t i = 0; i < items->get_Count(); ++i)
    {
        // The conversion runs before the list's fields are read, so those are current even if the
        // mapper did other work in between.
        System::Object* converted = mapper->FromJsonValue(items->get_Item(i), JsonCodec::TypeObjectOf(element));
        if (plain != nullptr)
        {
            plain->Add(converted);
            continue;
        }
        // The generic list's layout: items array, size, version.
        char* generic = reinterpret_cast<char*>(list);
        // Both are references into the list object, so assigning them changes the list itself.
        auto*& itemsArray = *reinterpret_cast<System::Array**>(generic + plat::do2rur::layout::kListItemsOffset);
        std::int32_t& used = *reinterpret_cast<std::int32_t*>(generic + plat::do2rur::layout::kListSizeOffset);
        const std::uint32_t size = SlotSize(element);
        const std::int32_t capacity = itemsArray != nullptr ? itemsArray->get_Length() : 0;
        // Capacity starts at 4 and doubles: five items appended to an empty list go through arrays
        // of 4 and then 8.
        if (used == capacity)
        {
            System::Array* grown = plat::do2rur::NewArrayOf(element, static_cast<std::uintptr_t>(capacity == 0 ? 4 : 2 * capacity));
            // An empty list may have no array yet, so there is nothing to copy from while used is
            // 0.
            if (used > 0)
                std::memcpy(reinterpret_cast<char*>(grown) + plat::do2rur::layout::kArrayDataOffset,
                    reinterpret_cast<char*>(itemsArray) + plat::do2rur::layout::kArrayDataOffset, static_cast<std::size_t>(used) * size);
            itemsArray = grown;
        }
        // The size is raised after the store, so an item refused by StoreValue is not counted.
        StoreValue(reinterpret_cast<char*>(itemsArray) + plat::do2rur::layout::kArrayDataOffset + static_cast<std::size_t>(used) * size, element, converted);
        ++used;
        // The version number records that the list changed, as its own Add would.
        ++*reinterpret_cast<std::int32_t*>(generic + plat::do2rur::layout::kListVersionOffset);
    }
}

// For a one-dimensional array type, klass names the element, so the array's class is derived from
// it. A null type gives null.
Class* TypeAccess::ClassOfType(const plat::do2rur::Type* type)
{
    if (type == nullptr)
        return nullptr;
    if (type->code == plat::do2rur::kTypeSzArray)
        return plat::do2rur::ArrayClassOf(type->klass, 1);
    return type->klass;
}

bool TypeAccess::IsGeneric(Class* type)
{
    if (type == nullptr)
        plat::do2rur::RaiseNullReference();
    return type->genericDefinition != nullptr;
}

const std::vector<Class*>& TypeAccess::GetGenericArguments(Class* type)
{
    // Asking about a null class raises a managed error, while a class that is not generic gives an
    // empty list.
    if (type == nullptr)
        plat::do2rur::RaiseNullReference();
    return type->genericDefinition != nullptr ? type->genericArguments : kNone;
}

bool TypeAccess::IsNullable(Class* type) { return IsGeneric(type) && type->genericDefinition == NullableDefinitionClass(); }

bool TypeAccess::IsDictionaryType(Class* type)
{
    if (type == nullptr)
        plat::do2rur::RaiseNullReference();
    return plat::do2rur::IsSubclassOf(type, ClassOf<System::Collections::IDictionary>(), true);
}

bool TypeAccess::IsGenericCollectionInterface(Class* type)
{
    // The runtime's generic list is a class, not an interface; it stands for all three.
    return IsGeneric(type) && type->genericDefinition == ListDefinitionClass() && type->interfaceType;
}

// The order is target first, source second, the reverse of the call below. Only the target is
// checked for null.
bool TypeAccess::IsAssignable(Class* to, Class* from)
{
    if (to == nullptr)
        plat::do2rur::RaiseNullReference();
    return plat::do2rur::IsSubclassOf(from, to, true);
}

bool TypeAccess::IsValueType(Class* type)
{
    if (type == nullptr)
        plat::do2rur::RaiseNullReference();
    return type->valueType;
}

// Object stands for its own element class, which serves untyped lists. Otherwise the parent chain
// is searched, so a class derived from List of String answers String.
Class* TypeAccess::GetListElementType(Class* type)
{
    if (type == ClassOf<System::Object>())
        return type;
    for (Class* c = type; c != nullptr; c = c->parent)
        if (c->genericDefinition == ListDefinitionClass())
            return c->genericArguments[0];
    // A class outside the list family falls back to its first generic argument and raises an index
    // error when it has none.
    if (type->genericArguments.empty())
        plat::do2rur::RaiseIndexOutOfRange();
    return type->genericArguments[0];
}

// Converts to the nullable's underlying class and returns that box, without a holder; StoreValue
// adds the holder when the result is written.
System::Object* TypeAccess::ToNullable(System::Object* value, Class* nullableType)
{
    if (value == nullptr)
        return nullptr;
    return ChangeType(value, nullableType->genericArguments[0]);
}

// Gives the first attribute of the wanted class or one derived from it. The attributes come from
// GetFields; GetProperties does not set them.
System::Object* TypeAccess::GetAttribute(TypeMember* member, Class* attributeType)
{
    if (member == nullptr || attributeType == nullptr || member->attributes == nullptr)
        return nullptr;
    for (std::int32_t i = 0; i < member->attributes->Length(); ++i)
    {
        System::Object* attribute = member->attributes->Data()[i];
        if (attribute != nullptr && plat::do2rur::IsSubclassOf(attribute->do2rurClass, attributeType, false))
            return attribute;
    }
    return nullptr;
}

System::Object* TypeAccess::GetAttribute(Class* type, Class* attributeType)
{
    if (type == nullptr || attributeType == nullptr)
        return nullptr;
    System::Array* found = do2rur_class_get_attributes(type, attributeType);
    return found != nullptr && found->get_Length() > 0 ? Array<System::Object*>::Of(found)->Data()[0] : nullptr;
}

// Lists the class's own instance constructors, each as a TypeMember whose getter holds the method.
// Interfaces and abstract classes give an empty array, since they cannot be created.
Array<System::Object*>* TypeAccess::GetConstructors(Class* type)
{
    System::Collections::ArrayList* found = NewList();
    if (type->interfaceType || type->abstractType)
        return ToArray<System::Object>(found);
    for (const plat::do2rur::Method* method : type->methods)
        if (std::strcmp(method->name, ".ctor") == 0 && !method->isStatic)
        {
            TypeMember* ctor = NewMember(".ctor", type);
            ctor->getter = reinterpret_cast<std::intptr_t>(method);
            found->Add(ctor);
        }
    // Value types list no constructor without parameters, as reflection shows them.
    if (found->get_Count() == 0 && type->construct != nullptr && !type->valueType && type->rank == 0)
        found->Add(NewMember(".ctor", type));
    return ToArray<System::Object>(found);
}

// Builds properties out of accessor methods, from the class up through its parents. A get_ and a
// set_ method of one name share an entry: get_value and set_value make one property "value".
Array<TypeMember*>* TypeAccess::GetProperties(Class* type)
{
    System::Collections::ArrayList* found = NewList();
    for (Class* c = type; c != nullptr; c = c->parent)
        for (const plat::do2rur::Method* method : c->methods)
        {
            // The parameter counts keep indexers out, because their getter takes an index and
            // their setter an index and a value.
            const bool getter = std::strncmp(method->name, "get_", 4) == 0 && method->params.empty();
            const bool setter = std::strncmp(method->name, "set_", 4) == 0 && method->params.size() == 1;
            if (!getter && !setter)
                continue;
            const char* name = method->name + 4;
            TypeMember* property = nullptr;
            for (std::int32_t i = 0; i < found->get_Count(); ++i)
                if (static_cast<TypeMember*>(found->get_Item(i))->name->ToUtf8() == name)
                    property = static_cast<TypeMember*>(found->get_Item(i));
            if (property == nullptr)
            {
                // The accessor met first decides the property's class, taken from the getter's
                // result or the setter's parameter, and its static flag.
                property = NewMember(name, ClassOfType(getter ? method->returnType : method->params[0]));
                property->isStatic = method->isStatic;
                property->isPublic = true;
                found->Add(property);
            }
            (getter ? property->getter : property->setter) = reinterpret_cast<std::intptr_t>(method);
        }
    return ToArray<TypeMember>(found);
}

// Private, static and read-only fields are listed too and merely marked, so the caller has to
// filter them. Constants are skipped, as they have no storage in an object.
Array<TypeMember*>* TypeAccess::GetFields(Class* type)
{
    System::Collections::ArrayList* found = NewList();
    for (Class* c = type; c != nullptr; c = c->parent)
        for (const plat::do2rur::Field* field : c->fields)
        {
            if ((field->flags & plat::do2rur::kFieldLiteral) != 0)
                continue;
            TypeMember* member = NewMember(field->name, ClassOfType(field->type));
            member->field = reinterpret_cast<std::intptr_t>(field);
            member->isStatic = (field->flags & plat::do2rur::kFieldStatic) != 0;
            member->isPublic = (field->flags & plat::do2rur::kFieldAccessMask) == plat::do2rur::kFieldPublic;
            member->isReadOnly = (field->flags & plat::do2rur::kFieldInitOnly) != 0;
            member->attributes = FieldAttributes(field);
            found->Add(member);
        }
    return ToArray<TypeMember>(found);
}

// Looks for a constructor whose parameter classes are exactly the given ones, in order; no
// conversion is considered. Answers null when none fits.
TypeMember* TypeAccess::FindConstructor(Class* type, const std::vector<Class*>* parameterTypes)
{
    if (parameterTypes == nullptr)
        plat::do2rur::RaiseNullReference();
    Array<System::Object*>* constructors = GetConstructors(type);
    for (std::int32_t i = 0; i < constructors->Length(); ++i)
    {
        auto* ctor = static_cast<TypeMember*>(constructors->Data()[i]);
        const plat::do2rur::Method* method = AsMethod(ctor->getter);
        const std::size_t count = method != nullptr ? method->params.size() : 0;
        if (count != parameterTypes->size())
            continue;
        bool same = true;
        for (std::size_t p = 0; p < count; ++p)
            same = same && ClassOfType(method->params[p]) == (*parameterTypes)[p];
        if (same)
            return ctor;
    }
    return nullptr;
}

// Prepares an object creator, or answers null when the class has no matching constructor, which
// the caller must check.
InstanceFactory* TypeAccess::CreateInstanceFactory(Class* type, const std::vector<Class*>* parameterTypes)
{
    if (parameterTypes == nullptr)
        plat::do2rur::RaiseNullReference();
    // An array's one constructor takes its length.
    const bool arrayLength = type->rank == 1 && parameterTypes->size() == 1 && (*parameterTypes)[0] == ClassOf<std::int32_t>();
    TypeMember* ctor = arrayLength ? nullptr : FindConstructor(type, parameterTypes);
    if (!arrayLength && ctor == nullptr)
        return nullptr;
    auto* factory = plat::do2rur::New<InstanceFactory>();
    factory->klass = reinterpret_cast<std::intptr_t>(type);
    factory->constructor = ctor != nullptr ? ctor->getter : 0;
    return factory;
}

MemberGetter* TypeAccess::CreateGetter(TypeMember* member)
{
    auto* getter = plat::do2rur::New<MemberGetter>();
    getter->member = member;
    return getter;
}

MemberSetter* TypeAccess::CreateSetter(TypeMember* member)
{
    auto* setter = plat::do2rur::New<MemberSetter>();
    setter->member = member;
    return setter;
}

// For an array the first argument is the boxed Int32 length, which must not be negative; other
// classes take no arguments from here.
System::Object* InstanceFactory::Invoke(Array<System::Object*>* arguments)
{
    Class* type = reinterpret_cast<Class*>(klass);
    if (type->rank == 1)
    {
        const std::int32_t length = Unbox<std::int32_t>((*arguments)[0]);
        if (length < 0)
            jsonvalue::RaiseArgument("OverflowException", "Arithmetic operation resulted in an overflow.");
        return plat::do2rur::NewArrayOf(type->elementClass, static_cast<std::uintptr_t>(length));
    }
    System::Object* object = plat::do2rur::NewObject(type);
    if (constructor != 0)
    {
        const plat::do2rur::Method* method = AsMethod(constructor);
        // A value type's method expects the address of the bytes, not of the box around them.
        void* self = type->valueType ? reinterpret_cast<char*>(object) + plat::do2rur::layout::kBoxDataOffset : static_cast<void*>(object);
        method->invoker(self, nullptr);
    }
    return object;
}

// Expects an instance of the class that owns the member, because a field is read at its offset
// from source. A property without a getter raises a null reference error.
System::Object* MemberGetter::Invoke(System::Object* source)
{
    if (source == nullptr)
        plat::do2rur::RaiseNullReference();
    if (member->IsField())
        return LoadValue(reinterpret_cast<char*>(source) + member->Field()->offset, member->MemberClass());
    const plat::do2rur::Method* method = AsMethod(member->getter);
    if (method == nullptr)
        plat::do2rur::RaiseNullReference();
    return method->invoker(source, nullptr);
}

// The value must already have the member's class, apart from nullable members, which convert in
// StoreValue. A property without a setter raises a null reference error.
void MemberSetter::Invoke(System::Object* target, System::Object* value)
{
    if (target == nullptr)
        plat::do2rur::RaiseNullReference();
    Class* memberClass = member->MemberClass();
    if (member->IsField())
        return StoreValue(reinterpret_cast<char*>(target) + member->Field()->offset, memberClass, value);
    const plat::do2rur::Method* method = AsMethod(member->setter);
    if (method == nullptr)
        plat::do2rur::RaiseNullReference();
    // One slot for the argument, on this thread's stack: a value's bytes or the reference.
    alignas(16) char slot[64] = {};
    // A value type larger than 64 bytes cannot be passed this way and is refused before it could
    // overrun the buffer.
    if (TypeAccess::SlotSize(memberClass) > sizeof slot)
        plat::do2rur::RaiseInvalidCast();
    StoreValue(slot, memberClass, value);
    // The invoker takes value types by address and references as the pointer itself, so a
    // reference is read back out of the slot.
    void* argument = memberClass->valueType ? static_cast<void*>(slot) : static_cast<void*>(*reinterpret_cast<System::Object**>(slot));
    void* arguments[1] = {argument};
    method->invoker(target, arguments);
}

// Converts between boxed primitives, decimals and texts. The order of the tests matters: null and
// a value already of the right class return as they are, without a copy, before parsing begins.
System::Object* TypeAccess::ChangeType(System::Object* value, Class* target)
{
    if (value == nullptr)
        return nullptr;
    if (value->do2rurClass == target || target == ClassOf<System::Object>())
        return value;
    // A nullable target yields its underlying value, not a holder.
    if (IsNullable(target))
        return ChangeType(value, target->genericArguments[0]);
    Number n;
    if (auto* text = plat::do2rur::As<System::String>(value))
    {
        if (IsStringClass(target))
            return text;
        if (target == ClassOf<bool>())
        {
            std::string s = text->ToUtf8();
            for (char& c : s)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const auto first = s.find_first_not_of(" \t\n\r");
            // Case and surrounding white space are ignored, so " TRUE " is accepted, while "1" is
            // a format error.
            s = first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(" \t\n\r") - first + 1);
            if (s == "true" || s == "false")
                return jsonvalue::BoxBool(s == "true");
            jsonvalue::RaiseArgument("FormatException", "String was not recognized as a valid Boolean.");
        }
        if (target->enumType)
            plat::do2rur::RaiseInvalidCast();
        if (!JsonCodec::IsNumericKind(target))
            plat::do2rur::RaiseInvalidCast();
        // Decimals parse from the text directly, so "12.50" keeps its scale instead of passing
        // through a double.
        if (target == ClassOf<System::Decimal>())
        {
            System::Decimal parsed {};
            if (!System::Decimal::TryParse(text->ToUtf8(), parsed))
                RaiseFormat();
            return plat::do2rur::Box(target, &parsed);
        }
        if (!TextToNumber(text, n))
            RaiseFormat();
        // A text with a point or exponent does not round to an integer: "2.6" for an Int32 is a
        // format error, whereas the number 2.6 gives 3.
        if (!n.integral && target != ClassOf<double>() && target != ClassOf<float>())
            RaiseFormat();
        return NumberTo(n, target);
    }
    if (!ReadNumber(value, n))
        plat::do2rur::RaiseInvalidCast();
    if (IsStringClass(target))
    {
        // Truth values become the capitalised words; other numbers take the text that the JSON
        // writer gives them.
        if (value->do2rurClass == ClassOf<bool>())
            return System::String::New(n.magnitude != 0 ? "True" : "False");
        return JsonCodec::Serialize(value, nullptr);
    }
    // Numbers are not turned into enumerations here; the request raises a cast error.
    if (target->enumType)
        plat::do2rur::RaiseInvalidCast();
    System::Object* converted = NumberTo(n, target);
    if (converted == nullptr)
        plat::do2rur::RaiseInvalidCast();
    return converted;
}
}
