/*
 * Computes sizes for a tree of rect transforms and applies them one axis at a time, either when a
 * queued root comes up or at once through ForceRebuildLayoutImmediate. A change marks a rect
 * dirty, MarkLayoutForRebuild climbs to the root that governs it, and a pooled pass for that root
 * goes to CanvasRebuildRegistry. When the pass runs, inputs are gathered from the leaves up, then
 * layout is applied from the root down. LayoutQuery merges what the components of one rect report
 * into a single figure. The pool is static state shared by all passes.
 */
#include "Scripts/Engine/UI/LayoutSystem.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/PropertySetter.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace ZizavEngine::UI
{
System::Collections::Generic::List<System::Object*>* LayoutRebuildPass::s_PassPool = nullptr;

namespace
{
using Components = plat::do2rur::Array<Component*>;

Components* ComponentsOf(Component* c)
{
    return plat::do2rur::Ref<GameObject>(c->get_gameObject())->GetComponents(SystemTypeOfClass(Component::StaticClass()));
}

// Only a Behaviour can be switched off, so a component of another type passes this test
// unconditionally.
bool Counts(System::Object* c)
{
    auto* behaviour = plat::do2rur::As<Behaviour>(c);
    return behaviour == nullptr || behaviour->get_isActiveAndEnabled();
}

// The components of the rect implementing I, in component order.
template<class I>
std::vector<I*> Implementers(RectTransform* rect)
{
    std::vector<I*> out;
    Components* all = ComponentsOf(rect);
    for (std::int32_t i = 0; all != nullptr && i < all->Length(); ++i)
        if (auto* implementer = dynamic_cast<I*>(static_cast<System::Object*>((*all)[i])))
            out.push_back(implementer);
    return out;
}

// Leaves out the behaviours that are not active and enabled; other components always count.
template<class I>
std::vector<I*> DropInactiveBehaviours(std::vector<I*> list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](I* c) { return !Counts(dynamic_cast<System::Object*>(c)); }), list.end());
    return list;
}

// Whether one of the rect's components implementing I is an active and enabled behaviour.
template<class I>
bool HasActiveImplementer(RectTransform* rect)
{
    // Stricter than DropInactiveBehaviours: an implementer that is not a Behaviour is ignored
    // here, although the calculation and control walks would include it.
    if (!ZizavEngine::Object::op_Implicit(rect))
        return false;
    for (I* c : Implementers<I>(rect))
    {
        auto* behaviour = plat::do2rur::As<Behaviour>(dynamic_cast<System::Object*>(c));
        if (behaviour != nullptr && behaviour->get_isActiveAndEnabled())
            return true;
    }
    return false;
}

bool HasActiveDriver(RectTransform* rect)
{
    return HasActiveImplementer<ILayoutDriver>(rect);
}

// Null when the parent is missing or is a plain Transform, which ends the climb in
// MarkLayoutForRebuild.
RectTransform* ParentRect(Transform* t)
{
    return plat::do2rur::As<RectTransform>(t->get_parent());
}

RectTransform* ChildRect(RectTransform* rect, std::int32_t i)
{
    return plat::do2rur::As<RectTransform>(rect->GetChild(i));
}

// Bottom up: a subtree below an object without layout components is left alone.
void RunCalculation(RectTransform* rect, bool horizontal)
{
    if (rect == nullptr)
        return;
    const std::vector<ILayoutProperties*> properties = DropInactiveBehaviours(Implementers<ILayoutProperties>(rect));
    // The group driver check is not filtered by activity, so a rect whose only layout component is
    // a disabled group still has its children calculated.
    if (properties.empty() && Implementers<ILayoutGroupDriver>(rect).empty())
        return;
    // Children go first because a parent's input may be the sum or maximum of what its children
    // report.
    for (std::int32_t i = 0; i < rect->get_childCount(); ++i)
        RunCalculation(ChildRect(rect, i), horizontal);
    for (ILayoutProperties* p : properties)
    {
        if (horizontal)
            p->CalculateHorizontalInput();
        else
            p->CalculateVerticalInput();
    }
}

