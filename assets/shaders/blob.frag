#version 300 es
precision mediump float;

in vec2 v_local;
in vec4 v_color;

out vec4 o_color;

void main() {
    float d = length(v_local);
    if (d > 1.0) discard;
    // A smooth falloff: dark and dense under the object, gone at the quad's edge.
    float a = 1.0 - smoothstep(0.0, 1.0, d);
    o_color = vec4(v_color.rgb, v_color.a * a * a);
}
