// engine/render/Renderer.cpp
// Blend-shape weight storage, growing on demand within its cap.
#include "engine/render/Renderer.h"

#include <string>

#include "engine/Log.h"

// Weights sit in a vector whose length is the shape count; both setters check the index before
// resizing, which holds it to the cap.
void SkinnedMeshRenderer::SetBlendShapeCount(int count) {
    // Tests the last index the count needs; zero needs none and empties the list.
    if (count != 0 && !CheckIndex(count - 1)) return;
    _weights.resize(static_cast<std::size_t>(count), 0.f);
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= BlendShapeCount()) return 0.f;
    return _weights[static_cast<std::size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (!CheckIndex(index)) return;
    if (index >= BlendShapeCount()) _weights.resize(static_cast<std::size_t>(index) + 1, 0.f);
    _weights[static_cast<std::size_t>(index)] = weight;
}

bool SkinnedMeshRenderer::CheckIndex(int index) {
    if (index >= 0 && index < kMaxBlendShapes) return true;
    // Both setters share this flag, so a renderer logs only its first bad index.
    if (!*_warned) {
        *_warned = true;
        Log::Error("skinned renderer '" + Owner().name + "': blend shape index " + std::to_string(index) + " is outside 0.." +
                   std::to_string(kMaxBlendShapes - 1) + "; ignored");
    }
    return false;
}
