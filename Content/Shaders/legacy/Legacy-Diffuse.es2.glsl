#version 100
// One colour lit by the main directional light and up to four vertex lights (Lambert) over the
// ambient colour, in the scene's fog (a variant per fog mode, with and without vertex lights), the
// main light shadowed by its shadow map, or by the screen-space mask collected from it, in the
// shadow variants; with a realtime lightmap the realtime GI's bounce from its atlas as well.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_WorldToObject;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_WORLD;
varying highp float xlv_FOGDEPTH;
#ifdef DYNAMICLIGHTMAP_ON
uniform highp vec4 zizav_DynamicLightmapST;
attribute highp vec2 _glesMultiTexCoord0;
varying highp vec2 xlv_DYNLIGHTMAP;
#endif
#if defined(SHADOWS_DEPTH) && defined(SHADOWS_SINGLE_CASCADE)
uniform highp mat4 zizav_WorldToShadow[4];
varying highp vec4 xlv_SHADOWCOORD;
#endif
#ifdef SHADOWS_SCREEN
varying highp vec4 xlv_SCREEN;
#endif
void main()
{
    highp vec4 world = zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);
    xlv_WORLD = world.xyz;
    gl_Position = zizav_MatrixVP * world;
    // The eye depth of a perspective view.
    xlv_FOGDEPTH = gl_Position.w;
#ifdef SHADOWS_SCREEN
    xlv_SCREEN = gl_Position;
#endif
#if defined(SHADOWS_DEPTH) && defined(SHADOWS_SINGLE_CASCADE)
    // One cascade: the map's coordinate is affine in the world position, so the vertices' values
    // interpolate to each fragment's exactly.
    xlv_SHADOWCOORD = zizav_WorldToShadow[0] * world;
#endif
    // Normals reach the world through the inverse transpose.
    xlv_NORMAL = (vec4(_glesNormal, 0.0) * zizav_WorldToObject).xyz;
#ifdef DYNAMICLIGHTMAP_ON
    // The mesh's UVs placed at the renderer's chart in its atlas.
    xlv_DYNLIGHTMAP = _glesMultiTexCoord0 * zizav_DynamicLightmapST.xy + zizav_DynamicLightmapST.zw;
