// tests/app/desktop/GlSurface.h
// A GL ES picture for tests: a hidden offscreen window, its context and a renderer on it, read back.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include <dlfcn.h>
#include <stdlib.h>

#include <SDL.h>

#include "app/render/GameRenderer.h"
#include "engine/data/Resources.h"

// SDL unloads the GL ES stack when video shuts down; what Mesa keeps for the process's life is then
// reported as leaked from an unknown module, beyond any suppression by name. Held open for good by
// the test binary, those frames keep their names and LeakSuppressions.cpp can name them.
inline const bool kGlLibrariesKept = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (const char* name : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libGLdispatch.so.0", "libglapi.so.0", "libgbm.so.1",
                             "libLLVM-15.so.1", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    return true;
}();

// One per test: made on SDL's offscreen driver (the test environment names it), cleared to black.
// Finish ends the frame and returns the picture, top row first, owned by this.
struct GlSurface {
    explicit GlSurface(int w = 200, int h = 200) : width(w), height(h) {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) gl = SDL_GL_CreateContext(window);
        renderer = std::make_unique<GameRenderer>();
        renderer->Init(Resources::DefaultDirectory());
        renderer->SetSize(w, h);
        renderer->BeginFrame(Color::black());
    }
    ~GlSurface() {
        renderer.reset();
        if (picture) SDL_FreeSurface(picture);
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Surface* Finish() {
        renderer->EndFrame();
        std::vector<std::uint8_t> rgba;
        renderer->ReadPixels(rgba);
        if (picture) SDL_FreeSurface(picture);
        picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<std::uint8_t*>(picture->pixels) + y * picture->pitch,
                        rgba.data() + static_cast<std::size_t>(y * width * 4), static_cast<std::size_t>(width) * 4);
        return picture;
    }
    int width, height;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<GameRenderer> renderer;
    SDL_Surface* picture = nullptr;
};
