/*
 * Implements a node of a playable graph: its ports, its local time and delay, and the calls into
 * the script behaviour attached to it. A graph traversal enters through Prepare, which counts down
 * the delay, advances the time, reports play-state changes and then calls the script's prepare
 * method; ProcessFrame is a separate entry. Script calls funnel through CallScript, which does
 * nothing without a behaviour. The time methods and CallScript share the m_Flags bits, so the
 * order of steps inside Prepare decides what a script sees. Ports live in a block owned by the
 * director's connection pool, so the DirectorManager must exist for as long as a Playable does.
 */
#include "Runtime/Director/Core/Playable.h"

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableBindings.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <cmath>
#include <cstdio>

namespace
{
void LogPlayableError(const char* message)
{
    LogString(message, 0, __FILE__, __LINE__, kLogModeError);
}

// The frame information scripts receive, laid out as their FrameData value type.
struct ScriptFrameData
{
    // Field order is part of the contract with the script side. With usual alignment weight sits
    // at offset 16, effectiveWeight at 20 and effectiveParentDelay at 24, so no gap opens between
    // fields.
    uint64_t frameID;
    double deltaTime;
    float weight;
    float effectiveWeight;
    double effectiveParentDelay;
    float effectiveParentSpeed;
    float effectiveSpeed;
    int32_t flags;
};

// Bits that CallScript combines: an immediate evaluation of a playable that has just looped gives
// 0x1 | 0x4 = 5.
enum ScriptFrameFlags : int32_t
{
    kScriptFrameImmediate = 0x1,
    kScriptFrameTimeSet = 0x2,
    kScriptFrameLooped = 0x4,
    kScriptFrameHeld = 0x8,
};
}

// The block is acquired up front because the port methods dereference m_Connections without a null
// check.
Playable::Playable(int32_t creationWord)
    : m_Connections(GetDirectorManager().GetConnectionPool().Acquire())
    , m_CreationWord(creationWord)
{
}

Playable::~Playable()
{
    ReleaseBehaviour();
    GetDirectorManager().GetConnectionPool().Release(m_Connections);
    m_Connections = nullptr;
    ReleaseHandleRecord(GetDirectorManager().GetPlayableRecords(), m_HandleRecord);
    m_HandleRecord = nullptr;
}

// The record is made on first request and reused afterwards. The handle copies the record's
// current version, and OnDestroy bumps that version, so handles given out earlier stop matching.
HPlayable Playable::GetHandle()
{
    if (m_HandleRecord == nullptr)
        m_HandleRecord = AcquireHandleRecord(GetDirectorManager().GetPlayableRecords(), this);
    return HPlayable {m_HandleRecord, m_HandleRecord->version};
}

// The flag stays set until Prepare passes it on to the traversal, while the graph is told at once.
void Playable::MarkConnectionsChanged()
{
    m_Flags |= kConnectionsChanged;
    if (m_Graph != nullptr)
        m_Graph->MarkTopologyChanged();
}

// Growing from 2 to 4 ports clears slots 2 and 3, so nothing left in the block shows up as a
// connection. Shrinking only lowers the count. Reserve's result replaces m_Connections, so don't
// keep a port pointer across this call.
bool Playable::SetInputCount(int count)
{
    if (count < 0)
        Scripting::RaiseArgumentException("Playable Input Count cannot be a negative number.");
    m_Connections = GetDirectorManager().GetConnectionPool().Reserve(m_Connections, count);
    for (int i = m_Connections->inputCount; i < count; ++i)
        m_Connections->inputs[i] = PlayableInputPort {0, nullptr, 0};
    m_Connections->inputCount = count;
    return true;
}

bool Playable::SetOutputCount(int count)
{
    if (count < 0)
        Scripting::RaiseArgumentException("Playable Output Count cannot be a negative number.");
    m_Connections = GetDirectorManager().GetConnectionPool().Reserve(m_Connections, count);
    for (int i = m_Connections->outputCount; i < count; ++i)
        m_Connections->outputs[i] = PlayableOutputPort {0, nullptr, 0};
    m_Connections->outputCount = count;
    return true;
}

