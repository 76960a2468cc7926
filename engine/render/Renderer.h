// engine/render/Renderer.h
// Draw state of a scene object for the front end: which mesh, with which materials, and blend shapes.
#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"

// Marks its object as drawn: the front end draws the mesh kind named here ("coin", "pasta", "notch", ...)
// at the object's transform while active and enabled. Headless it is only state.
class Renderer : public Component {
public:
    std::string mesh;
    std::vector<Material> materials;  // one per sub-mesh, in order
    // Presentation only, in the object's own space: a lift and a swell the front end adds when it
    // draws (a coin's hop). Nothing of the game or of physics reads them.
    Vec3 drawOffset{};
    float drawScale = 1;

    // A copy: editing it changes nothing until it is handed back through SetMaterials.
    std::vector<Material> GetMaterials() const { return materials; }
    void SetMaterials(std::vector<Material> list) { materials = std::move(list); }
    bool IsVisible() const { return IsActiveAndEnabled(); }
};

// A renderer whose mesh is deformed by weighted blend shapes. Headless nothing knows the mesh, so a weight
// set past the count grows it (up to kMaxBlendShapes); a weight never set reads 0.
class SkinnedMeshRenderer : public Renderer {
public:
    static constexpr int kMaxBlendShapes = 64;

    int BlendShapeCount() const { return static_cast<int>(_weights.size()); }
    // Set by whoever knows the mesh; weights past a smaller count are dropped.
    void SetBlendShapeCount(int count);
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);

private:
    bool CheckIndex(int index);

    std::vector<float> _weights;
    NotCopied<bool> _warned;
};
