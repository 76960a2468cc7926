// engine/math/Curve.h
// Keyframed float curves (cubic Hermite between keys) for tweens, spawn rates and animation.
#pragma once

#include <vector>

// One key: the value at `time` and the slopes arriving at it (in) and leaving it (out), in value per
// unit time. An infinite slope on either side of a segment holds the left value until the right key.
struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

// A curve owned by value by whoever animates with it. Keys are kept sorted by time; Evaluate relies
// on that, so after editing `keys` directly call SortKeys (AddKey keeps the order by itself).
class Curve {
public:
    Curve();
    // Sorts the keys by time (stable, so equal times keep their order); keys whose time or value is
    // not finite are dropped, as no position on the curve can be given to them.
    explicit Curve(std::vector<Keyframe> keys);

    std::vector<Keyframe> keys;

    // Value at time t; never allocates. Before the first key it answers the first value, after the
    // last the last value; no keys answer 0. Where two keys share a time the later one wins from then.
    float Evaluate(float t) const;
    int Length() const { return static_cast<int>(keys.size()); }

    // Inserts after any keys at the same time and answers its index; a non-finite key is refused (-1).
    int AddKey(Keyframe key);
    void SortKeys();

    // A straight line: both tangents are the slope, so it evaluates exactly linearly.
    static Curve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends (tangents 0): the smooth-step shape.
    static Curve EaseInOut(float t0, float v0, float t1, float v1);
    static Curve Constant(float t0, float t1, float v);
};
