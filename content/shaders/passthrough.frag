#version 330 core
// Copies the rendered frame unchanged.
// neutral when:
in vec2 vUv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, vUv);
}
