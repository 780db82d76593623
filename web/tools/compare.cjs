// Seeded random tasks in every mode through builds of the page's module (linked with
// -sENVIRONMENT=web,worker,node) and, if given, the native zelmar-cli: every answer (report, JSON,
// or the error) must agree with the first. A changed library build (another limb width, a
// sanitizer) is checked this way against a trusted one over far more inputs than the page tests.
//   node web/tools/compare.cjs [--cases N] [--seed S] [--cli zelmar-cli] [--every K]
//        [--only mode,mode] module.js [module.js ...]
// --every K asks zelmar-cli only every K-th case (it is a process per case); COMPARE_TRACE=1
// prints each case before it runs. Exits 1 on a difference, printing the first few.
// Under AddressSanitizer: the libraries from ZELMAR_WEB_SANITIZE=address web/buildlibs.sh, and
// the module with -DCMAKE_CXX_FLAGS=-fsanitize=address and ZELMAR_WEB_LINK_OPTIONS
// "-sENVIRONMENT=web,worker,node;-fsanitize=address;-sINITIAL_MEMORY=536870912"; a report then
// shows as a crash. Its exceptions trap there, so give it tasks without input errors.
"use strict";
const { spawnSync } = require("node:child_process");
const path = require("node:path");

const args = process.argv.slice(2);
const opt = { cases: 1000, seed: 1n, cli: "", every: 1, only: "" };
const modules = [];
while (args.length) {
  const a = args.shift();
  if (a === "--cases") opt.cases = Number(args.shift());
  else if (a === "--seed") opt.seed = BigInt(args.shift());
  else if (a === "--cli") opt.cli = args.shift();
  else if (a === "--every") opt.every = Number(args.shift());
  else if (a === "--only") opt.only = args.shift();
  else modules.push(path.resolve(a));
}
if (!modules.length || (modules.length < 2 && !opt.cli)) {
  console.error("usage: compare.cjs [--cases N] [--seed S] [--cli zelmar-cli] module.js ...");
  process.exit(2);
}

let state = opt.seed;
const next = (m) => {
  state = (state * 6364136223846793005n + 1442695040888963407n) % (1n << 64n);
  return Number((state >> 17n) % BigInt(m));
};
const pick = (xs) => xs[next(xs.length)];
const digits = (n) => {
  let d = String(1 + next(9));
  while (d.length < n) d += next(10);
  return d;
};
const signed = (s) => (next(3) === 0 ? "-" : "") + s;

// Dense integer coefficients, the page's heaviest path (Karatsuba and the FFT in FLINT).
function integers(minDegree, maxDegree, minDigits, maxDigits) {
  const degree = minDegree + next(maxDegree - minDegree + 1);
  const c = [];
  for (let k = 0; k <= degree; ++k) c.push(signed(digits(minDigits + next(maxDigits - minDigits + 1))));
  if (next(4) === 0) c[1 + next(degree)] = "0";
  if (next(6) === 0) c[degree] = "0";
  return c.join(" ");
}
// Repeated and shared factors, so that square-free parts and gcds are taken; up to maxDegree.
function factored(v, maxDegree) {
  const parts = [];
  let degree = 0;
  for (let n = 1 + next(4); n > 0; --n) {
    const root = pick(["1", "2", "3", "1/2", "0.5", "7", "10"]);
    const quadratic = next(3) === 0;
    const power = next(3) === 0 ? 2 + next(3) : 1;
    const d = (quadratic ? 2 : 1) * power;
    if (degree + d > maxDegree) continue;
    degree += d;
    const f = quadratic ? `(${v}^2 + ${root}${v} + ${1 + next(5)})` : `(${v} + ${root})`;
    parts.push(power > 1 ? `${f}^${power}` : f);
  }
  return parts.length ? parts.join("") : `(${v} + 1)`;
}
function small(v, degree) {
  const terms = [`${v}^${degree}`];
  for (let k = degree - 1; k >= 0; --k) {
    if (next(4) === 0) continue;
    const c = pick([String(1 + next(20)), `${1 + next(9)}/${2 + next(7)}`, `0.${1 + next(99)}`]);
    terms.push(k === 0 ? c : k === 1 ? `${c}${v}` : `${c}${v}^${k}`);
  }
  return terms.join(" + ");
}
// Coefficient words as the command takes them: fractions, decimals (with a comma too), exponents.
function mixed(degree) {
  const c = [String(1 + next(9))];
  for (let k = 1; k <= degree; ++k)
    c.push(signed(pick([digits(1 + next(6)), `${digits(1 + next(3))}/${digits(1 + next(3))}`,
      `${next(100)}${pick([".", ","])}${digits(1 + next(8))}`, `${1 + next(9)}e${next(7) - 3}`])));
  return c.join(" ");
}
function transfer() {
  const den = next(2) ? factored("p", 8) : `(${small("p", 1 + next(5))})`;
  return `${pick(["1", "2", "10", "5(p+1)", "(p+3)"])}/(${den})`;
}

