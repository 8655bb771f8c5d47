#version 300 es
// The low-dynamic-range composition: the lighting target decoded from exp2(-x).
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
uniform mediump sampler2D _LightBuffer;
uniform highp vec4 _DeferredScreenSize;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec3 encoded = max(texture(_LightBuffer, gl_FragCoord.xy * _DeferredScreenSize.zw).rgb, vec3(0.0001));
    SV_Target0 = vec4(-log2(encoded), 1.0);
}
#endif
