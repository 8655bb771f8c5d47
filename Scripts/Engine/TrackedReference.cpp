#include "Scripts/Engine/TrackedReference.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace ZizavEngine
{
bool TrackedReference::op_Equality(TrackedReference* x, TrackedReference* y)
{
    if (x == nullptr && y == nullptr)
        return true;
    if (y == nullptr)
        return x->m_Ptr.m_value == nullptr;
    if (x == nullptr)
        return y->m_Ptr.m_value == nullptr;
    return x->m_Ptr.m_value == y->m_Ptr.m_value;
}

bool TrackedReference::Equals(System::Object* other)
{
    return op_Equality(plat::do2rur::As<TrackedReference>(other), this);
}

std::int32_t TrackedReference::GetHashCode()
{
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(m_Ptr.m_value));
}
}

DO2RUR_DEFINE(ZizavEngine::TrackedReference, "ZizavEngine.CoreModule.dll", "ZizavEngine", "TrackedReference")
