#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

class Transform;

class MessageIdentifier;
extern MessageIdentifier kOnCanvasGroupChanged;

namespace UI
{
// Sends the message to the object of `root` and every object below it, parents first. The
// receivers may destroy objects of the subtree, `root`'s own too: the rest still hear it.
void SendToSubtree(Transform& root, const MessageIdentifier& message);

// Fades and gates a subtree of canvas UI: its alpha multiplies every canvas renderer and canvas
// below it; the script toolkit reads its interactable and blocks-raycasts flags.
class CanvasGroup : public Behaviour
{
    DECLARE_OBJECT_CLASS(CanvasGroup, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    CanvasGroup(MemLabelId label, ObjectCreationMode mode);

    // Enabling and disabling a group changes the alpha of everything below it.
    void AddToManager() override { Notify(); }
    void RemoveFromManager() override { Notify(); }
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    // Tells the game object and its descendants that the group changed, while it is active.
    void Notify();
    // Its message handlers, set when the class is registered: a reparented group tells its new subtree.
    static void RegisterMessages();

    float GetAlpha() const { return m_Alpha; }
    // Clamped to [0, 1]; NaN is ignored.
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool value) { m_Interactable = value; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool value) { m_BlocksRaycasts = value; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { m_IgnoreParentGroups = value; }

    // The product of the enabled groups' alphas from `from` up to (not including) `stop`, or to
    // the root; a group that ignores its parents ends the walk there, else the product is
    // multiplied by `inherited`.
    static float GetGroupAlpha(Transform* from, Transform* stop, float inherited);

private:
    float m_Alpha;
    bool m_Interactable;
    bool m_BlocksRaycasts;
    bool m_IgnoreParentGroups;
};
}
