#pragma once

// Test helpers: an object system with the bundle class and the object model's test classes.

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"

class AssetBundleObjectTest : public ObjectSystemTest
{
protected:
    void RegisterManagers() override
    {
        NamedObject::RegisterClass();
        AssetBundle::RegisterClass();
    }

    // Writes the object with the binary transfer and reads the bytes into the other.
    static void RoundTrip(Object& from, Object& to)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        BinaryWriteTransfer writer(bytes, 0);
        from.TransferWrite(writer);
        BinaryReadTransfer reader(bytes.data(), bytes.size(), 0);
        to.TransferRead(reader);
    }
};
