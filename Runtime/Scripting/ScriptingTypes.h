#pragma once

// Declarations only: this header reaches most of the engine through Object.h, so the script
// runtime's metadata and object layouts stay with the files that use them.
namespace System
{
class Object;
class String;
class Array;
} // namespace System

namespace plat::do2rur
{
class Class;
struct Method;
struct Field;
struct Type;
class Image;
class Assembly;
class Domain;
class Thread;
} // namespace plat::do2rur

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
