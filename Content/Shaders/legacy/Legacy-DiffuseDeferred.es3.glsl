#version 300 es
// Legacy-Diffuse into the deferred G-buffer: albedo, specular (none), the world normal and, as
// emission, the ambient light it gets (with a realtime lightmap, its bounce as well); a low-dynamic-range lighting target holds the emission
// as exp2(-x), so that lights multiply into it.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_WorldToObject;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out mediump vec3 vs_NORMAL0;
#ifdef DYNAMICLIGHTMAP_ON
uniform highp vec4 zizav_DynamicLightmapST;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_DYNLIGHTMAP0;
#endif
void main()
{
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    vs_NORMAL0 = (vec4(in_NORMAL0, 0.0) * zizav_WorldToObject).xyz;
#ifdef DYNAMICLIGHTMAP_ON
    vs_DYNLIGHTMAP0 = in_TEXCOORD0 * zizav_DynamicLightmapST.xy + zizav_DynamicLightmapST.zw;
#endif
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform mediump vec4 glstate_lightmodel_ambient;
in mediump vec3 vs_NORMAL0;
layout(location = 0) out mediump vec4 SV_Target0;
layout(location = 1) out mediump vec4 SV_Target1;
layout(location = 2) out mediump vec4 SV_Target2;
layout(location = 3) out mediump vec4 SV_Target3;
#ifdef DYNAMICLIGHTMAP_ON
uniform mediump sampler2D zizav_DynamicLightmap;
uniform mediump vec4 zizav_DynamicLightmap_HDR;
in highp vec2 vs_DYNLIGHTMAP0;
// The realtime GI's irradiance from the atlas, decoded as the lit forward pass does.
mediump vec3 RealtimeIrradiance()
{
    mediump vec4 realtime = texture(zizav_DynamicLightmap, vs_DYNLIGHTMAP0);
    return pow(max((zizav_DynamicLightmap_HDR.x * realtime.a) * realtime.rgb, vec3(0.0)), vec3(zizav_DynamicLightmap_HDR.y));
}
#endif
void main()
{
    mediump vec3 n = normalize(vs_NORMAL0);
    SV_Target0 = vec4(_Color.rgb, 1.0);
    SV_Target1 = vec4(0.0);
    SV_Target2 = vec4(n * 0.5 + 0.5, 1.0);
    mediump vec3 emission = _Color.rgb * glstate_lightmodel_ambient.rgb * 2.0;
#ifdef DYNAMICLIGHTMAP_ON
    emission += _Color.rgb * RealtimeIrradiance();
#endif
#ifndef ZIZAV_HDR_ON
    emission = exp2(-emission);
#endif
    SV_Target3 = vec4(emission, 1.0);
}
#endif
