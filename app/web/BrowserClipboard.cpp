// app/web/BrowserClipboard.cpp
#include "app/web/BrowserClipboard.h"

#include <utility>

#include <emscripten.h>

bool BrowserClipboard::SetText(const std::string& text) {
    _copied = text;
    EM_ASM({ Module.spiralmillCopy(UTF8ToString($0)); }, text.c_str());
    return true;
}

void BrowserClipboard::RequestText(std::function<void(std::optional<std::string>)> then) {
    _waiting = std::move(then);
    // Drops an answer not yet delivered, so the new request cannot receive text meant for the one
    // it replaces.
    _pasted.reset();
    EM_ASM({ Module.spiralmillPaste(); });
}

void BrowserClipboard::Pasted(std::string text) {
    if (_waiting) _pasted = std::move(text);
}

void BrowserClipboard::DeliverPasted() {
    if (!_pasted || !_waiting) return;
    // Both members are emptied before the call, so the callback may make a new request without
    // losing it.
    auto then = std::move(_waiting);
    _waiting = nullptr;
    std::optional<std::string> text = std::move(_pasted);
    _pasted.reset();
    then(std::move(text));
}
