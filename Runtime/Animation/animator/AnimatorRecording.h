#pragma once

#include "Runtime/Animation/animator/AvatarPlayback.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <utility>

class AnimatorControllerPlayable;
class AvatarSet;
class RuntimeAnimatorController;

namespace vuzuriz::animation
{
struct ControllerConstant;
}

// An animator's recorder and its mode: 0 off, 1 playing back, 2 recording. A recorded frame
// holds a copy of the flat avatar workspace (which starts with the root where it stood) and the
// controller's state machines and parameters; played back, the frame's workspace becomes the
// avatar's, the frame replaces the controller's memory (of the data it was recorded from only)
// and gives the root to put back.
class AnimatorRecording
{
public:
    explicit AnimatorRecording(MemLabelId label)
        : m_Recorder(label)
    {
    }

    AvatarPlayback& GetRecorder() { return m_Recorder; }
    int GetMode() const { return recorderMode; }
    void SetMode(int mode) { recorderMode = mode; }
    // A negative speed while recording plays the frames back from the newest.
    bool IsPlayingBack(float speed) const { return recorderMode == 1 || (recorderMode == 2 && speed < 0); }
    // The time mode 1 plays back.
    float GetTime() const { return recorderTime; }
    void SetTime(float time) { recorderTime = time; }

    // The delta playback owes the controller, handed out once.
    float TakePendingDelta() { return std::exchange(pendingRecorderDelta, 0.0f); }
    // Puts the frame at the playback time back into the controller node, which then steps by
    // `step`; an empty recorder keeps both its memory and the root.
    void PlayFrame(float deltaTime, float step, float speed, RuntimeAnimatorController* controller, AnimatorControllerPlayable& node, AvatarSet& avatar);
    // Records the flat workspace and the node's memory `deltaTime` after the last frame.
    void RecordFrame(float deltaTime, const AvatarSet& avatar, RuntimeAnimatorController* controller, AnimatorControllerPlayable& node);
    // The root the last played frame put back; false when it gave none.
    bool GetPlaybackRoot(Vector3f& position, Quaternionf& rotation) const;
    void ForgetPlaybackRoot() { m_HasPlaybackRoot = false; }

private:
    // The root's world position and rotation a played frame gave.
    struct RecordedRoot
    {
        Vector3f position;
        Quaternionf rotation;
    };

    AvatarPlayback m_Recorder;
    int32_t recorderMode = 0;
    float pendingRecorderDelta = 0;
    float recorderTime = 0;
    RecordedRoot m_PlaybackRoot {Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1)};
    bool m_HasPlaybackRoot = false;
    // The controller data the recorded frames' memory was copied from: frames of other data
    // are not put back, and a recording on new data starts afresh.
    const vuzuriz::animation::ControllerConstant* m_RecordedConstant = nullptr;
};
