#pragma once

#include "Platform/ScriptRuntime/ScriptMacros.h"
#include "Scripts/Engine/playables/PlayableHandle.h"

// The script side of audio's playable-graph nodes ("ZizavEngine.AudioModule.dll"), apart from
// the components so that code using sources and clips does not pull in the playable handle.
namespace ZizavEngine
{
namespace Audio
{
// The audio nodes of a playable graph, each named by its handle.
struct AudioClipPlayable
{
    DO2RUR_STRUCT(AudioClipPlayable)
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    DO2RUR_METHOD(GetHandle)
    bool Equals(AudioClipPlayable other) const { return Playables::PlayableHandle::op_Equality(m_Handle, other.m_Handle); }
    DO2RUR_METHOD_AS(Equals, bool (AudioClipPlayable::*)(AudioClipPlayable) const)
    DO2RUR_FIELD(Private, Playables::PlayableHandle, m_Handle)
    DO2RUR_END
};

struct AudioMixerPlayable
{
    DO2RUR_STRUCT(AudioMixerPlayable)
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    DO2RUR_METHOD(GetHandle)
    bool Equals(AudioMixerPlayable other) const { return Playables::PlayableHandle::op_Equality(m_Handle, other.m_Handle); }
    DO2RUR_METHOD_AS(Equals, bool (AudioMixerPlayable::*)(AudioMixerPlayable) const)
    DO2RUR_FIELD(Private, Playables::PlayableHandle, m_Handle)
    DO2RUR_END
};

// The end point of a playable graph that plays into an audio source, named by its handle.
struct AudioPlayableOutput
{
    DO2RUR_STRUCT(AudioPlayableOutput)
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    DO2RUR_METHOD(GetHandle)
    bool Equals(AudioPlayableOutput other) const { return Playables::PlayableHandle::op_Equality(m_Handle, other.m_Handle); }
    DO2RUR_METHOD_AS(Equals, bool (AudioPlayableOutput::*)(AudioPlayableOutput) const)
    DO2RUR_FIELD(Private, Playables::PlayableHandle, m_Handle)
    DO2RUR_END
};
} // namespace Audio
} // namespace ZizavEngine
