#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/TransferBase.h"

#include <cstdio>

// Serialized references: two fields, "m_FileID" ("int") and "m_PathID" ("SInt64"). On a
// serialized file (option kSerializedFileTransfer) they are the file index and the local
// identifier, converted to and from instance IDs by the persistent manager; otherwise the
// file index field holds the instance ID itself and the path ID is 0.

// The type name "PPtr<Class>" of a reference to T.
template<class T>
const char* PPtrTypeString()
{
    struct Name
    {
        char text[128];
        Name() { snprintf(text, sizeof(text), "PPtr<%s>", T::GetClassStringStatic()); }
    };
    static const Name name;
    return name.text;
}

// Moves one reference, held as an instance ID, through any transfer kind. Answers whether the
// instance ID was (re)assigned by the transfer: by a read, or by a remap with write-back.
template<class TransferFunction>
bool TransferPPtr(int32_t& instanceID, TransferFunction& transfer)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        // Both fields are marked as reference data hidden in the editor.
        constexpr uint32_t kReferenceChildFlags = kReferenceFieldMetaFlag | kHideInEditorMetaFlag;
        int32_t fileID = 0;
        int64_t pathID = 0;
        transfer.Transfer(fileID, "m_FileID", kReferenceChildFlags);
        transfer.Transfer(pathID, "m_PathID", kReferenceChildFlags);
        return false;
    }
    else if constexpr (kind == TransferKind::kBinaryWrite)
    {
        LocalSerializedObjectIdentifier reference;
        if (transfer.IsSerializedFileTransfer())
            InstanceIDToLocalIdentifier(instanceID, reference);
        else
            reference.localSerializedFileIndex = instanceID;
        transfer.Transfer(reference.localSerializedFileIndex, "m_FileID");
        transfer.Transfer(reference.localIdentifierInFile, "m_PathID");
        return false;
    }
    else if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
    {
        LocalSerializedObjectIdentifier reference;
        transfer.Transfer(reference.localSerializedFileIndex, "m_FileID");
        transfer.Transfer(reference.localIdentifierInFile, "m_PathID");
        if (transfer.IsSerializedFileTransfer())
            FileRefToInstanceID(reference, instanceID);
        else
            instanceID = reference.localSerializedFileIndex;
        return true;
    }
    else
    {
        static_assert(kind == TransferKind::kRemapPPtr);
        const int32_t remapped = transfer.GenerateInstanceID(instanceID);
        if (!transfer.IsWriteBack())
            return false;
        instanceID = remapped;
        return true;
    }
}

// A persistent pointer: the referenced object's instance ID, looked up when used (loading the
// object through the persistent manager when it is not in memory).
template<class T>
class PPtr
{
public:
    PPtr()
        : m_InstanceID(0) {}
    PPtr(const T* object)
        : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    static PPtr FromInstanceID(int32_t instanceID)
    {
        PPtr pointer;
        pointer.m_InstanceID = instanceID;
        return pointer;
    }

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    // The object, or null when there is none or it is not a T.
    operator T*() const
    {
        Object* object = FindObjectOrLoad(m_InstanceID);
        if (object == nullptr || !object->IsDerivedFromType(TypeOf<T>()))
            return nullptr;
        return static_cast<T*>(object);
    }
    T* operator->() const { return static_cast<T*>(*this); }
    T& operator*() const { return *static_cast<T*>(*this); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }

    static const char* GetTypeString() { return PPtrTypeString<T>(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferPPtr(m_InstanceID, transfer); }

private:
    int32_t m_InstanceID;
};

// An instance ID resolved into an object of the given class: from the loading thread through
// the persistent manager's own lookup, otherwise as a PPtr dereference. Null when there is no
// object; an object of another class is refused with an error naming both classes, so that no
// link between objects is ever taken for what it is not.
Object* ResolveInstanceIDOfType(int32_t instanceID, const RuntimeTypeInfo* type, bool loadingThread);

// A reference held as a resolved pointer (the links between a game object and its
// components); serialized exactly like a PPtr.
template<class T>
class DirectPPtr
{
public:
    DirectPPtr()
        : m_Object(nullptr) {}
    DirectPPtr(T* object)
        : m_Object(object) {}

    T* Get() const { return m_Object; }
    operator T*() const { return m_Object; }
    T* operator->() const { return m_Object; }
    DirectPPtr& operator=(T* object)
    {
        m_Object = object;
        return *this;
    }
    int32_t GetInstanceID() const { return m_Object != nullptr ? m_Object->GetInstanceID() : 0; }

    static const char* GetTypeString() { return PPtrTypeString<T>(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        int32_t instanceID = GetInstanceID();
        if (TransferPPtr(instanceID, transfer))
        {
            bool loadingThread = false;
            if constexpr (TransferFunction::kKind != TransferKind::kRemapPPtr)
                loadingThread = transfer.IsLoadingThreadTransfer();
            m_Object = static_cast<T*>(ResolveInstanceIDOfType(instanceID, TypeOf<T>(), loadingThread));
        }
    }

private:
    T* m_Object;
};
