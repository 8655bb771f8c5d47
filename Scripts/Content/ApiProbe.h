#pragma once

#include <cstdint>

#include "Scripts/Engine/layout/CSSLayout.h"
#include "Scripts/Engine/rendering/CullingGroup.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The core API probe stands at the garage's root. It measures where a ray from it meets the
// ground's plane, listens for peers of the player connection, and answers what the engine
// hands it: culling-group state changes and layout measure requests. Its lamp is added by class
// name and brings its bulb; one lamp per game object.
namespace Garage
{
struct ApiJournal
{
    int32_t starts;
    int32_t planeHit;
    float planeEnter;
    int32_t peersHeard;
    int32_t lastPeer;
    int32_t cullingEvents;
    int32_t lastCullingIndex;
    int32_t lastCullingState;
    int32_t visibleSpheres; // a bit per sphere index that became visible
    int32_t measures;
    int32_t lampAwakes;
    int32_t bulbAwakes;
};
ApiJournal& GetApiJournal();

class ApiProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ApiProbe, ZizavEngine::NuboBehaviour)
public:
    void Start();
    void OnPeerConnected(std::int32_t playerId);
    void OnCullingStateChanged(ZizavEngine::CullingGroupEvent event);
    // The content is one unit larger than offered each way.
    ZizavEngine::CSSLayout::CSSSize Measure(System::IntPtr node, float width, std::int32_t widthMode, float height, std::int32_t heightMode);
    DO2RUR_END
};

class ProbeBulb : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ProbeBulb, ZizavEngine::NuboBehaviour)
public:
    void Awake() { ++GetApiJournal().bulbAwakes; }
    DO2RUR_END
};

class ProbeLamp : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ProbeLamp, ZizavEngine::NuboBehaviour)
public:
    void Awake() { ++GetApiJournal().lampAwakes; }
    DO2RUR_END
};
}
