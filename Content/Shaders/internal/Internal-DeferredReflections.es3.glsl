#version 300 es
// One reflection probe (or the sky's reflection) over the deferred G-buffer: the surface's
// reflected view ray into the probe's cubemap (box-projected when its position's w is set), times
// the surface's specular colour; alpha is the probe's weight, full inside its box and fading to
// none over its blend distance outside it.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraGBufferTexture1;
uniform mediump sampler2D _CameraGBufferTexture2;
uniform highp mat4 _DeferredClipToWorld;
uniform highp vec4 _DeferredScreenSize;
uniform highp vec3 _WorldSpaceCameraPos;
uniform mediump samplerCube zizav_SpecCube0;
uniform mediump vec4 zizav_SpecCube0_HDR;
uniform highp vec4 zizav_SpecCube0_BoxMax;
uniform highp vec4 zizav_SpecCube0_BoxMin;
uniform highp vec4 zizav_SpecCube0_ProbePosition;
uniform highp vec4 zizav_SpecCube1_ProbePosition;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy * _DeferredScreenSize.zw;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp vec4 p = _DeferredClipToWorld * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    highp vec3 world = p.xyz / p.w;
    mediump vec3 specular = texture(_CameraGBufferTexture1, uv).rgb;
    mediump vec3 n = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
    highp vec3 ray = reflect(normalize(world - _WorldSpaceCameraPos), n);
    if (zizav_SpecCube0_ProbePosition.w > 0.0)
    {
        // Where the ray leaves the box, seen from the probe's position.
        highp vec3 wall = mix(zizav_SpecCube0_BoxMin.xyz, zizav_SpecCube0_BoxMax.xyz, step(vec3(0.0), ray));
        highp vec3 along = (wall - world) / ray;
        ray = world + ray * min(min(along.x, along.y), along.z) - zizav_SpecCube0_ProbePosition.xyz;
    }
    mediump vec3 reflection = textureLod(zizav_SpecCube0, ray, 0.0).rgb * zizav_SpecCube0_HDR.x * specular;
    highp vec3 outside = max(max(zizav_SpecCube0_BoxMin.xyz - world, world - zizav_SpecCube0_BoxMax.xyz), vec3(0.0));
    highp float weight = clamp(1.0 - max(outside.x, max(outside.y, outside.z)) / zizav_SpecCube1_ProbePosition.w, 0.0, 1.0);
    SV_Target0 = vec4(reflection, weight);
}
#endif
