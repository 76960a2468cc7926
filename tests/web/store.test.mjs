// The store in the browser: a killed browser leaves it whole, a second tab waits for the first (one
// tab plays at a time), an unreadable store is kept aside, and a browser without storage still plays.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import * as h from "./harness.mjs";

let server;
before(async () => {
  h.requireSetup();
  server = await h.serve();
});
after(() => server?.stop());

async function playToFirstCoin(page, click) {
  await click("TapToStart");
  await h.until(page, "the game to start", (x) => x.panels.TapToStart === false);
  // Taps keep the blade fast until the first coin is paid for.
  for (const end = Date.now() + 120000; Date.now() < end && (await h.state(page)).money < 10;) {
    await page.mouse.click(195, 420);
    await page.waitForTimeout(200);
  }
  await click("AddCoinUpgrade");
  return h.until(page, "the first coin", (x) => x.levels.AddCoinUpgrade === 1);
}

test("a browser killed in mid play starts again on the whole store", async () => {
  const profile = h.tempProfile("kill");
  try {
    const first = await h.killableBrowser(profile);
    let kept;
    try {
      await first.page.goto(server.url);
      await h.running(first.page);
      await playToFirstCoin(first.page, (name) => h.clickControl(first.page, name));
      await h.saved(first.page);
      kept = await h.state(first.page);
      // Play on, and kill the browser while the blade runs and batches keep being written.
      for (let i = 0; i < 6; ++i) { await first.page.mouse.click(195, 420); await first.page.waitForTimeout(150); }
      await h.shot(first.page, "before-kill");
    } finally {
      first.kill();
      await first.exited;
    }

    const again = await h.killableBrowser(profile);
    try {
      await again.page.goto(server.url);
      await h.running(again.page);
      const back = await h.state(again.page);
      await h.shot(again.page, "after-kill");
      assert.equal(back.storage, "indexeddb");
      assert.deepEqual(back.levels, kept.levels, "the levels bought before the kill");
      assert.deepEqual(back.coins.map((c) => c.id), kept.coins.map((c) => c.id), "the coins bought before the kill");
      assert.ok(back.money >= kept.prefs.MoneyCount - 1e-6, `money ${back.money}, at least the ${kept.prefs.MoneyCount} saved`);
      assert.deepEqual((await h.storeFiles(again.page)).filter((f) => f.includes("broken")), [], "nothing was moved aside");
    } finally {
      again.kill();
      await again.exited;
    }
  } finally {
    h.removeProfile(profile);
  }
});

test("a second tab of the game waits while the first plays, then plays on the same store", async () => {
  const profile = h.tempProfile("tabs");
  const context = await h.phoneBrowser(profile);
  try {
    const first = context.pages()[0] || (await context.newPage());
    await first.goto(server.url);
    await h.running(first);
    await h.tap(first, "TapToStart");
    await h.until(first, "the game to start", (x) => x.panels.TapToStart === false);
    await h.saved(first);

    const second = await context.newPage();
    await second.goto(server.url);
    await second.waitForTimeout(1500);
    assert.equal(await second.evaluate(() => window.spiralmill.phase), "waiting", "the second tab does not open the store");
    assert.match(await second.textContent("#status"), /open in another tab/);
    await h.shot(second, "second-tab-waits");
    // The first tab plays on undisturbed.
    const firstState = await h.state(first);
    assert.equal(firstState.storage, "indexeddb");
    await h.saved(first);
    const kept = await h.state(first);

    await first.close({ runBeforeUnload: true });
    await h.running(second);
    const taken = await h.state(second);
    await h.shot(second, "second-tab-plays");
    assert.equal(taken.storage, "indexeddb");
    assert.deepEqual(taken.levels, kept.levels);
    assert.ok(taken.money >= kept.prefs.MoneyCount - 1e-6, `money ${taken.money}, at least the ${kept.prefs.MoneyCount} saved`);
  } finally {
    await context.close();
    h.removeProfile(profile);
  }
});

test("an unreadable store is moved aside and the game starts fresh", async () => {
  const profile = h.tempProfile("broken");
  const context = await h.phoneBrowser(profile);
  try {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(server.url);
    await h.running(page);
    await h.saved(page);
    // The page without its game: the store's bytes in IndexedDB are overwritten with noise.
    // (Away first, so the leaving game's last save is done before the bytes are spoilt.)
    await page.goto("about:blank");
    await page.waitForTimeout(1000);
    await page.route("**/loader.js", (route) => route.fulfill({ contentType: "text/javascript", body: "" }));
    await page.goto(server.url);
    await page.evaluate(() => new Promise((resolve, reject) => {
      // The store folder's database, named after the folder, one record per file.
      const open = indexedDB.open("/data");
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        if (!open.result.objectStoreNames.contains("FILE_DATA")) return reject(new Error("no store was saved"));
        const tx = open.result.transaction("FILE_DATA", "readwrite");
        const noise = new Uint8Array(8192).map((_, i) => (i * 7919) & 255);
        const files = tx.objectStore("FILE_DATA");
        files.put({ timestamp: new Date(), mode: 33188, contents: noise }, "/data/prefs.db");
        // Its journal too: SQLite would otherwise read the pages from there.
        files.delete("/data/prefs.db-wal");
        files.delete("/data/prefs.db-shm");
        tx.oncomplete = resolve;
        tx.onerror = () => reject(tx.error);
      };
    }));
    await page.unroute("**/loader.js");
    await page.reload();
    await h.running(page);
    const s = await h.state(page);
    await h.shot(page, "store-moved-aside");
    assert.equal(s.storage, "indexeddb");
    assert.equal(s.money, 0);
    const aside = (await h.storeFiles(page)).filter((f) => f.startsWith("prefs.db.broken-"));
    assert.equal(aside.length, 1, "the unreadable file is kept beside the new store");
    // And it stays kept: after the next save and a reload it is still there.
    await h.saved(page);
    await page.reload();
    await h.running(page);
    assert.ok((await h.storeFiles(page)).some((f) => f === aside[0]));
  } finally {
    await context.close();
    h.removeProfile(profile);
  }
});

test("a browser that gives no storage plays and says once that progress will not be kept", async () => {
  const profile = h.tempProfile("nostore");
  const context = await h.phoneBrowser(profile);
  try {
    await context.addInitScript(() => Object.defineProperty(window, "indexedDB", { get: () => undefined }));
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(server.url);
    await h.running(page);
    await h.tap(page, "TapToStart");
    const s = await h.until(page, "the game to start", (x) => x.panels.TapToStart === false);
    assert.equal(s.storage, "memory");
    await page.waitForTimeout(1500);  // commits come and go without another word
    const notes = await page.evaluate(() => window.spiralmill.notes);
    assert.equal(notes.length, 1, JSON.stringify(notes));
    assert.match(notes[0], /will not be kept/);
    assert.equal(await page.isVisible("#note"), true);
    await h.shot(page, "no-storage");
  } finally {
    await context.close();
    h.removeProfile(profile);
  }
});
