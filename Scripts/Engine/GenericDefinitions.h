#pragma once

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibAsync.h"
#include "Scripts/Engine/ZizavAction.h"

// The registration side of the core module's generic classes: the .cpp that registers a closed
// form of one (a ZizavAction<T>, a ZizavEvent<T>, a list) includes this; users of the classes
// need only their own headers.

// Registers one closed form of a generic script class of the core module under its own name,
// e.g. ZIZAV_DEFINE_GENERIC((ZizavAction<Scene>), "ZizavEngine.Events", "ZizavAction`1[Scene]").
#define ZIZAV_DEFINE_GENERIC(T, Namespace, Name)                                                                  \
    template<>                                                                                                    \
    void ZIZAV_UNPAREN T::DefineClass(::plat::do2rur::ClassBuilder& builder)                                      \
    {                                                                                                             \
        ::plat::do2rur::ClassBuilderT<ZIZAV_UNPAREN T> b(builder, "ZizavEngine.CoreModule.dll", Namespace, Name); \
        b.Finish();                                                                                               \
    }
// As ZIZAV_DEFINE_GENERIC, for a closed class the field serializer stores.
#define ZIZAV_DEFINE_SERIALIZABLE_GENERIC(T, Namespace, Name)                                                     \
    template<>                                                                                                    \
    void ZIZAV_UNPAREN T::DefineClass(::plat::do2rur::ClassBuilder& builder)                                      \
    {                                                                                                             \
        ::plat::do2rur::ClassBuilderT<ZIZAV_UNPAREN T> b(builder, "ZizavEngine.CoreModule.dll", Namespace, Name); \
        b.serializable();                                                                                         \
        b.Finish();                                                                                               \
    }
#define ZIZAV_UNPAREN_IMPL(...) __VA_ARGS__
#define ZIZAV_UNPAREN ZIZAV_UNPAREN_IMPL
