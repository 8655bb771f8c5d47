#pragma once

#include <string>
#include <utility>
#include <vector>

class EnlightenSceneMapping;
class LightProbes;
class Object;

// The test scene's realtime GI room (Content/Manifest/RealtimeGI.h): its one system in the
// lightmap settings' scene mapping, drawn by the wall's and the floor's renderers.
void AddRealtimeGIMapping(EnlightenSceneMapping& mapping, Object& wallRenderer, Object& floorRenderer);
// The scene's light probes take the room's probe set over all of their probes.
void AddRealtimeGIProbeSet(LightProbes& probes);
// The system's precomputed data files: (path under the data folder, bytes), in a fixed order.
std::vector<std::pair<std::string, std::vector<unsigned char>>> MakeRealtimeGIFiles();
