// app/render/GpuMesh.h
// A mesh on the GPU with its own instance buffer: one instanced draw puts it everywhere it is seen.
#pragma once

#include <vector>

#include "app/render/Gl.h"
#include "app/render/MeshBuilder.h"

// What each drawn copy carries: its placement, its two colours and a few shading numbers.
// params: x shininess (0 matte .. 1 mirror), y metalness, z glow, w a per-kind value (a flash).
struct MeshInstance {
    float model[16];
    float color[4];
    float accent[4];
    float params[4];
};

// Owns its vertex, index and instance buffers and its vertex array (RAII), made once at start on
// the current context. A frame fills `instances` (capacity kept) and calls Draw once.
class GpuMesh {
public:
    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    std::vector<MeshInstance> instances;
    // Uploads the instances and draws them all with the program in use; nothing when there are none.
    void Draw();
    int IndexCount() const { return _indexCount; }

private:
    void UploadChanged();

    std::vector<MeshInstance> _uploaded;  // what the instance buffer holds, front to back
    GLuint _vao = 0, _vertices = 0, _indices = 0, _instanceBuffer = 0;
    int _indexCount = 0;
    std::size_t _instanceCapacity = 0;  // in instances, of the GPU buffer
};
