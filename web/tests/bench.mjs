// How fast the page is: a degree-40 analysis with 10-digit coefficients in the page's worker
// against the native zelmar-cli, and the time from opening the page to its first result. It
// reports and does not judge: cmake --build build-web --target web_bench.
//   ZELMAR_WEB_PAGE, ZELMAR_CLI as for page.test.mjs; ZELMAR_BENCH_RUNS (default 7);
//   ZELMAR_BENCH_CLI the native bench_cli (default: beside zelmar-cli), whose in-process figure
//   is the native side of the ratio; without it the process's time less its start-up stands in.
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const pagePath = path.resolve(process.env.ZELMAR_WEB_PAGE || path.join(root, "build-web/index.html"));
const cliPath = path.resolve(process.env.ZELMAR_CLI || path.join(root, "build/bin/zelmar-cli"));
const benchCliPath = path.resolve(process.env.ZELMAR_BENCH_CLI ||
  path.join(path.dirname(cliPath), "bench_cli"));
const runs = Number(process.env.ZELMAR_BENCH_RUNS || 7);

// 10-digit coefficients from a fixed linear congruential sequence: the same task every time.
function tenDigitCoefficients(degree) {
  let state = 12345n;
  const out = [];
  for (let k = 0; k <= degree; ++k) {
    state = (state * 6364136223846793005n + 1442695040888963407n) % (1n << 64n);
    out.push(String(1000000000n + state % 9000000000n));
  }
  return out.join(" ");
}
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const line40 = tenDigitCoefficients(40);

const profile = mkdtempSync(path.join(tmpdir(), "zelmar-bench-"));
const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const context = await chromium.launchPersistentContext(profile, {
  executablePath: spawnSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).stdout.trim(),
  args, headless: true });
try {
  const page = await context.newPage();
  const firsts = [];
  for (let i = 0; i < 3; ++i) {
    const start = Date.now();
    await page.goto(pathToFileURL(pagePath).href + "?mode=stability&p=1%203%203%201");
    await page.waitForFunction(() => document.body.dataset.ready);
    firsts.push(Date.now() - start);
  }
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const r = await page.evaluate((line) => window.zelmarRun("stability", line), line40);
    if (!r.ok) throw new Error(r.error);
    times.push(r.milliseconds);
  }
  const web = await page.evaluate(([line, n]) => window.zelmarBench(line, n), [line40, runs]);
  const whole = median(times);
  console.log(`first result after opening the page: ${median(firsts)} ms (median of 3)`);
  console.log(`page, degree 40, the report, the JSON and both figures: ${whole.toFixed(1)} ms`);
  console.log(`page, degree 40, parse, analysis and JSON as zelmar-cli --json: ${web.toFixed(1)} ms ` +
    `(median of ${runs})`);
  if (existsSync(benchCliPath)) {
    // The same task in process natively: bench_cli's BM_StabilityJsonInProcess, the fastest of
    // its repetitions' means, as the page's figure is its median of quiet runs.
    const r = spawnSync(benchCliPath, ["--benchmark_filter=BM_StabilityJsonInProcess/40$",
      "--benchmark_format=json", `--benchmark_repetitions=${runs}`], { encoding: "utf8" });
    if (r.status !== 0) throw new Error(r.stderr);
    const native = Math.min(...JSON.parse(r.stdout).benchmarks
      .filter((b) => b.run_type === "iteration").map((b) => b.real_time));
    console.log(`native, degree 40, the same in process (bench_cli): ${native.toFixed(1)} ms`);
    console.log(`page / native: ${(web / native).toFixed(2)}`);
  } else if (!existsSync(cliPath)) {
    console.log(`no native zelmar-cli at ${cliPath}: no ratio`);
  } else {
    // The process's own start-up, measured on degree 1, is taken off the native time: an
    // estimate, the fastest of many runs of each, since start-up varies more than the analysis.
    const timeCli = (words) => {
      const ts = [];
      for (let i = 0; i < 3 * runs; ++i) {
        const start = process.hrtime.bigint();
        const r = spawnSync(cliPath, ["stability", ...words, "--json"], { encoding: "utf8" });
        if (r.status !== 0) throw new Error(r.stderr);
        ts.push(Number(process.hrtime.bigint() - start) / 1e6);
      }
      return Math.min(...ts);
    };
    const process40 = timeCli(line40.split(" "));
    const startup = timeCli(["1", "1"]);
    const native = Math.max(0.1, process40 - startup);
    console.log(`native zelmar-cli, degree 40: ${process40.toFixed(1)} ms as a process, ` +
      `${startup.toFixed(1)} ms of it start-up: ${native.toFixed(1)} ms in process (estimated)`);
    console.log(`page / native: ${(web / native).toFixed(2)}`);
  }
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
