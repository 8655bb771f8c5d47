#pragma once

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"

// The five transfer operations of an Object subclass, each running the class's Transfer. The
// type-tree build and the checked read wrap the fields in the root node "Base", typed with the
// class name (the checked read accepts another stored type there, or converts it).
#define DECLARE_OBJECT_SERIALIZE()                                                 \
    void TransferWrite(BinaryWriteTransfer& transfer) override;                    \
    void TransferRead(BinaryReadTransfer& transfer) override;                      \
    void TransferRemapPPtr(RemapPPtrTransfer& transfer) override;                  \
    void TransferGenerateTypeTree(TypeTreeBuildTransfer& transfer) override;       \
    void TransferSafeRead(CheckedReadTransfer& transfer) override;                 \
    template<class TransferFunction>                                               \
    void Transfer(TransferFunction& transfer);

// Specifier is empty in a source file, or inline for definitions in a header.
#define IMPLEMENT_OBJECT_SERIALIZE_WITH(Specifier, QualifiedName)                                       \
    Specifier void QualifiedName::TransferWrite(BinaryWriteTransfer& transfer) { Transfer(transfer); }   \
    Specifier void QualifiedName::TransferRead(BinaryReadTransfer& transfer) { Transfer(transfer); }     \
    Specifier void QualifiedName::TransferRemapPPtr(RemapPPtrTransfer& transfer) { Transfer(transfer); } \
    Specifier void QualifiedName::TransferGenerateTypeTree(TypeTreeBuildTransfer& transfer)              \
    {                                                                                                    \
        transfer.BeginTransfer("Base", GetRuntimeType()->className, this, 0);                            \
        Transfer(transfer);                                                                              \
        transfer.EndTransfer();                                                                          \
    }                                                                                                    \
    Specifier void QualifiedName::TransferSafeRead(CheckedReadTransfer& transfer)                        \
    {                                                                                                    \
        TypeConversionFunction converter = nullptr;                                                      \
        int result = transfer.BeginTransfer("Base", GetRuntimeType()->className, &converter, true);      \
        if (result == CheckedReadTransfer::kFieldAbsent)                                                 \
            return;                                                                                      \
        if (result > 0)                                                                                  \
            Transfer(transfer);                                                                          \
        else if (converter != nullptr)                                                                   \
            converter(this, transfer);                                                                   \
        transfer.EndTransfer();                                                                          \
    }

#define IMPLEMENT_OBJECT_SERIALIZE(QualifiedName) IMPLEMENT_OBJECT_SERIALIZE_WITH(, QualifiedName)
