/*
 * Keeps two parallel lists in which one index means one canvas: the canvases, and the graphic sets
 * that belong to them. Additions and removals must change both alike, since a lookup finds the
 * index in the first and reads the second. The static methods share one instance, made at first
 * use.
 */
#include "Scripts/Engine/UI/CanvasGraphicTable.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/Graphic.h"
#include "Scripts/Engine/modules/UIModule.h"

namespace ZizavEngine::UI
{
CanvasGraphicTable* CanvasGraphicTable::s_Instance = nullptr;
CanvasGraphicTable::GraphicSet* CanvasGraphicTable::s_NoGraphics = nullptr;

void CanvasGraphicTable::Ctor()
{
    m_Canvases = plat::do2rur::New<Collections::IndexedSet<Canvas*>>();
    m_GraphicsByCanvas = plat::do2rur::New<System::Collections::Generic::List<GraphicSet*>>();
}

CanvasGraphicTable* CanvasGraphicTable::get_instance()
{
    if (s_Instance == nullptr)
    {
        s_Instance = plat::do2rur::New<CanvasGraphicTable>();
        // Made together with the instance, so get_instance must run before s_NoGraphics is read.
        s_NoGraphics = plat::do2rur::New<GraphicSet>();
    }
    return s_Instance;
}

void CanvasGraphicTable::AddGraphicToCanvas(Canvas* c, Graphic* graphic)
{
    CanvasGraphicTable* self = get_instance();
    if (!ZizavEngine::Object::op_Implicit(c))
        return;
    const std::int32_t at = self->m_Canvases->IndexOf(c);
    if (at >= 0)
    {
        (*self->m_GraphicsByCanvas)[at]->AddUnique(graphic);
        return;
    }
    GraphicSet* set = plat::do2rur::New<GraphicSet>();
    set->Add(graphic);
    self->m_Canvases->Add(c);
    self->m_GraphicsByCanvas->Add(set);
}

void CanvasGraphicTable::RemoveGraphicFromCanvas(Canvas* c, Graphic* graphic)
{
    CanvasGraphicTable* self = get_instance();
    if (!ZizavEngine::Object::op_Implicit(c))
        return;
    const std::int32_t at = self->m_Canvases->IndexOf(c);
    if (at < 0)
        return;
    GraphicSet* set = (*self->m_GraphicsByCanvas)[at];
    set->Remove(graphic);
    if (set->get_Count() != 0)
        return;
    // The key set moves its last canvas into the hole; the sets follow it.
    self->m_Canvases->RemoveAt(at);
    // With canvases A, B, C and A removed, C's set moves from index 2 to index 0, as C itself just
    // did.
    auto& sets = *self->m_GraphicsByCanvas;
    const std::int32_t last = sets.Count() - 1;
    sets[at] = sets[last];
    // Cleared while the index is still inside the list, so that the unused slot keeps no reference
    // to the set.
    sets[last] = nullptr;
    --sets._size;
    ++sets._version;
}

CanvasGraphicTable::GraphicSet* CanvasGraphicTable::GetGraphicsOfCanvas(Canvas* canvas)
{
    CanvasGraphicTable* self = get_instance();
    const std::int32_t at = canvas != nullptr ? self->m_Canvases->IndexOf(canvas) : -1;
    return at >= 0 ? (*self->m_GraphicsByCanvas)[at] : s_NoGraphics;
}
}
