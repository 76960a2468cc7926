// app/desktop/ReviewPrompt.h
// The store's "rate this game" dialog, shown when the game launches the review flow.
#pragma once

#include <SDL.h>

class Batch2D;
class ReviewService;
class TextDrawer;

// Owned by the front end. Watches the review stand-in: each launch of the review flow opens the dialog,
// which stays until the player picks a rating or "Not now". The stand-in completes the flow by itself,
// as a store does whatever the player picks; the dialog only shows what the player would see.
class ReviewPrompt {
public:
    ReviewPrompt(Batch2D& painter, TextDrawer& text);

    // Once a frame, after the game's tick.
    void Update(const ReviewService& review);
    bool IsOpen() const { return _open; }
    void Draw();
    // A click at SDL pixels while open; always taken (the dialog is modal).
    bool Click(float x, float y);
    // The pointer at SDL pixels: the stars up to the one under it light, as a preview of the pick.
    void Hover(float x, float y);
    // How many stars are lit now: none when the dialog opens, nothing is picked for the player.
    int LitStars() const { return _open ? _hovered : 0; }
    // The rating picked last (1..5), 0 for "Not now" or none yet.
    int LastRating() const { return _rating; }

    SDL_FRect StarButton(int star) const;  // 1..5
    SDL_FRect NotNowButton() const;

private:
    float Scale() const;
    SDL_FRect Dialog() const;

    Batch2D& _painter;
    TextDrawer& _text;
    int _seenLaunches = 0;
    bool _open = false;
    int _rating = 0;
    int _hovered = 0;  // the star under the pointer, 0 for none
};
