/*
 * Generates the bodies that lead an object's transfer entry points into its single Transfer
 * template. Write, read and remap forward directly, while the tree build and the checked read wrap
 * the fields in a root named "Base" that carries the runtime class name. In the checked read an
 * absent root returns without EndTransfer; a positive result reads the fields, and otherwise the
 * converter runs if one was found, with EndTransfer closing both cases. The macro belongs in a
 * source that also defines the Transfer template, because the bodies instantiate it.
 */
#pragma once

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"

// Specifier is empty in a source file, or inline for definitions in a header.
#define IMPLEMENT_OBJECT_SERIALIZE_WITH(Specifier, QualifiedName)                                        \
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

// The empty first argument yields ordinary, non-inline definitions, so a class may use this form
// in one source file only. In a header, every including source would define the same functions
// again and linking would fail; that case takes the form above with inline.
#define IMPLEMENT_OBJECT_SERIALIZE(QualifiedName) IMPLEMENT_OBJECT_SERIALIZE_WITH(, QualifiedName)
