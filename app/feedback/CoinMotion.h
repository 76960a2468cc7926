// app/feedback/CoinMotion.h
// The coins' answer to the blade: each hit makes its coin hop and throws a spray of sparkles.
#pragma once

class BaseCoin;
class CoinManager;

// Owned by the front end's feedback for the life of one game. Follows the roster through its change
// event and every coin's hit event. The hop lifts only the coin's drawing (Renderer::drawOffset), never
// its transform, so the pieces, the triggers and the game's numbers are those of a game without it.
// Sparkles burst where the piece taken went into the track, from an effect made under the coin at
// its first hit, which goes with it.
class CoinMotion {
public:
    CoinMotion();
    ~CoinMotion();
    CoinMotion(const CoinMotion&) = delete;
    CoinMotion& operator=(const CoinMotion&) = delete;

    void SetMotion(bool motion) { _motion = motion; }

    static constexpr float kHopHeight = 0.3f;    // world units, at the top of the hop
    static constexpr float kHopSeconds = 0.09f;  // up; as long again to come down

private:
    void Follow(CoinManager* roster);
    void OnHit(BaseCoin* coin);

    bool _motion = true;
};
