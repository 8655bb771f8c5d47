#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/layout/UIGenerics.h"

namespace ZizavEngine
{
class Canvas;
}

// Which graphics draw into each canvas, so that a hit test looks at one canvas's graphics
// without walking the hierarchy. A canvas has an entry only while it has graphics.
namespace ZizavEngine::UI
{
class Graphic;

class CanvasGraphicTable : public System::Object
{
    DO2RUR_CLASS(CanvasGraphicTable, System::Object)
public:
    using GraphicSet = Collections::IndexedSet<Graphic*>;

    void Ctor();
    static CanvasGraphicTable* get_instance();
    DO2RUR_METHOD(get_instance)

    // A null or destroyed canvas does nothing.
    static void AddGraphicToCanvas(Canvas* c, Graphic* graphic);
    DO2RUR_METHOD(AddGraphicToCanvas)
    static void RemoveGraphicFromCanvas(Canvas* c, Graphic* graphic);
    DO2RUR_METHOD(RemoveGraphicFromCanvas)
    // The live set, or one shared empty set for a canvas without graphics.
    static GraphicSet* GetGraphicsOfCanvas(Canvas* canvas);
    DO2RUR_METHOD(GetGraphicsOfCanvas)
    static std::int32_t CanvasCount() { return get_instance()->m_Canvases->get_Count(); }

    // Canvases by position, and each one's set at the same position.
    DO2RUR_FIELD(Private, Collections::IndexedSet<Canvas*>*, m_Canvases)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<GraphicSet*>*, m_GraphicsByCanvas)
    DO2RUR_END

    static CanvasGraphicTable* s_Instance;
    static GraphicSet* s_NoGraphics;
};
}
