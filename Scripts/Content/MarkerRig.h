#pragma once

#include "Scripts/Engine/playables/AnimationPlayables.h"

// The garage marker on a playable graph, through the animation playables' script API: one of
// the marker's clips into a mixer at a weight, into an animation output aimed at the marker.
namespace Garage
{
struct MarkerRig
{
    ZizavEngine::Playables::PlayableGraph graph;
    ZizavEngine::Animations::AnimationMixerPlayable mixer;
    ZizavEngine::Animations::AnimationClipPlayable clip;
    ZizavEngine::Animations::AnimationPlayableOutput output;
};

// Builds and plays the graph.
MarkerRig BuildMarkerRig(ZizavEngine::GameObject* marker, ZizavEngine::AnimationClip* clip, float weight);
void SetMarkerRigWeight(const MarkerRig& rig, float weight);
// Stops and destroys the graph; its handles name nothing afterwards.
void TearDownMarkerRig(const MarkerRig& rig);
}
