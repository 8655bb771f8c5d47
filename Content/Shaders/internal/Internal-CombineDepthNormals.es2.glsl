#version 100
// A deferred path's depth-normals texture from its own buffers: the world normal of
// _CameraGBufferTexture2 (n * 0.5 + 0.5) turned into view space and encoded stereographically in
// red and green, the depth of _CameraDepthTexture as linear depth over the far plane in blue and
// alpha (16 bits), as the depth-normals shader writes them. Where nothing was drawn the clear
// colour stays.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture2;
// The camera's z-forward world-to-camera matrix: a blit leaves it as the camera set it.
uniform highp mat4 zizav_WorldToCamera;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 zizav_OrthoParams;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    highp float z = texture2D(_CameraDepthTexture, xlv_TEXCOORD0).r;
    if (z >= 1.0)
        discard;
    // Perspective depth through the depth buffer's parameters; an orthographic one is linear.
    highp float nearOverFar = 1.0 / _ZBufferParams.y;
    highp float linear = mix(1.0 / (_ZBufferParams.x * z + _ZBufferParams.y), nearOverFar + z * (1.0 - nearOverFar), zizav_OrthoParams.w);
    highp vec3 world = texture2D(_CameraGBufferTexture2, xlv_TEXCOORD0).xyz * 2.0 - 1.0;
    // Into the view's space, whose z points backwards.
    highp vec3 n = (zizav_WorldToCamera * vec4(world, 0.0)).xyz * vec3(1.0, 1.0, -1.0);
    n = normalize(n);
    highp vec2 normal = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    highp vec2 depth = fract(vec2(1.0, 255.0) * linear);
    depth.x -= depth.y / 255.0;
    gl_FragColor = vec4(normal, depth);
}
#endif
