#version 300 es
precision mediump float;

in vec2 v_uv;
in vec4 v_color;
in vec4 v_color2;
in vec4 v_shape;
in vec4 v_extra;

uniform sampler2D u_atlas;

out vec4 o_color;

float RoundedBox(vec2 p, vec2 half_, float r) {
    vec2 q = abs(p) - half_ + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
    float kind = v_shape.x;
    if (kind < 0.5) {
        o_color = v_color;
    } else if (kind < 1.5) {
        float d = RoundedBox(v_uv, v_shape.yz, v_shape.w);
        float soft = max(v_extra.x, 1.0);
        float inside = clamp(0.5 - d / soft, 0.0, 1.0);
        float border = v_extra.y;
        vec4 c = v_color;
        if (border > 0.0) c = mix(v_color2, v_color, clamp(0.5 - (d + border), 0.0, 1.0));
        o_color = vec4(c.rgb, c.a * inside);
    } else {
        float d = texture(u_atlas, v_uv).r;
        float edge = v_extra.x, outline = v_extra.y;
        float w = max(fwidth(d) * 0.75, 0.004) * v_extra.z;
        float fill = smoothstep(edge - w, edge + w, d);
        float outer = smoothstep(edge - outline - w, edge - outline + w, d);
        vec4 c = mix(v_color2, v_color, outline > 0.0 ? fill : 1.0);
        float a = outline > 0.0 ? outer * mix(v_color2.a, v_color.a, fill) : fill * v_color.a;
        o_color = vec4(c.rgb, a);
    }
}
