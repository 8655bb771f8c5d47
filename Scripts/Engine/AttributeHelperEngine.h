#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"

// What a script component class declares about itself that the engine asks for by name: the
// components it needs, whether a second one may join a game object, whether it is an editor
// script, and its default execution order.
namespace ZizavEngine
{
// Up to three component types a class needs on its game object.
class RequiredComponentsAttribute : public System::Attribute
{
    DO2RUR_CLASS(RequiredComponentsAttribute, System::Attribute)
public:
    void Ctor(System::Type* first) { m_Type0 = first; }
    void Ctor(System::Type* first, System::Type* second)
    {
        m_Type0 = first;
        m_Type1 = second;
    }
    DO2RUR_FIELD(Public, System::Type*, m_Type0)
    DO2RUR_FIELD(Public, System::Type*, m_Type1)
    DO2RUR_FIELD(Public, System::Type*, m_Type2)
    DO2RUR_END
};

// Only one component of the marked class (or derived from it) per game object.
class DisallowMultipleInclusionAttribute : public System::Attribute
{
    DO2RUR_CLASS(DisallowMultipleInclusionAttribute, System::Attribute)
    DO2RUR_END
};

class DefaultExecutionOrder : public System::Attribute
{
    DO2RUR_CLASS(DefaultExecutionOrder, System::Attribute)
public:
    void Ctor(std::int32_t value) { order = value; }
    std::int32_t get_order() { return order; }
    DO2RUR_METHOD(get_order)
    DO2RUR_FIELD(Public, std::int32_t, order)
    DO2RUR_END
};

class EditorScriptAttribute : public System::Attribute
{
    DO2RUR_CLASS(EditorScriptAttribute, System::Attribute)
    DO2RUR_END
};

// The base of attributes that tell inspector tools how to show a field.
class PropertyAttribute : public System::Attribute
{
    DO2RUR_CLASS(PropertyAttribute, System::Attribute)
public:
    void Ctor() {}
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};

// A vertical gap above a field in inspector tools, 8 units unless given.
class InspectorSpaceAttribute : public PropertyAttribute
{
    DO2RUR_CLASS(InspectorSpaceAttribute, PropertyAttribute)
public:
    void Ctor() { height = 8.0f; }
    DO2RUR_METHOD_AS(Ctor, void (InspectorSpaceAttribute::*)())
    void Ctor(float value) { height = value; }
    DO2RUR_METHOD_AS(Ctor, void (InspectorSpaceAttribute::*)(float))
    DO2RUR_FIELD(Public, float, height)
    DO2RUR_END
};

class AttributeHelperEngine : public System::Object
{
    DO2RUR_CLASS(AttributeHelperEngine, System::Object)
public:
    static System::Type* GetParentTypeDisallowingMultipleInclusion(System::Type* type);
    DO2RUR_METHOD(GetParentTypeDisallowingMultipleInclusion)
    static plat::do2rur::Array<System::Type*>* GetRequiredComponents(System::Type* type);
    DO2RUR_METHOD(GetRequiredComponents)
    static bool CheckIsEditorScript(System::Type* type);
    DO2RUR_METHOD(CheckIsEditorScript)
    static std::int32_t GetDefaultExecutionOrderFor(System::Type* type);
    DO2RUR_METHOD(GetDefaultExecutionOrderFor)
    DO2RUR_END
};
} // namespace ZizavEngine
