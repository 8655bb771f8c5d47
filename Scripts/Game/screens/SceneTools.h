#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/CachedBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// Small behaviours scenes use for single jobs: a one-shot feedback player, a looping frame
// sequencer for object layouts, a child-cloning tool for laying out scenes, a label that writes
// one text into all its text meshes, a debug screen button, and the start-up component that
// starts analytics tracking.
namespace ZizavEngine
{
class AudioSource;
class GameObject;
class TextMesh;
class Transform;
}

namespace Cobblecart
{
class MeshSpriteSelector;

// Plays this object's legacy clip, its particles and a sound, each only when it is there.
class FeedbackPlayer : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FeedbackPlayer, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, clipName)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, soundPrefab)

    // Also reached by a sent "Play" message.
    void Play();
    DO2RUR_METHOD(Play)
    DO2RUR_END
};

class SequenceItem : public System::Object
{
    DO2RUR_CLASS(SequenceItem, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, target)
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_FIELD(Public, bool, visible)
    DO2RUR_END
};

class SequenceFrame : public System::Object
{
    DO2RUR_CLASS(SequenceFrame, System::Object)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<SequenceItem*>*, items)
    DO2RUR_FIELD(Public, float, duration)
    DO2RUR_END
};

// Shows its frames of placed and hidden objects in turn, each for its duration, round and round
// from start-up; a stop lets the running cycle finish.
class FrameSequencer : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FrameSequencer, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<SequenceFrame*>*, frames)
    DO2RUR_FIELD(Public, bool, isPlaying)
    DO2RUR_FIELD(Public, std::int32_t, frameIndex)

    void Start() { PlayIfIdle(); }
    DO2RUR_METHOD(Start)
    void OnDisable() { Stop(); }
    DO2RUR_METHOD(OnDisable)
    void Play() { PlayIfIdle(); }
    DO2RUR_METHOD(Play)
    void Stop() { isPlaying = false; }
    DO2RUR_METHOD(Stop)
    void PlayIfIdle();
    plat::do2rur::Iterator SequenceRoutine();
    DO2RUR_END

private:
    static void Apply(SequenceFrame* frame);
};

// A layout tool: fills this object with clones of a template's children, placed at positions
// saved from an earlier layout.
class ChildTemplateCloner : public CachedBehaviour
{
    DO2RUR_CLASS(ChildTemplateCloner, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, templateObject)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::Vector3>*, savedPositions)

    void CloneTemplateChildren();
    DO2RUR_METHOD(CloneTemplateChildren)
    // The same as a message sent by scene tools.
    void Build() { CloneTemplateChildren(); }
    DO2RUR_METHOD(Build)
    void SavePositions();
    DO2RUR_METHOD(SavePositions)
    void DestroyChildrenImmediate();
    DO2RUR_METHOD(DestroyChildrenImmediate)
    void ClearChildren();
    DO2RUR_METHOD(ClearChildren)
    DO2RUR_END
};

// One text for all text meshes of this object and its children, with a part to hide and an
// icon that marks the highlight.
class MultiTextLabel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MultiTextLabel, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, hideTarget)
    DO2RUR_FIELD(Public, MeshSpriteSelector*, spriteSelector)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, texts)
    DO2RUR_FIELD(Private, bool, textsCached)

    void Start() { EnsureTexts(); }
    DO2RUR_METHOD(Start)
    void EnsureTexts();
    void SetText(System::String* text);
    DO2RUR_METHOD(SetText)
    void SetHidden(bool hidden);
    void SetHighlighted(bool on);
    plat::do2rur::Array<ZizavEngine::TextMesh*>* get_Texts() { return texts; }
    DO2RUR_END
};

// With either debug flag of the configuration on, a GUI button that opens the debug screen.
class DebugScreenButton : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DebugScreenButton, ZizavEngine::NuboBehaviour)
public:
    void OnGUI();
    DO2RUR_METHOD(OnGUI)
    DO2RUR_END
};

// Keeps its object through scene loads and, with analytics on, starts tracking and reports the
// start of the session.
class AnalyticsBootstrap : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AnalyticsBootstrap, ZizavEngine::NuboBehaviour)
public:
    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};
}
