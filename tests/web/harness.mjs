// What the browser tests share: the build served on 127.0.0.1, Debian's Chromium at a phone's size with
// touch, the page's own answers (window.spiralmill), taps on named controls, and a screenshot per step.
// Nothing here skips: a missing build, browser or package fails the run with what to do.
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, "../..");
export const buildDir = process.env.SPIRALMILL_WEB_BUILD || join(root, "build/web/app/web");
export const shotsDir = process.env.SPIRALMILL_WEB_SHOTS || join(root, "build/web/screenshots");
export const chromiumPath = process.env.SPIRALMILL_CHROMIUM || "/usr/bin/chromium";
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// WebGL 2 on the CPU (SwiftShader): the machines that run these tests have no GPU.
export const chromiumArgs = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--no-sandbox"];

export function requireSetup() {
  if (!existsSync(join(buildDir, "spiralmill.wasm")))
    throw new Error(`no browser build in ${buildDir}: run scripts/web/build.sh first`);
  if (!existsSync(chromiumPath)) throw new Error(`no Chromium at ${chromiumPath}: run scripts/web/deps.sh first`);
  mkdirSync(shotsDir, { recursive: true });
}

// The build served by the project's own server; resolves to { url, stop }.
export function serve() {
  return new Promise((resolvePromise, reject) => {
    const server = spawn(process.execPath, [join(root, "scripts/web/serve.mjs"), buildDir, "0"], { stdio: ["ignore", "pipe", "inherit"] });
    server.on("error", reject);
    server.stdout.setEncoding("utf8");
    server.stdout.once("data", (line) => resolvePromise({ url: line.trim(), stop: () => server.kill("SIGTERM") }));
  });
}

export function tempProfile(name) { return mkdtempSync(join(tmpdir(), `spiralmill-${name}-`)); }
export function removeProfile(dir) { rmSync(dir, { recursive: true, force: true }); }

// A phone-sized Chromium with its own profile folder (so IndexedDB outlives a page and a reload).
export async function phoneBrowser(profile, extra = {}) {
  const context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath, headless: true, args: chromiumArgs, ...phone, ...extra });
  context.pages().forEach(watch);
  context.on("page", watch);
  return context;
}

// The pages' console, shown with a failure.
const consoleLines = [];
export function watch(page) {
  page.on("console", (m) => consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on("pageerror", (e) => consoleLines.push(`pageerror: ${e.message}`));
}

export async function running(page, timeout = 30000) {
  await page.waitForFunction(() => window.spiralmill && window.spiralmill.firstFrameMs !== null, null, { timeout });
  return page.evaluate(() => window.spiralmill.firstFrameMs);
}

export const state = (page) => page.evaluate(() => window.spiralmill.state());
export const controls = (page) => page.evaluate(() => window.spiralmill.controls());
export const saved = (page) => page.evaluate(() => window.spiralmill.saved());

// Polls the game's state until `test` holds; fails naming `what` with the last state.
export async function until(page, what, test, timeout = 60000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await state(page);
    if (test(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`waited ${timeout / 1000} s for ${what}; last state: money ${last?.money}, levels ${JSON.stringify(last?.levels)}, ` +
    `panels ${JSON.stringify(last?.panels)}, ads ${JSON.stringify(last?.ads)}\nconsole:\n${consoleLines.slice(-20).join("\n")}`);
}

export function centre(box) { return { x: box.x + box.w / 2, y: box.y + box.h / 2 }; }

// A finger on the named control (from the game's own layout), as a player taps it once it takes taps
// (a panel refuses them in its first moments, which on a slow browser last several frames).
export async function tap(page, name, timeout = 10000) {
  let all, box;
  for (const end = Date.now() + timeout; ;) {
    all = await controls(page);
    box = all[name];
    if (box && box.shown !== false && box.interactable !== false) break;
    if (Date.now() > end) {
      if (!box) throw new Error(`no control ${name} on screen (have ${Object.keys(all).join(", ")})`);
      throw new Error(`control ${name} is not there to tap: ${JSON.stringify(box)}`);
    }
    await page.waitForTimeout(100);
  }
  const { x, y } = centre(box);
  await page.touchscreen.tap(x, y);
}

let shotNumber = 0;
export async function shot(page, name) {
  const file = join(shotsDir, `${String(++shotNumber).padStart(2, "0")}-${name}.png`);
  await page.screenshot({ path: file });
  return file;
}

// Chromium started here by hand on a profile folder, so that its process can be killed outright and
// started again on the same folder; playwright drives it over the DevTools protocol.
export async function killableBrowser(profile) {
  const child = spawn(chromiumPath, [...chromiumArgs, "--headless=new", `--user-data-dir=${profile}`, "--no-first-run",
    "--no-default-browser-check", "--remote-debugging-port=0", "--window-size=390,844", "about:blank"],
  { stdio: ["ignore", "ignore", "pipe"], detached: true });
  const endpoint = await new Promise((resolvePromise, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error("Chromium did not open its DevTools port: " + text)), 30000);
    child.stderr.setEncoding("utf8");
    child.stderr.on("data", (chunk) => {
      text += chunk;
      const found = /DevTools listening on (ws:\S+)/.exec(text);
      if (found) { clearTimeout(timer); resolvePromise(found[1]); }
    });
    child.on("exit", (code) => reject(new Error(`Chromium exited (${code}): ${text}`)));
  });
  const browser = await chromium.connectOverCDP(endpoint);
  const context = browser.contexts()[0];
  const page = context.pages()[0] || (await context.newPage());
  watch(page);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  // The whole process group at once, as a phone's system ends a browser: no page gets to say goodbye.
  const kill = () => { try { process.kill(-child.pid, "SIGKILL"); } catch { /* already gone */ } };
  const exited = new Promise((r) => child.on("exit", r));
  return { browser, page, kill, exited, pid: child.pid };
}

