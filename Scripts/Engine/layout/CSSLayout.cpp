/*
 * Keeps one measure delegate per layout node and calls it when the engine asks for a node's size.
 * SetMeasureFunc files a weak handle under the node's address, CSSNodeGetMeasureFunc turns that
 * handle back into a delegate, and CSSNodeMeasureInvoke runs the delegate and copies its size to
 * the caller's address. Combined delegates form a singly linked chain from the newest back to the
 * oldest, so Combine and Invoke both have to turn that order round. The map does not own the
 * delegates, so whoever registers one must hold a reference to it for as long as the node needs
 * measuring.
 */
#include "Scripts/Engine/layout/CSSLayout.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"

#include <cstring>
#include <map>

namespace ZizavEngine::CSSLayout
{
namespace
{
// Node handle -> weak GC handle of its delegate. Handles are numbers, not managed pointers,
// so the map may live outside the collected heap.
std::map<void*, std::uint32_t>& MeasureFunctions()
{
    static std::map<void*, std::uint32_t> functions;
    return functions;
}
}

LayoutMeasureFunction* LayoutMeasureFunction::Make(System::Object* target, Entry entry)
{
    auto* measure = static_cast<LayoutMeasureFunction*>(plat::do2rur::NewObject(StaticClass()));
    measure->m_Target = target;
    measure->m_Entry.m_value = reinterpret_cast<void*>(entry);
    return measure;
}

LayoutMeasureFunction* LayoutMeasureFunction::Combine(LayoutMeasureFunction* a, LayoutMeasureFunction* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    // b's chain copied on top of a, its first delegate first.
    std::int32_t count = 0;
    // The links run from last to first, so the first pass counts them and the second fills the
    // array from its end. For b = B1 then B2, count goes to 2, B2 lands at index 1 and B1 at index
    // 0.
    for (LayoutMeasureFunction* link = b; link != nullptr; link = link->m_Previous)
        ++count;
    auto* chain = plat::do2rur::NewArray<LayoutMeasureFunction*>(count);
    for (LayoutMeasureFunction* link = b; link != nullptr; link = link->m_Previous)
        (*chain)[--count] = link;
    LayoutMeasureFunction* result = a;
    // Length() bounds the loop because count is back at 0 by now. Each link of b is copied, since
    // writing m_Previous on the original would change b for its other holders. The links of a are
    // shared unchanged, so A combined with B1, B2 gives A, copy of B1, copy of B2.
    for (std::int32_t i = 0; i < chain->Length(); ++i)
    {
        LayoutMeasureFunction* source = (*chain)[i];
        LayoutMeasureFunction* copy = Make(source->m_Target, reinterpret_cast<Entry>(source->m_Entry.m_value));
        copy->m_Previous = result;
        result = copy;
    }
    return result;
}

CSSSize LayoutMeasureFunction::Invoke(System::IntPtr node, float width, std::int32_t widthMode, float height, std::int32_t heightMode)
{
    // Recursion reaches the oldest delegate first; the sizes returned by earlier links are
    // dropped. Stack depth grows with the length of the chain.
    if (m_Previous != nullptr)
        m_Previous->Invoke(node, width, widthMode, height, heightMode);
    return reinterpret_cast<Entry>(m_Entry.m_value)(this, node, width, widthMode, height, heightMode);
}

LayoutMeasureFunction* Native::CSSNodeGetMeasureFunc(System::IntPtr node)
{
    const auto found = MeasureFunctions().find(node.m_value);
    if (found == MeasureFunctions().end())
        return nullptr;
    // An entry can outlive its delegate: once the delegate is collected the handle yields null,
    // and the entry stays until SetMeasureFunc is next called for the node.
    return plat::do2rur::As<LayoutMeasureFunction>(static_cast<System::Object*>(do2rur_gchandle_get_target(found->second)));
}

void Native::CSSNodeMeasureInvoke(System::IntPtr node, float width, std::int32_t widthMode, float height, std::int32_t heightMode, System::IntPtr returnValueAddress)
{
    LayoutMeasureFunction* measure = CSSNodeGetMeasureFunc(node);
    if (measure == nullptr)
        return;
    const CSSSize size = measure->Invoke(node, width, widthMode, height, heightMode);
    std::memcpy(returnValueAddress.m_value, &size, sizeof(size));
}

void Native::SetMeasureFunc(System::IntPtr node, LayoutMeasureFunction* measure)
{
    std::map<void*, std::uint32_t>& functions = MeasureFunctions();
    const auto found = functions.find(node.m_value);
    if (found != functions.end())
    {
        // The handle has to be freed before the erase, which destroys the only copy of its number.
        do2rur_gchandle_free(found->second);
        functions.erase(found);
    }
    if (measure != nullptr)
        functions[node.m_value] = do2rur_gchandle_new_weakref(measure, 0);
}

void RegisterCSSLayoutClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<CSSSize>().Reg<LayoutMeasureFunction>().Reg<Native>();
}
}

DO2RUR_DEFINE(ZizavEngine::CSSLayout::CSSSize, "ZizavEngine.CoreModule.dll", "ZizavEngine.CSSLayout", "CSSSize")
DO2RUR_DEFINE(ZizavEngine::CSSLayout::LayoutMeasureFunction, "ZizavEngine.CoreModule.dll", "ZizavEngine.CSSLayout", "LayoutMeasureFunction")
DO2RUR_DEFINE(ZizavEngine::CSSLayout::Native, "ZizavEngine.CoreModule.dll", "ZizavEngine.CSSLayout", "Native")
