#pragma once

#include "Runtime/BaseClasses/Object.h"

// Adds restriction bits for as long as it lives and puts back the set it found, however the
// scope is left (return, exception), so scopes nest.
class ExecutionRestrictionsScope
{
public:
    explicit ExecutionRestrictionsScope(uint32_t bits)
        : m_Previous(SetExecutionRestrictions(GetExecutionRestrictions() | bits))
    {
    }
    ~ExecutionRestrictionsScope() { SetExecutionRestrictions(m_Previous); }
    ExecutionRestrictionsScope(const ExecutionRestrictionsScope&) = delete;
    ExecutionRestrictionsScope& operator=(const ExecutionRestrictionsScope&) = delete;

private:
    uint32_t m_Previous;
};
