#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// One copy of a prefab shown flat and tinted inside an interface element: the copy takes the
// element's layer and the preview's sorting layer, draws with the preview's shader and colour,
// and replaces the copy shown before it.
namespace ZizavEngine
{
class Shader;
}

namespace Cobblecart
{
class ModelPreview : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ModelPreview, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Shader*, previewShader)
    DO2RUR_FIELD(Public, ZizavEngine::Color, previewColor)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, model)

    ZizavEngine::GameObject* ShowModel(ZizavEngine::GameObject* prefab);
    DO2RUR_METHOD(ShowModel)
    void ClearModel();
    DO2RUR_METHOD(ClearModel)
    DO2RUR_END
};
}
