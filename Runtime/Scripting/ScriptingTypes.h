#pragma once

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CoreTypes.h"

// Handles of the script runtime as the engine holds them. All are owned by the runtime; the
// engine never frees them.
using ScriptingObjectPtr = System::Object*;
using ScriptingStringPtr = System::String*;
using ScriptingArrayPtr = System::Array*;
using ScriptingExceptionPtr = System::Object*;
using ScriptingClassPtr = plat::do2rur::Class*;
using ScriptingMethodPtr = plat::do2rur::Method*;
using ScriptingFieldPtr = plat::do2rur::Field*;
using ScriptingTypePtr = plat::do2rur::Type*;
using ScriptingImagePtr = plat::do2rur::Image*;
using ScriptingAssemblyPtr = plat::do2rur::Assembly*;
using ScriptingDomainPtr = plat::do2rur::Domain*;
using ScriptingThreadPtr = plat::do2rur::Thread*;
