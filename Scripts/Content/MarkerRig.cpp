/*
 * Wires a clip through a one-input mixer to an output on a marker, all in one graph that is built,
 * reweighted while it lives, and torn down as a whole.
 */
#include "Scripts/Content/MarkerRig.h"

#include "Platform/ScriptRuntime/CoreTypes.h"

namespace Garage
{
using namespace ZizavEngine::Animations;

MarkerRig BuildMarkerRig(ZizavEngine::GameObject* marker, ZizavEngine::AnimationClip* clip, float weight)
{
    MarkerRig rig {};
    rig.graph = ZizavEngine::Playables::PlayableGraph::Create();
    rig.mixer = AnimationMixerPlayable::Create(rig.graph, 1);
    rig.clip = AnimationClipPlayable::Create(rig.graph, clip);
    rig.graph.Connect(rig.clip.GetHandle(), 0, rig.mixer.GetHandle(), 0);
    // Input 0 is the mixer's only one, so this weight alone sets the clip's share.
    rig.mixer.GetHandle().SetInputWeight(0, weight);
    rig.output = AnimationPlayableOutput::Create(rig.graph, System::String::New("Marker"), marker);
    rig.output.SetSourcePlayable(rig.mixer.GetHandle());
    rig.graph.Play();
    return rig;
}

// Call it only between building and tearing down, while the mixer's handle is still valid.
void SetMarkerRigWeight(const MarkerRig& rig, float weight)
{
    rig.mixer.GetHandle().SetInputWeight(0, weight);
}

void TearDownMarkerRig(const MarkerRig& rig)
{
    rig.graph.Stop();
    rig.graph.Destroy();
}
}
