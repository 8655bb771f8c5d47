#version 300 es
// The deferred reflections added to the light: as they are into an HDR target, as exp2(-x) into
// the encoded low-dynamic-range one, whose blend multiplies it in.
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
uniform mediump sampler2D _CameraReflectionsTexture;
uniform highp vec4 _DeferredScreenSize;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec3 reflection = texture(_CameraReflectionsTexture, gl_FragCoord.xy * _DeferredScreenSize.zw).rgb;
#ifdef ZIZAV_HDR_ON
    SV_Target0 = vec4(reflection, 1.0);
#else
    SV_Target0 = vec4(exp2(-reflection), 1.0);
#endif
}
#endif
