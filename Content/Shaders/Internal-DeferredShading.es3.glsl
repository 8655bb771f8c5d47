#version 300 es
// One light over the deferred G-buffer: the surface's position from the depth texture, its
// albedo and normal from the G-buffer, lit like the forward passes (Lambert, the engine's
// falloff, a spot light's cone), shadowed by the light's shadow map in the shadow variants. Low
// dynamic range writes exp2(-light) for the multiplying blend.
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
uniform mediump sampler2D _CameraGBufferTexture0;
uniform mediump sampler2D _CameraGBufferTexture2;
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
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp mat4 zizav_WorldToCamera;
uniform highp vec4 zizav_ShadowFadeCenterAndType;
// The shadow faded out towards the shadow distance (by view depth, or by the distance from the
// fade sphere's centre), as every light's shadow data gives it.
mediump float FadedShadow(highp vec3 world, mediump float shadow)
{
    highp float depth = (zizav_WorldToCamera * vec4(world, 1.0)).z;
    highp float away = mix(depth, length(world - zizav_ShadowFadeCenterAndType.xyz), zizav_ShadowFadeCenterAndType.w);
    return mix(shadow, 1.0, clamp(away * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
}
#endif
#if defined(DIRECTIONAL) && defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 zizav_WorldToShadow[4];
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 zizav_ShadowSplitSpheres0;
uniform highp vec4 zizav_ShadowSplitSpheres1;
uniform highp vec4 zizav_ShadowSplitSpheres2;
uniform highp vec4 zizav_ShadowSplitSpheres3;
uniform highp vec4 zizav_ShadowSplitSqRadii;
// The directional light's cascaded map as the forward receivers read it.
mediump float LightShadow(highp vec3 world)
{
    highp float depth = (zizav_WorldToCamera * vec4(world, 1.0)).z;
    highp vec4 p = vec4(world, 1.0);
    highp vec4 inside = vec4(greaterThanEqual(vec4(depth), _LightSplitsNear)) * vec4(lessThan(vec4(depth), _LightSplitsFar));
    highp vec3 c0 = world - zizav_ShadowSplitSpheres0.xyz;
    highp vec3 c1 = world - zizav_ShadowSplitSpheres1.xyz;
    highp vec3 c2 = world - zizav_ShadowSplitSpheres2.xyz;
    highp vec3 c3 = world - zizav_ShadowSplitSpheres3.xyz;
    highp vec4 inSphere = vec4(lessThan(vec4(dot(c0, c0), dot(c1, c1), dot(c2, c2), dot(c3, c3)), zizav_ShadowSplitSqRadii));
    inSphere.yzw = clamp(inSphere.yzw - inSphere.xyz, 0.0, 1.0);
    inSphere.zw = clamp(inSphere.zw - inSphere.xx, 0.0, 1.0);
    inSphere.w = clamp(inSphere.w - inSphere.y, 0.0, 1.0);
    inside = mix(inside, inSphere, zizav_ShadowFadeCenterAndType.w);
    highp vec4 coord = zizav_WorldToShadow[0] * p * inside.x + zizav_WorldToShadow[1] * p * inside.y + zizav_WorldToShadow[2] * p * inside.z +
        zizav_WorldToShadow[3] * p * inside.w;
    if (coord.x <= 0.0 || coord.x >= 1.0 || coord.y <= 0.0 || coord.y >= 1.0 || coord.z >= 1.0)
        return 1.0;
    return coord.z - 0.002 > texture(_ShadowMapTexture, coord.xy).r ? _LightShadowData.x : 1.0;
}
#endif
#if defined(SPOT) && defined(SHADOWS_DEPTH)
uniform highp sampler2D _ShadowMapTexture;
uniform highp mat4 zizav_WorldToShadow[4];
// The spot light's map seen through its cone.
mediump float LightShadow(highp vec3 world)
{
    highp vec4 coord = zizav_WorldToShadow[0] * vec4(world, 1.0);
    coord.xyz /= coord.w;
    if (coord.w <= 0.0 || coord.x <= 0.0 || coord.x >= 1.0 || coord.y <= 0.0 || coord.y >= 1.0 || coord.z >= 1.0)
        return 1.0;
    return coord.z - 0.0005 > texture(_ShadowMapTexture, coord.xy).r ? _LightShadowData.x : 1.0;
}
#endif
#if defined(POINT) && defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
// The point light's cube of distances over its range, encoded in four bytes.
mediump float LightShadow(highp vec3 world)
{
    highp vec3 v = world - _LightPositionRange.xyz;
    highp float stored = dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    return length(v) * _LightPositionRange.w - 0.01 > stored ? _LightShadowData.x : 1.0;
}
#endif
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
    mediump vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    mediump vec3 n = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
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
#if defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    atten *= FadedShadow(world, LightShadow(world));
#endif
    mediump vec3 light = albedo * _LightColor.rgb * (max(0.0, dot(n, normalize(toLight))) * atten);
#ifdef ZIZAV_HDR_ON
    SV_Target0 = vec4(light, 1.0);
#else
    SV_Target0 = vec4(exp2(-light), 1.0);
#endif
}
#endif
