#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"

// Attributes that only carry data for tools; the player reads none of them.
namespace ZizavEngine
{
class InspectorHeaderAttribute : public System::Attribute
{
    DO2RUR_CLASS(InspectorHeaderAttribute, System::Attribute)
public:
    void Ctor(System::String* text) { header = text; }
    DO2RUR_METHOD(Ctor)
    DO2RUR_FIELD(Public, System::String*, header)
    DO2RUR_END
};

class HelpLinkAttribute : public System::Attribute
{
    DO2RUR_CLASS(HelpLinkAttribute, System::Attribute)
public:
    void Ctor(System::String* url) { this->url = url; }
    DO2RUR_METHOD(Ctor)
    DO2RUR_FIELD(Public, System::String*, url)
    DO2RUR_END
};

// The hint a tool shows over a field.
class TooltipAttribute : public System::Attribute
{
    DO2RUR_CLASS(TooltipAttribute, System::Attribute)
public:
    void Ctor(System::String* text) { tooltip = text; }
    DO2RUR_METHOD(Ctor)
    DO2RUR_FIELD(Public, System::String*, tooltip)
    DO2RUR_END
};

class InspectorHiddenAttribute : public System::Attribute
{
    DO2RUR_CLASS(InspectorHiddenAttribute, System::Attribute)
    DO2RUR_END
};

class ParameterDefaultValueAttribute : public System::Attribute
{
    DO2RUR_CLASS(ParameterDefaultValueAttribute, System::Attribute)
public:
    void Ctor(System::String* value) { m_Value = value; }
    DO2RUR_METHOD(Ctor)
    System::String* get_Value() const { return m_Value; }
    DO2RUR_METHOD(get_Value)
    // Of this class only; two null values are equal.
    bool Equals(System::Object* other) override;
    std::int32_t GetHashCode() override;
    DO2RUR_FIELD(Private, System::String*, m_Value)
    DO2RUR_END
};

class DocumentationExcludedAttribute : public System::Attribute
{
    DO2RUR_CLASS(DocumentationExcludedAttribute, System::Attribute)
    DO2RUR_END
};

// A command a tool offers in a component's menu; the player shows no such menu.
class ContextMenu : public System::Attribute
{
    DO2RUR_CLASS(ContextMenu, System::Attribute)
public:
    static constexpr std::int32_t kDefaultPriority = 1000000;
    void Ctor(System::String* itemName) { Ctor(itemName, false, kDefaultPriority); }
    DO2RUR_METHOD_AS(Ctor, void (ContextMenu::*)(System::String*))
    void Ctor(System::String* itemName, bool isValidateFunction) { Ctor(itemName, isValidateFunction, kDefaultPriority); }
    DO2RUR_METHOD_AS(Ctor, void (ContextMenu::*)(System::String*, bool))
    void Ctor(System::String* itemName, bool isValidateFunction, std::int32_t order)
    {
        menuItem = itemName;
        validate = isValidateFunction;
        priority = order;
    }
    DO2RUR_METHOD_AS(Ctor, void (ContextMenu::*)(System::String*, bool, std::int32_t))
    DO2RUR_FIELD(Public, System::String*, menuItem)
    DO2RUR_FIELD(Public, bool, validate)
    DO2RUR_FIELD(Public, std::int32_t, priority)
    DO2RUR_END
};

// Where a tool lists a component class in its add-component menu ("UI/Button").
class ComponentMenuAttribute : public System::Attribute
{
    DO2RUR_CLASS(ComponentMenuAttribute, System::Attribute)
public:
    void Ctor(System::String* menuPath) { Ctor(menuPath, 0); }
    DO2RUR_METHOD_AS(Ctor, void (ComponentMenuAttribute::*)(System::String*))
    void Ctor(System::String* menuPath, std::int32_t menuOrder)
    {
        path = menuPath;
        order = menuOrder;
    }
    DO2RUR_METHOD_AS(Ctor, void (ComponentMenuAttribute::*)(System::String*, std::int32_t))
    DO2RUR_FIELD(Public, System::String*, path)
    DO2RUR_FIELD(Public, std::int32_t, order)
    DO2RUR_END
};

// The allowed range of a script field.
class ValueRangeAttribute : public System::Attribute
{
    DO2RUR_CLASS(ValueRangeAttribute, System::Attribute)
public:
    void Ctor(float min, float max)
    {
        this->min = min;
        this->max = max;
    }
    DO2RUR_METHOD(Ctor)
    DO2RUR_FIELD(Public, float, min)
    DO2RUR_FIELD(Public, float, max)
    DO2RUR_END
};
}

namespace ZizavEngineInternal
{
// Carries a rule's name; its text is the name.
class RuleNameAttribute : public System::Attribute
{
    DO2RUR_CLASS(RuleNameAttribute, System::Attribute)
public:
    void Ctor(System::String* rule) { this->rule = rule; }
    DO2RUR_METHOD(Ctor)
    System::String* ToString() override { return rule; }
    DO2RUR_FIELD(Public, System::String*, rule)
    DO2RUR_END
};
}
