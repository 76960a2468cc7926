// The page's part of the browser game: it waits until this tab owns the game's store (one tab plays
// at a time), loads the module with a progress bar, mirrors the store folder to IndexedDB, and tells
// the game when the tab hides or goes. window.spiralmill answers the page's tests.
"use strict";
(function () {
  const STORE_DIR = "/data";
  const LOCK = "spiralmill-store";
  const bar = document.querySelector("#bar div");
  const statusLine = document.getElementById("status");
  const loading = document.getElementById("loading");
  const noteBox = document.getElementById("note");
  const canvas = document.getElementById("canvas");

  const api = {
    phase: "waiting",      // waiting (for the store) → loading → running, or failed
    storage: null,         // "ok" or "denied"
    saves: 0,              // copies of the store written to IndexedDB
    saveErrors: 0,
    saving: false,
    notes: [],             // every note shown to the player
    copied: null,          // the last save code the clipboard took
    startMs: performance.now(),
    firstFrameMs: null,
    state: () => JSON.parse(Module.UTF8ToString(Module._spiralmill_state())),
    controls: () => JSON.parse(Module.UTF8ToString(Module._spiralmill_controls())),
    // Resolves once every committed batch so far is in IndexedDB.
    saved: () => new Promise((resolve) => {
      const check = () => (!api.saving && !pendingSave ? resolve(api.saves) : setTimeout(check, 20));
      check();
    }),
  };
  window.spiralmill = api;

  function note(text) {
    api.notes.push(text);
    noteBox.textContent = text;
    noteBox.style.display = "block";
    clearTimeout(note.timer);
    note.timer = setTimeout(() => { noteBox.style.display = "none"; }, 8000);
  }
  function progress(fraction, text) {
    bar.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
    if (text !== undefined) statusLine.textContent = text;
  }

  // The page never scrolls, zooms or selects on a touch; the game hears the touch itself.
  for (const type of ["touchstart", "touchmove", "touchend", "gesturestart"])
    document.addEventListener(type, (e) => { if (e.cancelable) e.preventDefault(); }, { passive: false });
  document.addEventListener("dblclick", (e) => e.preventDefault());

  // ----- saving: one copy to IndexedDB in flight, the next one started when a newer batch came -----
  let pendingSave = false;
  function save() {
    if (api.storage !== "ok") return;
    pendingSave = true;
    if (api.saving) return;
    pendingSave = false;
    api.saving = true;
    Module.FS.syncfs(false, (err) => {
      api.saving = false;
      if (err) {
        if (api.saveErrors++ === 0) note("Progress could not be saved in this browser; the game goes on.");
        console.error("spiralmill: saving to IndexedDB failed", err);
      } else {
        api.saves++;
      }
      if (pendingSave) save();
    });
  }

  // ----- the clipboard, for save codes -----
  // Where the page may not write the clipboard (an insecure origin, a refusal), the code is shown in a
  // prompt to copy by hand; where it may not read it, the player pastes the code into a prompt.
  async function copyText(text) {
    try {
      await navigator.clipboard.writeText(text);
      api.copied = text;
      return;
    } catch (e) {
      console.warn("spiralmill: the clipboard refused the save code:", e && e.message);
    }
    window.prompt("Copy your save code:", text);
  }
  async function pasteText() {
    let text = null;
    try {
      text = await navigator.clipboard.readText();
    } catch (e) {
      console.warn("spiralmill: the clipboard cannot be read here:", e && e.message);
    }
    if (text === null) text = window.prompt("Paste your save code:", "");
    if (text !== null) Module.ccall("spiralmill_pasted", null, ["string"], [text]);
  }

  // ----- the module -----
  async function fetchWithProgress(urls) {
    // Both files are fetched here, so one bar shows their bytes together.
    const sizes = await Promise.all(urls.map((u) => fetch(u, { method: "HEAD" }).then((r) => Number(r.headers.get("content-length")) || 0).catch(() => 0)));
    const total = sizes.reduce((a, b) => a + b, 0);
    let done = 0;
    return Promise.all(urls.map(async (u) => {
      const response = await fetch(u);
      if (!response.ok) throw new Error(u + ": " + response.status);
      const reader = response.body.getReader();
      const parts = [];
      for (;;) {
        const { done: end, value } = await reader.read();
        if (end) break;
        parts.push(value);
        done += value.length;
        if (total > 0) progress(0.05 + 0.85 * done / total, "Loading… " + (done / 1048576).toFixed(1) + " of " + (total / 1048576).toFixed(1) + " MB");
      }
      const bytes = new Uint8Array(parts.reduce((a, p) => a + p.length, 0));
      let at = 0;
      for (const p of parts) { bytes.set(p, at); at += p.length; }
      return bytes.buffer;
    }));
  }

  async function begin() {
    api.phase = "loading";
    progress(0.05, "Loading…");
    let wasm, data;
    try {
      [wasm, data] = await fetchWithProgress(["spiralmill.wasm", "spiralmill.data"]);
    } catch (e) {
      fail("The game could not be loaded (" + e.message + "). Reload the page to try again.");
      return;
    }
    progress(0.92, "Starting…");
    window.Module = {
      canvas,
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
      preRun: [mountStore],
      spiralmillStorage: null,
      spiralmillNote: note,
      spiralmillSave: save,
      spiralmillCopy: copyText,
      spiralmillPaste: pasteText,
      spiralmillStarted: () => { api.phase = "running"; },
      spiralmillFirstFrame: () => {
        api.firstFrameMs = performance.now() - api.startMs;
        progress(1);
        loading.classList.add("gone");
      },
      onAbort: (what) => fail("The game stopped (" + what + "). Reload the page to play on."),
    };
    const script = document.createElement("script");
    script.src = "spiralmill.js";
    script.onerror = () => fail("The game could not be loaded. Reload the page to try again.");
    document.body.appendChild(script);
  }

  // Mounts the store folder and reads it from IndexedDB before the game starts; a browser that
  // denies storage (a private window, a blocked site) leaves the game on a store in memory.
  function mountStore() {
    const FS = Module.FS;
    Module.addRunDependency("spiralmill-store");
    const done = (storage, err) => {
      api.storage = Module.spiralmillStorage = storage;
      if (err) console.warn("spiralmill: no IndexedDB for the store:", err);
      Module.removeRunDependency("spiralmill-store");
    };
    try {
      FS.mkdir(STORE_DIR);
      if (!window.indexedDB) throw new Error("this browser has no IndexedDB here");
      FS.mount(FS.filesystems.IDBFS, {}, STORE_DIR);
    } catch (e) {
      done("denied", e);
      return;
    }
    FS.syncfs(true, (err) => {
      if (err) {
        try { FS.unmount(STORE_DIR); } catch (e) { /* already gone */ }
        done("denied", err);
      } else {
        done("ok");
      }
    });
  }

  function fail(text) {
    api.phase = "failed";
    loading.classList.remove("gone");
    progress(1, text);
  }

  // Hidden: the game pauses and commits, and the store is copied at once. Gone: the same, as far as
  // the browser lets a closing page finish.
  window.addEventListener("pagehide", () => { if (api.phase === "running") Module._spiralmill_leave(); });

  // ----- one tab plays -----
  const forever = new Promise(() => {});
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
      if (lock) { begin(); return forever; }
      progress(0, "spiralmill is open in another tab. It starts here when that tab is closed.");
      return navigator.locks.request(LOCK, () => { begin(); return forever; });
    });
  } else {
    console.warn("spiralmill: this browser cannot tell other tabs of this page apart; the last tab to save wins");
    begin();
  }
})();