const GENERATORS = {
  stability: () => [pick([() => integers(20, 40, 5, 40), () => integers(1, 40, 1, 25),
    () => integers(2, 12, 1, 60), () => mixed(2 + next(15))])(), {}],
  discrete: () => [pick([() => integers(2, 30, 1, 20), () => factored("z", 16),
    () => small("z", 1 + next(8))])(), {}],
  nyquist: () => [transfer(), next(4) === 0 ? { delay: String(0.1 * (1 + next(9))) } : {}],
  margins: () => [transfer(), {}],
  bode: () => [transfer(), next(2) ? { asymptotic: true } : {}],
  range: () => pick([() => [`${small("p", 2 + next(5))} + K`, {}],
    () => [`K/(${factored("p", 4)})`, {}], () => [`${small("z", 2 + next(3))} + K`, { discrete: true }],
    () => [`p^3 + A p^2 + ${1 + next(9)}p + ${1 + next(5)}`, { param: "A" }]])(),
  locus: () => [`K/(${factored("p", 5)})`, next(4) === 0 ? { negative: true } : {}],
  dpartition: () => pick([() => [`p^3 + A p^2 + B p + ${1 + next(5)}`, {}],
    () => [`${small("p", 2 + next(4))} + K`, {}],
    () => [`z^2 + A z + B`, { discrete: true }],
    () => [`p^3 + A p^2 + B p + 1`, { at: `A=${1 + next(4)},B=${1 + next(4)}` }]])(),
};
const modes = opt.only ? opt.only.split(",") : Object.keys(GENERATORS);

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
function cli(mode, line, options) {
  const run = (json) => spawnSync(opt.cli, [mode, ...line.split(/\s+/).filter(Boolean),
    ...cliKeys(mode, options), ...(json ? ["--json"] : [])], { encoding: "utf8", maxBuffer: 1 << 28 });
  const text = run(false);
  if (text.status !== 0) {
    const first = text.stderr.split("\n")[0];
    return { error: text.status === 2 ? first.replace(/^zelmar-cli: /, "")
      : text.stderr.replace(/\n$/, "") };
  }
  return { report: text.stdout.trim(), json: run(true).stdout.trim() };
}
function page(m, mode, line, options) {
  try {
    const r = m.run(mode, line, options);
    return r.ok ? { report: r.report.trim(), json: r.json.trim() } : { error: r.error };
  } catch (e) {
    return { crash: String(e && e.stack || e) };
  }
}
const same = (a, b) => a.error !== undefined || b.error !== undefined ? a.error === b.error
  : a.report === b.report && a.json === b.json;
function where(a, b) {
  const x = a.crash || a.error || a.json + "\n" + a.report;
  const y = b.crash || b.error || b.json + "\n" + b.report;
  let i = 0;
  while (i < x.length && x[i] === y[i]) ++i;
  return `\n    ${x.slice(Math.max(0, i - 60), i + 60)}\n    ${y.slice(Math.max(0, i - 60), i + 60)}`;
}

(async () => {
  const built = [];
  for (const file of modules) built.push(await require(file)());
  const differ = [];
  const perMode = {};
  for (let i = 0; i < opt.cases; ++i) {
    const mode = modes[i % modes.length];
    const [line, options] = GENERATORS[mode]();
    if (process.env.COMPARE_TRACE) console.error(i, mode, JSON.stringify(options), line);
    const answers = built.map((m) => page(m, mode, line, options));
    // A trapped module may be left inconsistent: a fresh one for the cases after it.
    for (let k = 0; k < built.length; ++k)
      if (answers[k].crash) built[k] = await require(modules[k])();
    const names = modules.map((f) => path.basename(path.dirname(f)));
    if (opt.cli && i % opt.every === 0) {
      answers.unshift(cli(mode, line, options));
      names.unshift("zelmar-cli");
    }
    perMode[mode] = (perMode[mode] || 0) + 1;
    for (let k = 1; k < answers.length; ++k) {
      if (answers[k].crash || !same(answers[0], answers[k])) {
        differ.push(`${mode} ${JSON.stringify(options)} ${line}\n  ${names[0]} / ${names[k]}:` +
          where(answers[0], answers[k]));
        break;
      }
    }
    if (differ.length >= 5) break;
  }
  console.log(`cases: ${JSON.stringify(perMode)}; differ: ${differ.length}`);
  for (const d of differ) console.log(d);
  process.exit(differ.length ? 1 : 0);
})();
