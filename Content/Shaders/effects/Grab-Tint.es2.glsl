#version 100
// What was drawn behind, grabbed into _GrabTexture, tinted by _Color.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
void main()
{
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _GrabTexture;
uniform highp vec4 _GrabTexture_TexelSize;
uniform mediump vec4 _Color;
void main()
{
    gl_FragData[0] = texture2D(_GrabTexture, gl_FragCoord.xy * _GrabTexture_TexelSize.xy) * _Color;
}
#endif
