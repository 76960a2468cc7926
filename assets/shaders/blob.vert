#version 300 es
// Soft round spots on quads: contact shadows on the track, and glowing particles facing the camera.
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec4 i_color;

uniform mat4 u_viewProjection;

out vec2 v_local;
out vec4 v_color;

void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    v_local = a_position.xz * 2.0;
    v_color = i_color;
    gl_Position = u_viewProjection * (model * vec4(a_position, 1.0));
}
