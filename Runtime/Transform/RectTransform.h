#pragma once

#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Transform/Transform.h"

namespace UI
{
// The transform of the canvas UI: places a rectangle relative to its parent's rectangle by
// two anchors (fractions of the parent rect), an anchored position of its pivot, a size
// delta added to the anchor span and a pivot (fraction of its own rect). The local x and y
// follow from these; moves through the Transform interface are folded back into the anchored
// position through a change-tracking system.
class RectTransform : public Transform
{
    DECLARE_OBJECT_CLASS(RectTransform, Transform)
    DECLARE_OBJECT_SERIALIZE()
public:
    // What keeping the world values across a re-parenting needs of the rect.
    struct RectSnapshot
    {
        Vector2f size;
        Vector3f worldPosition;
    };

    RectTransform(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    // On a game object with a sprite renderer the rect takes the sprite's size and pivot.
    void ResetOnAdd() override;
    void ResetAfterTransformReplace() override;
    void OnLoaded(int mode) override;
    void DeactivateComponent(int mode) override;

    const Rectf& GetRect();
    Vector2f GetAnchoredPosition();
    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    // Each answers whether the value changed (values within 10 units in the last place count
    // as equal).
    bool SetAnchorMin(const Vector2f& value);
    bool SetAnchorMax(const Vector2f& value);
    bool SetAnchoredPosition(const Vector2f& value);
    bool SetSizeDelta(const Vector2f& value);
    bool SetPivot(const Vector2f& value);

    // Recomputes the local position and the rect; a changed rect reaches the child rect
    // transforms and then, with notify, "OnRectTransformDimensionsChange".
    void UpdateRect(bool notify);
    // Applies pending transform moves to the anchored positions of this rect transform and
    // its rect-transform relatives.
    void FoldPositionChanges();
    // Folds every rect transform whose position changed.
    static void UpdateRectTransforms();
    void SendReapplyDrivenProperties();

    void TakeSnapshot(RectSnapshot& snapshot);
    void RestoreSnapshot(const RectSnapshot& snapshot, bool notify);
    // The anchored position that puts the pivot at the local (x, y).
    void DerivePositionDataFromLocalPosition(float x, float y);

    static void InitializeClass();
    static void CleanupClass();
    static int GetRectChangeSystem();
    // Installed by the script layer: calls the script side's "SendReapplyDrivenProperties".
    using ReapplyDrivenPropertiesHook = void (*)(RectTransform& rectTransform);
    static void SetReapplyDrivenPropertiesHook(ReapplyDrivenPropertiesHook hook);
    // What a sprite renderer shows, in units: the sprite's size and the lower corner of its
    // bounds around the pivot; no sprite, nothing else.
    struct SpriteExtent
    {
        bool hasSprite = false;
        Vector2f size;
        Vector2f boundsMin;
    };
    // Installed by the 2D module: false when the game object has no sprite renderer.
    using SpriteExtentQuery = bool (*)(GameObject& gameObject, SpriteExtent& extent);
    static void SetSpriteExtentQuery(SpriteExtentQuery query);

private:
    bool SetValue(Vector2f& field, const Vector2f& value);
    void GetAnchorCorners(Vector2f& minCorner, Vector2f& maxCorner);
    Vector2f ComputePivotPosition(const Vector2f& minCorner, const Vector2f& maxCorner) const;
    void WriteLocalXY(float x, float y);
    void RefreshAnchoredPosition(bool notify);

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    bool m_Loading;
    bool m_RectDirty;
};

// Two floats of the same sign are equal when their bit patterns differ by at most 10; floats
// of different signs only when they compare equal.
bool CompareApproximatelyULP(float a, float b, int maxUlps = 10);
}

extern MessageIdentifier kOnRectTransformDimensionsChange;
extern MessageIdentifier kOnRectTransformRemoved;
