#pragma once

// The rendering API the tests' shell answers (ZizavSelectedRenderingAPI).
extern int g_TestRenderingAPI;