export async function clickControl(page, name) {
  const box = (await controls(page))[name];
  if (!box || box.shown === false) throw new Error(`no control ${name} on screen`);
  const { x, y } = centre(box);
  await page.mouse.click(x, y);
}

export const storeFiles = (page) => page.evaluate(() => Module.FS.readdir("/data").filter((f) => f !== "." && f !== ".."));

// A page whose wall clock runs `shiftSeconds` ahead of the machine's (behind when negative), as a
// phone's does after time away or after its owner set its clock. Only Date moves: the page's timers
// and frames keep real time.
export async function pageWithClock(context, shiftSeconds) {
  const page = await context.newPage();
  await page.addInitScript((shiftMs) => {
    const realNow = Date.now.bind(Date);
    Date.now = () => realNow() + shiftMs;
  }, shiftSeconds * 1000);
  return page;
}

// Everything the page printed since it opened.
export function consoleOf(page) {
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  return lines;
}

// The page goes as a player leaves it: what is pending is committed and in IndexedDB, then the tab
// closes (which frees the store for the next page).
export async function leave(page) {
  await page.evaluate(() => Module._spiralmill_leave());
  await saved(page);
  await page.close();
}

// The desktop game's driver (spiralmill-sim drive, from the release build) on a store in memory:
// send(command) resolves to its one-line reply.
export const simPath = process.env.SPIRALMILL_SIM || join(root, "build/release/app/sim/spiralmill-sim");
export function startDriver(args = ["--memory", "--ads", "manual"]) {
  if (!existsSync(simPath)) throw new Error(`no simulator at ${simPath}: run scripts/build.sh release first`);
  const child = spawn(simPath, ["drive", ...args], { stdio: ["pipe", "pipe", "inherit"] });
  child.stdout.setEncoding("utf8");
  const waiting = [];
  let buffered = "";
  child.stdout.on("data", (chunk) => {
    buffered += chunk;
    for (let end; (end = buffered.indexOf("\n")) >= 0;) {
      const line = buffered.slice(0, end);
      buffered = buffered.slice(end + 1);
      waiting.shift()?.(JSON.parse(line));
    }
  });
  const send = (command) => new Promise((resolvePromise) => {
    waiting.push(resolvePromise);
    child.stdin.write(JSON.stringify(command) + "\n");
  });
  return { send, stop: () => child.kill("SIGTERM") };
}

// What a save code carries: {"float":{…},"int":{…},"text":{…}}.
export function codeValues(code) {
  const parts = code.replace(/\s+/g, "").split("-");
  return JSON.parse(Buffer.from(parts[2], "base64").toString("utf8"));
}