#endif
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform mediump vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
#ifdef DIRECTIONAL_COOKIE
// The main light's cookie, repeating across its view.
uniform highp mat4 zizav_WorldToLight;
uniform highp sampler2D _LightTexture0;
#endif
uniform mediump vec4 glstate_lightmodel_ambient;
uniform highp vec4 zizav_4LightPosX0;
uniform highp vec4 zizav_4LightPosY0;
uniform highp vec4 zizav_4LightPosZ0;
uniform highp vec4 zizav_4LightAtten0;
uniform mediump vec4 zizav_LightColor0;
uniform mediump vec4 zizav_LightColor1;
uniform mediump vec4 zizav_LightColor2;
uniform mediump vec4 zizav_LightColor3;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_WORLD;
varying highp float xlv_FOGDEPTH;
uniform mediump vec4 zizav_FogColor;
uniform highp vec4 zizav_FogParams;
#ifdef DYNAMICLIGHTMAP_ON
uniform mediump sampler2D zizav_DynamicLightmap;
uniform mediump vec4 zizav_DynamicLightmap_HDR;
varying highp vec2 xlv_DYNLIGHTMAP;
#endif
#ifdef SHADOWS_SCREEN
varying highp vec4 xlv_SCREEN;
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
varying highp vec4 xlv_SHADOWCOORD;
#endif
uniform highp sampler2D _ShadowMapTexture;
// 1 where the light reaches the surface, 1 - strength behind the nearest caster it sees; the
// shadow fades out towards the shadow distance, and nothing outside the map is shadowed.
mediump float ShadowAttenuation(highp vec3 world, highp float depth)
{
    // The stable fit (SHADOWS_SPLIT_SPHERES) picks cascades by their spheres and fades by the
    // distance from the fade sphere's centre; the close fit by the view depth, for both.
#ifdef SHADOWS_SINGLE_CASCADE
    // The one cascade's coordinate from the vertices; outside its sphere or range nothing is
    // shadowed.
    highp vec4 coord = xlv_SHADOWCOORD;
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
    highp vec4 nearest = vec4(texture2D(_ShadowMapTexture, coord.xy + _ShadowOffsets0.xy).r, texture2D(_ShadowMapTexture, coord.xy + _ShadowOffsets1.xy).r,
        texture2D(_ShadowMapTexture, coord.xy + _ShadowOffsets2.xy).r, texture2D(_ShadowMapTexture, coord.xy + _ShadowOffsets3.xy).r);
    mediump vec4 lit = vec4(greaterThanEqual(nearest, vec4(z)));
    mediump float shadow = mix(_LightShadowData.x, 1.0, dot(lit, vec4(0.25)));
#else
    mediump float shadow = z > texture2D(_ShadowMapTexture, coord.xy).r ? _LightShadowData.x : 1.0;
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
    mediump vec3 n = normalize(xlv_NORMAL);
    mediump float diffuse = max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
#ifdef DIRECTIONAL_COOKIE
    diffuse *= texture2D(_LightTexture0, (zizav_WorldToLight * vec4(xlv_WORLD, 1.0)).xy).w;
#endif
#ifdef SHADOWS_DEPTH
    diffuse *= ShadowAttenuation(xlv_WORLD, xlv_FOGDEPTH);
#endif
#ifdef SHADOWS_SCREEN
    diffuse *= texture2D(_ShadowMapTexture, xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5).r;
#endif
    mediump vec3 vertexLights = vec3(0.0);
#ifdef VERTEXLIGHT_ON
    // The four vertex lights: 1 / (1 + d^2 * 25 / range^2), unused slots black.
    highp vec4 dx = zizav_4LightPosX0 - xlv_WORLD.x;
    highp vec4 dy = zizav_4LightPosY0 - xlv_WORLD.y;
    highp vec4 dz = zizav_4LightPosZ0 - xlv_WORLD.z;
    highp vec4 d2 = max(dx * dx + dy * dy + dz * dz, vec4(0.000001));
    highp vec4 ndotl = max(vec4(0.0), (dx * n.x + dy * n.y + dz * n.z) * inversesqrt(d2));
    highp vec4 lit = ndotl / (1.0 + d2 * zizav_4LightAtten0);
    vertexLights = zizav_LightColor0.rgb * lit.x + zizav_LightColor1.rgb * lit.y + zizav_LightColor2.rgb * lit.z + zizav_LightColor3.rgb * lit.w;
#endif
    mediump vec3 colour = _Color.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * diffuse + vertexLights);
#ifdef DYNAMICLIGHTMAP_ON
    // Irradiance as the atlas holds it: shared-exponent texels read linear (scale 1), RGBM ones
    // scaled by alpha times 5; then into the player's colour space.
    mediump vec4 realtime = texture2D(zizav_DynamicLightmap, xlv_DYNLIGHTMAP);
    colour += _Color.rgb * pow(max((zizav_DynamicLightmap_HDR.x * realtime.a) * realtime.rgb, vec3(0.0)), vec3(zizav_DynamicLightmap_HDR.y));
#endif
#if defined(FOG_LINEAR) || defined(FOG_EXP) || defined(FOG_EXP2)
    // How much of the surface shows through the fog.
    highp float visible;
#if defined(FOG_LINEAR)
    visible = xlv_FOGDEPTH * zizav_FogParams.z + zizav_FogParams.w;
#elif defined(FOG_EXP)
    visible = exp2(-zizav_FogParams.y * xlv_FOGDEPTH);
#else
    highp float density = zizav_FogParams.x * xlv_FOGDEPTH;
    visible = exp2(-density * density);
#endif
    colour = mix(zizav_FogColor.rgb, colour, clamp(visible, 0.0, 1.0));
#endif
    gl_FragData[0] = vec4(colour, _Color.a);
}
#endif
