#pragma once

#include "Runtime/BaseClasses/Object.h"

// Engine classes for the class tables: Object <- Component <- {Behaviour <- NuboBehaviour,
// Transform, Rigidbody, Light}, registered under those names.
#define SCRIPTING_TEST_ENGINE_CLASS(ClassName, BaseName)                                \
    class ClassName : public BaseName                                                   \
    {                                                                                   \
        DECLARE_OBJECT_CLASS(ClassName, BaseName)                                       \
    public:                                                                             \
        ClassName(MemLabelId label, ObjectCreationMode mode) : BaseName(label, mode) {} \
    };                                                                                  \
    inline RuntimeTypeInfo ClassName::s_RuntimeTypeInfo;
SCRIPTING_TEST_ENGINE_CLASS(TestComponent, Object)
SCRIPTING_TEST_ENGINE_CLASS(TestBehaviour, TestComponent)
SCRIPTING_TEST_ENGINE_CLASS(TestNuboBehaviour, TestBehaviour)
SCRIPTING_TEST_ENGINE_CLASS(TestTransform, TestComponent)
SCRIPTING_TEST_ENGINE_CLASS(TestRigidbody, TestComponent)
SCRIPTING_TEST_ENGINE_CLASS(TestLight, TestBehaviour)
#undef SCRIPTING_TEST_ENGINE_CLASS