// Top down: self drivers first, then the others; a rect without drivers ends the descent.
void RunControl(RectTransform* rect, bool horizontal)
{
    if (rect == nullptr)
        return;
    const std::vector<ILayoutDriver*> drivers = DropInactiveBehaviours(Implementers<ILayoutDriver>(rect));
    if (drivers.empty())
        return;
    // Two sweeps over the same list: self drivers settle the rect's own size before the remaining
    // drivers use that size to place children.
    for (bool self : {true, false})
        for (ILayoutDriver* d : drivers)
        {
            if ((dynamic_cast<ILayoutSelfDriver*>(d) != nullptr) != self)
                continue;
            if (horizontal)
                d->ApplyHorizontalLayout();
            else
                d->ApplyVerticalLayout();
        }
    // Children come after the rect's own drivers, so each child's drivers work with the size the
    // parent has just given it.
    for (std::int32_t i = 0; i < rect->get_childCount(); ++i)
        RunControl(ChildRect(rect, i), horizontal);
}
}

// Makes one pass over the components, keeping the best value and the priority it came from. With
// reports of 100 at priority 1, -1 at priority 2 and 120 at priority 1, the result is 120: the
// negative report is skipped before it can raise the priority, and 120 wins the tie at priority 1.
// The source is the component that supplied the value and stays null when the default is returned.
float LayoutQuery::GetLayoutProperty(RectTransform* rect, Selector selector, float defaultValue, System::Object*& source)
{
    source = nullptr;
    if (!ZizavEngine::Object::op_Implicit(rect))
        return 0;
    float best = defaultValue;
    std::int32_t top = INT_MIN;
    for (ILayoutProperties* c : Implementers<ILayoutProperties>(rect))
    {
        System::Object* component = dynamic_cast<System::Object*>(c);
        if (!Counts(component))
            continue;
        const std::int32_t priority = c->get_layoutPriority();
        if (priority < top)
            continue;
        const float value = selector(c);
        // This test must stay ahead of the update of top, or an unset value at a high priority
        // would shut out valid ones below it.
        if (value < 0)
            continue;
        if (priority > top)
        {
            best = value;
            top = priority;
            source = component;
        }
        else if (value > best)
        {
            best = value;
            source = component;
        }
    }
    return best;
}

float LayoutQuery::GetMinWidth(RectTransform* rect)
{
    return GetLayoutProperty(
        rect, [](ILayoutProperties* e) { return e->get_minWidth(); }, 0);
}
// The preferred width never falls below the minimum: a minimum of 50 and a preferred width of 30
// give 50. The two are resolved separately, so they may come from different components.
float LayoutQuery::GetPreferredWidth(RectTransform* rect)
{
    return std::max(GetLayoutProperty(
                        rect, [](ILayoutProperties* e) { return e->get_minWidth(); }, 0),
        GetLayoutProperty(
            rect, [](ILayoutProperties* e) { return e->get_preferredWidth(); }, 0));
}
float LayoutQuery::GetFlexibleWidth(RectTransform* rect)
{
    return GetLayoutProperty(
        rect, [](ILayoutProperties* e) { return e->get_flexibleWidth(); }, 0);
}
float LayoutQuery::GetMinHeight(RectTransform* rect)
{
    return GetLayoutProperty(
        rect, [](ILayoutProperties* e) { return e->get_minHeight(); }, 0);
}
float LayoutQuery::GetPreferredHeight(RectTransform* rect)
{
    return std::max(GetLayoutProperty(
                        rect, [](ILayoutProperties* e) { return e->get_minHeight(); }, 0),
        GetLayoutProperty(
            rect, [](ILayoutProperties* e) { return e->get_preferredHeight(); }, 0));
}
float LayoutQuery::GetFlexibleHeight(RectTransform* rect)
{
    return GetLayoutProperty(
        rect, [](ILayoutProperties* e) { return e->get_flexibleHeight(); }, 0);
}

