#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The measure callbacks of native layout nodes: a node's delegate reports the size of its
// content. Delegates are held weakly, so registering one keeps nothing alive; the engine asks
// through CSSNodeMeasureInvoke.
namespace ZizavEngine::CSSLayout
{
struct CSSSize
{
    DO2RUR_STRUCT(CSSSize)
    DO2RUR_FIELD(Public, float, width)
    DO2RUR_FIELD(Public, float, height)
    DO2RUR_END
};
static_assert(sizeof(CSSSize) == 8, "the 8-byte result the layout code reads");

// The measure delegate: the node and four arguments the layout code passes through; a chain
// of combined delegates runs in order and the last result counts.
class LayoutMeasureFunction : public System::MulticastDelegate
{
    DO2RUR_CLASS(LayoutMeasureFunction, System::MulticastDelegate)
public:
    using Function = CSSSize (*)(System::IntPtr node, float width, std::int32_t widthMode, float height, std::int32_t heightMode);
    using Entry = CSSSize (*)(LayoutMeasureFunction* self, System::IntPtr node, float width, std::int32_t widthMode, float height, std::int32_t heightMode);

    template<Function F>
    static LayoutMeasureFunction* Bind()
    {
        return Make(nullptr, &CallFree<F>);
    }
    template<auto F, class C>
    static LayoutMeasureFunction* Bind(C* target)
    {
        return Make(target, &CallMember<F, C>);
    }
    // b's delegates after a's; either may be null.
    static LayoutMeasureFunction* Combine(LayoutMeasureFunction* a, LayoutMeasureFunction* b);

    CSSSize Invoke(System::IntPtr node, float width, std::int32_t widthMode, float height, std::int32_t heightMode);
    DO2RUR_METHOD(Invoke)

    DO2RUR_FIELD(Private, System::Object*, m_Target)
    DO2RUR_FIELD(Private, System::IntPtr, m_Entry)
    DO2RUR_FIELD(Private, LayoutMeasureFunction*, m_Previous)
    DO2RUR_END

private:
    static LayoutMeasureFunction* Make(System::Object* target, Entry entry);
    template<Function F>
    static CSSSize CallFree(LayoutMeasureFunction*, System::IntPtr node, float width, std::int32_t widthMode, float height, std::int32_t heightMode)
    {
        return F(node, width, widthMode, height, heightMode);
    }
    template<auto F, class C>
    static CSSSize CallMember(LayoutMeasureFunction* self, System::IntPtr node, float width, std::int32_t widthMode, float height, std::int32_t heightMode)
    {
        return (plat::do2rur::Ref<C>(static_cast<C*>(self->m_Target))->*F)(node, width, widthMode, height, heightMode);
    }
};

class Native : public System::Object
{
    DO2RUR_CLASS(Native, System::Object)
public:
    // The node's delegate while its weak reference is alive, else null.
    static LayoutMeasureFunction* CSSNodeGetMeasureFunc(System::IntPtr node);
    DO2RUR_METHOD(CSSNodeGetMeasureFunc)
    // Called by the engine: the node's size at the result address; nothing is written when the
    // node has no live delegate.
    static void CSSNodeMeasureInvoke(System::IntPtr node, float width, std::int32_t widthMode, float height, std::int32_t heightMode, System::IntPtr returnValueAddress);
    DO2RUR_METHOD(CSSNodeMeasureInvoke)
    // What the native layout code does when a node gets its delegate; null removes it.
    static void SetMeasureFunc(System::IntPtr node, LayoutMeasureFunction* measure);
    DO2RUR_END
};

void RegisterCSSLayoutClasses(plat::do2rur::AssemblyBuilder& a);
}
