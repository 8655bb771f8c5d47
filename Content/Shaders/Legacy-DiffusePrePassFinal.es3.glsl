#version 300 es
// Legacy-Diffuse's light pre-pass colour: its albedo times the light buffer's light (stored as
// exp2(-x) in low dynamic range) and the ambient light.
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
uniform mediump vec4 _Color;
uniform mediump vec4 glstate_lightmodel_ambient;
uniform mediump sampler2D _LightBuffer;
uniform highp vec4 _DeferredScreenSize;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec3 light = texture(_LightBuffer, gl_FragCoord.xy * _DeferredScreenSize.zw).rgb;
#ifndef ZIZAV_HDR_ON
    light = -log2(max(light, vec3(0.0001)));
#endif
    SV_Target0 = vec4(_Color.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + light), _Color.a);
}
#endif
