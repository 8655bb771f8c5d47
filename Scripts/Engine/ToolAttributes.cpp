#include "Scripts/Engine/ToolAttributes.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace ZizavEngine
{
bool ParameterDefaultValueAttribute::Equals(System::Object* other)
{
    if (other == nullptr || other->do2rurClass != StaticClass())
        return false;
    System::String* theirs = static_cast<ParameterDefaultValueAttribute*>(other)->m_Value;
    if (m_Value == nullptr)
        return theirs == nullptr;
    return m_Value->Equals(theirs);
}

std::int32_t ParameterDefaultValueAttribute::GetHashCode()
{
    return m_Value == nullptr ? System::Attribute::GetHashCode() : m_Value->GetHashCode();
}
}

DO2RUR_DEFINE(ZizavEngine::InspectorHeaderAttribute, "ZizavEngine.CoreModule.dll", "ZizavEngine", "InspectorHeaderAttribute")
DO2RUR_DEFINE(ZizavEngine::HelpLinkAttribute, "ZizavEngine.CoreModule.dll", "ZizavEngine", "HelpLinkAttribute")
DO2RUR_DEFINE(ZizavEngine::TooltipAttribute, "ZizavEngine.CoreModule.dll", "ZizavEngine", "TooltipAttribute")
DO2RUR_DEFINE(ZizavEngine::InspectorHiddenAttribute, "ZizavEngine.CoreModule.dll", "ZizavEngine", "InspectorHiddenAttribute")
DO2RUR_DEFINE(ZizavEngine::ParameterDefaultValueAttribute, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ParameterDefaultValueAttribute")
DO2RUR_DEFINE(ZizavEngine::DocumentationExcludedAttribute, "ZizavEngine.CoreModule.dll", "ZizavEngine", "DocumentationExcludedAttribute")
DO2RUR_DEFINE(ZizavEngine::ValueRangeAttribute, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ValueRangeAttribute")
DO2RUR_DEFINE(ZizavEngineInternal::RuleNameAttribute, "ZizavEngine.CoreModule.dll", "ZizavEngineInternal", "RuleNameAttribute")
