// The page of `lcladder serve` in Firefox (Debian's firefox-esr, driven by
// puppeteer-core over WebDriver BiDi, no driver binary): what could differ
// from Chromium. Designs of five families typed and chosen through the form,
// the two pictures drawn, the parts table equal to the design command's
// JSON, a refused field marked with the server's message, the address
// giving the same design after a reload, a phone-width window without
// sideways scrolling, and no console error or failed request. Screenshots
// of a laptop-width and a phone-width window go to SCREENSHOT and
// SCREENSHOT with "-phone" before its extension.
// Usage: node server_firefox_test.mjs BUILD/lcladder SCREENSHOT
// Firefox from LCLADDER_FIREFOX or PATH (firefox, firefox-esr); exit 77
// (skipped) without it or without `npm ci` here, unless
// LCLADDER_REQUIRE_BROWSER is set (CI).
import { spawn, spawnSync } from "node:child_process";
import { existsSync, accessSync, constants } from "node:fs";
import { createInterface } from "node:readline";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, it, before, beforeEach, after } from "node:test";
import assert from "node:assert/strict";

const here = path.dirname(fileURLToPath(import.meta.url));
const [binary, screenshot] = process.argv.slice(2);
if (!binary || !screenshot) {
  console.error("usage: server_firefox_test.mjs BUILD/lcladder SCREENSHOT");
  process.exit(2);
}

function onPath(name) {
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    const candidate = path.join(dir || ".", name);
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  return null;
}

const firefox = process.env.LCLADDER_FIREFOX || onPath("firefox") || onPath("firefox-esr");
const missing = !firefox ? "firefox (apt-get install firefox-esr)"
  : !existsSync(path.join(here, "node_modules", "puppeteer-core")) ? "puppeteer-core (npm ci in " + here + ")"
  : null;
if (missing) {
  if (process.env.LCLADDER_REQUIRE_BROWSER) {
    console.error("the Firefox test needs " + missing);
    process.exit(1);
  }
  console.log("skipped: the Firefox test needs " + missing);
  process.exit(77);
}
const { default: puppeteer } = await import("puppeteer-core");

// --- the server and the command -------------------------------------------

// `lcladder serve` on a free port of 127.0.0.1; its URL is its first line.
function startServer() {
  const child = spawn(binary, ["serve", "--port", "0"], { stdio: ["ignore", "pipe", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (chunk) => { stderr += chunk; });
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.once("line", (line) => {
      if (line.startsWith("http://127.0.0.1:")) resolve({ child, url: line.trim() });
      else { stopProcess(child); reject(new Error("lcladder serve printed " + JSON.stringify(line) + ", " + stderr)); }
    });
    child.once("exit", (code) => reject(new Error("lcladder serve ended with " + code + ": " + stderr)));
  });
}

// Stops a process by its own id: SIGTERM, then SIGKILL after 10 s.
function stopProcess(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const kill = setTimeout(() => process.kill(child.pid, "SIGKILL"), 10000);
    child.once("exit", () => { clearTimeout(kill); resolve(); });
    process.kill(child.pid, "SIGTERM");
  });
}

function design(words) {
  const run = spawnSync(binary, ["design", ...words], { encoding: "utf8" });
  return { code: run.status, out: run.stdout, err: run.stderr };
}

function designJson(words) {
  const run = design([...words, "--format", "json"]);
  assert.equal(run.code, 0, run.err);
  return JSON.parse(run.out);
}

// (name, kind, value) of every part of each variant, a combination's as name.1, name.2.
function partsOf(result) {
  return result.variants.map((variant) => {
    const out = [];
    const walk = (arm, name) => {
      if (arm.parts) arm.parts.forEach((part, i) => walk(part, name + "." + (i + 1)));
      else out.push([name, arm.kind, arm.value]);
    };
    for (const arm of variant.elements) walk(arm, arm.name);
    return out;
  });
}