void Playable::SetInputWeight(int index, float weight)
{
    if (weight < 0 || index < 0 || index >= m_Connections->inputCount)
        return;
    m_Connections->inputs[index].weight = weight;
}

float Playable::GetInputWeight(int index) const
{
    // SetInputWeight refuses negative weights, so -1 can't be mistaken for a stored one.
    if (index < 0 || index >= m_Connections->inputCount)
        return -1.0f;
    return m_Connections->inputs[index].weight;
}

// The old behaviour is released first, and null simply leaves the playable without one. The
// method-cache entry must be set before the create call at the end, since CallScript returns early
// while it is 0.
void Playable::SetScriptBehaviour(ScriptingObjectPtr behaviour)
{
    ReleaseBehaviour();
    if (behaviour == nullptr)
        return;
    m_Behaviour = new ScriptingGCHandle();
    m_Behaviour->AcquireStrong(behaviour);
    m_ScriptEntry = GetDirectorManager().GetMethodCache().Lookup(scripting_object_get_class(behaviour));
    if (m_Graph != nullptr)
        m_Graph->RequestNativeCheck();
    CallScript(kPlayableOnPlayableCreate, nullptr);
}

ScriptingObjectPtr Playable::GetScriptBehaviour() const
{
    return m_Behaviour != nullptr ? m_Behaviour->Resolve() : nullptr;
}

void Playable::ReleaseBehaviour()
{
    if (m_Behaviour != nullptr)
        m_Behaviour->ReleaseAndClear();
    delete m_Behaviour;
    m_Behaviour = nullptr;
    // Zero makes later CallScript calls return at once, which keeps them harmless after the
    // behaviour is gone.
    m_ScriptEntry = 0;
}

