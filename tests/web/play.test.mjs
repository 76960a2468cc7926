// A player on a phone-sized touch screen: starts, taps the track, buys a coin, watches a simulated
// rewarded ad for a boost, reloads the page and finds the same money, levels and coins.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { after, before, test } from "node:test";
import * as h from "./harness.mjs";

let server, profile, context;

before(async () => {
  h.requireSetup();
  server = await h.serve();
  profile = h.tempProfile("play");
  context = await h.phoneBrowser(profile);
});
after(async () => {
  await context?.close();
  server?.stop();
  h.removeProfile(profile);
});

test("a phone player plays, buys, boosts and finds the same progress after a reload", async (t) => {
  const page = context.pages()[0] || (await context.newPage());

  await page.goto(server.url);
  const firstFrame = await h.running(page);
  // Reported, not judged: a timing depends on the machine's load.
  t.diagnostic(`first frame ${Math.round(firstFrame)} ms after the page started`);
  let s = await h.state(page);
  assert.equal(s.storage, "indexeddb");
  assert.deepEqual(s.canvas.css, [390, 844], "the canvas fills the phone's page");
  assert.deepEqual(s.canvas.pixels, [1170, 2532], "drawn at the device's pixel ratio");
  assert.equal(await page.evaluate(() => document.scrollingElement.scrollHeight <= window.innerHeight), true, "the page does not scroll");
  await h.shot(page, "loaded");

  await h.tap(page, "TapToStart");
  s = await h.until(page, "the start panel to go", (x) => x.panels.TapToStart === false);
  assert.equal(s.sound.asked, true, "sound is asked for with the first tap");
  await h.shot(page, "started");

  // One tap on the track is one press: the blade speeds up.
  await page.touchscreen.tap(195, 420);
  await h.until(page, "the blade to speed up after a tap", (x) => x.blade.state === "high", 5000);
  await h.shot(page, "tapped");

  // Enough money for a coin, then the coin.
  for (const end = Date.now() + 120000; Date.now() < end && (await h.state(page)).money < 10;) {
    await page.touchscreen.tap(195, 420);
    await page.waitForTimeout(200);
  }
  await h.until(page, "money for the first coin", (x) => x.money >= 10);
  const coinsBefore = (await h.state(page)).coins.length;
  await h.tap(page, "AddCoinUpgrade");
  s = await h.until(page, "the coin to be bought", (x) => x.levels.AddCoinUpgrade === 1);
  assert.equal(s.coins.length, coinsBefore + 1);
  await h.shot(page, "coin-bought");

  // The first boost is offered after half a minute of play; its ad plays to the end and is closed.
  await h.until(page, "a boost offer", (x) => x.boosts.IncomeBoost.offered, 90000);
  await h.shot(page, "boost-offered");
  await h.tap(page, "IncomeBoost");
  await h.until(page, "the rewarded ad on screen", (x) => x.ads.onScreen === "rewarded", 10000);
  await h.shot(page, "rewarded-ad");
  // The simulated ad plays to its end and closes itself with the reward.
  s = await h.until(page, "the ad to end with the income boost", (x) => x.ads.onScreen === null && x.boosts.IncomeBoost.boosted, 30000);
  await h.shot(page, "boosted");

  // Everything committed is in IndexedDB; the reload finds it.
  await h.saved(page);
  const before = await h.state(page);
  await page.reload();
  await h.running(page);
  const back = await h.state(page);
  await h.shot(page, "after-reload");
  assert.deepEqual(back.levels, before.levels, "the same levels");
  assert.deepEqual(back.coins.map((c) => c.id), before.coins.map((c) => c.id), "the same coins");
  assert.ok(back.money >= before.prefs.MoneyCount - 1e-6, `money ${back.money} kept (saved ${before.prefs.MoneyCount})`);
  assert.ok(back.money <= before.money + 60, `money ${back.money} is the saved money, not more (${before.money} before the reload)`);
  assert.equal(back.prefs.MoneyCount !== null, true);
});

test("what a phone downloads stays within 4 MB gzipped", (t) => {
  let total = 0;
  for (const name of ["spiralmill.wasm", "spiralmill.data", "spiralmill.js", "index.html", "loader.js"]) {
    const size = gzipSync(readFileSync(join(h.buildDir, name)), { level: 9 }).length;
    t.diagnostic(`${name}: ${(size / 1048576).toFixed(2)} MB gzipped`);
    total += size;
  }
  assert.ok(total <= 4 * 1048576, `${(total / 1048576).toFixed(2)} MB gzipped`);
});
