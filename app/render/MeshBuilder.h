// app/render/MeshBuilder.h
// The game's meshes as functions of their parameters: a tray, a blade, coins, a gem, pasta, gates.
#pragma once

#include <cstdint>
#include <vector>

// One vertex: where, which way it faces, and which of its renderer's two colours it takes
// (0 the body, 1 the accent: a coin's face, the tray's field).
struct MeshVertex {
    float position[3];
    float normal[3];
    float part;
};

// Built on the CPU once at start; GpuMesh uploads it. Units are the renderer's unit shapes: each
// object's transform places, turns and sizes them.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

namespace MeshBuilder {

// A shallow round tray of radius 1 in the XZ plane: a flat field (accent), a raised rounded rim
// `rimHeight` high and `rimWidth` wide, and a small hub in the middle.
MeshData MakeTrack(float rimHeight, float rimWidth, float hubRadius, int segments);
// A steel bar along +X from 0 to 1 with rounded ends, `height` high and `width` wide.
MeshData MakeBlade(float width, float height, int segmentsPerEnd);
// A thick disc of `radius` resting on y = 0 with a raised rim and an embossed face: a sunk field
// (accent) with `rings` raised rings on it.
MeshData MakeCoin(float radius, float thickness, float rim, int rings, int segments);
// A cut gem standing on y = 0: a crown and a pointed pavilion with flat facets.
MeshData MakeGem(float radius, float height, int facets);
// A twisted spiral piece along X, length 1: `lobes` ridges turning `turns` times, tapered ends, with
// `bands` rings of the accent round it.
MeshData MakePasta(float radius, int lobes, float turns, int rings, int sides, int bands);
// A gate in the unit box centred on the pivot: two posts and a lintel across the X axis.
MeshData MakeGate(float post, float lintel);
// A unit box centred on the pivot (anything the renderer has no shape for).
MeshData MakeBox();
// A unit quad in the XZ plane centred on the pivot (shadows, particles), facing +Y.
MeshData MakeQuad();

}  // namespace MeshBuilder
