// app/desktop/DebugPanel.h
// The developer panel: the registered debug options, the game's debug texts and the last log lines.
#pragma once

#include <cstddef>

#include <SDL.h>

class RecentLog;
struct ImGuiContext;

// What the front end reports about its own frame.
struct FrameStats {
    float fps = 0;
    float frameMilliseconds = 0;
    int renderers = 0;
    int particleEffects = 0;
    int uiGraphics = 0;
    int drawCalls = 0;
    int audioVoices = 0;
    bool audioOpen = false;
};

// Owned by the front end when it runs with --debug; draws with Dear ImGui over the game, through the
// same GL ES context. Holds its own ImGui context for its lifetime. Hidden panels take no input.
class DebugPanel {
public:
    DebugPanel() = default;
    ~DebugPanel();
    DebugPanel(const DebugPanel&) = delete;
    DebugPanel& operator=(const DebugPanel&) = delete;

    // False (after one message) leaves the panel off.
    bool Init(SDL_Window* window, SDL_GLContext gl);
    bool IsReady() const { return _context != nullptr; }

    void SetVisible(bool visible) { _visible = visible; }
    bool IsVisible() const { return _visible; }
    void Toggle() { _visible = !_visible; }

    // Every event goes through here first; true when the panel keeps it for itself.
    bool ProcessEvent(const SDL_Event& event);
    // Builds and draws one frame of the panel, with the game's context current.
    void Frame(const RecentLog& log, const FrameStats& stats);

private:
    void Options();
    void DebugTexts();
    void LogLines(const RecentLog& log);

    ImGuiContext* _context = nullptr;
    bool _visible = false;
    std::size_t _logSeen = 0;
};
