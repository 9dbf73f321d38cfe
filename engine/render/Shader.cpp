/*
 * Builds GL programs from files or built-in sources, and keeps the named values a material feeds
 * to them. Load reads the sources and hands them to Compile; when the fragment file or the build
 * fails, MakeFallback makes a built-in program under the requested name, so callers still get a
 * shader to draw with. A material finds each uniform's location through its shader and sends its
 * values on Apply. A fragment source may also declare the values at which its effect changes
 * nothing, which IsNeutral compares with the material so the renderer can leave the pass out.
 */
#include "engine/render/Shader.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Gl.h"

namespace vl {

namespace {

// The locations here are the attribute numbers the renderer sets up in its vertex array; change
// both together. The sprite and text roles share this stage.
const char* kSpriteVert = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kSpriteFrag = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, vUv) * vColor;
}
)";

// The texture's red channel is coverage: it scales the alpha and leaves the colour to the vertex.
// Red 0.5 with vertex alpha 0.8 gives 0.4.
const char* kTextFrag = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(_MainTex, vUv).r);
}
)";

// One triangle that covers the screen, made from the vertex index alone.
const char* kFullScreenVert = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Copies the picture unchanged, which is why a full-screen fallback counts as neutral.
const char* kPassthroughFrag = R"(#version 330 core
in vec2 vUv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, vUv);
}
)";

bool ReadText(const std::string& path, std::string& out) {
    return ReadFile(path, out, kDataFileLimit);
}

// Returns the stage's name, or 0 with `log` filled in. The caller owns the stage and must delete
// it.
unsigned CompileStage(GLenum stage, const std::string& source, const std::string& name,
                      std::string& log) {
    const auto& g = gl::Api();
    const unsigned s = g.CreateShader(stage);
    const char* src = source.c_str();
    g.ShaderSource(s, 1, &src, nullptr);
    g.CompileShader(s);
    GLint ok = 0;
    g.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        g.GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one byte, so the string stays valid when the driver reports no log. Reading it
        // through c_str() below drops the terminator GL writes.
        std::string info(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        g.GetShaderInfoLog(s, len, nullptr, info.data());
        log = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
              " stage of shader \"" + name + "\" failed to compile: " + info.c_str();
        g.DeleteShader(s);
        return 0;
    }
    return s;
}

// Program or 0; `log` names the shader and carries the GL info log on failure.
unsigned BuildProgram(const std::string& name, const std::string& vert, const std::string& frag,
                      std::string& log) {
    const auto& g = gl::Api();
    const unsigned vs = CompileStage(GL_VERTEX_SHADER, vert, name, log);
    if (!vs) return 0;
    const unsigned fs = CompileStage(GL_FRAGMENT_SHADER, frag, name, log);
    if (!fs) {
        g.DeleteShader(vs);
        return 0;
    }
    const unsigned p = g.CreateProgram();
    g.AttachShader(p, vs);
    g.AttachShader(p, fs);
    g.LinkProgram(p);
    // The stages are attached, so GL only marks them here and frees them along with the program.
    // Doing it before the link check covers both outcomes.
    g.DeleteShader(vs);
    g.DeleteShader(fs);
    GLint ok = 0;
    g.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        g.GetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string info(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        g.GetProgramInfoLog(p, len, nullptr, info.data());
        log = "shader \"" + name + "\" failed to link: " + info.c_str();
        g.DeleteProgram(p);
        return 0;
    }
    return p;
}

// Holds one shader per role for the context generation noted beside them. It is static and so can
// outlive a context, which is why the generation is needed.
struct BuiltinCache {
    std::array<std::shared_ptr<Shader>, 3> shaders;
    std::uint32_t generation = 0;
};
BuiltinCache& Builtins() {
    static BuiltinCache c;
    return c;
}

const char* RoleName(ShaderRole r) {
    switch (r) {
        case ShaderRole::Sprite:
            return "builtin/sprite";
        case ShaderRole::Text:
            return "builtin/text";
        case ShaderRole::FullScreen:
            return "builtin/passthrough";
    }
    return "builtin";
}

}  // namespace

const char* Shader::BuiltinVertexSource(ShaderRole role) {
    return role == ShaderRole::FullScreen ? kFullScreenVert : kSpriteVert;
}

const char* Shader::BuiltinFragmentSource(ShaderRole role) {
    switch (role) {
        case ShaderRole::Sprite:
            return kSpriteFrag;
        case ShaderRole::Text:
            return kTextFrag;
        case ShaderRole::FullScreen:
            return kPassthroughFrag;
    }
    return kSpriteFrag;
}

// Notes the generation current now, so it must be constructed in the same context that built
// `program`.
Shader::Shader(Private, std::string name, ShaderRole role, unsigned program, bool fallback)
    : name_(std::move(name)),
      role_(role),
      program_(program),
      fallback_(fallback),
      generation_(gl::Generation()) {}

