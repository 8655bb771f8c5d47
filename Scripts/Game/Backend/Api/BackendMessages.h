#pragma once

#include "Platform/ScriptRuntime/Script.h"

// The two bases of the backend client's message classes: every request class derives from
// BackendRequestBase, every result class from BackendResultBase, which carries the request of
// its call and the caller's own object.
namespace Cobblecart
{
class BackendRequestBase : public System::Object
{
    DO2RUR_CLASS(BackendRequestBase, System::Object)
public:
    void Ctor() { System::Object::Ctor(); }
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};

class BackendResultBase : public System::Object
{
    DO2RUR_CLASS(BackendResultBase, System::Object)
public:
    DO2RUR_FIELD(Public, BackendRequestBase*, request)
    DO2RUR_FIELD(Public, System::Object*, callerData)
    void Ctor() { System::Object::Ctor(); }
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};
}
