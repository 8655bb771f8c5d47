#pragma once

// What the legacy animation component's sources share; not for other code.
namespace AnimationInternal
{
// Bound curve kinds beyond the generic cache's.
enum LegacyBindType
{
    kBindPosition = 1,
    kBindRotation = 2,
    kBindScale = 3,
    kBindEuler = 4,
    kBindMaterialFloat = 14,
    kBindMaterialColor = 15,
    kBindMaterialVector = 16,
};
}