// Arguments go in a fixed order: the playable's handle, then the frame data if there is a frame,
// then the user data for the process method only. Methods the behaviour's class lacks are skipped.
void Playable::CallScript(PlayableScriptMethod which, const PlayableFrameData* frame, ScriptingObjectPtr userData)
{
    if (m_ScriptEntry <= 0)
        return;
    ScriptingMethodPtr method = GetDirectorManager().GetMethodCache().Method(m_ScriptEntry, which);
    ScriptingObjectPtr behaviour = GetScriptBehaviour();
    if (method == nullptr || behaviour == nullptr)
        return;
    ScriptPlayableHandle handle = ScriptHandleOf(*this);
    // Declared at function scope, like the handle, because its address is given to the call and it
    // must outlive Invoke.
    ScriptFrameData info {};
    ScriptCall call(behaviour, method);
    call.AddStruct(&handle);
    if (frame != nullptr)
    {
        // Once this frame's time update ran, a time set explicitly shows as a time that did not advance.
        const bool explicitTime = (m_Flags & kTimeSetThisFrame) != 0 || (m_LastFrame == frame->frameID && (m_Flags & kTimeAdvanced) == 0);
        info.frameID = frame->frameID;
        info.deltaTime = frame->deltaTime;
        info.weight = frame->weight;
        info.effectiveWeight = frame->effectiveWeight;
        info.effectiveParentDelay = frame->effectiveParentDelay;
        info.effectiveParentSpeed = frame->effectiveParentSpeed;
        info.effectiveSpeed = frame->effectiveSpeed;
        info.flags = (frame->evaluationType == PlayableFrameData::kImmediate ? kScriptFrameImmediate : 0) | (explicitTime ? kScriptFrameTimeSet : 0) | ((m_Flags & kLooped) != 0 ? kScriptFrameLooped : 0) | ((m_Flags & kHeld) != 0 ? kScriptFrameHeld : 0);
        call.AddStruct(&info);
    }
    if (which == kPlayableProcessFrame)
        call.AddObject(userData);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

void Playable::PrepareData(const PlayableFrameData& frame)
{
    CallScript(kPlayablePrepareData, &frame);
}

void Playable::PrepareFrame(const PlayableFrameData& frame)
{
    // The companion gets the new time before the script runs; Prepare has already called
    // UpdateTime by then.
    if (m_TimeCompanion != nullptr)
        m_TimeCompanion->SetTime(static_cast<float>(m_Time));
    CallScript(kPlayablePrepareFrame, &frame);
}

void Playable::ProcessFrame(const PlayableFrameData& frame, ScriptingObjectPtr userData)
{
    CallScript(kPlayableProcessFrame, &frame, userData);
}

// The flags change before the script is called, so code run from the callback already sees the
// graph as started. Start and stop clear each other's flag, which lets the pair be delivered again
// after a restart.
void Playable::DeliverGraphStart()
{
    m_Flags |= kGraphStartDelivered;
    m_Flags &= ~(kGraphStopDelivered | kReachedDuration);
    CallScript(kPlayableOnGraphStart, nullptr);
}

void Playable::DeliverGraphStop()
{
    m_Flags |= kGraphStopDelivered;
    m_Flags &= ~kGraphStartDelivered;
    CallScript(kPlayableOnGraphStop, nullptr);
}

// An explicit time replaces the next advance: UpdateTime sees the flag and leaves the time alone
// for that update.
void Playable::SetTime(double time)
{
    // Only the first set before an update records the previous time. From time 2, SetTime(5) and
    // then SetTime(7) leave the previous time at 2.
    if ((m_Flags & kTimeSetThisFrame) == 0)
        m_PreviousTime = m_Time;
    m_Time = time;
    m_Flags |= kTimeSetThisFrame;
    if ((m_Flags & kPropagateSetTime) == 0)
        return;
    // Sources get the same time unscaled, and each passes it further only if its own
    // kPropagateSetTime is set. Empty ports and marker ports are skipped.
    for (int i = 0; i < m_Connections->inputCount; ++i)
    {
        Playable* source = m_Connections->inputs[i].source;
        if (source != nullptr && source != kPlayablePortMarker)
            source->SetTime(time);
    }
}

void Playable::ReleaseTimeCompanion()
{
    delete m_TimeCompanion;
    m_TimeCompanion = nullptr;
}

// Order matters: the stop and destroy callbacks need the behaviour, so it is released after them.
// A stop is sent only if a start was delivered without one.
void Playable::OnDestroy()
{
    if ((m_Flags & kGraphStartDelivered) != 0 && (m_Flags & kGraphStopDelivered) == 0)
        DeliverGraphStop();
    CallScript(kPlayableOnPlayableDestroy, nullptr);
    ReleaseTimeCompanion();
    ReleaseBehaviour();
    if (m_HandleRecord != nullptr)
        ++m_HandleRecord->version;
}

void Playable::Play()
{
    m_PlayState = kPlaying;
    m_Delay = 0;
}

// Drops any remaining delay, as Play does, so a later Play starts at once instead of resuming the
// countdown.
void Playable::Pause()
{
    m_PlayState = kPaused;
    m_Delay = 0;
}

// Expects a delta already scaled by speed. The looped and held flags describe this update alone,
// so they are cleared first, even when an explicit time suppresses the advance.
void Playable::UpdateTime(double delta)
{
    m_Flags &= ~(kLooped | kHeld);
    if ((m_Flags & kTimeSetThisFrame) == 0)
    {
        m_PreviousTime = m_Time;
        if (m_WrapMode == kWrapNone)
        {
            m_Time = std::min(m_Time + delta, m_Duration);
            // The bit survives later updates; DeliverGraphStart clears it.
            if (std::fabs(m_Time - m_Duration) <= 1e-30)
                m_Flags |= kReachedDuration;
        }
        else
        {
            double t = m_Time + delta;
            // With duration 10, time 9.5 and delta 1, t is 10.5 and wraps to 0.5. A duration of
            // practically zero gives 0, because fmod by zero would yield NaN.
            if (m_WrapMode == kWrapLoop && t >= m_Duration)
                t = std::fabs(m_Duration) <= 1e-6 ? 0.0 : std::fmod(t, m_Duration);
            else if (m_WrapMode == kWrapHold && t > m_Duration)
                t = m_Duration;
            // Compared before m_Time is overwritten: in the example above 0.5 <= 9.5, so the
            // update counts as looped.
            if (m_WrapMode == kWrapLoop && t <= m_Time)
                m_Flags |= kLooped;
            // The exact comparison works because an overshoot was clamped to m_Duration itself.
            if (m_WrapMode == kWrapHold && t == m_Duration)
                m_Flags |= kHeld;
            m_Time = t;
        }
    }
    // The set flag is turned into a cleared kTimeAdvanced before it is dropped, so CallScript can
    // still report an explicit time later in the same frame.
    if ((m_Flags & kTimeSetThisFrame) != 0)
        m_Flags &= ~kTimeAdvanced;
    else
        m_Flags |= kTimeAdvanced;
    m_Flags &= ~kTimeSetThisFrame;
}

// The attached behaviour's class wins, then the class from GetScriptClass, then the base
// PlayableBehaviour.
ScriptingClassPtr Playable::GetPlayableType() const
{
    if (ScriptingObjectPtr behaviour = GetScriptBehaviour())
        return scripting_object_get_class(behaviour);
    if (ScriptingClassPtr klass = GetScriptClass())
        return klass;
    return FindClass("ZizavEngine.dll", "ZizavEngine.Playables", "PlayableBehaviour");
}

// The match is exact: a base class of the playable's type does not count.
bool Playable::IsOfType(ScriptingClassPtr klass) const
{
    return klass != nullptr && klass == GetPlayableType();
}

// Port -1 appends a new input with weight 1, and there a source port of -1 becomes 0. A given port
// must already exist; it keeps its weight and takes the source port as passed. Returns 1 on
// success, and 0 with nothing changed. Only this end is linked; the source's side is set through
// SetOutputConnection.
int Playable::ConnectInput(Playable* source, int inputPort, int sourcePort)
{
    if (inputPort < -1)
        return 0;
    if (inputPort == -1)
    {
        m_Connections = GetDirectorManager().GetConnectionPool().Reserve(m_Connections, m_Connections->inputCount + 1);
        m_Connections->inputs[m_Connections->inputCount++] = PlayableInputPort {1.0f, source, sourcePort == -1 ? 0 : sourcePort};
    }
    else
    {
        if (inputPort >= m_Connections->inputCount || m_Connections->inputs[inputPort].source == kPlayablePortMarker)
            return 0;
        m_Connections->inputs[inputPort].source = source;
        m_Connections->inputs[inputPort].sourcePort = sourcePort;
    }
    MarkConnectionsChanged();
    return 1;
}

// Port -1 means port 0. An output that already has a target is refused instead of overwritten, so
// the old target must be disconnected first.
int Playable::SetOutputConnection(Playable* target, int outputPort)
{
    if (outputPort == -1)
        outputPort = 0;
    if (outputPort < -1 || outputPort >= m_Connections->outputCount)
    {
        LogPlayableError("attempting to explicitely set an output connection to a non-existing port");
        return 0;
    }
    PlayableOutputPort& port = m_Connections->outputs[outputPort];
    if (port.target != nullptr && port.target != kPlayablePortMarker)
    {
        char message[160];
        std::snprintf(message, sizeof(message), "Cannot connect output %d, it is already connected, the tree topology will be invalid. Disconnect it first", outputPort);
        LogPlayableError(message);
        return 0;
    }
    port.target = target;
    MarkConnectionsChanged();
    return 1;
}

// The slot is reset but not removed, so the other inputs keep their indexes. The source's output
// port is not touched.
void Playable::DisconnectInput(int index)
{
    if (index < 0 || index >= m_Connections->inputCount)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Attempt to disconnect invalid input (%d)", index);
        LogPlayableError(message);
        return;
    }
    m_Connections->inputs[index] = PlayableInputPort {1.0f, nullptr, -1};
    MarkConnectionsChanged();
}

