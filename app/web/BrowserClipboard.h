// app/web/BrowserClipboard.h
// The page's clipboard, for save codes: the browser copies and reads it only asynchronously, and reads
// it only once the player allows it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Clipboard.h"

// Owned by the browser front end for the tab's life. A copy is handed to the page at once (where the
// clipboard is refused, the page shows the code to copy by hand); a read asks the page, which answers
// with the clipboard's text or, where it cannot read it, with what the player pastes into a prompt.
// The answer reaches the game at the start of the next frame (DeliverPasted), never in the middle of one.
class BrowserClipboard final : public Clipboard {
public:
    bool SetText(const std::string& text) override;
    // The last text this game copied: the page's own clipboard cannot be read at once.
    std::optional<std::string> GetText() override { return _copied; }
    void RequestText(std::function<void(std::optional<std::string>)> then) override;

    // From the page: the text read or pasted for the waiting request.
    void Pasted(std::string text);
    // Hands a pasted text to the request waiting for it.
    void DeliverPasted();

private:
    std::optional<std::string> _copied;
    std::function<void(std::optional<std::string>)> _waiting;  // one request at a time: a new one replaces it
    std::optional<std::string> _pasted;
};
