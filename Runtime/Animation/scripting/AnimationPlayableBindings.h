/*
 * Declares the one call that registers the playables' script methods.
 */
#pragma once

void RegisterAnimationPlayableInternalCalls();