void Playable::DisconnectOutput(int index)
{
    if (index < 0 || index >= m_Connections->outputCount)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Attempt to disconnect invalid output (%d)", index);
        LogPlayableError(message);
        return;
    }
    m_Connections->outputs[index] = PlayableOutputPort {1.0f, nullptr, 0};
    MarkConnectionsChanged();
}

// Start goes out before a play-state change and stop after it, so a script hears of its state
// changes between the two. An immediate evaluation also delivers a start that is still owed.
void Playable::UpdatePlayState(const PlayableFrameData& frame)
{
    const int32_t type = frame.evaluationType;
    if ((type == PlayableFrameData::kGraphStart || type == PlayableFrameData::kImmediate) && (m_Flags & kGraphStartDelivered) == 0)
        DeliverGraphStart();
    if (frame.effectivePlayState != m_LastPlayState)
    {
        const int32_t state = frame.effectivePlayState;
        m_LastPlayState = state;
        OnPlayStateChanged(state);
        CallScript(state == kPaused ? kPlayableOnBehaviourPause : state == kPlaying ? kPlayableOnBehaviourPlay
                                                                                    : kPlayableOnBehaviourDelay,
            &frame);
    }
    if (type == PlayableFrameData::kGraphStop && (m_Flags & kGraphStartDelivered) != 0 && (m_Flags & kGraphStopDelivered) == 0)
        DeliverGraphStop();
}