// The class's statics, made on its first use: the pass pool, and the layout rebuilt whenever
// the engine re-applies driven properties.
void LayoutRebuildPass::InitializeStatics()
{
    // The pool pointer also marks the handler as registered, so the subscription is made once
    // however often this is called.
    if (s_PassPool != nullptr)
        return;
    s_PassPool = plat::do2rur::New<System::Collections::Generic::List<System::Object*>>();
    RectTransform::add_reapplyDrivenProperties(RectTransform::ReapplyDrivenProperties::Bind<&LayoutRebuildPass::OnDrivenPropertiesReapplied>());
}

void LayoutRebuildPass::OnDrivenPropertiesReapplied(RectTransform* driven)
{
    MarkLayoutForRebuild(driven);
}

// Pops the last pooled pass or creates a new one. The caller owns the pass and must call
// Initialize before using it.
LayoutRebuildPass* LayoutRebuildPass::TakePass()
{
    InitializeStatics();
    if (s_PassPool->Count() == 0)
        return plat::do2rur::New<LayoutRebuildPass>();
    const std::int32_t top = s_PassPool->Count() - 1;
    // Removes the last element by hand: the slot is cleared so the list drops its reference, and
    // the version is bumped as for any other change to the list.
    auto* pass = static_cast<LayoutRebuildPass*>((*s_PassPool)[top]);
    (*s_PassPool)[top] = nullptr;
    --s_PassPool->_size;
    ++s_PassPool->_version;
    return pass;
}

// Does not create the pool itself; it relies on the pass having come from TakePass, which does. A
// pass must be given back once per take, or two later takers would share it.
void LayoutRebuildPass::GivePass(LayoutRebuildPass* pass)
{
    pass->Reset();
    s_PassPool->Add(pass);
}

void LayoutRebuildPass::MarkLayoutForRebuild(RectTransform* rect)
{
    InitializeStatics();
    if (!ZizavEngine::Object::op_Implicit(rect) || !ZizavEngine::Object::op_Implicit(rect->get_gameObject()))
        return;
    // For a rect inside group B, inside group C, inside a plain rect D, root ends up as C. A group
    // above D is not reached, because D breaks the chain.
    RectTransform* root = rect;
    for (RectTransform* parent = ParentRect(rect); ZizavEngine::Object::op_Implicit(parent) && HasActiveImplementer<ILayoutGroupDriver>(parent); parent = ParentRect(parent))
        root = parent;
    // With no group above and no active driver on the rect itself there is nothing to lay out, so
    // no pass is queued.
    if (root == rect && !HasActiveDriver(rect))
        return;
    MarkLayoutRootForRebuild(root);
}

void LayoutRebuildPass::MarkLayoutRootForRebuild(RectTransform* controller)
{
    if (controller == nullptr)
        return;
    // The registry's queue tells entries apart by identity: a pass already queued for this root
    // stands for the new one, as the passes' equality by root asks.
    auto* queue = CanvasRebuildRegistry::get_instance()->LayoutQueue();
    // Initialize stores this same hash in the pass, so a duplicate is found without taking a pass
    // from the pool first.
    const std::int32_t hash = controller->GetHashCode();
    for (std::int32_t i = 0; i < queue->get_Count(); ++i)
        if (auto* queued = plat::do2rur::As<LayoutRebuildPass>(queue->get_Item(i)); queued != nullptr && queued->m_CachedHash == hash)
            return;
    LayoutRebuildPass* pass = TakePass();
    pass->Initialize(controller);
    // A refused pass is returned here; an accepted one returns through LayoutPassComplete.
    if (!CanvasRebuildRegistry::TryRequestLayoutRebuild(pass))
        GivePass(pass);
}

