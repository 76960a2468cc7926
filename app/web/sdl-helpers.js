// JavaScript helpers that SDL's browser audio and timers call but that nothing else asks the linker
// for (a port built by emscripten itself would add them); main() calls this stub to bring them in.
mergeInto(LibraryManager.library, {
  spiralmill_link_sdl_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  spiralmill_link_sdl_helpers: function () {},
});
