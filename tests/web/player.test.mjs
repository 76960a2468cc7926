// What an idle player expects, in the browser: settings and keys kept across reloads, earnings while
// away (and none for a clock set back), save codes through the page's clipboard, and a code exported by
// the desktop game's driver giving the same game in the browser.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import * as h from "./harness.mjs";

const HOUR = 3600;
const YEAR = 365 * 24 * HOUR;
const clipboard = { permissions: ["clipboard-read", "clipboard-write"] };

let server;
before(async () => {
  h.requireSetup();
  server = await h.serve();
});
after(() => server?.stop());

// A panel takes no press in its first moments on screen.
const settle = (page) => page.waitForTimeout(500);

async function openAt(context, shiftSeconds) {
  const page = await h.pageWithClock(context, shiftSeconds);
  const lines = h.consoleOf(page);
  await page.goto(server.url);
  await h.running(page);
  return { page, lines };
}

async function start(page) {
  await settle(page);
  await h.tap(page, "TapToStart");
  return h.until(page, "the game to start", (x) => x.panels.TapToStart === false);
}

test("settings and keys stay across reloads; time away pays, capped, and a clock set back pays nothing", async () => {
  const profile = h.tempProfile("player");
  const context = await h.phoneBrowser(profile);
  try {
    await context.pages()[0]?.close();
    let { page } = await openAt(context, 0);
    await start(page);

    // The settings, chosen with a finger.
    await h.tap(page, "Settings");
    await h.until(page, "the settings", (x) => x.panels.Settings);
    await settle(page);
    await h.tap(page, "Settings.notation.full");
    await h.tap(page, "Settings.motion");
    await h.tap(page, "Settings.sound");
    let s = await h.until(page, "the three settings", (x) => x.prefs.NumberNotation === 1 && x.prefs.ReduceMotion === 1 && x.prefs.IsSoundOn === 0);
    await h.shot(page, "settings-chosen");

    // The keys: Esc closes the settings, S switches sound on and off again, 3 buys a coin.
    await page.keyboard.press("Escape");
    await h.until(page, "Esc to close the settings", (x) => x.panels.Settings === false);
    await page.keyboard.press("s");
    await h.until(page, "S to switch sound on", (x) => x.prefs.IsSoundOn === 1);
    await page.keyboard.press("s");
    await h.until(page, "S to switch sound off", (x) => x.prefs.IsSoundOn === 0);
    for (const end = Date.now() + 120000; Date.now() < end && (await h.state(page)).money < 10;) {
      await page.touchscreen.tap(195, 420);
      await page.waitForTimeout(200);
    }
    await page.keyboard.press("3");
    s = await h.until(page, "3 to buy a coin", (x) => x.levels.AddCoinUpgrade === 1);
    await h.tap(page, "StatisticsPanel.open");
    await h.until(page, "the statistics", (x) => x.panels.StatisticsPanel);
    await settle(page);
    await h.shot(page, "statistics");
    await page.keyboard.press("Escape");
    await h.until(page, "Esc to close the statistics", (x) => x.panels.StatisticsPanel === false);
    const levels = s.levels, taps = s.statistics.taps;
    assert.equal(s.statistics.sessions, 1);
    await h.leave(page);

    // An hour later: the settings as left, and the hour paid in full figures; Enter collects it.
    ({ page } = await openAt(context, HOUR));
    s = await h.until(page, "the welcome-back panel", (x) => x.panels.OfflineEarnings);
    assert.deepEqual([s.prefs.NumberNotation, s.prefs.ReduceMotion, s.prefs.IsSoundOn], [1, 1, 0], "the settings as the player left them");
    assert.deepEqual(s.levels, levels, "the levels bought");
    assert.equal(s.statistics.sessions, 2, "the statistics count this session too");
    assert.ok(s.statistics.taps >= taps && taps > 0, `the ${taps} taps still counted (${s.statistics.taps})`);
    assert.ok(s.offline.awaySeconds > HOUR - 120 && s.offline.awaySeconds < HOUR + 120, `away ${s.offline.awaySeconds} s`);
    assert.equal(s.offline.countedSeconds, s.offline.awaySeconds, "an hour is under the cap");
    assert.ok(s.offline.pending > 0, "an hour away earns something");
    assert.ok(s.texts["offline.amount"].includes(String(s.offline.pending)), `"${s.texts["offline.amount"]}" in full figures`);
    await h.shot(page, "welcome-back");
    await settle(page);
    const pending = s.offline.pending, earnedAway = s.statistics.earned["earnings while away"] ?? 0, money = s.money;
    await page.keyboard.press("Enter");
    s = await h.until(page, "Enter to collect", (x) => x.panels.OfflineEarnings === false);
    assert.ok(s.money >= money + pending - 1e-6, `money ${s.money} after collecting ${pending} on ${money}`);
    assert.equal(s.statistics.earned["earnings while away"], earnedAway + pending, "the statistics count the time away");
    await h.leave(page);

    // The clock set back by years (so the last-seen time lies in the future): nothing, said once.
    let lines;
    ({ page, lines } = await openAt(context, -3 * YEAR));
    await page.waitForTimeout(1000);
    s = await h.state(page);
    assert.equal(s.panels.OfflineEarnings, false);
    assert.equal(s.offline.pending, 0);
    assert.equal(lines.filter((l) => l.includes("the clock went back")).length, 1, lines.join("\n"));
    await h.leave(page);

    // Forward by years: six years away since the last sight, two hours paid.
    ({ page } = await openAt(context, 3 * YEAR));
    s = await h.until(page, "the welcome-back panel", (x) => x.panels.OfflineEarnings);
    assert.ok(s.offline.awaySeconds > 5 * YEAR, `away ${s.offline.awaySeconds} s`);
    assert.equal(s.offline.countedSeconds, 2 * HOUR, "capped at the tuning's two hours");
    await settle(page);
    await h.tap(page, "OfflineEarnings.collect");
    await h.until(page, "the collection", (x) => x.panels.OfflineEarnings === false);
    // Earnings while away switched off: the next hour pays nothing.
    await h.tap(page, "Settings");
    await h.until(page, "the settings", (x) => x.panels.Settings);
    await settle(page);
    await h.tap(page, "Settings.offline");
    await h.until(page, "earnings while away off", (x) => x.prefs.OfflineEarningsOn === 0);
    await h.leave(page);

    ({ page, lines } = await openAt(context, 3 * YEAR + HOUR));
    await page.waitForTimeout(1000);
    s = await h.state(page);
    assert.equal(s.panels.OfflineEarnings, false);
    assert.equal(s.prefs.OfflineEarningsOn, 0);
    assert.ok(lines.some((l) => l.includes("switched off")), lines.join("\n"));
    await page.close();
  } finally {
    await context.close();
    h.removeProfile(profile);
  }
});

