#pragma once

#include "Scripts/Engine/Object.h"

// A behaviour's header names the coroutine types only; what starts a coroutine includes them
// (Iterator.h for iterator methods, Coroutine.h for the yield instructions).
namespace System::Collections
{
class IEnumerator;
}
namespace plat::do2rur
{
class Iterator;
}

// ZizavEngine.NuboBehaviour: the base of every script component. Classes derived from it have
// their engine messages (Awake, Start, Update, ...) registered on sight.
namespace ZizavEngine
{
class Coroutine;

class NuboBehaviour : public Behaviour
{
    DO2RUR_CLASS(NuboBehaviour, Behaviour)
public:
    static constexpr bool kDo2rurReceivesMessages = true;

    Coroutine* StartCoroutine(System::Collections::IEnumerator* routine);
    DO2RUR_METHOD_AS(StartCoroutine, Coroutine* (NuboBehaviour::*)(System::Collections::IEnumerator*))
    // An iterator method's result, as its enumerator.
    Coroutine* StartCoroutine(plat::do2rur::Iterator routine);
    Coroutine* StartCoroutine_Auto_Internal(System::Collections::IEnumerator* routine);
    DO2RUR_METHOD(StartCoroutine_Auto_Internal)
    Coroutine* StartCoroutine(System::String* methodName, System::Object* value);
    DO2RUR_METHOD_AS(StartCoroutine, Coroutine* (NuboBehaviour::*)(System::String*, System::Object*))
    Coroutine* StartCoroutine(System::String* methodName) { return StartCoroutine(methodName, nullptr); }
    DO2RUR_METHOD_AS(StartCoroutine, Coroutine* (NuboBehaviour::*)(System::String*))
    void StopCoroutine(System::String* methodName);
    DO2RUR_METHOD_AS(StopCoroutine, void (NuboBehaviour::*)(System::String*))
    void StopCoroutine(System::Collections::IEnumerator* routine) { StopCoroutineViaEnumerator_Auto(routine); }
    DO2RUR_METHOD_AS(StopCoroutine, void (NuboBehaviour::*)(System::Collections::IEnumerator*))
    void StopCoroutine(Coroutine* routine) { StopCoroutine_Auto(routine); }
    DO2RUR_METHOD_AS(StopCoroutine, void (NuboBehaviour::*)(Coroutine*))
    void StopCoroutineViaEnumerator_Auto(System::Collections::IEnumerator* routine);
    DO2RUR_METHOD(StopCoroutineViaEnumerator_Auto)
    void StopCoroutine_Auto(Coroutine* routine);
    DO2RUR_METHOD(StopCoroutine_Auto)
    void StopAllCoroutines();
    DO2RUR_METHOD(StopAllCoroutines)
    // Debug.Log of the message.
    static void print(System::Object* message);
    DO2RUR_METHOD(print)
    DO2RUR_END
};
}

// Registers the core module's classes ("ZizavEngine.CoreModule.dll"); later calls do nothing.
void RegisterZizavEngineCoreModule();
