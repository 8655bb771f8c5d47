#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class Material;
} // namespace ZizavEngine

// One block of the credits: a title line and its lines, each a text mesh with a shadow copy
// behind it, stacked downwards from a start point under this object.
namespace Cobblecart
{
class CreditsSection : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CreditsSection, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, title)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, lines)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, textPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, shadowMaterial)
    DO2RUR_FIELD(Public, float, titleCharacterSize)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, shadowOffset)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    // The local y at which the next section may start.
    float BuildSection(ZizavEngine::Vector3 start);
    DO2RUR_METHOD(BuildSection)
    void CreateLine(System::String* text, ZizavEngine::Vector3 position, bool isTitle);
    DO2RUR_METHOD(CreateLine)
    void CheckReferences();
    DO2RUR_METHOD(CheckReferences)
    void Awake() { CheckReferences(); }
    DO2RUR_METHOD(Awake)
    DO2RUR_END
};
}
