#version 300 es
// One colour lit by the main directional light and up to four vertex lights (Lambert) over the
// ambient colour, in the scene's fog (a variant per fog mode, with and without vertex lights), the
// main light shadowed by its shadow map, or by the screen-space mask collected from it, in the
// shadow variants; with a realtime lightmap the realtime GI's bounce from its atlas as well.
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
out highp float vs_FOGDEPTH;
#ifdef DYNAMICLIGHTMAP_ON
uniform highp vec4 zizav_DynamicLightmapST;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_DYNLIGHTMAP0;
#endif
#if defined(SHADOWS_DEPTH) && defined(SHADOWS_SINGLE_CASCADE)
uniform highp mat4 zizav_WorldToShadow[4];
out highp vec4 vs_SHADOWCOORD;
#endif
#ifdef SHADOWS_SCREEN
out highp vec4 vs_SCREEN;
#endif
void main()
{
    highp vec4 world = zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    vs_WORLD0 = world.xyz;
    gl_Position = zizav_MatrixVP * world;
    // The eye depth of a perspective view.
    vs_FOGDEPTH = gl_Position.w;
#ifdef SHADOWS_SCREEN
    vs_SCREEN = gl_Position;
#endif
#if defined(SHADOWS_DEPTH) && defined(SHADOWS_SINGLE_CASCADE)
    // One cascade: the map's coordinate is affine in the world position, so the vertices' values
    // interpolate to each fragment's exactly.
    vs_SHADOWCOORD = zizav_WorldToShadow[0] * world;
#endif
    // Normals reach the world through the inverse transpose.
    vs_NORMAL0 = (vec4(in_NORMAL0, 0.0) * zizav_WorldToObject).xyz;
#ifdef DYNAMICLIGHTMAP_ON
    // The mesh's UVs placed at the renderer's chart in its atlas.
    vs_DYNLIGHTMAP0 = in_TEXCOORD0 * zizav_DynamicLightmapST.xy + zizav_DynamicLightmapST.zw;
#endif
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
#ifdef DIRECTIONAL_COOKIE
// The main light's cookie, repeating across its view.
uniform highp mat4 zizav_WorldToLight;
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 glstate_lightmodel_ambient;
uniform highp vec4 zizav_4LightPosX0;
uniform highp vec4 zizav_4LightPosY0;
uniform highp vec4 zizav_4LightPosZ0;
uniform highp vec4 zizav_4LightAtten0;
uniform highp vec4 zizav_LightColor0;
uniform highp vec4 zizav_LightColor1;
uniform highp vec4 zizav_LightColor2;
uniform highp vec4 zizav_LightColor3;
in highp vec3 vs_NORMAL0;
in highp vec3 vs_WORLD0;
in highp float vs_FOGDEPTH;
uniform highp vec4 zizav_FogColor;
uniform highp vec4 zizav_FogParams;
layout(location = 0) out highp vec4 SV_Target0;
#ifdef DYNAMICLIGHTMAP_ON
uniform highp sampler2D zizav_DynamicLightmap;
uniform highp vec4 zizav_DynamicLightmap_HDR;
in highp vec2 vs_DYNLIGHTMAP0;
#endif
#ifdef SHADOWS_SCREEN
in highp vec4 vs_SCREEN;
// The light's attenuation collected over the camera's view.
uniform highp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
uniform highp mat4 zizav_WorldToShadow[4];
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
uniform highp vec4 zizav_ShadowFadeCenterAndType;
uniform highp vec4 zizav_ShadowSplitSpheres0;
uniform highp vec4 zizav_ShadowSplitSpheres1;
uniform highp vec4 zizav_ShadowSplitSpheres2;
uniform highp vec4 zizav_ShadowSplitSpheres3;
uniform highp vec4 zizav_ShadowSplitSqRadii;
#ifdef SHADOWS_SOFT
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#endif
#ifdef SHADOWS_SINGLE_CASCADE
in highp vec4 vs_SHADOWCOORD;
#endif
uniform highp sampler2D _ShadowMapTexture;
// 1 where the light reaches the surface, 1 - strength behind the nearest caster it sees; the
// shadow fades out towards the shadow distance, and nothing outside the map is shadowed.
highp float ShadowAttenuation(highp vec3 world, highp float depth)
{
    // The stable fit (SHADOWS_SPLIT_SPHERES) picks cascades by their spheres and fades by the
    // distance from the fade sphere's centre; the close fit by the view depth, for both.
#ifdef SHADOWS_SINGLE_CASCADE
    // The one cascade's coordinate from the vertices; outside its sphere or range nothing is
    // shadowed.
    highp vec4 coord = vs_SHADOWCOORD;
#ifdef SHADOWS_SPLIT_SPHERES
    highp vec3 c0 = world - zizav_ShadowSplitSpheres0.xyz;
    bool inCascade = dot(c0, c0) < zizav_ShadowSplitSqRadii.x;
#else
    bool inCascade = depth >= _LightSplitsNear.x && depth < _LightSplitsFar.x;
#endif
    if (!inCascade || coord.x <= 0.0 || coord.x >= 1.0 || coord.y <= 0.0 || coord.y >= 1.0 || coord.z >= 1.0)
        return 1.0;
#else
    highp vec4 p = vec4(world, 1.0);
#ifdef SHADOWS_SPLIT_SPHERES
    // Each cascade is a sphere: the first one holding the point.
    highp vec3 c0 = world - zizav_ShadowSplitSpheres0.xyz;
    highp vec3 c1 = world - zizav_ShadowSplitSpheres1.xyz;
    highp vec3 c2 = world - zizav_ShadowSplitSpheres2.xyz;
    highp vec3 c3 = world - zizav_ShadowSplitSpheres3.xyz;
    highp vec4 inside = vec4(lessThan(vec4(dot(c0, c0), dot(c1, c1), dot(c2, c2), dot(c3, c3)), zizav_ShadowSplitSqRadii));
    inside.yzw = clamp(inside.yzw - inside.xyz, 0.0, 1.0);
    inside.zw = clamp(inside.zw - inside.xx, 0.0, 1.0);
    inside.w = clamp(inside.w - inside.y, 0.0, 1.0);
#else
    // The cascade whose split range holds the view depth; past the last one none does.
    highp vec4 inside = vec4(greaterThanEqual(vec4(depth), _LightSplitsNear)) * vec4(lessThan(vec4(depth), _LightSplitsFar));
#endif
    highp vec4 coord = zizav_WorldToShadow[0] * p * inside.x + zizav_WorldToShadow[1] * p * inside.y + zizav_WorldToShadow[2] * p * inside.z +
        zizav_WorldToShadow[3] * p * inside.w;
    if (coord.x <= 0.0 || coord.x >= 1.0 || coord.y <= 0.0 || coord.y >= 1.0 || coord.z >= 1.0)
        return 1.0;
#endif
    // A small depth offset keeps a caster from shadowing its own lit faces.
    highp float z = coord.z - 0.002;
#ifdef SHADOWS_SOFT
    // Four taps half a texel around the point: the shadow's edge is filtered.
    highp vec4 nearest = vec4(texture(_ShadowMapTexture, coord.xy + _ShadowOffsets0.xy).r, texture(_ShadowMapTexture, coord.xy + _ShadowOffsets1.xy).r,
        texture(_ShadowMapTexture, coord.xy + _ShadowOffsets2.xy).r, texture(_ShadowMapTexture, coord.xy + _ShadowOffsets3.xy).r);
    highp vec4 lit = vec4(greaterThanEqual(nearest, vec4(z)));
    highp float shadow = mix(_LightShadowData.x, 1.0, dot(lit, vec4(0.25)));
#else
    highp float shadow = z > texture(_ShadowMapTexture, coord.xy).r ? _LightShadowData.x : 1.0;
#endif
#ifdef SHADOWS_SPLIT_SPHERES
    highp float away = length(world - zizav_ShadowFadeCenterAndType.xyz);
#else
    highp float away = depth;
#endif
    return mix(shadow, 1.0, clamp(away * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));
}
#endif
void main()
{
    highp vec3 n = normalize(vs_NORMAL0);
    highp float diffuse = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
#ifdef DIRECTIONAL_COOKIE
    diffuse *= texture(_LightTexture0, (zizav_WorldToLight * vec4(vs_WORLD0, 1.0)).xy).w;
#endif
#ifdef SHADOWS_DEPTH
    diffuse *= ShadowAttenuation(vs_WORLD0, vs_FOGDEPTH);
#endif
#ifdef SHADOWS_SCREEN
    diffuse *= texture(_ShadowMapTexture, vs_SCREEN.xy / vs_SCREEN.w * 0.5 + 0.5).r;
#endif
    highp vec3 vertexLights = vec3(0.0);
#ifdef VERTEXLIGHT_ON
    // The four vertex lights: 1 / (1 + d^2 * 25 / range^2), unused slots black.
    highp vec4 dx = zizav_4LightPosX0 - vs_WORLD0.x;
    highp vec4 dy = zizav_4LightPosY0 - vs_WORLD0.y;
    highp vec4 dz = zizav_4LightPosZ0 - vs_WORLD0.z;
    highp vec4 d2 = max(dx * dx + dy * dy + dz * dz, vec4(0.000001));
    highp vec4 ndotl = max(vec4(0.0), (dx * n.x + dy * n.y + dz * n.z) * inversesqrt(d2));
    highp vec4 lit = ndotl / (1.0 + d2 * zizav_4LightAtten0);
    vertexLights = zizav_LightColor0.rgb * lit.x + zizav_LightColor1.rgb * lit.y + zizav_LightColor2.rgb * lit.z + zizav_LightColor3.rgb * lit.w;
#endif
    highp vec3 colour = _Color.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse + vertexLights);
#ifdef DYNAMICLIGHTMAP_ON
    // Irradiance as the atlas holds it: shared-exponent texels read linear (scale 1), RGBM ones
    // scaled by alpha times 5; then into the player's colour space.
    highp vec4 realtime = texture(zizav_DynamicLightmap, vs_DYNLIGHTMAP0);
    colour += _Color.rgb * pow(max((zizav_DynamicLightmap_HDR.x * realtime.a) * realtime.rgb, vec3(0.0)), vec3(zizav_DynamicLightmap_HDR.y));
#endif
#if defined(FOG_LINEAR) || defined(FOG_EXP) || defined(FOG_EXP2)
    // How much of the surface shows through the fog.
    highp float visible;
#if defined(FOG_LINEAR)
    visible = vs_FOGDEPTH * zizav_FogParams.z + zizav_FogParams.w;
#elif defined(FOG_EXP)
    visible = exp2(-zizav_FogParams.y * vs_FOGDEPTH);
#else
    highp float density = zizav_FogParams.x * vs_FOGDEPTH;
    visible = exp2(-density * density);
#endif
    colour = mix(zizav_FogColor.rgb, colour, clamp(visible, 0.0, 1.0));
#endif
    SV_Target0 = vec4(colour, _Color.a);
}
#endif
