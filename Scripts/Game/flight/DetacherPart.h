#pragma once

#include <cstdint>

#include "Scripts/Game/parts/BasePart.h"

namespace ZizavEngine
{
class Joint;
} // namespace ZizavEngine

// A part that, fired once in the run, cuts every joint tying it to its neighbours, so that the
// parts beyond break loose. While armed it counts in the machine's counters; it shows one of
// four models by its rotation.
namespace Cobblecart
{
class DetacherPart : public BasePart
{
    DO2RUR_CLASS(DetacherPart, BasePart)
public:
    DO2RUR_FIELD(Public, bool, fired)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Joint*>*, joints)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, variantModels)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, detachSound)
    // Counted among the armed parts of the run.
    DO2RUR_FIELD(Private, bool, counted)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)

    std::int32_t GetDirection() { return rotation; }
    void SetRotation(std::int32_t index) override;
    void RefreshModel();
    void OnEnterSimulation() override;
    void OnActivated() override { Fire(); }
    void Fire();
    DO2RUR_END
};
}
