#shader vertex
#version 330 core

layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec4 a_Color;

out vec2 v_TexCoord;
out vec4 v_Color;

uniform mat4 u_MVP;

void main() {
    gl_Position = u_MVP * vec4(position, 0.0, 1.0);
    v_TexCoord = texCoord;
    v_Color = a_Color;
}

#shader fragment
#version 330 core

layout(location = 0) out vec4 color;

in vec2 v_TexCoord;
in vec4 v_Color;

uniform sampler2D u_Texture;
uniform vec4 u_Color;

void main() {
    vec4 texColor = texture(u_Texture, v_TexCoord);
    
    float lum = dot(texColor.rgb, vec3(0.299, 0.587, 0.114));
    float strength = v_Color.a;

    vec3 colorized = lum * v_Color.rgb;
    vec3 finalRgb = mix(texColor.rgb, colorized, strength);

    color = vec4(finalRgb, texColor.a) * u_Color;
}