// Bypasses the queue and lays out before returning. A pass already queued for the same root stays
// queued and will run again later.
void LayoutRebuildPass::ForceRebuildLayoutImmediate(RectTransform* layoutRoot)
{
    LayoutRebuildPass* pass = TakePass();
    pass->Initialize(layoutRoot);
    pass->Rebuild(CanvasUpdateStage::Layout);
    GivePass(pass);
}

// The hash is stored rather than asked for on demand, so the pass keeps the same identity in the
// queue even if its root is destroyed meanwhile.
void LayoutRebuildPass::Initialize(RectTransform* controller)
{
    m_Root = controller;
    m_CachedHash = plat::do2rur::Ref<RectTransform>(controller)->GetHashCode();
}

void LayoutRebuildPass::Reset()
{
    m_Root = nullptr;
    m_CachedHash = 0;
}

void LayoutRebuildPass::Rebuild(CanvasUpdateStage executing)
{
    if (executing != CanvasUpdateStage::Layout)
        return;
    // Widths are applied before vertical input is calculated, so a component whose height depends
    // on its width, such as wrapped text, can read the new width.
    RunCalculation(m_Root, true);
    RunControl(m_Root, true);
    RunCalculation(m_Root, false);
    RunControl(m_Root, false);
}

Transform* LayoutRebuildPass::get_transform()
{
    return m_Root;
}

bool LayoutRebuildPass::IsDestroyed()
{
    return !ZizavEngine::Object::op_Implicit(m_Root);
}

// Resets the pass as well, so its root and hash must not be read after this call.
void LayoutRebuildPass::LayoutPassComplete()
{
    GivePass(this);
}

System::String* LayoutRebuildPass::ToString()
{
    System::String* root = m_Root != nullptr ? m_Root->ToString() : nullptr;
    return System::String::New(("(Layout Rebuilder for) " + (root != nullptr ? root->ToUtf8() : std::string("null"))).c_str());
}

// A size of -1 means not set, because GetLayoutProperty skips negative values; a new element
// therefore changes no size until a setter is used.
void LayoutElement::Ctor()
{
    m_MinWidth = m_MinHeight = m_PreferredWidth = m_PreferredHeight = m_FlexibleWidth = m_FlexibleHeight = -1;
    m_LayoutPriority = 1;
}

// Each setter marks the layout dirty only when SetStruct returns true.
#define ZIZAV_LAYOUT_ELEMENT_SETTER(Name, Type, Field) \
    void LayoutElement::set_##Name(Type value)         \
    {                                                  \
        if (PropertySetter::SetStruct(Field, value))   \
            SetDirty();                                \
    }
ZIZAV_LAYOUT_ELEMENT_SETTER(excludeFromLayout, bool, m_ExcludeFromLayout)
ZIZAV_LAYOUT_ELEMENT_SETTER(minWidth, float, m_MinWidth)
ZIZAV_LAYOUT_ELEMENT_SETTER(minHeight, float, m_MinHeight)
ZIZAV_LAYOUT_ELEMENT_SETTER(preferredWidth, float, m_PreferredWidth)
ZIZAV_LAYOUT_ELEMENT_SETTER(preferredHeight, float, m_PreferredHeight)
ZIZAV_LAYOUT_ELEMENT_SETTER(flexibleWidth, float, m_FlexibleWidth)
ZIZAV_LAYOUT_ELEMENT_SETTER(flexibleHeight, float, m_FlexibleHeight)
ZIZAV_LAYOUT_ELEMENT_SETTER(layoutPriority, std::int32_t, m_LayoutPriority)
#undef ZIZAV_LAYOUT_ELEMENT_SETTER

void LayoutElement::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuildPass::MarkLayoutForRebuild(plat::do2rur::As<RectTransform>(get_transform()));
}

void LayoutElement::OnEnable()
{
    UIComponentBase::OnEnable();
    SetDirty();
}

void LayoutElement::OnDisable()
{
    // SetDirty queues nothing once IsActive is false, so it runs ahead of the base class's
    // disabling.
    SetDirty();
    UIComponentBase::OnDisable();
}
}
