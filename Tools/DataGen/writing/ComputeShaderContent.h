#pragma once

class ComputeShader;

// The built-in "internalskinning.compute": one OpenGL ES 3.1 kernel per bone count (1, 2, 4) and
// skinned channels (position, with normals, with tangents, with both).
ComputeShader& MakeSkinningComputeShader();
