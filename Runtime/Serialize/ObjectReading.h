#pragma once

#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <cstdint>

class Object;
class PersistentManager;

// An empty object of the stored class of (file, pathID), not yet in the instance-ID table when
// mode is kCreateObjectFromNonMainThread; null (with a message) when the class cannot be made.
Object* ProduceObjectForFile(PersistentManager& manager, SerializedFile& file, int fileIndex, int64_t pathID, int32_t instanceID, ObjectCreationMode mode);
// The same for a row of the file's table.
Object* ProduceObjectForFile(PersistentManager& manager, SerializedFile& file, int fileIndex, const ObjectEntry& entry, int32_t instanceID, ObjectCreationMode mode);
// Resets the tree to a single root and describes the object's fields, with their byte offsets.
void BuildTypeTreeOfObject(Object& object, TypeTree& tree, uint32_t options);
void ReportSizeMismatch(const RuntimeTypeInfo* type, uint32_t expected, uint64_t read, Object* object);
// The script layer's full class name of a script behaviour's script, for the mismatch message;
// empty when the script is unknown or not loaded.
using ScriptBehaviourScriptName = EngineString (*)(Object& behaviour);
void SetScriptBehaviourScriptName(ScriptBehaviourScriptName query);
// The standard field conversions of the checked read.
void RegisterStandardConversions();
