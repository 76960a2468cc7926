// app/desktop/DebugPanel.cpp
#include "app/desktop/DebugPanel.h"

#include <cstdio>
#include <string>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "app/desktop/RecentLog.h"
#include "engine/Context.h"
#include "engine/Time.h"
#include "game/Logger.h"
#include "platform/PlatformServices.h"

// Runs a small developer window in its own Dear ImGui context on top of the game's picture. Init
// creates that context and then the SDL and OpenGL backends, and the destructor takes them down in
// the reverse order. ProcessEvent feeds input to ImGui and tells the caller what to keep from the
// game, and Frame builds the window from the live options, texts and log and draws it at once.
// ImGui works on a global current context, so these methods select their own first. A null context
// means the panel is off.
DebugPanel::~DebugPanel() {
    if (!_context) return;
    ImGui::SetCurrentContext(_context);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(_context);
}

bool DebugPanel::Init(SDL_Window* window, SDL_GLContext gl) {
    if (_context) return true;
    IMGUI_CHECKVERSION();
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the panel's layout is not worth a file next to the player's data
    ImGui::StyleColorsDark();
    // The backends attach to the current ImGui context, so it has to exist by now. The shader
    // version string matches OpenGL ES 3.0.
    if (!ImGui_ImplSDL2_InitForOpenGL(window, gl) || !ImGui_ImplOpenGL3_Init("#version 300 es")) {
        std::fprintf(stderr, "spiralmill: the developer panel could not start; running without it\n");
        ImGui::DestroyContext(_context);
        _context = nullptr;
        return false;
    }
    return true;
}

bool DebugPanel::ProcessEvent(const SDL_Event& event) {
    if (!_context) return false;
    ImGui::SetCurrentContext(_context);
    // ImGui sees events even while the panel is hidden, so a key or button released in that time
    // is not still held when it shows again.
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (!_visible) return false;
    // These flags were worked out in ImGui's last frame, so they tell where the pointer and focus
    // were then.
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
        // Other events, such as quitting and resizing, are never kept, so they still reach the
        // game.
        default: return false;
    }
}

void DebugPanel::Frame(const RecentLog& log, const FrameStats& stats) {
    if (!_context || !_visible) return;
    ImGui::SetCurrentContext(_context);
    // Both backends must prepare their frame before ImGui::NewFrame, which uses the display size
    // and input they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    // The position and size apply only at first use, so a window the developer moves stays put.
    // With no ini file, each run starts here again.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(360, 560), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.88f);
    if (ImGui::Begin("Developer (F1)")) {
        ImGui::Text("%.0f fps  %.1f ms   game %.1f s  x%.2f", stats.fps, stats.frameMilliseconds, Time::time(), Time::timeScale());
        ImGui::Text("drawn: %d renderers, %d effects, %d UI, %d draw calls", stats.renderers, stats.particleEffects, stats.uiGraphics,
                    stats.drawCalls);
        ImGui::Text("audio: %s, %d voices", stats.audioOpen ? "on" : "silent", stats.audioVoices);
        if (ImGui::CollapsingHeader("Options", ImGuiTreeNodeFlags_DefaultOpen)) Options();
        if (ImGui::CollapsingHeader("Debug texts", ImGuiTreeNodeFlags_DefaultOpen)) DebugTexts();
        if (ImGui::CollapsingHeader("Log", ImGuiTreeNodeFlags_DefaultOpen)) LogLines(log);
    }
    // Needed even when Begin returned false for a collapsed window; ImGui requires the pair to
    // match.
    ImGui::End();

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DebugPanel::Options() {
    const auto& options = PlatformServices::Current().debugOptions.Options();
    if (options.empty()) ImGui::TextDisabled("no options registered");
    const std::string* group = nullptr;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const auto& o = options[i];
        // A heading appears whenever the group differs from the previous option's. Options are not
        // sorted here, so groups in the order A, B, A print the A heading twice.
        if (!group || *group != o.group) {
            group = &o.group;
            ImGui::TextDisabled("%s", o.group.c_str());
            ImGui::Separator();
        }
        // ImGui tells widgets apart by label, so two options with the same name would clash
        // without the index.
        ImGui::PushID(static_cast<int>(i));
        using Kind = DebugOptionsRegistry::Option::Kind;
        switch (o.kind) {
            case Kind::Int: {
                int value = o.getInt ? o.getInt() : 0;
                // Ctrl-clicking the buttons uses the larger step, ten times the normal one. An
                // option without a setter can be displayed but not changed.
                if (ImGui::InputInt(o.name.c_str(), &value, o.step, o.step * 10) && o.setInt) o.setInt(value);
                break;
            }
            case Kind::Float: {
                double value = o.getFloat ? o.getFloat() : 0.0;
                // Reports a change only on Enter, so a half-typed number never reaches the game.
                if (ImGui::InputDouble(o.name.c_str(), &value, 0, 0, "%.2f", ImGuiInputTextFlags_EnterReturnsTrue) && o.setFloat)
                    o.setFloat(value);
                break;
            }
            case Kind::Action:
                if (ImGui::Button(o.name.c_str()) && o.action) o.action();
                break;
        }
        ImGui::PopID();
    }
}

void DebugPanel::DebugTexts() {
    const Logger* logger = Logger::ins();
    if (!logger || logger->debugTexts.empty()) {
        ImGui::TextDisabled("none");
        return;
    }
    // Printed unformatted, so a percent sign in a text is not read as a format.
    for (const auto& [key, text] : logger->debugTexts) ImGui::TextUnformatted(text.c_str());
}

void DebugPanel::LogLines(const RecentLog& log) {
    ImGui::BeginChild("log", ImVec2(0, 220), true, ImGuiWindowFlags_HorizontalScrollbar);
    for (std::size_t i = 0; i < log.Count(); ++i) {
        const LogLine& line = log.At(i);
        if (line.level == LogLevel::Error) ImGui::TextColored(ImVec4(1, 0.45f, 0.4f, 1), "%s", line.text.c_str());
        else ImGui::TextUnformatted(line.text.c_str());
    }
    // Follow the newest line unless the reader has scrolled back.
    if (log.Written() != _logSeen && ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 20) ImGui::SetScrollHereY(1.0f);
    // Updated every frame, also when the reader has scrolled back, so only lines newer than this
    // frame can trigger the next jump.
    _logSeen = log.Written();
    ImGui::EndChild();
}
