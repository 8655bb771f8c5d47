/*
 * Declares the function that registers the animation playable internal calls.
 */
#pragma once

void RegisterAnimationPlayableInternalCalls();
