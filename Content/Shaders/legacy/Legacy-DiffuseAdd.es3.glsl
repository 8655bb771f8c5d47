#version 300 es
// One more pixel light of Legacy-Diffuse, added on top: a directional, point or spot light
// (Lambert) with the engine's falloff curve over the light's normalized distance; a shadowed spot
// light through its shadow map, a shadowed point light through its cube, a shadowed directional
// light through its cascaded map or its screen-space mask; a directional light's
// cookie repeats across the light's view, a point light's cube cookie surrounds it.
// Every value is high precision: the world and shadow-map math needs it, and values of mixed
// precision cost a conversion each per pixel where half floats are emulated.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_WorldToObject;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_NORMAL0;
out highp vec3 vs_WORLD0;
#if defined(DIRECTIONAL) && defined(SHADOWS_SCREEN)
out highp vec4 vs_SCREEN;
#endif
void main()
{
    highp vec4 world = zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    vs_WORLD0 = world.xyz;
    gl_Position = zizav_MatrixVP * world;
#if defined(DIRECTIONAL) && defined(SHADOWS_SCREEN)
    vs_SCREEN = gl_Position;
#endif
    vs_NORMAL0 = (vec4(in_NORMAL0, 0.0) * zizav_WorldToObject).xyz;
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp mat4 zizav_WorldToLight;
in highp vec3 vs_NORMAL0;
in highp vec3 vs_WORLD0;
layout(location = 0) out highp vec4 SV_Target0;
#if defined(SPOT) && defined(SHADOWS_DEPTH)
uniform highp mat4 zizav_WorldToShadow[4];
uniform highp vec4 _LightShadowData;
#ifdef SHADOWS_SOFT
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#endif
uniform highp sampler2D _ShadowMapTexture;
// 1 where the spot light reaches the surface, 1 - strength behind the nearest caster it sees.
highp float SpotShadowAttenuation(highp vec3 world)
{
    highp vec4 coord = zizav_WorldToShadow[0] * vec4(world, 1.0);
    coord.xyz /= coord.w;
    if (coord.w <= 0.0 || coord.x <= 0.0 || coord.x >= 1.0 || coord.y <= 0.0 || coord.y >= 1.0 || coord.z >= 1.0)
        return 1.0;
    // A small depth offset keeps a caster from shadowing its own lit faces.
    highp float z = coord.z - 0.0005;
#ifdef SHADOWS_SOFT
    highp vec4 nearest = vec4(texture(_ShadowMapTexture, coord.xy + _ShadowOffsets0.xy).r, texture(_ShadowMapTexture, coord.xy + _ShadowOffsets1.xy).r,
        texture(_ShadowMapTexture, coord.xy + _ShadowOffsets2.xy).r, texture(_ShadowMapTexture, coord.xy + _ShadowOffsets3.xy).r);
    highp vec4 lit = vec4(greaterThanEqual(nearest, vec4(z)));
    return mix(_LightShadowData.x, 1.0, dot(lit, vec4(0.25)));
#else
    return z > texture(_ShadowMapTexture, coord.xy).r ? _LightShadowData.x : 1.0;
#endif
}
#endif
#if (defined(POINT) || defined(POINT_COOKIE)) && defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 _LightShadowData;
// The cube holds the nearest caster's distance over the range, encoded in its four bytes.
highp float PointShadowAttenuation(highp vec3 world)
{
    highp vec3 v = world - _LightPositionRange.xyz;
    highp float stored = dot(texture(_ShadowMapTexture, v), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    return length(v) * _LightPositionRange.w - 0.01 > stored ? _LightShadowData.x : 1.0;
}
#endif
#if defined(DIRECTIONAL_COOKIE) || defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
#if defined(DIRECTIONAL) && defined(SHADOWS_DEPTH)
// The directional light's cascaded map, read as the deferred lights read it.
#include "DeferredLightShadows.es3.glslinc"
#endif
#if defined(DIRECTIONAL) && defined(SHADOWS_SCREEN)
in highp vec4 vs_SCREEN;
// The light's attenuation collected over the camera's view.
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef POINT_COOKIE
uniform highp samplerCube _LightTexture0;
#endif
// 1 / (1 + 25 d), faded linearly to 0 between 0.64 and 1.
highp float Falloff(highp float d)
{
    return (1.0 / (1.0 + 25.0 * d)) * clamp(1.0 - (d - 0.64) / 0.36, 0.0, 1.0);
}
void main()
{
    highp vec3 n = normalize(vs_NORMAL0);
    highp vec3 toLight = _WorldSpaceLightPos0.xyz - vs_WORLD0 * _WorldSpaceLightPos0.w;
    highp float atten = 1.0;
#if defined(POINT) || defined(POINT_COOKIE) || defined(SPOT)
    highp vec4 lightCoord = zizav_WorldToLight * vec4(vs_WORLD0, 1.0);
    atten = Falloff(dot(lightCoord.xyz, lightCoord.xyz));
#endif
#ifdef POINT_COOKIE
    atten *= texture(_LightTexture0, lightCoord.xyz).w;
#endif
#ifdef DIRECTIONAL_COOKIE
    atten = texture(_LightTexture0, (zizav_WorldToLight * vec4(vs_WORLD0, 1.0)).xy).w;
#endif
#ifdef SPOT
    // Inside the cone (in front of the light, within its projected circle, whatever the
    // cookie's wrap mode), through its cookie (its own, else the soft default spot).
    highp vec2 conePoint = lightCoord.xy / lightCoord.w;
    atten *= (lightCoord.z > 0.0 && length(conePoint) < 0.5) ? texture(_LightTexture0, conePoint + 0.5).w : 0.0;
#endif
#if defined(SPOT) && defined(SHADOWS_DEPTH)
    atten *= SpotShadowAttenuation(vs_WORLD0);
#endif
#if (defined(POINT) || defined(POINT_COOKIE)) && defined(SHADOWS_CUBE)
    atten *= PointShadowAttenuation(vs_WORLD0);
#endif
#if defined(DIRECTIONAL) && defined(SHADOWS_DEPTH)
    atten *= FadedShadow(vs_WORLD0, LightShadow(vs_WORLD0));
#endif
#if defined(DIRECTIONAL) && defined(SHADOWS_SCREEN)
    atten *= texture(_ShadowMapTexture, vs_SCREEN.xy / vs_SCREEN.w * 0.5 + 0.5).r;
#endif
    highp float diffuse = max(0.0, dot(n, normalize(toLight)));
    SV_Target0 = vec4(_Color.rgb * _LightColor0.rgb * (diffuse * atten), 0.0);
}
#endif
