// app/render/ShaderProgram.h
// A GLSL ES 3.00 program built from a vertex and a fragment file in assets/shaders/.
#pragma once

#include <string>

#include "app/render/Gl.h"

// Owns its GL program (RAII) on the context current when it was built. A compile or link error is
// logged once with the file and line it points at; the program then stays invalid and draws nothing.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // `name` picks shaders/name.vert and shaders/name.frag under the assets folder.
    bool Load(const std::string& assetsDir, const std::string& name);
    bool Build(const std::string& vertexSource, const std::string& fragmentSource, const std::string& vertexFile,
               const std::string& fragmentFile);
    bool IsValid() const { return _program != 0; }
    GLuint Id() const { return _program; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(_program, name); }
    void Use() const { glUseProgram(_program); }

private:
    GLuint _program = 0;
};

// The error log of a shader with its "0:LINE" places rewritten as "FILE:LINE", for a readable message.
std::string NameShaderErrors(const std::string& log, const std::string& file);
