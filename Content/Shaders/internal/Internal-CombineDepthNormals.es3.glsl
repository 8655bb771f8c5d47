#version 300 es
// A deferred path's depth-normals texture from its own buffers: the world normal of
// _CameraGBufferTexture2 (n * 0.5 + 0.5) turned into view space and encoded stereographically in
// red and green, the depth of _CameraDepthTexture as linear depth over the far plane in blue and
// alpha (16 bits), as the depth-normals shader writes them. Where nothing was drawn the clear
// colour stays.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    vs_TEXCOORD0 = in_TEXCOORD0;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture2;
// The camera's z-forward world-to-camera matrix: a blit leaves it as the camera set it.
uniform highp mat4 zizav_WorldToCamera;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 zizav_OrthoParams;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    highp float z = texture(_CameraDepthTexture, vs_TEXCOORD0).r;
    if (z >= 1.0)
        discard;
    // Perspective depth through the depth buffer's parameters; an orthographic one is linear.
    highp float nearOverFar = 1.0 / _ZBufferParams.y;
    highp float linear = mix(1.0 / (_ZBufferParams.x * z + _ZBufferParams.y), nearOverFar + z * (1.0 - nearOverFar), zizav_OrthoParams.w);
    highp vec3 world = texture(_CameraGBufferTexture2, vs_TEXCOORD0).xyz * 2.0 - 1.0;
    // Into the view's space, whose z points backwards.
    highp vec3 n = (zizav_WorldToCamera * vec4(world, 0.0)).xyz * vec3(1.0, 1.0, -1.0);
    n = normalize(n);
    highp vec2 normal = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    highp vec2 depth = fract(vec2(1.0, 255.0) * linear);
    depth.x -= depth.y / 255.0;
    SV_Target0 = vec4(normal, depth);
}
#endif
