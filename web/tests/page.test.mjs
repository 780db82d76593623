// The page in headless Chromium: the same report, JSON and messages as zelmar-cli for a table of
// tasks in every mode the page knows, from file:// and from a server; no serious accessibility
// fault; a task done with the keyboard alone; a phone's width.
//   ZELMAR_WEB_PAGE      the page (default: ../../build-web/index.html from this folder)
//   ZELMAR_CLI           the native zelmar-cli to compare with (default: build/bin/zelmar-cli)
//   ZELMAR_SCREENSHOTS   where web-360.png and web-1280.png go (default: beside the page)
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, mkdirSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { createRequire } from "node:module";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const pagePath = path.resolve(process.env.ZELMAR_WEB_PAGE || path.join(root, "build-web/index.html"));
const cliPath = path.resolve(process.env.ZELMAR_CLI || path.join(root, "build/bin/zelmar-cli"));
const shots = path.resolve(process.env.ZELMAR_SCREENSHOTS || path.dirname(pagePath));
const pageUrl = pathToFileURL(pagePath).href;
const require = createRequire(import.meta.url);
const axeSource = readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

// Tasks per mode: good ones across the special cases, and bad ones for the messages.
// A case is the input line, or [line, options] with the page's options (zelmar-cli's keys).
const CASES = {
  stability: [
    "1 3 3 1", "1 2 3 4 5", "1 0 1", "1 1 2 2 1", "1 0 0 0 1", "2,5 -1 3/7 1e-3", "-1 -2 -3",
    "1 10 45 120 210 252 210 120 45 10 1",
    "1 abc", "0 1 2", "1", "1 1/0", "1 1e99999",
  ],
  discrete: ["1 -1 0.5", "2 1", "1 0 0 0.25", "z^2 - z + 1/2", "0 1", "1 x"],
  nyquist: ["2/(p(p+1)(p+2))", "10/((p+1)^3)", "1/p", ["2/(p(p+1)(p+2))", { delay: "0.5" }],
    "p/", ["1/(p+1)", { delay: "abc" }]],
  margins: ["2/(p(p+1)(p+2))", "10/((p+1)^3)", "5/(p(p+1))"],
  bode: ["2/(p(p+1)(p+2))", ["1/(p(p+1))", { asymptotic: true }], "1/(p+1)"],
  range: ["p^3 + 3p^2 + 3p + K", "p^3 + 5p^2 + 4p + K", ["p^3 + A p^2 + 2p + 1", { param: "A" }],
    "K/(p(p+1)(p+2))", "p^2 + p + 1", ["z^2 - z + K", { discrete: true }],
    ["z^3 + K z^2 + 0.5z - 0.1", { param: "K", discrete: true }], "z^2 - z + K",
    ["p^2 + K", { discrete: true }], "p^3 + A p^2 + B p + 1", "p^2 + p +"],
  locus: ["K/(p(p+2)(p+4))", ["K(p+1)/(p^2(p+4))", { param: "K" }],
    ["K/(p(p+2))", { negative: true }], "1/(p+1)"],
  dpartition: ["p^3 + 3p^2 + 3p + K", "p^3 + A p^2 + B p + 1",
    ["p^3 + A p^2 + B p + 1", { param: "A,B" }], ["p^3 + A p^2 + 2p + 1", { param: "A" }],
    "p^2 + p +", ["z^2 + K z + 0.5", { discrete: true }], ["z^2 + A z + B", { discrete: true }],
    ["p^3 + A p^2 + B p + 1", { at: "A=2,B=3" }], ["p^3 + A p^2 + B p + 1", { at: "B=1,A=0.5" }],
    ["z^2 + A z + B", { at: "A=0.5,B=0.25", discrete: true }],
    ["p^3 + A p^2 + B p + 1", { param: "A,B", at: "A=1,C=2" }],
    ["p^3 + A p^2 + B p + 1", { at: "A2" }], ["p^3 + A p^2 + 2p + 1", { param: "A", at: "A=1,B=2" }]],
};

// The page's options as zelmar-cli's keys.
function cliKeys(mode, options) {
  const keys = [];
  if (options.param) keys.push(mode === "dpartition" && options.param.includes(",")
    ? "--params" : "--param", options.param);
  if (options.delay) keys.push("--delay", options.delay);
  if (options.asymptotic) keys.push("--asymptotic");
  if (options.negative) keys.push("--negative");
  if (options.discrete) keys.push("--discrete");
  if (options.at) keys.push("--at", options.at);
  return keys;
}

