#pragma once

#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Object;

struct SerializedFileWriteSettings
{
    uint32_t version = 17;
    bool bigEndian = false;
    // Files before format 13 always carry type trees.
    bool typeTrees = true;
    const char* engineVersion = "2017.4.26f1";
    int32_t targetPlatform = 9;
};

// One object of the file; the objects are written in ascending path ID order.
struct SerializedFileObject
{
    Object* object;
    int64_t pathID;
};

// Writes the objects as the serialized file named pathName (the persistent manager's name of
// the file, which gives references their file IDs) into bytes. The objects must already have
// this file as their identity (PersistentManagerWriteSupport). Answers false with a message
// for settings it cannot write.
bool WriteSerializedFile(const char* pathName, const SerializedFileObject* objects, size_t count, const SerializedFileWriteSettings& settings, dynamic_array<uint8_t>& bytes, EngineString* error = nullptr);
// The same, then the bytes into the file at fileSystemPath.
bool WriteSerializedFileToDisk(const char* pathName, const char* fileSystemPath, const SerializedFileObject* objects, size_t count, const SerializedFileWriteSettings& settings, EngineString* error = nullptr);
