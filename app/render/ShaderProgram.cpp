// app/render/ShaderProgram.cpp
#include "app/render/ShaderProgram.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace {

// Opened as binary so the bytes arrive unchanged. An empty file still counts as read and gives an
// empty string.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Hands the caller a shader it must delete, or 0 once the error is logged and the failed shader is
// gone.
GLuint Compile(GLenum kind, const std::string& source, const std::string& file) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    // Zero-filled and passed one byte short, so the text is terminated; a longer log is cut off.
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    Log::Error("render: shader " + file + " does not compile: " + NameShaderErrors(log, file));
    glDeleteShader(shader);
    return 0;
}

}  // namespace

// With the file a.vert, "ERROR: 0:12: x" becomes "ERROR: a.vert:12: x". Everything that is not a
// place is copied unchanged.
std::string NameShaderErrors(const std::string& log, const std::string& file) {
    // Drivers write places as "0:12(3)" or "ERROR: 0:12:"; the source number is always 0 here. A "0:"
    // starts a place where no letter, digit or underscore comes just before it and a digit comes after.
    const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::string out;
    out.reserve(log.size() + file.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        // The length test comes before the look ahead, so a log ending in "0" or "0:" is not read
        // past its end. In "10:5" the zero follows a digit, so it is left alone.
        const bool place = log[i] == '0' && i + 2 < log.size() && log[i + 1] == ':' &&
            std::isdigit(static_cast<unsigned char>(log[i + 2])) && (i == 0 || !isWord(log[i - 1]));
        if (!place) {
            out += log[i];
            continue;
        }
        out += file;
        out += ':';
        ++i;  // past the "0:"; the line number follows as it is
    }
    return out;
}

// Needs the context that owns the program to be current still.
ShaderProgram::~ShaderProgram() {
    if (_program) glDeleteProgram(_program);
}

bool ShaderProgram::Load(const std::string& assetsDir, const std::string& name) {
    const std::string vertexFile = assetsDir + "/shaders/" + name + ".vert";
    const std::string fragmentFile = assetsDir + "/shaders/" + name + ".frag";
    std::string vertex, fragment;
    // Both files are read before any GL call, so a missing one leaves an earlier program in place.
    if (!ReadFile(vertexFile, vertex) || !ReadFile(fragmentFile, fragment)) {
        Log::Error("render: shader files " + vertexFile + " and " + fragmentFile + " cannot be read; nothing of kind \"" + name +
                   "\" is drawn");
        return false;
    }
    return Build(vertex, fragment, vertexFile, fragmentFile);
}

bool ShaderProgram::Build(const std::string& vertexSource, const std::string& fragmentSource, const std::string& vertexFile,
                          const std::string& fragmentFile) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, vertexFile);
    // Skipped when the vertex shader failed, so only that first error is logged.
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, fragmentFile) : 0;
    if (!vs || !fs) {
        // A fragment shader exists only if the vertex one does, so at this point the vertex shader
        // is the only one that can be left over.
        if (vs) glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion; it lives until the program goes. Deleting
    // here, before the link check, covers both outcomes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        Log::Error("render: shaders " + vertexFile + " and " + fragmentFile + " do not link: " + log);
        glDeleteProgram(program);
        return false;
    }
    // The old program is replaced only after a successful link, so a failed rebuild keeps it.
    // After a swap, uniform locations must be looked up again.
    if (_program) glDeleteProgram(_program);
    _program = program;
    return true;
}