function findChromium() {
  for (const name of [process.env.CHROMIUM, "chromium", "chromium-browser", "google-chrome"]) {
    if (!name) continue;
    const found = spawnSync("sh", ["-c", 'command -v "$0"', name], { encoding: "utf8" });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  return null;
}

let browser;
let profile;
before(async () => {
  assert.ok(existsSync(pagePath), `no page at ${pagePath}: build it with ./tools/bootstrap.sh web`);
  const executablePath = findChromium();
  assert.ok(executablePath, "no chromium on PATH");
  profile = mkdtempSync(path.join(tmpdir(), "zelmar-web-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  browser = await chromium.launchPersistentContext(profile, { executablePath, args,
    headless: true, viewport: { width: 1280, height: 800 } });
});
after(async () => {
  await browser?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

async function openPage(query = "", viewport = { width: 1280, height: 800 }) {
  const page = await browser.newPage();
  await page.setViewportSize(viewport);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.errors = errors;
  await page.goto(pageUrl + query);
  return page;
}

// Waits for the task's result or its message.
async function settled(page) {
  await page.waitForFunction(() => document.body.dataset.ready ||
    document.getElementById("zelmar-error"), null, { timeout: 60000 });
}

function cli(mode, line, json, options = {}) {
  const words = line.split(/\s+/).filter(Boolean);
  const r = spawnSync(cliPath, [mode, ...words, ...cliKeys(mode, options), ...(json ? ["--json"] : [])],
    { encoding: "utf8", maxBuffer: 1 << 28, env: { ...process.env, ASAN_OPTIONS: "detect_leaks=0" } });
  return { status: r.status, out: r.stdout, err: r.stderr };
}

// zelmar-cli's message as the page shows it: a usage error without "zelmar-cli: " and the usage.
function cliMessage(r) {
  const first = r.err.split("\n")[0];
  return r.status === 2 ? first.replace(/^zelmar-cli: /, "") : r.err.replace(/\n$/, "");
}

async function pageModes() {
  const page = await openPage("?mode=stability&p=1%201");
  await settled(page);
  const modes = await page.evaluate(() => Array.from(document.querySelectorAll("#mode option"))
    .filter((o) => !o.disabled).map((o) => o.value));
  await page.close();
  return modes;
}

test("the page gives zelmar-cli's report, JSON and messages", async (t) => {
  if (!existsSync(cliPath)) {
    t.skip(`no native zelmar-cli at ${cliPath}: the comparison with it is skipped`);
    return;
  }
  const modes = await pageModes();
  assert.ok(modes.includes("stability"));
  const page = await openPage("?mode=stability&p=1&json=1");
  await settled(page);
  for (const mode of modes) {
    assert.ok(CASES[mode], `no cases for the page's mode ${mode}`);
    for (const entry of CASES[mode]) {
      const [line, options] = Array.isArray(entry) ? entry : [entry, {}];
      await t.test(`${mode} ${line} ${JSON.stringify(options)}`, async () => {
        const text = cli(mode, line, false, options);
        const json = cli(mode, line, true, options);
        const q = new URLSearchParams({ mode: mode, p: line, json: "1" });
        for (const [k, v] of Object.entries(options)) q.set(k, v === true ? "1" : v);
        const query = "?" + q.toString();
        await page.goto(pageUrl + query);
        await settled(page);
        const shown = await page.evaluate(() => ({
          error: document.getElementById("zelmar-error")?.textContent ?? null,
          report: document.getElementById("zelmar-report")?.textContent ?? null,
          json: document.getElementById("zelmar-json")?.textContent ?? null,
          svg: document.querySelectorAll(".plot svg").length,
        }));
        if (text.status === 0) {
          assert.equal(shown.error, null);
          assert.equal(shown.report, text.out);
          assert.equal(shown.json, json.out);
        } else {
          assert.equal(shown.error, cliMessage(text));
          assert.equal(shown.report, null);
        }
      });
    }
  }
  // No words at all: the usage message of the command, as the page's own call gives it.
  for (const mode of ["stability", "range"]) {
    const empty = await page.evaluate((m) => window.zelmarRun(m, "  "), mode);
    assert.equal(empty.error, cliMessage(cli(mode, "", false)), mode);
  }
  await page.close();
});

// The JSON texts equal to the byte (whitespace aside: the CLI ends with a newline).
function sameJson(pageText, cliText) {
  return pageText.trim() === cliText.trim();
}

// Polynomials of every degree with up to 25-digit coefficients from a fixed sequence: the port of
// the libraries to WebAssembly must not change an answer (a wrong build crashed on such inputs).
test("random polynomials: the page's JSON is zelmar-cli's", async (t) => {
  if (!existsSync(cliPath)) {
    t.skip(`no native zelmar-cli at ${cliPath}: the comparison with it is skipped`);
    return;
  }
  const page = await openPage("?mode=stability&p=1%201");
  await settled(page);
  let state = 987654321n;
  const next = (m) => {
    state = (state * 6364136223846793005n + 1442695040888963407n) % (1n << 64n);
    return Number((state >> 20n) % BigInt(m));
  };
  const differ = [];
  for (let i = 0; i < 60; ++i) {
    const degree = 1 + next(40), digits = 1 + next(25);
    const c = [];
    for (let k = 0; k <= degree; ++k) {
      let d = "";
      for (let j = 0; j < digits; ++j) d += next(10);
      d = d.replace(/^0+/, "") || (k === 0 ? "1" : "0");
      c.push((next(3) === 0 ? "-" : "") + d);
    }
    if (next(4) === 0) c[1 + next(degree)] = "0";
    const mode = next(3) === 0 ? "discrete" : "stability";
    const line = c.join(" ");
    const shown = await page.evaluate(([m, l]) => window.zelmarRun(m, l), [mode, line]);
    const r = cli(mode, line, true);
    const same = r.status === 0 ? shown.ok && sameJson(shown.json, r.out)
      : shown.error === cliMessage(r);
    if (!same) {
      differ.push(`${mode} ${line}: ${shown.error || "другой JSON"}`);
      if (shown.crashed) {
        await page.reload();
        await settled(page);
      }
    }
  }
  assert.deepEqual(differ, []);
  await page.close();
});

test("the figures are the cores' SVG and follow zoom and pan", async () => {
  const page = await openPage("?mode=stability&p=1%202%203%204%205");
  await settled(page);
  await page.waitForFunction(() => document.querySelectorAll(".plot svg").length === 2);
  const titles = await page.$$eval(".plot svg title", (ts) => ts.map((t) => t.textContent));
  assert.deepEqual(titles, ["Годограф Михайлова для D(p) = p^4 + 2p^3 + 3p^2 + 4p + 5",
    "Корни характеристического уравнения p^4 + 2p^3 + 3p^2 + 4p + 5 = 0"]);
  const plot = page.locator(".plot").first();
  const before = await plot.innerHTML();
  await plot.hover();
  await page.mouse.wheel(0, -200);
  await page.waitForFunction((b) => document.querySelector(".plot").innerHTML !== b, before);
  await plot.focus();
  await page.keyboard.press("0");
  await page.waitForFunction((b) => document.querySelector(".plot").innerHTML === b, before);
  const box = await plot.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2 + 80, box.y + box.height / 2 + 30, { steps: 4 });
  await page.mouse.up();
  await page.waitForFunction((b) => document.querySelector(".plot").innerHTML !== b, before);
  const saved = await Promise.all([page.waitForEvent("download"),
    page.getByRole("button", { name: /^Сохранить PNG/ }).first().click()]);
  assert.match(saved[0].suggestedFilename(), /\.png$/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("the page also works from a web server", async () => {
  const body = readFileSync(pagePath);
  const server = createServer((req, res) => {
    res.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
    res.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/?mode=stability&p=1%203%203%201`);
    await settled(page);
    assert.match(await page.textContent("#verdict"), /Вывод: система устойчива\./);
    await page.close();
  } finally {
    server.close();
  }
});

test("no serious or critical accessibility fault", async () => {
  for (const query of ["?mode=stability&p=1%201%202%202%201&json=1", "?mode=stability&p=1%20abc"]) {
    const page = await openPage(query);
    await settled(page);
    await page.addScriptTag({ content: axeSource });
    const faults = await page.evaluate(async () => {
      const r = await window.axe.run(document);
      return r.violations.filter((v) => v.impact === "serious" || v.impact === "critical")
        .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
    });
    assert.deepEqual(faults, [], query);
    await page.close();
  }
});

test("a task from the keyboard alone, remembered for the next visit", async () => {
  const page = await openPage();
  await settled(page);
  async function tabTo(predicate, most = 30) {
    for (let i = 0; i < most; ++i) {
      await page.keyboard.press("Tab");
      if (await page.evaluate(predicate)) return;
    }
    assert.fail("Tab did not reach " + predicate);
  }
  await tabTo(() => document.activeElement.id === "task");
  await page.keyboard.press("Control+A");
  await page.keyboard.type("1 2 3 4 5");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => /неустойчива/.test(document.getElementById("verdict").textContent));
  assert.equal(await page.evaluate(() => document.activeElement.id), "results");
  await page.waitForFunction(() => document.querySelectorAll(".plot svg").length > 0);
  await tabTo(() => document.activeElement.classList.contains("plot"));
  const before = await page.evaluate(() => document.activeElement.innerHTML);
  await page.keyboard.press("+");
  await page.waitForFunction((b) => document.activeElement.innerHTML !== b, before);
  await page.keyboard.press("ArrowLeft");
  await page.keyboard.press("0");
  await page.waitForFunction((b) => document.activeElement.innerHTML === b, before);
  // The address holds the task, and a visit without one takes the last input.
  assert.match(page.url(), /[?&]p=1\+2\+3\+4\+5(&|$)/);
  await page.goto(pageUrl);
  await settled(page);
  assert.equal(await page.inputValue("#task"), "1 2 3 4 5");
  await page.close();
});

test("fits a phone's width; screenshots at 360x740 and 1280x800", async () => {
  mkdirSync(shots, { recursive: true });
  for (const [width, height] of [[360, 740], [1280, 800]]) {
    const page = await openPage("?mode=stability&p=1%202%203%204%205", { width, height });
    await settled(page);
    await page.waitForFunction(() => document.querySelectorAll(".plot svg").length > 0);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(overflow <= width, `the page is ${overflow} pixels wide at ${width}`);
    await page.screenshot({ path: path.join(shots, `web-${width}.png`) });
    await page.close();
  }
});
