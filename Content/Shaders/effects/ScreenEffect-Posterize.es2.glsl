#version 100
// Mode 4, pass 0: each channel rounded to _Steps levels, the original mixed back in by
// _Amount.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform highp float _Amount;
uniform highp float _Steps;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    highp vec2 uv = xlv_TEXCOORD0;
    lowp vec4 c = texture2D(_MainTex, uv);
    mediump vec4 o;
    highp vec3 p = floor(c.rgb * _Steps + vec3(0.5)) / _Steps;
    o = vec4(mix(p, c.rgb, _Amount), c.a);
    gl_FragData[0] = o;
}
#endif
