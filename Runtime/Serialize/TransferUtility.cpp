#include "Runtime/Serialize/TransferUtility.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/TransferFunctions.h"

void WriteObjectToBytes(Object& object, dynamic_array<uint8_t>& bytes, uint32_t options)
{
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(writer, options);
    object.TransferWrite(transfer);
    const uint64_t written = transfer.GetPosition();
    if (!transfer.Finish() || written != bytes.size())
        LogString("Error while writing serialized data.", 0, "", __LINE__, kLogModeError);
}

void ReadObjectFromBytes(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t options)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(reader, 0, bytes.size(), options, object.GetMemoryLabel());
    object.TransferRead(transfer);
    if (transfer.Finish() > bytes.size())
        LogString("Error while reading serialized data.", 0, "", __LINE__, kLogModeError);
}

void CopyObjectFields(Object& source, Object& destination)
{
    if (source.GetRuntimeType() != destination.GetRuntimeType())
    {
        LogString("Source and Destination Types do not match", 0, "", __LINE__, kLogModeError);
        return;
    }
    if (source.HasPerInstanceLayout())
    {
        TypeTree sourceTree(kMemTempAlloc);
        TypeTree destinationTree(kMemTempAlloc);
        BuildTypeTreeOfObject(source, sourceTree, kIgnoreLinksBetweenObjects);
        BuildTypeTreeOfObject(destination, destinationTree, kIgnoreLinksBetweenObjects);
        if (!IsEqual(sourceTree.Root(), destinationTree.Root()))
        {
            LogString("Source and Destination Types do not match", 0, "", __LINE__, kLogModeError);
            return;
        }
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, kIgnoreLinksBetweenObjects);
    ReadObjectFromBytes(destination, bytes, kIgnoreLinksBetweenObjects);
    destination.CheckConsistency();
    destination.OnLoaded(0);
}
