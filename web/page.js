// The page: reads the task from the address (?p=…&mode=…&param=…&discrete=1&at=…, the modes
// named as the zelmar-cli commands) or from the last input, runs it in the worker, and shows the
// report, the tables and the figures. With &json=1 it also shows the JSON that zelmar-cli prints.
(function () {
  "use strict";

  // Each mode is a zelmar-cli command; its options are that command's keys.
  const FORMULA_HINT = "Формула в p: 2/(p(p+1)(p+2)), 10/((p+1)^3), K/(p(p+2)(p+4)).";
  const MODES = {
    stability: { label: "Коэффициенты a0 a1 … an", example: "1 3 3 1", scale: true,
      hint: "Старший коэффициент первым, через пробел: 12, -2,5, 1e-3, 3/7." },
    range: { label: "Полином с параметром", example: "p^3 + 3p^2 + 3p + K", param: true,
      discrete: true, hint: "Формула в p с параметром, для дискретной системы — в z: " +
        "z^2 - z + K; параметр можно назвать в поле ниже." },
    locus: { label: "Передаточная функция с параметром", example: "K/(p(p+2)(p+4))",
      param: true, negative: true, hint: FORMULA_HINT },
    dpartition: { label: "Полином с параметрами", example: "p^3 + 3p^2 + 3p + K", param: true,
      discrete: true, at: true,
      hint: "Формула в p с одним параметром или двумя: p^3 + A p^2 + B p + 1; " +
        "два параметра в поле ниже — через запятую: A,B; точка их плоскости — A=1,B=2." },
    nyquist: { label: "Передаточная функция разомкнутой системы", example: "2/(p(p+1)(p+2))",
      delay: true, hint: FORMULA_HINT },
    margins: { label: "Передаточная функция разомкнутой системы", example: "2/(p(p+1)(p+2))",
      delay: true, hint: FORMULA_HINT },
    bode: { label: "Передаточная функция разомкнутой системы", example: "2/(p(p+1)(p+2))",
      delay: true, asymptotic: true, hint: FORMULA_HINT },
    discrete: { label: "Коэффициенты a0 a1 … an или формула в z", example: "1 -1 0.5",
      hint: "Характеристический полином в z: коэффициенты старшим первым или формула." },
  };
  // The panes' headings of the figures, in the order the bridge gives them.
  const FIGURE_NAMES = {
    stability: ["Годограф Михайлова", "Корни на комплексной плоскости"],
    discrete: ["Годограф дискретной системы"],
    locus: ["Корневой годограф"],
    dpartition: ["D-разбиение"],
    nyquist: ["Амплитудно-фазовая характеристика"],
    bode: ["Логарифмические характеристики"],
  };
  const STORE_KEY = "zelmar-web-last";
  const $ = (id) => document.getElementById(id);
  const form = $("task-form"), modeSelect = $("mode"), taskInput = $("task");
  const paramInput = $("param"), compressedBox = $("compressed"), delayInput = $("delay");
  const asymptoticBox = $("asymptotic"), negativeBox = $("negative"), discreteBox = $("discrete");
  const atInput = $("at");
  const verdict = $("verdict"), results = $("results"), busy = $("busy");
  const query = new URLSearchParams(location.search);
  const showJson = query.get("json") === "1";

  // ---- the worker, or the same code on the page where no worker can be made
  const workerSource = $("zelmar-worker").textContent;
  let post;
  (function startWorker() {
    const pending = new Map();
    let nextId = 1;
    try {
      const url = URL.createObjectURL(new Blob([workerSource], { type: "text/javascript" }));
      const worker = new Worker(url);
      worker.onmessage = (event) => {
        const done = pending.get(event.data.id);
        pending.delete(event.data.id);
        if (done) done(event.data);
      };
      post = (message) => new Promise((resolve) => {
        message.id = nextId++;
        pending.set(message.id, resolve);
        worker.postMessage(message);
      });
    } catch (e) {
      (0, eval)(workerSource);
      post = (message) => window.zelmarHandle(message);
    }
  })();

  // ---- small helpers
  function el(tag, attributes, ...children) {
    const node = document.createElement(tag);
    for (const [k, v] of Object.entries(attributes || {})) {
      if (v === false || v === undefined || v === null) continue;
      if (k === "text") node.textContent = v;
      else node.setAttribute(k, v === true ? "" : v);
    }
    for (const child of children)
      if (child !== null && child !== undefined)
        node.append(child instanceof Node ? child : document.createTextNode(String(child)));
    return node;
  }
  function section(id, title, ...content) {
    const heading = el("h2", { id: id + "-title" }, title);
    return el("section", { id: id, class: "pane", "aria-labelledby": id + "-title" },
      heading, ...content);
  }
  function table(caption, head, rows, rowHeads, corner) {
    const t = el("table", {});
    t.append(el("caption", {}, caption));
    if (head) {
      const tr = el("tr", {});
      if (rowHeads) tr.append(el("th", { scope: "col", class: "sticky" }, corner || ""));
      head.forEach((h) => tr.append(el("th", { scope: "col" }, h)));
      t.append(el("thead", {}, tr));
    }
    const body = el("tbody", {});
    rows.forEach((row, i) => {
      const tr = el("tr", {});
      if (rowHeads) tr.append(el("th", { scope: "row", class: "sticky" }, rowHeads[i]));
      row.forEach((cell) => tr.append(el("td", {}, cell)));
      body.append(tr);
    });
    t.append(body);
    return el("div", { class: "table-wrap", tabindex: "0", role: "region",
      "aria-label": caption }, t);
  }
  function fmt(x) {
    if (typeof x !== "number") return String(x);
    if (x === 0) return "0";
    return Number(x.toPrecision(12)).toString();
  }
  function quadrantWord(n) {
    const m10 = n % 10, m100 = n % 100;
    if (m10 === 1 && m100 !== 11) return "корень";
    if (m10 >= 2 && m10 <= 4 && (m100 < 12 || m100 > 14)) return "корня";
    return "корней";
  }

  // ---- the form
  function applyMode() {
    const m = MODES[modeSelect.value];
    $("task-label").textContent = m.label;
    $("task-hint").textContent = m.hint;
    $("param-row").hidden = !m.param;
    $("scale-row").hidden = !m.scale;
    $("delay-row").hidden = !m.delay;
    $("asymptotic-row").hidden = !m.asymptotic;
    $("negative-row").hidden = !m.negative;
    $("discrete-row").hidden = !m.discrete;
    $("at-row").hidden = !m.at;
  }
  function currentTask() {
    const m = MODES[modeSelect.value];
    return { mode: modeSelect.value, p: taskInput.value.trim(),
      param: m.param ? paramInput.value.trim() : "",
      scale: m.scale && compressedBox.checked ? "compressed" : "normal",
      delay: m.delay ? delayInput.value.trim() : "",
      asymptotic: !!m.asymptotic && asymptoticBox.checked,
      negative: !!m.negative && negativeBox.checked,
      discrete: !!m.discrete && discreteBox.checked,
      at: m.at ? atInput.value.trim() : "" };
  }
  function remember(task) {
    const q = new URLSearchParams();
    q.set("p", task.p);
    q.set("mode", task.mode);
    if (task.param) q.set("param", task.param);
    if (task.scale === "compressed") q.set("scale", "compressed");
    if (task.delay) q.set("delay", task.delay);
    if (task.asymptotic) q.set("asymptotic", "1");
    if (task.negative) q.set("negative", "1");
    if (task.discrete) q.set("discrete", "1");
    if (task.at) q.set("at", task.at);
    if (showJson) q.set("json", "1");
    try { history.replaceState(null, "", "?" + q.toString()); } catch (e) { /* file:// in some browsers */ }
    try { localStorage.setItem(STORE_KEY, JSON.stringify(task)); } catch (e) { /* storage off */ }
  }
  function restore() {
    let task = null;
    if (query.has("p") || query.has("mode")) {
      task = { mode: query.get("mode") || "stability", p: query.get("p") || "",
        param: query.get("param") || "", scale: query.get("scale") || "normal",
        delay: query.get("delay") || "", asymptotic: query.get("asymptotic") === "1",
        negative: query.get("negative") === "1", discrete: query.get("discrete") === "1",
        at: query.get("at") || "" };
    } else {
      try { task = JSON.parse(localStorage.getItem(STORE_KEY) || "null"); } catch (e) { task = null; }
    }
    if (!task || !MODES[task.mode]) task = { mode: "stability", p: MODES.stability.example };
    modeSelect.value = task.mode;
    taskInput.value = task.p || "";
    paramInput.value = task.param || "";
    compressedBox.checked = task.scale === "compressed";
    delayInput.value = task.delay || "";
    asymptoticBox.checked = !!task.asymptotic;
    negativeBox.checked = !!task.negative;
    discreteBox.checked = !!task.discrete;
    atInput.value = task.at || "";
    applyMode();
  }

  // ---- figures: zoom and pan redraw the figure in the worker for the new box
  const PLOT = { left: 70, top: 48, right: 20, bottom: 52 };
  function shownView(equal, view, pw, ph) {
    if (!equal) return view;
    const per = Math.max((view.right - view.left) / pw, (view.top - view.bottom) / ph);
    const cx = (view.left + view.right) / 2, cy = (view.bottom + view.top) / 2;
    return { left: cx - per * pw / 2, right: cx + per * pw / 2,
      bottom: cy - per * ph / 2, top: cy + per * ph / 2 };
  }
  function slug(text) {
    return (text || "figure").replace(/[\\/:*?"<>|\s]+/g, "_").slice(0, 80);
  }
  function download(blob, name) {
    const a = el("a", { href: URL.createObjectURL(blob), download: name });
    document.body.append(a);
    a.click();
    setTimeout(() => { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
  }

  function figurePane(index, info, runToken) {
    const holder = el("div", { class: "plot", tabindex: "0", role: "group",
      "aria-label": info.title + ". Колесо или + и − меняют масштаб, стрелки и перетаскивание " +
        "сдвигают, 0 возвращает исходный вид." });
    const state = { view: Object.assign({}, info.view), equal: false, svg: "", width: 900,
      height: 700, drawing: false, again: false };
    function size() {
      const w = Math.max(280, Math.min(900, Math.floor(holder.clientWidth || 900)));
      return { width: w, height: Math.max(260, Math.round(w * 7 / 9)) };
    }
    async function draw() {
      if (state.drawing) { state.again = true; return; }
      state.drawing = true;
      const s = size();
      state.width = s.width; state.height = s.height;
      const reply = await post({ type: "svg", index: index, view: state.view,
        width: s.width, height: s.height });
      state.drawing = false;
      if (runToken !== currentRun) return;
      state.svg = reply.svg || "";
      holder.innerHTML = state.svg;
      if (state.again) { state.again = false; draw(); }
    }
    function plotBox() {
      return { w: state.width - PLOT.left - PLOT.right, h: state.height - PLOT.top - PLOT.bottom };
    }
    function zoom(factor, sx, sy) {
      const b = plotBox();
      const v = state.view;
      const fx = sx === undefined ? 0.5 : Math.min(1, Math.max(0, (sx - PLOT.left) / b.w));
      const fy = sy === undefined ? 0.5 : Math.min(1, Math.max(0, (sy - PLOT.top) / b.h));
      const cx = v.left + fx * (v.right - v.left), cy = v.top - fy * (v.top - v.bottom);
      state.view = { left: cx + (v.left - cx) / factor, right: cx + (v.right - cx) / factor,
        bottom: cy + (v.bottom - cy) / factor, top: cy + (v.top - cy) / factor };
      draw();
    }
    function pan(dxPixels, dyPixels) {
      const b = plotBox(), v = state.view;
      const dx = -dxPixels / b.w * (v.right - v.left), dy = dyPixels / b.h * (v.top - v.bottom);
      state.view = { left: v.left + dx, right: v.right + dx, bottom: v.bottom + dy, top: v.top + dy };
      draw();
    }
    function reset() { state.view = Object.assign({}, info.view); draw(); }
    function scaleOf(event) {
      const r = holder.getBoundingClientRect();
      const svg = holder.querySelector("svg");
      const k = svg ? state.width / svg.getBoundingClientRect().width : 1;
      return { x: (event.clientX - r.left) * k, y: (event.clientY - r.top) * k, k: k };
    }
    holder.addEventListener("wheel", (event) => {
      event.preventDefault();
      const p = scaleOf(event);
      zoom(event.deltaY < 0 ? 1.25 : 0.8, p.x, p.y);
    }, { passive: false });
    let dragFrom = null;
    holder.addEventListener("pointerdown", (event) => {
      dragFrom = { x: event.clientX, y: event.clientY };
      holder.setPointerCapture(event.pointerId);
    });
    holder.addEventListener("pointermove", (event) => {
      if (!dragFrom) return;
      const k = scaleOf(event).k;
      const dx = (event.clientX - dragFrom.x) * k, dy = (event.clientY - dragFrom.y) * k;
      if (Math.abs(dx) + Math.abs(dy) < 2) return;
      dragFrom = { x: event.clientX, y: event.clientY };
      pan(dx, dy);
    });
    const endDrag = () => { dragFrom = null; };
    holder.addEventListener("pointerup", endDrag);
    holder.addEventListener("pointercancel", endDrag);
    holder.addEventListener("keydown", (event) => {
      const step = 40;
      const keys = {
        "+": () => zoom(1.25), "=": () => zoom(1.25), "-": () => zoom(0.8), "0": reset,
        ArrowLeft: () => pan(step, 0), ArrowRight: () => pan(-step, 0),
        ArrowUp: () => pan(0, step), ArrowDown: () => pan(0, -step),
      };
      if (keys[event.key] && !event.ctrlKey && !event.altKey && !event.metaKey) {
        event.preventDefault();
        keys[event.key]();
      }
    });
    function saveSvg() {
      download(new Blob(['<?xml version="1.0" encoding="UTF-8"?>\n' + state.svg],
        { type: "image/svg+xml" }), slug(info.title) + ".svg");
    }
    function savePng() {
      const image = new Image();
      image.onload = () => {
        const canvas = el("canvas", { width: state.width * 2, height: state.height * 2 });
        const g = canvas.getContext("2d");
        g.scale(2, 2);
        g.drawImage(image, 0, 0);
        canvas.toBlob((blob) => download(blob, slug(info.title) + ".png"), "image/png");
      };
      image.src = "data:image/svg+xml;charset=utf-8," + encodeURIComponent(state.svg);
    }
    const button = (text, label, action) => {
      const b = el("button", { type: "button", "aria-label": label }, text);
      b.addEventListener("click", action);
      return b;
    };
    const tools = el("div", { class: "tools no-print" },
      button("+", "Крупнее", () => zoom(1.25)), button("−", "Мельче", () => zoom(0.8)),
      button("Исходный вид", "Исходный вид", reset),
      button("Сохранить SVG", "Сохранить SVG: " + info.title, saveSvg),
      button("Сохранить PNG", "Сохранить PNG: " + info.title, savePng));
    const figure = el("figure", { class: "figure" }, tools, holder,
      el("figcaption", {}, info.title));
    figure.redraw = draw;
    return figure;
  }

  // ---- results
  function stabilityPanes(json) {
    const panes = [];
    const n = json.degree;
    const hurwitz = json.hurwitz_matrix.map((row) => row.slice());
    panes.push(section("hurwitz", "Критерий Гурвица",
      table("Матрица Гурвица", null, hurwitz, hurwitz.map((_, i) => String(i + 1))),
      table("Миноры Гурвица", ["Значение", "Знак"],
        json.hurwitz_minors.map((m) => [m, m.startsWith("-") ? "< 0" : m === "0" ? "= 0" : "> 0"]),
        json.hurwitz_minors.map((_, i) => "Δ" + (i + 1)), "Минор")));
    const width = Math.max(...json.routh.map((r) => r.length));
    const routh = json.routh.map((r) => r.concat(Array(width - r.length).fill("")));
    const special = (json.routh_special || []).map((s) =>
      el("p", { class: "note" }, typeof s === "string" ? s : (s.text || JSON.stringify(s))));
    panes.push(section("routh", "Таблица Рауса",
      table("Таблица Рауса", null, routh, json.routh_powers), ...special));
    panes.push(section("roots", "Корни",
      table("Корни характеристического уравнения", ["Re", "Im", "Кратность", "Погрешность"],
        json.roots.map((r) => [fmt(r[0]), fmt(r[1]), String(r[2]),
          r[3] === 0 ? "0" : "≤ " + Number(r[3]).toPrecision(2)]),
        json.roots.map((_, i) => String(i + 1)), "№"),
      el("p", {}, "Справа от мнимой оси: " + json.right + ", на мнимой оси: " + json.imaginary +
        ", слева: " + json.left + " (степень " + n + ").")));
    return panes;
  }

  let currentRun = 0;
  async function runTask(task) {
    const token = ++currentRun;
    busy.hidden = false;
    form.setAttribute("aria-busy", "true");
    const options = { param: task.param, scale: task.scale, delay: task.delay,
      asymptotic: task.asymptotic, negative: task.negative, discrete: task.discrete, at: task.at };
    const reply = await post({ type: "run", mode: task.mode, line: task.p, options: options });
    if (token !== currentRun) return;
    busy.hidden = true;
    form.removeAttribute("aria-busy");
    const result = reply.result || { ok: false, error: reply.error || "ошибка" };
    result.mode = task.mode;
    // At a point of the plane the page shows that system: its figures are those of its mode.
    result.figureNames = FIGURE_NAMES[task.mode === "dpartition" && task.at ?
      (task.discrete ? "discrete" : "stability") : task.mode];
    show(result, token);
  }

  function show(result, token) {
    results.replaceChildren();
    verdict.className = "";
    if (!result.ok) {
      verdict.className = "error";
      verdict.replaceChildren(el("strong", {}, "Ошибка: "), el("span", { id: "zelmar-error" },
        result.error));
      taskInput.setAttribute("aria-invalid", "true");
      return;
    }
    taskInput.removeAttribute("aria-invalid");
    let json = null;
    try { json = JSON.parse(result.json); } catch (e) { json = null; }
    const lines = result.report.trimEnd().split("\n");
    const conclusionAt = lines.findIndex((l) => l.startsWith("Вывод:"));
    // A report without a "Вывод:" block is summed up by its last line about stability.
    const summary = [...lines].reverse().find((l) => /устойчив|Запас/.test(l)) || lines[lines.length - 1];
    const conclusion = conclusionAt >= 0 ? lines.slice(conclusionAt) : [summary.trim()];
    // The colour follows the verdict's words, which every mode's report shares.
    const said = conclusion.join(" ");
    verdict.className = /неустойчив/.test(said) ? "unstable" :
      /на границе/.test(said) ? "boundary" : /устойчив/.test(said) ? "stable" : "";
    verdict.replaceChildren(el("strong", {}, conclusion[0]),
      ...conclusion.slice(1).map((l) => el("span", { class: "reason" }, " " + l)));

    const panes = [];
    if (json && result.mode === "stability") panes.push(...stabilityPanes(json));
    const figures = [];
    (result.figures || []).forEach((info, i) => {
      const f = figurePane(i, info, token);
      figures.push(f);
      const names = result.figureNames || [];
      panes.push(section("figure-" + (i + 1), names[i] || info.title, f));
    });
    const report = el("pre", { id: "zelmar-report", class: "report", tabindex: "0" },
      result.report);
    panes.push(section("report", "Отчёт", report,
      el("p", { class: "hint no-print" }, "Расчёт занял " +
        Math.max(1, Math.round(result.milliseconds || 0)) + " мс.")));
    if (showJson)
      panes.push(section("json", "JSON", el("pre", { id: "zelmar-json", class: "report", tabindex: "0" },
        result.json)));
    results.append(...panes);
    figures.forEach((f) => f.redraw());
    document.body.dataset.ready = String(token);
  }

  form.addEventListener("submit", (event) => {
    event.preventDefault();
    const task = currentTask();
    remember(task);
    runTask(task).then(() => results.focus({ preventScroll: true }));
  });
  modeSelect.addEventListener("change", () => {
    applyMode();
    if (!taskInput.value.trim()) taskInput.value = MODES[modeSelect.value].example;
  });
  for (const box of [compressedBox, asymptoticBox, negativeBox, discreteBox])
    box.addEventListener("change", () => form.requestSubmit());
  let resizeTimer = 0;
  window.addEventListener("resize", () => {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(() => results.querySelectorAll("figure").forEach((f) => f.redraw && f.redraw()), 200);
  });

  // Only the modes this build knows can be chosen.
  restore();
  post({ type: "modes" }).then((reply) => {
    const known = new Set(reply.modes || []);
    for (const option of modeSelect.options)
      if (!known.has(option.value)) {
        option.disabled = true;
        option.textContent += " (в этой версии страницы нет)";
      }
    if (!known.has(modeSelect.value)) modeSelect.value = "stability";
    applyMode();
  });
  const first = currentTask();
  if (first.p) runTask(first);
  window.zelmarBench = (line, runs) =>
    post({ type: "bench", line: line, runs: runs }).then((r) => r.milliseconds);
  window.zelmarRun = (mode, line, options) =>
    post({ type: "run", mode: mode, line: line, options: options || {} })
      .then((r) => r.result || { ok: false, crashed: true, error: r.error });
})();
