#version 330 core
// Glyph atlas is single-channel: coverage in red, colour from the vertex.
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(_MainTex, vUv).r);
}
