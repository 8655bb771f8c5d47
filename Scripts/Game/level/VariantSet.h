#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"

// The looks a part type comes in beside its own prefab: the variant prefabs, in order. The
// variant at position i of the list is the part type's variant i + 1 (0 is the part itself).
namespace ZizavEngine
{
class GameObject;
}

namespace Cobblecart
{
class BasePart;

class VariantSet : public System::Object
{
    DO2RUR_CLASS(VariantSet, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, partType)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, variants)

    // The variant prefabs in order; may be null.
    plat::do2rur::Array<ZizavEngine::GameObject*>* get_Variants() { return variants; }
    std::int32_t get_Count() { return variants != nullptr ? variants->Length() : 0; }
    // The part of the variant at the list position, or null.
    BasePart* GetVariant(std::int32_t position);
    // The list position of the variant with the index (its custom part index), or -1.
    std::int32_t PositionOf(std::int32_t variantIndex);
    DO2RUR_END
};

// A part type's variant was chosen: the build screen's next part of the type is that variant.
struct VariantChosenEvent
{
    std::int32_t partType;
    std::int32_t variantIndex;
};
}
