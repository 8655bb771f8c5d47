#pragma once

// What a class header needs to declare its transfers. The transfer classes themselves, and
// IMPLEMENT_OBJECT_SERIALIZE, are in TransferFunctions.h, which only the source files that
// run the transfers include.
class BinaryWriteTransfer;
class BinaryReadTransfer;
class CheckedReadTransfer;
class RemapPPtrTransfer;
class TypeTreeBuildTransfer;

// The five transfer operations of an Object subclass, each running the class's Transfer. The
// type-tree build and the checked read wrap the fields in the root node "Base", typed with the
// class name (the checked read accepts another stored type there, or converts it).
#define DECLARE_OBJECT_SERIALIZE()                                           \
    void TransferWrite(BinaryWriteTransfer& transfer) override;              \
    void TransferRead(BinaryReadTransfer& transfer) override;                \
    void TransferRemapPPtr(RemapPPtrTransfer& transfer) override;            \
    void TransferGenerateTypeTree(TypeTreeBuildTransfer& transfer) override; \
    void TransferSafeRead(CheckedReadTransfer& transfer) override;           \
    template<class TransferFunction>                                         \
    void Transfer(TransferFunction& transfer);
