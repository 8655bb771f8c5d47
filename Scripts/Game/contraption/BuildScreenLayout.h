#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace Cobblecart
{
// What the level's build screen is made from, beside the level manager: the tray's prefabs and
// where its slots and the run button lie, the cell marker, and the tray's size as the build
// screen last counted it.
class BuildScreenLayout : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BuildScreenLayout, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, trayOrigin)
    DO2RUR_FIELD(Public, float, traySpacing)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, runButton)
    // One marker per buildable cell while the machine is built.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, cellMarkerPrefab)
    // The backing the tray's view shows behind each slot; none when null.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, traySlotBack)
    // The toolbox's button of a locked part and its badge of a part just made available.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, trayLockedSlot)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, trayNewMarker)
    // The scrolling tray the toolbox lays its slots out on, with its arrows and backing.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, trayPrefab)
    // Parts the tray offers in all, and its rows (the build screen writes both).
    DO2RUR_FIELD(Public, std::int32_t, totalPartCount)
    DO2RUR_FIELD(Public, std::int32_t, trayRowCount)
    DO2RUR_END
};
}
