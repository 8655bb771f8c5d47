#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstring>

GraphicsCaps::GraphicsCaps()
{
    memset(&gles, 0, sizeof(gles));
}

void GraphicsCaps::Reset()
{
    *this = GraphicsCaps();
}

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps s_Caps;
    return s_Caps;
}