// The command's words of an address's query: ?bandpass&n=3 -> --bandpass -n 3.
function addressWords(href) {
  const words = [];
  for (const [key, value] of new URL(href).searchParams) {
    words.push((key.length === 1 ? "-" : "--") + key);
    if (value) words.push(value);
  }
  return words;
}

// --- the page -------------------------------------------------------------

// Designs as a user fills them in: the type, then fields by option name
// (true ticks a box).
const FAMILIES = [
  ["lowpass", [["order", "5"], ["response", "chebyshev"], ["ripple", "0.5"], ["rs", "50"], ["rl", "50"], ["fc", "10M"]]],
  ["lowpass", [["order", "auto"], ["response", "elliptic"], ["ripple", "0.1"], ["stop", "1.5MHz"],
               ["attenuation", "60"], ["rs", "50"], ["rl", "50"], ["fc", "1MHz"]]],
  ["bandpass", [["order", "3"], ["ripple", "0.1"], ["rs", "50"], ["rl", "50"], ["f0", "100M"], ["bw", "1M"],
                ["topology", "top-c"], ["resonator-l", "100n"]]],
  ["bandstop", [["order", "3"], ["response", "bessel"], ["rs", "50"], ["rl", "75"], ["f1", "9M"], ["f2", "11M"]]],
  ["lowpass", [["order", "5"], ["ripple", "0.5"], ["rs", "50"], ["rl", "50"], ["fc", "1M"], ["series", "E12"],
               ["retune", true], ["tolerance", "5"], ["trials", "300"], ["max-ripple", "1"]]],
];

function wordsOf(kind, values) {
  const words = kind === "lowpass" ? [] : ["--" + kind];
  for (const [name, value] of values) {
    if (value === true) words.push("--" + name);
    else if (value !== "") words.push("--" + name, value);
  }
  return words;
}

async function waitUntil(condition, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    if (await condition()) return;
    if (Date.now() > end) assert.fail("timed out waiting for " + (typeof what === "function" ? what() : what));
    await new Promise((r) => setTimeout(r, 50));
  }
}