// A program from an earlier context is gone already, and its number may now name another one, so
// it is deleted only in its own generation.
Shader::~Shader() {
    if (program_ != 0 && gl::Loaded() && generation_ == gl::Generation())
        gl::Api().DeleteProgram(program_);
}

std::shared_ptr<Shader> Shader::Builtin(ShaderRole role) {
    auto& cache = Builtins();
    // After a context change the old entries are dropped; their destructors see the stale
    // generation and make no GL call.
    if (cache.generation != gl::Generation()) {
        cache.shaders = {};
        cache.generation = gl::Generation();
    }
    // The role is used as an index, so its values must stay within the array's three slots.
    auto& slot = cache.shaders[static_cast<std::size_t>(role)];
    if (!slot && gl::Loaded()) {
        std::string log;
        const unsigned p = BuildProgram(RoleName(role), BuiltinVertexSource(role),
                                        BuiltinFragmentSource(role), log);
        if (!p) Log::Write(LogLevel::Error, log, RoleName(role));
        // Stored even when the build failed, with program 0, so the error is logged once per
        // context and not on every request.
        slot = std::make_shared<Shader>(Private{}, RoleName(role), role, p, false);
    }
    return slot;
}

std::shared_ptr<Shader> Shader::MakeFallback(const std::string& name, ShaderRole role) {
    // A program of its own under the asked-for name: logs and materials keep that name,
    // and no program is shared (and so deleted twice).
    std::string log;
    const unsigned p = BuildProgram(name + " (fallback)", BuiltinVertexSource(role),
                                    BuiltinFragmentSource(role), log);
    if (!p) {
        Log::Write(LogLevel::Error, log, name);
        // Last resort: the shared shader carries the built-in name and is not marked as a
        // fallback.
        return Builtin(role);
    }
    return std::make_shared<Shader>(Private{}, name, role, p, true);
}

// Null comes back only without a context. A failed build is logged and replaced by a fallback, so
// a typing error in a shader doesn't stop the drawing.
std::shared_ptr<Shader> Shader::Compile(const std::string& name, const std::string& vertex,
                                        const std::string& fragment, ShaderRole role) {
    if (!gl::Loaded()) {
        Log::Write(LogLevel::Error, "shader \"" + name + "\" needs an OpenGL context", name);
        return nullptr;
    }
    std::string log;
    const unsigned p = BuildProgram(name, vertex, fragment, log);
    if (p) {
        auto shader = std::make_shared<Shader>(Private{}, name, role, p, false);
        // Read only for a program that was built from this text; a fallback runs other code, so
        // the declared values would not apply to it.
        shader->ReadNeutral(fragment);
        return shader;
    }
    Log::Write(LogLevel::Error, log + " (using the built-in shader)", name);
    return MakeFallback(name, role);
}

std::shared_ptr<Shader> Shader::Load(const std::string& dir, const std::string& name,
                                     ShaderRole role) {
    if (!gl::Loaded()) {
        Log::Write(LogLevel::Error, "shader \"" + name + "\" needs an OpenGL context", name);
        return nullptr;
    }
    // A dir of "content/shaders" and the name "text" give content/shaders/text.vert and
    // content/shaders/text.frag.
    const std::string base = dir.empty() ? name : dir + "/" + name;
    std::string vert, frag;
    // The vertex file is optional and its absence isn't logged: a full-screen effect usually needs
    // only a fragment file. A missing fragment file is an error.
    if (!ReadText(base + ".vert", vert)) vert = BuiltinVertexSource(role);
    if (!ReadText(base + ".frag", frag)) {
        Log::Write(LogLevel::Error,
                   "cannot read shader \"" + name + "\" from " + base +
                       ".frag (using the built-in shader)",
                   name);
        return MakeFallback(name, role);
    }
    return Compile(name, vert, frag, role);
}

