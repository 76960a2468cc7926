// app/render/Gl.h
// The one place the OpenGL ES 3.0 API is included from, for the desktop and the browser alike.
#pragma once

#include <GLES3/gl3.h>

// Every draw call the renderer issues goes through here, so a frame's count is known, not guessed.
struct DrawCounter {
    static int& Count() {
        static int count = 0;
        return count;
    }
};

// Bytes handed to GL buffers, counted where they are sent, so a frame's uploads are known too.
struct UploadCounter {
    static long long& Bytes() {
        static long long bytes = 0;
        return bytes;
    }
};

inline void CountedDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    ++DrawCounter::Count();
    glDrawElements(mode, count, type, indices);
}

inline void CountedDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances) {
    ++DrawCounter::Count();
    glDrawElementsInstanced(mode, count, type, indices, instances);
}

inline void CountedDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++DrawCounter::Count();
    glDrawArrays(mode, first, count);
}
