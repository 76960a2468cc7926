// app/render/GpuMesh.cpp
#include "app/render/GpuMesh.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// The vertex array records each attribute together with the buffer bound at that moment, and the
// index buffer binding too, so one bind in Draw brings all of it back. The index buffer must
// therefore be bound while _vao is, and _vao is unbound last.
GpuMesh::GpuMesh(const MeshData& data) : _indexCount(static_cast<int>(data.indices.size())) {
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vertices);
    glBindBuffer(GL_ARRAY_BUFFER, _vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), at(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), at(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), at(offsetof(MeshVertex, part)));
    glGenBuffers(1, &_indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    // Per instance: the model matrix's four columns (3..6), colour (7), accent (8), params (9).
    glGenBuffers(1, &_instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // Each step covers four floats of MeshInstance in field order: i = 4 is the colour, at byte 64
    // and location 7. Reordering the struct's fields would feed the shader the wrong values.
    for (int i = 0; i < 7; ++i) {
        const GLuint location = static_cast<GLuint>(3 + i);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), at(static_cast<std::size_t>(i) * 4 * sizeof(float)));
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    instances.reserve(256);
    _uploaded.reserve(256);
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteBuffers(1, &_indices);
    glDeleteBuffers(1, &_vertices);
    glDeleteVertexArrays(1, &_vao);
}

void GpuMesh::Draw() {
    if (instances.empty() || _indexCount == 0) return;
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    if (instances.size() > _instanceCapacity) {
        // Grown in steps, so a growing roster reallocates the buffer only a few times.
        _instanceCapacity = std::max<std::size_t>(instances.size(), _instanceCapacity * 2);
        // Passing null allocates without filling and drops the old contents. A first draw of 10
        // gives room for 10, and an eleventh instance makes that 20.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity * sizeof(MeshInstance)), nullptr, GL_DYNAMIC_DRAW);
        _uploaded.clear();  // the new buffer holds nothing yet
    }
    UploadChanged();
    CountedDrawElementsInstanced(GL_TRIANGLES, _indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(instances.size()));
    glBindVertexArray(0);
}

// Expects Draw to have bound the instance buffer and made it large enough. With five instances
// held and only 2 and 3 changed, `first` stops at 2 and `end` at 4, so 224 bytes go out from
// offset 224.
void GpuMesh::UploadChanged() {
    // Only the run from the first to the last instance that differs from what the buffer holds is
    // sent: a still track, blade at rest or idle gates send nothing.
    const std::size_t n = instances.size(), held = std::min(n, _uploaded.size());
    // A byte comparison works because MeshInstance is floats only, with no padding between them.
    const auto same = [&](std::size_t i) { return std::memcmp(&instances[i], &_uploaded[i], sizeof(MeshInstance)) == 0; };
    std::size_t first = 0;
    while (first < held && same(first)) ++first;
    // Instances beyond those held must go out, so `end` moves back only when the list is no longer
    // than what is held.
    std::size_t end = n;
    while (end > first && end <= held && same(end - 1)) --end;
    if (first < end) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(MeshInstance)),
                        static_cast<GLsizeiptr>((end - first) * sizeof(MeshInstance)), instances.data() + first);
        UploadCounter::Bytes() += static_cast<long long>((end - first) * sizeof(MeshInstance));
    }
    // After a shorter frame this forgets the tail, which is sent again if the list grows back.
    _uploaded.assign(instances.begin(), instances.end());
}
