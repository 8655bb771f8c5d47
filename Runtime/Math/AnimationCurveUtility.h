#pragma once

#include "Runtime/Math/AnimationCurve.h"

// Editing routines that clip processing applies to curves of all three value types.

// Cuts source to [start, end] (clamped to its key range) into destination, with new end keys on the
// source's shape and times shifted by -start. False, destination untouched, for an empty or
// non-finite source or a range of 0.001 or less; false also when the result is empty or non-finite.
template<typename T>
bool CutAnimationCurve(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start, float end);

// The key nearest to time; a tie picks the earlier key.
template<typename T>
int FindClosestKeyIndex(const AnimationCurveTpl<T>& curve, float time);

// A key at time lying on the Hermite segment from lhs to rhs.
template<typename T>
void InterpolateKeyframe(KeyframeTpl<T>& out, const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time);

// Adds a key at endTime repeating the first key, then smooths both ends across the seam.
template<typename T>
void AddLoopingKey(AnimationCurveTpl<T>& curve, float endTime);

// SmoothTangents with neighbours wrapping around the loop seam.
template<typename T>
void SmoothTangentsLooped(AnimationCurveTpl<T>& curve, int index, float weight);

// Negates the last key when it lies in the other hemisphere from the one before, then smooths it.
void EnsureQuaternionContinuityAtEnd(AnimationCurveQuat& curve);

void SetAllTangentsLinear(AnimationCurve& curve);
// Linear slope between key index and index + 1.
void SetSegmentLinear(AnimationCurve& curve, int index);
