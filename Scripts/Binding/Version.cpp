/*
 * Gives access to the fields of a native version record, either one made here or one viewed at a
 * given address. The macro writes a getter and a setter for each number, and the text has its own
 * pair. Accessors check for disposal before touching the address.
 */
#include "Scripts/Binding/Version.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"

namespace MlnBinding
{
Version::Version()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Version()), true)
{
}

Version::Version(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// Field is pasted into both names, so VERSION_NUMBER(Major) defines GetMajor over
// Mln_Version_Major_get and SetMajor over Mln_Version_Major_set. A new number needs exports named
// to match.
#define VERSION_NUMBER(Field)                                       \
    std::int32_t Version::Get##Field() const                        \
    {                                                               \
        CheckDisposed();                                            \
        return MlnSdkPInvoke::Mln_Version_##Field##_get(nativePtr); \
    }                                                               \
    void Version::Set##Field(std::int32_t value)                    \
    {                                                               \
        CheckDisposed();                                            \
        MlnSdkPInvoke::Mln_Version_##Field##_set(nativePtr, value); \
    }
VERSION_NUMBER(Major)
VERSION_NUMBER(Minor)
VERSION_NUMBER(Revision)
VERSION_NUMBER(Hotfix)
#undef VERSION_NUMBER

std::string Version::GetString() const
{
    CheckDisposed();
    std::string text = MlnSdkPInvoke::Mln_Version_String_get(nativePtr);
    MlnSdkPendingException::ThrowIfPending();
    return text;
}

void Version::SetString(MlnSdkText value)
{
    CheckDisposed();
    // A refused text is reported as a pending failure, raised by the next line.
    MlnSdkPInvoke::Mln_Version_String_set(nativePtr, value);
    MlnSdkPendingException::ThrowIfPending();
}
}
