#pragma once

#include "Runtime/Director/Core/PlayableConnections.h"
#include "Runtime/Director/Core/PlayableFrameData.h"
#include "Runtime/Director/Core/PlayableHandles.h"
#include "Runtime/Director/Core/PlayableMethodCache.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cfloat>
#include <cstdint>

class AnimationPlayable;
class PlayableGraph;
class ScriptingGCHandle;

// A native object told a playable's time before each frame preparation, and released with it.
class PlayableTimeCompanion
{
public:
    virtual ~PlayableTimeCompanion() {}
    virtual void SetTime(float time) = 0;
};

// What the traversal of a graph reports back.
struct PlayableTraversalState
{
    bool connectionsChanged = false;
    bool native = true;
};

// A node of a playable graph: ports, weights, a local time line, a play state and flags.
// Graphs own their playables; everyone else holds an HPlayable.
class Playable
{
public:
    enum Flags : uint32_t
    {
        kBeingDestroyed = 0x1,
        kTimeSetThisFrame = 0x2,
        kPropagateSetTime = 0x4,
        kGraphStartDelivered = 0x8,
        kGraphStopDelivered = 0x10,
        kReachedDuration = 0x20,
        kTimeAdvanced = 0x40,
        kConnectionsChanged = 0x80,
        kLooped = 0x100,
        kHeld = 0x200,
    };
    enum WrapMode : int32_t
    {
        kWrapHold = 0,
        kWrapLoop = 1,
        kWrapNone = 2,
    };
    enum PlayState : int32_t
    {
        kPaused = 0,
        kPlaying = 1,
        kDelayed = 2,
    };

    explicit Playable(int32_t creationWord);
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    virtual bool IsNative() const { return m_ScriptEntry == 0; }
    // Whether the playable may be evaluated off the main thread: a script behaviour's callbacks
    // may not.
    virtual bool CanRunMultithreaded() const { return IsNative(); }
    // The playable as an animation playable (null for other kinds): the evaluation walks its
    // inputs every frame, where a cast by type information would cost more than this call.
    virtual AnimationPlayable* AsAnimationPlayable() { return nullptr; }
    // The script class scripts see the playable as; null: the default behaviour class.
    virtual ScriptingClassPtr GetScriptClass() const { return nullptr; }
    // The class a script asking for the playable's type is told: the attached behaviour's, else
    // the script class above, else the default behaviour class.
    ScriptingClassPtr GetPlayableType() const;
    // Whether `klass` is the playable's type.
    virtual bool IsOfType(ScriptingClassPtr klass) const;
    // Negative counts are refused with the argument message; false then.
    virtual bool SetInputCount(int count);
    virtual bool SetOutputCount(int count);
    virtual void SetInputWeight(int index, float weight);
    virtual float GetInputWeight(int index) const;
    virtual void PrepareData(const PlayableFrameData& frame);
    virtual void PrepareFrame(const PlayableFrameData& frame);
    // Called by the outputs that process their sources, with the output's user data.
    virtual void ProcessFrame(const PlayableFrameData& frame, ScriptingObjectPtr userData);
    virtual void SetTime(double time);
    virtual double GetTime() const { return m_Time; }
    // Receives every new play state the play-state step reports.
    virtual void OnPlayStateChanged(int32_t) {}
    // The player's pause state changed (told to every playable of every graph).
    virtual void OnPlayerPaused(bool) {}
    virtual void OnDestroy();
    virtual void UpdateTime(double delta);
    virtual int ConnectInput(Playable* source, int inputPort, int sourcePort);
    virtual int SetOutputConnection(Playable* target, int outputPort);
    virtual void DisconnectInput(int index);
    virtual void DisconnectOutput(int index);

    // The per-playable step of an evaluation (run by the traversal for each playable reached).
    // False when the playable was already prepared this frame and its inputs are not visited.
    bool Prepare(PlayableFrameData& frame, PlayableTraversalState& traversal, bool topOfTraversal);
    // The play-state step: graph start and stop delivery, then a new play state.
    void UpdatePlayState(const PlayableFrameData& frame);

    // Attaches the script object that receives the behaviour callbacks it overrides, and
    // tells it "OnPlayableCreate". Null detaches it without a call.
    void SetScriptBehaviour(ScriptingObjectPtr behaviour);
    ScriptingObjectPtr GetScriptBehaviour() const;

    HPlayable GetHandle();
    PlayableGraph* GetGraph() const { return m_Graph; }
    void SetGraph(PlayableGraph* graph) { m_Graph = graph; }

    int GetInputCount() const { return m_Connections->inputCount; }
    int GetOutputCount() const { return m_Connections->outputCount; }
    const PlayableInputPort& GetInput(int index) const { return m_Connections->inputs[index]; }
    const PlayableOutputPort& GetOutput(int index) const { return m_Connections->outputs[index]; }
    int GetConnectionSizeClass() const { return m_Connections->sizeClass; }

    // 2 (delayed) while a delay remains, else the stored state.
    int32_t GetPlayState() const { return m_Delay > 0 ? kDelayed : m_PlayState; }
    void Play();
    void Pause();
    void SetDelay(double delay) { m_Delay = delay; }
    double GetDelay() const { return m_Delay; }
    double GetPreviousTime() const { return m_PreviousTime; }
    double GetDuration() const { return m_Duration; }
    void SetDuration(double duration) { m_Duration = duration; }
    double GetSpeed() const { return m_Speed; }
    void SetSpeed(double speed) { m_Speed = speed; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode) { m_WrapMode = mode; }
    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    int32_t GetCreationWord() const { return m_CreationWord; }
    // What kind of node this is for the outputs that take it as their source (0 at creation; a
    // node of kind 3 any output takes).
    int32_t GetKind() const { return m_Kind; }
    void SetKind(int32_t kind) { m_Kind = kind; }
    // 0 mixes its inputs; any other value passes input i through to the playable on its output i.
    int32_t GetTraversalMode() const { return m_TraversalMode; }
    void SetTraversalMode(int32_t mode) { m_TraversalMode = mode; }
    void SetTimeCompanion(PlayableTimeCompanion* companion) { m_TimeCompanion = companion; }

    ListNode<Playable> m_GraphNode {this};

private:
    void MarkConnectionsChanged();
    void ReleaseTimeCompanion();
    void ReleaseBehaviour();
    // Calls one behaviour callback, if the behaviour's class overrides it; the frame is left
    // out for the life-cycle callbacks and the user data is passed to "ProcessFrame" only.
    void CallScript(PlayableScriptMethod which, const PlayableFrameData* frame, ScriptingObjectPtr userData = nullptr);
    void DeliverGraphStart();
    void DeliverGraphStop();

    PlayableConnections* m_Connections;
    PlayableTimeCompanion* m_TimeCompanion = nullptr;
    uint64_t m_LastFrame = ~uint64_t(0);
    double m_Delay = 0;
    double m_Time = 0;
    double m_PreviousTime = 0;
    double m_Duration = DBL_MAX;
    double m_Speed = 1;
    int32_t m_PlayState = kPlaying;
    int32_t m_LastPlayState = -1;
    int32_t m_CreationWord;
    PlayableHandleRecord* m_HandleRecord = nullptr;
    int16_t m_ScriptEntry = 0;
    // Owned; only a playable with a script behaviour has one.
    ScriptingGCHandle* m_Behaviour = nullptr;
    PlayableGraph* m_Graph = nullptr;
    uint32_t m_Flags = kConnectionsChanged;
    int32_t m_WrapMode = kWrapNone;
    int32_t m_TraversalMode = 0;
    int32_t m_Kind = 0;
};
