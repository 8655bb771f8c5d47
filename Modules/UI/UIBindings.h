#pragma once

// Registers the internal calls of ZizavEngine.Canvas, CanvasGroup, CanvasRenderer and
// RectTransformUtility.
void RegisterUIInternalCalls();