// Reads the rest of the line after the first tag as name = number pairs split by commas. "_Amount
// = 0, _Scale = 1" gives (_Amount, 0) and (_Scale, 1). Without the tag nothing is declared and the
// pass runs; a tag with nothing after it declares no conditions, so the pass is neutral at any
// values.
void Shader::ReadNeutral(std::string_view fragment) {
    constexpr std::string_view kTag = "// neutral when:";
    const std::size_t at = fragment.find(kTag);
    if (at == std::string_view::npos) return;
    std::string_view rest = fragment.substr(at + kTag.size());
    rest = rest.substr(0, rest.find('\n'));
    auto trim = [](std::string_view v) {
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
            v.remove_suffix(1);
        return v;
    };
    std::vector<std::pair<std::string, float>> values;
    while (!trim(rest).empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        const std::size_t eq = part.find('=');
        const std::string_view key = trim(part.substr(0, eq));
        const std::string number(eq == std::string_view::npos ? "" : trim(part.substr(eq + 1)));
        char* end = nullptr;
        const float value = std::strtof(number.c_str(), &end);
        // strtof stops at the first character it can't use, so "1.0x" leaves `end` on the x and
        // the line is refused. Infinity and NaN are refused as well.
        if (key.empty() || number.empty() || *end != '\0' || !std::isfinite(value)) {
            // A line we cannot read must not turn a real pass off.
            Log::Write(LogLevel::Warning,
                       "shader \"" + name_ + "\": unreadable neutral line; the pass always runs",
                       name_);
            return;
        }
        values.emplace_back(std::string(key), value);
    }
    // Set only once the whole line has been read, so a bad entry late in the line leaves no half
    // list behind.
    declaresNeutral_ = true;
    neutralValues_ = std::move(values);
}

int Shader::Uniform(std::string_view name) const {
    for (const auto& [n, loc] : uniforms_)
        if (n == name) return loc;
    int loc = -1;
    if (program_ != 0 && gl::Loaded()) {
        const std::string key(name);
        loc = gl::Api().GetUniformLocation(program_, key.c_str());
    }
    // A missing uniform is remembered as -1 too, so the driver is asked once per name and not on
    // every draw.
    uniforms_.emplace_back(std::string(name), loc);
    return loc;
}

Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : name_(std::move(name)), shader_(std::move(shader)) {
    if (name_.empty() && shader_) name_ = shader_->Name();
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    shader_ = std::move(shader);
    // Locations belong to one program. Clearing the mark also covers a new shader that happens to
    // be allocated at the old one's address, which the pointer comparison in Apply could not tell
    // apart.
    for (auto& p : properties_) p.resolvedFor = nullptr;
}

Material::Property* Material::Find(std::string_view name) {
    for (auto& p : properties_)
        if (p.name == name) return &p;
    return nullptr;
}

const Material::Property* Material::Find(std::string_view name) const {
    for (const auto& p : properties_)
        if (p.name == name) return &p;
    return nullptr;
}

void Material::SetFloat(std::string_view name, float value) {
    Property* p = Find(name);
    if (!p) {
        properties_.push_back({std::string(name), false});
        p = &properties_.back();
    }
    // Setting a name again may change its kind: after SetFloat, GetColor finds nothing under that
    // name, and the other way round.
    p->color = false;
    p->value = glm::vec4(value, 0.0f, 0.0f, 0.0f);
}

void Material::SetColor(std::string_view name, const glm::vec4& value) {
    Property* p = Find(name);
    if (!p) {
        properties_.push_back({std::string(name), true});
        p = &properties_.back();
    }
    p->color = true;
    p->value = value;
}

std::optional<float> Material::GetFloat(std::string_view name) const {
    const Property* p = Find(name);
    if (!p || p->color) return std::nullopt;
    return p->value.x;
}

std::optional<glm::vec4> Material::GetColor(std::string_view name) const {
    const Property* p = Find(name);
    if (!p || !p->color) return std::nullopt;
    return p->value;
}

// True when drawing through this material would leave the picture as it is. Each declared value
// must match exactly: with _Amount = 0 declared, 0.001 still runs the pass.
bool Material::IsNeutral() const {
    if (!shader_ || shader_->Role() != ShaderRole::FullScreen) return false;
    if (shader_->IsFallback()) return true;  // the built-in copy
    if (!shader_->DeclaresNeutral()) return false;
    for (const auto& [name, value] : shader_->NeutralValues()) {
        const Property* p = Find(name);
        // A property never set counts as 0, the value GL gives a uniform that has no initialiser
        // in the shader.
        const float v = p && !p->color ? p->value.x : 0.0f;
        if (p && p->color) return false;
        if (v != value) return false;
    }
    return true;
}

// Makes the program current and leaves it so, which lets the caller set its own uniforms right
// after.
void Material::Apply() {
    if (!shader_ || !gl::Loaded()) return;
    const auto& g = gl::Api();
    g.UseProgram(shader_->Program());
    for (auto& p : properties_) {
        // The location is looked up once per shader and kept in the property, so later frames skip
        // the search by name.
        if (p.resolvedFor != shader_.get()) {
            p.location = shader_->Uniform(p.name);
            p.resolvedFor = shader_.get();
        }
        // The shader doesn't use this name, or the compiler removed it, so the value stays in the
        // material unsent.
        if (p.location < 0) continue;
        if (p.color) {
            g.Uniform4f(p.location, p.value.r, p.value.g, p.value.b, p.value.a);
        } else {
            g.Uniform1f(p.location, p.value.x);
        }
    }
}

}  // namespace vl
