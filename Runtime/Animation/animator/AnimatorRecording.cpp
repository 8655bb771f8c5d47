#include "Runtime/Animation/animator/AnimatorRecording.h"

#include "Runtime/Animation/playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/animator/AvatarBinding.h"
#include "Runtime/Animation/controller/ControllerConstant.h"
#include "Runtime/Animation/controller/RuntimeAnimatorController.h"
#include "Runtime/Animation/controller/StateMachineRuntime.h"

#include <cstring>

void AnimatorRecording::PlayFrame(float deltaTime, float step, float speed, RuntimeAnimatorController* controller, AnimatorControllerPlayable& node,
    AvatarSet& avatar)
{
    // Recording with a negative speed runs back from the frame last played by the speed.
    const float time = recorderMode == 2 ? m_Recorder.GetPlaybackTime() + deltaTime * speed : recorderTime;
    const void* workspace = nullptr;
    const void* memory = nullptr;
    m_Recorder.PlayFrame(time, workspace, memory);
    // The frame's workspace becomes the avatar's; the root is where it says the animator stood.
    // A frame of another layout (recorded over another avatar) leaves the workspace and the
    // root alone.
    if (workspace != nullptr)
    {
        const size_t size = m_Recorder.GetFrames()[size_t(m_Recorder.GetCursor())].workspaceSize;
        m_HasPlaybackRoot = avatar.InstallWorkspace(workspace, size);
        const vuzuriz::math::xform& world = avatar.GetWorkspace().m_WorldX;
        m_PlaybackRoot.position = Vector3f(world.t.x, world.t.y, world.t.z);
        m_PlaybackRoot.rotation = Quaternionf(world.q.x, world.q.y, world.q.z, world.q.w);
    }
    // A frame of another controller's memory is refused: the node keeps its own.
    if (memory != nullptr && controller != nullptr && controller->GetAsset() == m_RecordedConstant)
        node.RestoreRuntimeState(*static_cast<const vuzuriz::animation::ControllerRuntimeState*>(memory));
    // A zero step puts the restored states' clips, times and weights on the graph.
    node.UpdateStateMachines(step);
}

void AnimatorRecording::RecordFrame(float deltaTime, const AvatarSet& avatar, RuntimeAnimatorController* controller, AnimatorControllerPlayable& node)
{
    const vuzuriz::animation::ControllerConstant* constant = controller != nullptr ? controller->GetAsset() : nullptr;
    if (constant != m_RecordedConstant)
    {
        // Frames of the earlier data cannot be put back into this controller's memory.
        if (m_Recorder.GetStartIndex() != -1)
            m_Recorder.SetFrameCount(m_Recorder.GetFrameCount());
        m_RecordedConstant = constant;
    }
    const vuzuriz::animation::ControllerRuntimeState* state = node.GetRuntimeState();
    vuzuriz::memory::VuzurizAllocator scratch(kMemTempAlloc);
    vuzuriz::animation::ControllerRuntimeState* copy = vuzuriz::animation::CopyControllerRuntimeState(*state, scratch);
    // The copy is one block whose offsets are relative, so the recorder may move it.
    const size_t size = copy != nullptr ? vuzuriz::animation::ControllerRuntimeStateCopySize(*state) : 0;
    m_Recorder.RecordFrame(deltaTime, avatar.GetWorkspaceBlob(), size_t(avatar.GetWorkspaceBlobSize()), copy, size);
    vuzuriz::animation::DestroyControllerRuntimeStateCopy(copy, scratch);
}

bool AnimatorRecording::GetPlaybackRoot(Vector3f& position, Quaternionf& rotation) const
{
    if (!m_HasPlaybackRoot)
        return false;
    position = m_PlaybackRoot.position;
    rotation = m_PlaybackRoot.rotation;
    return true;
}