// Returns false if the playable was already prepared in this frame, so one reached by two paths
// advances once. May change the frame's deltaTime, effectivePlayState and topPlayableTime, and the
// caller sees those changes.
bool Playable::Prepare(PlayableFrameData& frame, PlayableTraversalState& traversal, bool topOfTraversal)
{
    const int32_t type = frame.evaluationType;
    // These passes only deliver notifications. Leaving before m_LastFrame is written means they
    // don't use up the frame's one evaluation.
    if (type == PlayableFrameData::kGraphStart || type == PlayableFrameData::kGraphStop || type == PlayableFrameData::kDestroy)
    {
        UpdatePlayState(frame);
        return true;
    }
    if (m_LastFrame == frame.frameID)
        return false;
    // Must be set before any script call below, because CallScript compares it with the frame's ID
    // to report explicit times.
    m_LastFrame = frame.frameID;

    // Under a delayed parent neither the time nor this playable's own delay moves.
    if (frame.inheritedPlayState == PlayableFrameData::kInheritedDelayed)
    {
        UpdatePlayState(frame);
        PrepareData(frame);
    }
    else
    {
        if (frame.inheritedPlayState == PlayableFrameData::kInheritedPlaying && m_Delay > 0)
        {
            // The delay runs at the parent's speed. A delay of 0.5 with delta 0.2 and speed 1
            // leaves 0.3, and the zeroed deltaTime holds the time still.
            const double remaining = m_Delay - frame.deltaTime * frame.effectiveParentSpeed;
            if (remaining > 0)
            {
                m_Delay = remaining;
                frame.deltaTime = 0;
            }
            else
            {
                m_PlayState = kPlaying;
                m_Delay = 0;
                // Passes on the time left after the delay ran out, in unscaled units. Delay 0.1,
                // delta 0.3 and speed 2 give remaining -0.5 and a new delta of 0.25. The speed
                // can't be zero here, since a positive delay would then still remain.
                frame.deltaTime = -remaining / frame.effectiveParentSpeed;
                frame.effectivePlayState = 1;
            }
        }
        if (m_Delay > 0)
        {
            UpdatePlayState(frame);
            PrepareData(frame);
        }
        else
        {
            if (frame.effectivePlayState == 1)
            {
                // Time moves first, then the state change is reported, then the frame is prepared,
                // so scripts see the new time and hear of playing before their prepare call.
                UpdateTime(frame.deltaTime * frame.effectiveSpeed);
                if (topOfTraversal)
                    frame.topPlayableTime = GetTime();
            }
            UpdatePlayState(frame);
            if (frame.effectivePlayState == 1)
                PrepareFrame(frame);
        }
    }
    if ((m_Flags & kConnectionsChanged) != 0)
    {
        traversal.connectionsChanged = true;
        m_Flags &= ~kConnectionsChanged;
    }
    // One playable that isn't native is enough to clear the result for the whole traversal;
    // nothing here sets it back.
    if (!IsNative())
        traversal.native = false;
    return true;
}