describe("the page in Firefox", () => {
  let server, browser, page;
  const problems = [];

  before(async () => {
    server = await startServer();
    try {
      browser = await puppeteer.launch({
        browser: "firefox", executablePath: firefox, headless: true,
        // Nothing but the page's own server is reachable here.
        extraPrefsFirefox: { "network.captive-portal-service.enabled": false,
                             "network.connectivity-service.enabled": false },
      });
    } catch (error) {
      await stopProcess(server.child);
      throw error;
    }
    page = await browser.newPage();
    await page.setViewport({ width: 1400, height: 1050 });
    page.on("console", (message) => {
      if (message.type() === "error" || message.type() === "warn") problems.push(message.type() + ": " + message.text());
    });
    page.on("pageerror", (error) => problems.push("page error: " + error.message));
    page.on("requestfailed", (request) => {
      // Aborted on purpose: a check overtaken by the next change, a picture
      // whose address changed while it loaded.
      const why = request.failure()?.errorText;
      if (why !== "NS_BINDING_ABORTED") problems.push("failed (" + why + "): " + request.url());
    });
    page.on("response", (response) => {
      if (response.status() >= 400) problems.push(response.status() + ": " + response.url());
    });
  });

  beforeEach(() => { problems.length = 0; });

  after(async () => {
    if (browser) {
      const child = browser.process();
      let wait;
      await Promise.race([browser.close(), new Promise((r) => { wait = setTimeout(r, 10000); })]).catch(() => {});
      clearTimeout(wait);
      if (child && child.exitCode === null && child.signalCode === null) process.kill(child.pid, "SIGKILL");
    }
    if (server) await stopProcess(server.child);
  });

  const state = () => page.evaluate(() => document.body.dataset.state);

  const shownParts = () => page.evaluate(() =>
    Array.from(document.querySelectorAll("#parts table.parts")).map((t) =>
      Array.from(t.tBodies[0].rows).map((r) =>
        [r.dataset.name, r.dataset.kind, Number(r.querySelector("[data-value]").dataset.value)])));

  async function field(name) {
    const handle = await page.$(`#design [name='${name}']`);
    assert.ok(handle, name);
    assert.ok(await handle.isVisible(), name + " is shown");
    return handle;
  }

  // A select chosen as with the keyboard: focused, then the arrows.
  async function choose(handle, value) {
    const [from, to] = await handle.evaluate((s, v) =>
      [s.selectedIndex, Array.from(s.options).findIndex((o) => o.value === v)], value);
    assert.ok(to >= 0, value);
    await handle.focus();
    for (let i = from; i !== to; i += Math.sign(to - from)) await page.keyboard.press(to > from ? "ArrowDown" : "ArrowUp");
    assert.equal(await handle.evaluate((s) => s.value), value);
  }

  // A text field clicked, its text selected and typed over.
  async function typeInto(handle, text) {
    await handle.click();
    await page.keyboard.down("Control");
    await page.keyboard.press("a");
    await page.keyboard.up("Control");
    await page.keyboard.press("Backspace");
    if (text !== "") await handle.type(text);
  }

  async function fill(kind, values) {
    await choose(await page.$("#f-type"), kind);
    // Every field back to empty first, as a user starting over would.
    await page.evaluate(() => {
      for (const f of document.querySelectorAll("#design [name]")) {
        if (f.type === "checkbox") f.checked = false; else f.value = "";
      }
    });
    for (const [name, value] of values) {
      const handle = await field(name);
      if (value === true) await handle.click();
      else if (await handle.evaluate((e) => e.tagName === "SELECT")) await choose(handle, value);
      else await typeInto(handle, value);
    }
  }

  // The design of the last change shown (the page waits for typing to pause).
  async function waitForDesign(expected, words) {
    const want = partsOf(expected);
    let seen;
    await waitUntil(async () => {
      seen = await page.evaluate(() => [document.body.dataset.state, location.search === "?" + document.body.dataset.shown,
                                        location.href]);
      if (seen[0] !== "designed" || !seen[1]) return false;
      const address = addressWords(seen[2]);
      seen.push(await shownParts());
      return words.every((w) => address.includes(w)) && JSON.stringify(seen[3]) === JSON.stringify(want);
    }, 20000, () => "the design of " + words.join(" ") + ": " + JSON.stringify(want) + ", the page: " + JSON.stringify(seen));
    for (const picture of ["schematic", "plot"]) {
      await waitUntil(() => page.evaluate((id) => {
        const img = document.getElementById(id);
        return img.complete && img.naturalWidth > 0;
      }, picture), 10000, picture + " drawn");
    }
  }

  it("designs what the form says, as the command does, and reloads it from the address", async () => {
    await page.goto(server.url);
    await waitUntil(async () => (await state()) === "designed", 20000, "the first design");
    for (const [kind, values] of FAMILIES) {
      await fill(kind, values);
      const words = wordsOf(kind, values);
      const expected = designJson(words);
      await waitForDesign(expected, words);
      // The address holds the same request.
      assert.deepEqual(designJson(addressWords(page.url())), expected, words.join(" "));
      if ("tolerance" in expected.variants[0]) {
        assert.equal(await page.evaluate(() => document.getElementById("monte-carlo").hidden), false);
        assert.equal(await page.evaluate(() => document.querySelectorAll("#tolerance table").length),
                     expected.variants.filter((v) => v.tolerance).length);
        assert.equal(await page.evaluate(() => document.getElementById("standard").hidden), false);
      }
      if (kind === "lowpass" && values[1][1] === "chebyshev") await page.screenshot({ path: screenshot });
    }

    // A reload shows the same design from the address alone.
    const address = page.url();
    const shown = await shownParts();
    await page.reload();
    await waitUntil(async () => (await state()) === "designed", 20000, "the design after the reload");
    assert.equal(page.url(), address);
    assert.deepEqual(await shownParts(), shown);
    assert.equal(await (await field("retune")).evaluate((e) => e.checked), true);
    assert.equal(await (await field("series")).evaluate((e) => e.value), "E12");
    assert.deepEqual(problems, []);
  });

  it("marks a refused field with the server's message until it is put right", async () => {
    await page.goto(server.url + "?n=3&rs=50&rl=50&fc=1M");
    await waitUntil(async () => (await state()) === "designed", 20000, "the first design");
    const cases = [
      ["fc", "abc", "malformed number for --fc: 'abc'", "1M"],
      ["fc", "30mhz", "30mhz: m is milli (30 mHz); for megahertz write 30M or 30MHz", "1M"],
      ["order", "30", null, "3"],
    ];
    for (const [name, text, shown, good] of cases) {
      const handle = await field(name);
      await typeInto(handle, text);
      const given = { order: "3", rs: "50", rl: "50", fc: "1M", [name]: text };
      const words = Object.entries(given).flatMap(([key, value]) => ["--" + key, value]);
      const refused = design(words);
      assert.equal(refused.code, 2, refused.err);
      const message = shown ?? refused.err.split("\n")[0].split(": ").slice(1).join(": ");
      const note = () => page.evaluate((n) => {
        const m = document.getElementById("msg-" + n);
        return m ? m.textContent : null;
      }, name);
      await waitUntil(async () => (await note()) === message, 10000, name + " marked with " + JSON.stringify(message));
      assert.equal(await handle.evaluate((e) => e.getAttribute("aria-invalid")), "true");
      assert.equal(await state(), "refused");
      await typeInto(handle, good);
      await waitUntil(async () => (await note()) === null && (await state()) === "designed", 10000, name + " put right");
      assert.equal(await handle.evaluate((e) => e.getAttribute("aria-invalid")), null);
    }
    assert.deepEqual(problems, []);
  });

  it("fits a phone-width window without sideways scrolling", async () => {
    await page.goto(server.url + "?bandpass&n=4&ripple=0.1&rs=50&rl=50&f1=9M&f2=11M&topology=top-c");
    await waitUntil(async () => (await state()) === "designed", 20000, "the design");
    for (const width of [390, 360, 320]) {
      await page.setViewport({ width, height: 844 });
      await waitUntil(() => page.evaluate((w) => window.innerWidth === w, width), 5000, "the window at " + width);
      const [scroll, inner] = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
      assert.ok(scroll <= inner + 1, `${width} px: the page is ${scroll} px wide`);
      // Every field and its text inside the form's column.
      const outside = await page.evaluate(() => {
        const box = document.getElementById("design").getBoundingClientRect();
        return Array.from(document.querySelectorAll("#design input, #design select, #design label"))
          .filter((e) => e.offsetParent !== null)
          .filter((e) => { const r = e.getBoundingClientRect(); return r.left < box.left - 1 || r.right > box.right + 1; })
          .map((e) => e.id || e.htmlFor);
      });
      assert.deepEqual(outside, [], width + " px");
      // Every select shows its whole choice (its text, its padding and room
      // for the arrow).
      const cut = await page.evaluate(() => {
        const context = document.createElement("canvas").getContext("2d");
        return Array.from(document.querySelectorAll("#design select")).filter((s) => s.offsetParent !== null)
          .flatMap((s) => {
            const style = getComputedStyle(s);
            context.font = [style.fontStyle, style.fontWeight, style.fontSize, style.fontFamily].join(" ");
            const room = s.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 24;
            return Array.from(s.options).filter((o) => context.measureText(o.text).width > room)
              .map((o) => s.id + ": " + o.text);
          });
      });
      assert.deepEqual(cut, [], width + " px");
      if (width === 390) await page.screenshot({ path: screenshot.replace(/(\.png)?$/, "-phone.png"), fullPage: true });
    }
    await page.setViewport({ width: 1400, height: 1050 });
    assert.deepEqual(problems, []);
  });
});
