#version 300 es
// One light into the light pre-pass's light buffer: the surface's position from the depth
// texture, its normal from the normals texture, lit like the forward passes (Lambert, the
// engine's falloff, a spot light's cone, shadowed by the light's shadow map in the shadow
// variants) without its albedo, which the objects' final pass adds. Low dynamic range writes
// exp2(-light) for the multiplying blend.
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
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp mat4 _DeferredClipToWorld;
uniform highp vec4 _DeferredScreenSize;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform mediump vec4 _LightColor;
uniform highp mat4 zizav_WorldToLight;
#ifdef SPOT
uniform highp sampler2D _LightTexture0;
#endif
layout(location = 0) out mediump vec4 SV_Target0;
#include "DeferredLightShadows.es3.glslinc"
highp float Falloff(highp float d)
{
    return (1.0 / (1.0 + 25.0 * d)) * clamp(1.0 - (d - 0.64) / 0.36, 0.0, 1.0);
}
void main()
{
    highp vec2 uv = gl_FragCoord.xy * _DeferredScreenSize.zw;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp vec4 p = _DeferredClipToWorld * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    highp vec3 world = p.xyz / p.w;
    mediump vec3 n = normalize(texture(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    highp float atten = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float atten = Falloff(dot(toLight, toLight) * _LightPos.w);
#endif
#ifdef SPOT
    highp vec4 lightCoord = zizav_WorldToLight * vec4(world, 1.0);
    // In front of the light (w is minus the depth along it), inside the cone, through the light's
    // cookie (its own, else the soft default spot) at x / w and y / w.
    highp vec2 cookieCoord = lightCoord.xy / lightCoord.w;
    atten *= (lightCoord.w < 0.0 && length(cookieCoord - 0.5) < 0.5) ? texture(_LightTexture0, cookieCoord).w : 0.0;
#endif
#if defined(DIRECTIONAL) && defined(SHADOWS_DEPTH)
    atten *= FadedShadow(world, ScreenMaskShadow(uv));
#elif defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    atten *= FadedShadow(world, LightShadow(world));
#endif
    mediump vec3 light = _LightColor.rgb * (max(0.0, dot(n, normalize(toLight))) * atten);
#ifdef ZIZAV_HDR_ON
    SV_Target0 = vec4(light, 1.0);
#else
    SV_Target0 = vec4(exp2(-light), 1.0);
#endif
}
#endif