// The progress a save code carries, as the store holds it: everything but what play moves on its own.
function progressOf(values) {
  const moving = /^(MoneyCount|PlayerRaceProgress|LastSeenTime|Stats.*)$/;
  const pick = (group) => Object.fromEntries(Object.entries(values[group] ?? {}).filter(([k]) => !moving.test(k)));
  return { int: pick("int"), text: pick("text") };
}
function progressInStore(prefs, like) {
  const out = { int: {}, text: {} };
  for (const group of ["int", "text"]) for (const key of Object.keys(like[group])) out[group][key] = prefs[key];
  return out;
}

test("a save code from the desktop game gives the same game in the browser, and back through the page's clipboard", async () => {
  // The desktop game, through its driver: a few minutes of buying, then the code.
  const desk = h.startDriver();
  let code, deskState;
  try {
    await desk.send({ cmd: "restart", set: [{ key: "MoneyCount", float: 250000 }] });
    await desk.send({ cmd: "step", frames: 2 });
    await desk.send({ cmd: "press", target: "TapToStart" });
    await desk.send({ cmd: "step", seconds: 1 });
    for (const target of ["AddCoinUpgrade", "AddCoinUpgrade", "AddCoinUpgrade", "AddCoinUpgrade", "MergeUpgrade", "IncomeUpgrade", "IncomeUpgrade", "SpeedUpgrade"]) {
      assert.equal((await desk.send({ cmd: "press", target })).ok, true, target);
      await desk.send({ cmd: "step", seconds: 1 });
    }
    await desk.send({ cmd: "step", seconds: 60 });
    code = (await desk.send({ cmd: "export" })).code;
    deskState = await desk.send({ cmd: "state" });
  } finally {
    desk.stop();
  }
  assert.match(code, /^SPIRALMILL-\d+-/);
  const carried = progressOf(h.codeValues(code));

  const profile = h.tempProfile("code");
  const context = await h.phoneBrowser(profile, clipboard);
  try {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(server.url);
    await h.running(page);
    await start(page);

    // A damaged code is refused with one line, and nothing changes.
    const fresh = await h.state(page);
    const damaged = code.slice(0, 30) + (code[30] === "A" ? "B" : "A") + code.slice(31);
    await page.evaluate((text) => navigator.clipboard.writeText(text), damaged);
    await h.tap(page, "Settings");
    await h.until(page, "the settings", (x) => x.panels.Settings);
    await settle(page);
    await h.tap(page, "Settings.import");
    let s = await h.until(page, "the refusal", (x) => x.texts["settings.message"] !== "");
    assert.match(s.texts["settings.message"], /damaged/);
    assert.equal(s.panels["SaveCode.confirm"], false);
    assert.deepEqual(s.levels, fresh.levels);
    await h.shot(page, "code-refused");

    // The desktop's code: what it brings is shown first, then it is the game.
    await page.evaluate((text) => navigator.clipboard.writeText(text), code);
    await h.tap(page, "Settings.import");
    s = await h.until(page, "the import's confirmation", (x) => x.panels["SaveCode.confirm"]);
    assert.match(s.texts["SaveCode.summary"], new RegExp(`Coins on the track: ${deskState.coins.length}\\b`));
    await h.shot(page, "code-offered");
    await settle(page);
    await h.tap(page, "SaveCode.import");
    s = await h.until(page, "the imported game", (x) => x.levels.AddCoinUpgrade === deskState.levels.AddCoinUpgrade && x.coins.length === deskState.coins.length);
    assert.deepEqual(s.levels, deskState.levels, "the desktop's levels");
    assert.deepEqual(s.coins.map((c) => c.id), deskState.coins.map((c) => c.id), "the desktop's coins");
    assert.deepEqual(progressInStore(s.prefs, carried), carried, "every key of progress the code carries");
    const exportedMoney = h.codeValues(code).float.MoneyCount;
    assert.ok(s.money >= exportedMoney - 1e-6 && s.money <= exportedMoney + 5000, `money ${s.money}, exported ${exportedMoney}`);
    const kept = (await h.storeFiles(page)).filter((f) => /\.import-\d{8}-\d{6}$/.test(f));
    assert.equal(kept.length, 1, "the browser's own save was kept aside as a whole store file");
    await h.shot(page, "code-imported");

    // Kept across a reload.
    await h.saved(page);
    await page.reload();
    await h.running(page);
    s = await h.state(page);
    assert.deepEqual(s.levels, deskState.levels, "the imported levels after a reload");
    assert.deepEqual(await h.storeFiles(page).then((files) => files.filter((f) => kept.includes(f))), kept, "and the save kept aside");
    assert.deepEqual(progressInStore(s.prefs, carried), carried);

    // And out again: the browser's code lands on the page's clipboard and imports in the driver.
    if (s.panels.TapToStart) await start(page);
    await h.tap(page, "Settings");
    await h.until(page, "the settings", (x) => x.panels.Settings);
    await settle(page);
    await h.tap(page, "Settings.export");
    await page.waitForFunction(() => window.spiralmill.copied !== null, null, { timeout: 10000 });
    const browserCode = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(browserCode, await page.evaluate(() => window.spiralmill.copied));
    assert.equal((await h.state(page)).texts["settings.message"], "Save code copied to the clipboard.");
    const back = h.startDriver();
    try {
      const reply = await back.send({ cmd: "import", code: browserCode });
      assert.equal(reply.ok, true, JSON.stringify(reply));
      assert.deepEqual(reply.brings.levels, deskState.levels);
      assert.equal(reply.brings.coins, deskState.coins.length);
    } finally {
      back.stop();
    }
  } finally {
    await context.close();
    h.removeProfile(profile);
  }
});

