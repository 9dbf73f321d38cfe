#pragma once
// GLSL programs and materials. A shader is loaded by name from "<dir>/<name>.vert" and
// "<dir>/<name>.frag"; a missing vertex file means the role's standard vertex stage. A
// shader that fails to compile or link logs its name and the GL info log and falls back to
// the built-in program of its role, so a broken shader never leaves the screen black.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace vl {

enum class ShaderRole : std::uint8_t {
    Sprite,      // textured, vertex-coloured quads
    Text,        // glyph quads: alpha from the atlas' red channel × colour
    FullScreen,  // a pass over the rendered frame; samples `_MainTex` at `vUv`
};

class Shader {
  public:
    // All of these need a current GL context.
    static std::shared_ptr<Shader> Load(const std::string& dir, const std::string& name,
                                        ShaderRole role);
    static std::shared_ptr<Shader> Compile(const std::string& name, const std::string& vertex,
                                           const std::string& fragment, ShaderRole role);
    static std::shared_ptr<Shader> Builtin(ShaderRole role);
    static const char* BuiltinVertexSource(ShaderRole role);
    static const char* BuiltinFragmentSource(ShaderRole role);

    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& Name() const { return name_; }
    ShaderRole Role() const { return role_; }
    // True when this is the built-in program standing in for a shader that failed.
    bool IsFallback() const { return fallback_; }
    unsigned Program() const { return program_; }
    // Uniform location by name, cached; -1 when the program has no such uniform.
    int Uniform(std::string_view name) const;
    // A full-screen pass that leaves the picture unchanged at some property values says so
    // in its fragment source with a line "// neutral when: _A = 0, _B = 1" (no values: it
    // always does). The renderer then draws straight to the screen instead.
    bool DeclaresNeutral() const { return declaresNeutral_; }
    const std::vector<std::pair<std::string, float>>& NeutralValues() const {
        return neutralValues_;
    }

  private:
    static std::shared_ptr<Shader> MakeFallback(const std::string& name, ShaderRole role);
    struct Private {
        explicit Private() = default;
    };

  public:
    Shader(Private, std::string name, ShaderRole role, unsigned program, bool fallback);

  private:
    std::string name_;
    ShaderRole role_;
    unsigned program_ = 0;
    bool fallback_ = false;
    std::uint32_t generation_ = 0;
    mutable std::vector<std::pair<std::string, int>> uniforms_;
    bool declaresNeutral_ = false;
    std::vector<std::pair<std::string, float>> neutralValues_;
    friend class Material;
    void ReadNeutral(std::string_view fragment);
};

// A shader plus named float and colour properties (uniforms of the same name). Properties
// can be set before any GL context exists; they reach the program in Apply().
class Material {
  public:
    explicit Material(std::shared_ptr<Shader> shader, std::string name = {});

    const std::string& Name() const { return name_; }
    const std::shared_ptr<Shader>& GetShader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader);

    void SetFloat(std::string_view name, float value);
    void SetColor(std::string_view name, const glm::vec4& value);
    std::optional<float> GetFloat(std::string_view name) const;
    std::optional<glm::vec4> GetColor(std::string_view name) const;

    // Binds the program and uploads every property. Needs a current GL context.
    void Apply();
    // A full-screen pass that would copy the picture unchanged: its shader declares when
    // it is neutral and every named property has that value (an unset one counts as 0, as
    // the uniform does), or it is the built-in copy standing in for a broken shader.
    bool IsNeutral() const;

  private:
    struct Property {
        std::string name;
        bool color = false;
        glm::vec4 value{0.0f};
        int location = -1;
        const Shader* resolvedFor = nullptr;  // shader the location was looked up in
    };
    Property* Find(std::string_view name);
    const Property* Find(std::string_view name) const;

    std::string name_;
    std::shared_ptr<Shader> shader_;
    std::vector<Property> properties_;
};

}  // namespace vl
