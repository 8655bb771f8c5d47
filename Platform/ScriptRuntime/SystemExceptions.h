/*
 * Declares the exception classes scripts can raise, all rooted in Exception, which holds the
 * message, inner exception, stack trace text and result code. Each class body runs from
 * DO2RUR_CLASS to DO2RUR_END, with the METHOD and FIELD lines between them naming its members.
 * Classes that add nothing to their base come from a local macro, undefined again at the end;
 * ArgumentException and ObjectDisposedException are written out because each adds a field. A base
 * has to stand above the classes derived from it.
 */
#pragma once

#include "Platform/ScriptRuntime/CoreTypes.h"

// System.Exception and the standard exceptions the runtime and the authoring helpers raise.
namespace System
{

class Exception : public Object
{
    DO2RUR_CLASS(Exception, Object)
public:
    // An ordinary method, not a C++ constructor: creating the C++ object does not run it, so one
    // of the three overloads has to be called separately.
    void Ctor();
    // The member pointer type says which Ctor overload this line means; the name alone would be
    // ambiguous.
    DO2RUR_METHOD_AS(Ctor, void (Exception::*)())
    void Ctor(String* message);
    DO2RUR_METHOD_AS(Ctor, void (Exception::*)(String*))
    void Ctor(String* message, Exception* inner);
    DO2RUR_METHOD_AS(Ctor, void (Exception::*)(String*, Exception*))
    virtual String* get_Message();
    DO2RUR_METHOD(get_Message)
    String* get_StackTrace();
    DO2RUR_METHOD(get_StackTrace)
    Exception* get_InnerException();
    DO2RUR_METHOD(get_InnerException)
    // The result code a caller outside the runtime sees for this exception; 0 unless a
    // constructor sets one.
    std::int32_t get_HResult() const { return _hResult; }
    DO2RUR_METHOD(get_HResult)
    void set_HResult(std::int32_t value) { _hResult = value; }
    DO2RUR_METHOD(set_HResult)
    String* ToString() override;

    DO2RUR_FIELD(Private, String*, _message)
    DO2RUR_FIELD(Private, Exception*, _innerException)
    DO2RUR_FIELD(Private, String*, _stackTraceString)
    DO2RUR_FIELD(Private, std::int32_t, _hResult)
    DO2RUR_END
};

// Makes a class that differs from its base only in type, which is what a handler selects on. Ctor
// is still reachable, since it is an inherited method. The expansion ends in its own semicolon, so
// uses carry none.
#define DO2RUR_EXCEPTION_CLASS(Name, Base) \
    class Name : public Base               \
    {                                      \
        DO2RUR_CLASS(Name, Base)           \
        DO2RUR_END                         \
    };

DO2RUR_EXCEPTION_CLASS(SystemException, Exception)
// The base of failures a program reports itself rather than the runtime.
DO2RUR_EXCEPTION_CLASS(ApplicationException, Exception)

class ArgumentException : public SystemException
{
    DO2RUR_CLASS(ArgumentException, SystemException)
public:
    // ArgumentNullException and ArgumentOutOfRangeException inherit this override, so a call
    // through an Exception pointer reaches it for them too.
    String* get_Message() override;
    String* get_ParamName() { return _paramName; }
    DO2RUR_METHOD(get_ParamName)
    DO2RUR_FIELD(Private, String*, _paramName)
    DO2RUR_END
};

DO2RUR_EXCEPTION_CLASS(ArgumentNullException, ArgumentException)
DO2RUR_EXCEPTION_CLASS(ArgumentOutOfRangeException, ArgumentException)
DO2RUR_EXCEPTION_CLASS(ArithmeticException, SystemException)
DO2RUR_EXCEPTION_CLASS(DivideByZeroException, ArithmeticException)
DO2RUR_EXCEPTION_CLASS(OverflowException, ArithmeticException)
DO2RUR_EXCEPTION_CLASS(FormatException, SystemException)
DO2RUR_EXCEPTION_CLASS(IndexOutOfRangeException, SystemException)
DO2RUR_EXCEPTION_CLASS(InvalidCastException, SystemException)
DO2RUR_EXCEPTION_CLASS(InvalidOperationException, SystemException)

// A member of an object that was released; the object name is the released object's class.
class ObjectDisposedException : public InvalidOperationException
{
    DO2RUR_CLASS(ObjectDisposedException, InvalidOperationException)
public:
    String* get_ObjectName() { return _objectName; }
    DO2RUR_METHOD(get_ObjectName)
    DO2RUR_FIELD(Private, String*, _objectName)
    DO2RUR_END
};

DO2RUR_EXCEPTION_CLASS(MemberAccessException, SystemException)
DO2RUR_EXCEPTION_CLASS(MissingMemberException, MemberAccessException)
DO2RUR_EXCEPTION_CLASS(MissingMethodException, MissingMemberException)
DO2RUR_EXCEPTION_CLASS(NotImplementedException, SystemException)
DO2RUR_EXCEPTION_CLASS(NotSupportedException, SystemException)
DO2RUR_EXCEPTION_CLASS(NullReferenceException, SystemException)
DO2RUR_EXCEPTION_CLASS(OutOfMemoryException, SystemException)

namespace IO
{
// The base is found unqualified because lookup from inside IO goes on to the enclosing System
// namespace.
DO2RUR_EXCEPTION_CLASS(IOException, SystemException)
} // namespace IO

#undef DO2RUR_EXCEPTION_CLASS

} // namespace System
