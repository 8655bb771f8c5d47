#version 300 es
// What was drawn behind, grabbed into _GrabTexture, tinted by _Color.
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
uniform lowp sampler2D _GrabTexture;
uniform highp vec4 _GrabTexture_TexelSize;
uniform mediump vec4 _Color;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = texture(_GrabTexture, gl_FragCoord.xy * _GrabTexture_TexelSize.xy) * _Color;
}
#endif
