#version 300 es
// Legacy-Diffuse's light pre-pass colour: its albedo times the light buffer's light (stored as
// exp2(-x) in low dynamic range) and the ambient light, with a realtime lightmap its bounce too.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
#ifdef DYNAMICLIGHTMAP_ON
uniform highp vec4 zizav_DynamicLightmapST;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_DYNLIGHTMAP0;
#endif
void main()
{
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
#ifdef DYNAMICLIGHTMAP_ON
    vs_DYNLIGHTMAP0 = in_TEXCOORD0 * zizav_DynamicLightmapST.xy + zizav_DynamicLightmapST.zw;
#endif
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform mediump vec4 glstate_lightmodel_ambient;
uniform mediump sampler2D _LightBuffer;
uniform highp vec4 _DeferredScreenSize;
layout(location = 0) out mediump vec4 SV_Target0;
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
    mediump vec3 light = texture(_LightBuffer, gl_FragCoord.xy * _DeferredScreenSize.zw).rgb;
#ifndef ZIZAV_HDR_ON
    light = -log2(max(light, vec3(0.0001)));
#endif
#ifdef DYNAMICLIGHTMAP_ON
    light += RealtimeIrradiance();
#endif
    SV_Target0 = vec4(_Color.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + light), _Color.a);
}
#endif
