/*
 * Makes the colour and float tweens known to the script runtime, along with the coroutine and
 * runner classes instantiated over each. A macro writes the class definitions for the generic
 * types, while DO2RUR_DEFINE at the end names the two plain records. RegisterCoroutineTweenClasses
 * then adds them all to the assembly builder together with the channel enum. A further tween
 * record would need an entry in each of these three places.
 */
#include "Scripts/Engine/layout/CoroutineTween.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Time.h"

namespace ZizavEngine::UI
{
// Specialises DefineClass for both generics over one record. Name is the record's full script name
// and is pasted between the literals, so FloatTween gives
// "TweenRunner`1[ZizavEngine.UI.CoroutineTween.FloatTween]"; the `1 is the runtime's mark for one
// type parameter. Only the coroutine declares interfaces: IEnumerator, which lets it be stepped as
// a coroutine, and IDisposable.
#define ZIZAV_DEFINE_TWEEN(Record, Name)                                                                                                                                             \
    template<>                                                                                                                                                                       \
    void TweenCoroutine<CoroutineTween::Record>::DefineClass(plat::do2rur::ClassBuilder& builder)                                                                                    \
    {                                                                                                                                                                                \
        plat::do2rur::ClassBuilderT<TweenCoroutine<CoroutineTween::Record>> b(builder, "ZizavEngine.CoreModule.dll", "ZizavEngine.UI.CoroutineTween", "TweenCoroutine`1[" Name "]"); \
        b.implements<System::Collections::IEnumerator>().implements<System::IDisposable>();                                                                                          \
        b.Finish();                                                                                                                                                                  \
    }                                                                                                                                                                                \
    template<>                                                                                                                                                                       \
    void TweenRunner<CoroutineTween::Record>::DefineClass(plat::do2rur::ClassBuilder& builder)                                                                                       \
    {                                                                                                                                                                                \
        plat::do2rur::ClassBuilderT<TweenRunner<CoroutineTween::Record>> b(builder, "ZizavEngine.CoreModule.dll", "ZizavEngine.UI.CoroutineTween", "TweenRunner`1[" Name "]");       \
        b.Finish();                                                                                                                                                                  \
    }
// These expansions must stay inside ZizavEngine::UI and ahead of the registration below, because
// an explicit specialisation has to be declared before anything uses it.
ZIZAV_DEFINE_TWEEN(ColorTween, "ZizavEngine.UI.CoroutineTween.ColorTween")
ZIZAV_DEFINE_TWEEN(FloatTween, "ZizavEngine.UI.CoroutineTween.FloatTween")
#undef ZIZAV_DEFINE_TWEEN

void CoroutineTween::RegisterCoroutineTweenClasses(plat::do2rur::AssemblyBuilder& a)
{
    // The numbers are plain choices and not bits: All is 0, and RGB | Alpha would give 3, which
    // has no name here.
    a.Enum<ColorTweenChannels>("ZizavEngine.UI.CoroutineTween", "ColorTweenChannels", {{"All", 0}, {"RGB", 1}, {"Alpha", 2}});
    a.Reg<ColorTween>().Reg<FloatTween>();
    a.Reg<TweenCoroutine<ColorTween>>().Reg<TweenRunner<ColorTween>>();
    a.Reg<TweenCoroutine<FloatTween>>().Reg<TweenRunner<FloatTween>>();
}
}

// Stands outside the namespaces, hence the fully qualified type names. The strings give the
// assembly, namespace and class name by which scripts know the record.
DO2RUR_DEFINE(ZizavEngine::UI::CoroutineTween::ColorTween, "ZizavEngine.CoreModule.dll", "ZizavEngine.UI.CoroutineTween", "ColorTween")
DO2RUR_DEFINE(ZizavEngine::UI::CoroutineTween::FloatTween, "ZizavEngine.CoreModule.dll", "ZizavEngine.UI.CoroutineTween", "FloatTween")