test("where the page may not read the clipboard, the player pastes the code into a prompt", async () => {
  const desk = h.startDriver();
  let code;
  try {
    await desk.send({ cmd: "restart", set: [{ key: "MoneyCount", float: 777 }, { key: "AddCoinUpgrade", int: 1 }, { key: "CurrentCoins", string: "{\"coinIds\":[0,1]}" }] });
    code = (await desk.send({ cmd: "export" })).code;
  } finally {
    desk.stop();
  }
  const profile = h.tempProfile("paste");
  const context = await h.phoneBrowser(profile);
  try {
    const page = context.pages()[0] || (await context.newPage());
    const prompts = [];
    page.on("dialog", (dialog) => {
      prompts.push(dialog.message());
      dialog.accept(code);
    });
    await page.goto(server.url);
    await h.running(page);
    await start(page);
    await h.tap(page, "Settings");
    await h.until(page, "the settings", (x) => x.panels.Settings);
    await settle(page);
    await h.tap(page, "Settings.import");
    const s = await h.until(page, "the import's confirmation", (x) => x.panels["SaveCode.confirm"], 15000);
    assert.deepEqual(prompts, ["Paste your save code:"]);
    assert.match(s.texts["SaveCode.summary"], /Coins on the track: 2\b/);
  } finally {
    await context.close();
    h.removeProfile(profile);
  }
});
