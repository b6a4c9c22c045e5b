// The playground's benchmark, in one run:
// 1. the nine-template frame in WebAssembly inside headless Chromium against
//    the same frames compiled natively, as a ratio (goal: within 3x); the two
//    are timed in turn, three rounds, so that a change in the machine's load
//    does not fall on one side only: each round gives a ratio, and the run's
//    ratio is their median;
// 2. the page's own work per update while it runs at 60 updates a second with
//    nine templates, a moving controller and the plots on (goal: 95th
//    percentile under 2 ms), timed inside the page with performance.now; and
//    the work the update hands on to the browser's idle moments (the slots'
//    transfer curves), timed there too: main-thread time a second, each
//    refresh and each idle pass, and how long a curve lagged its readings;
// 3. the pipeline playing a ten-minute tape (72,000 frames), the body of
//    bench_tape's pipeline/ten_minute_tape, in WebAssembly under Node against
//    the same program built natively, three rounds in turn (goal: within 3x);
// 4. the page's update and curves as in 2 while that tape plays, one frame an
//    update.
// A page from before the curves left the update (no curveTimes) is timed as
// well, its curves inside its update, so that the two can be run in turn.
// node bench/playground/playground_bench.mjs --page PAGE --native PROGRAM \
//     --tape-native PROGRAM --tape-wasm PROGRAM.js --work DIR [--seconds N]
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { parseArgs } from "node:util";

import { PlaygroundPage, launchBrowser } from "../../tests/web/playground_page.mjs";

const { values: args } = parseArgs({
  options: {
    page: { type: "string" },
    native: { type: "string" },
    "tape-native": { type: "string" },
    "tape-wasm": { type: "string" },
    work: { type: "string", default: "build/web/bench-playground" },
    frames: { type: "string", default: "200000" },
    seconds: { type: "string", default: "10" },
    rounds: { type: "string", default: "3" },
  },
});
const frames = Number(args.frames);

const sum = (values) => values.reduce((total, value) => total + value, 0);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};

// One round of the WebAssembly's frames in an open page: the same passes as
// the native program, one to warm up and five timed.
async function wasmFrames(page) {
  const result = await page.evaluate((count) => {
    const module = window.stickweaver.benchModule();
    module.ccall("sw_bench_frames", "number", ["number", "number"], [1, count]);
    const times = [];
    let decided = 0;
    for (let pass = 0; pass < 5; ++pass) {
      const start = performance.now();
      decided += module.ccall("sw_bench_frames", "number", ["number", "number"], [1, count]);
      times.push(((performance.now() - start) * 1e6) / count);
    }
    return { times, decided };
  }, frames);
  return { nsPerFrame: median(result.times), deliveries: result.decided };
}

function nativeFrames() {
  return JSON.parse(execFileSync(args.native, [String(frames)], { encoding: "utf8" }));
}

async function frameRounds(browser) {
  const playground = await PlaygroundPage.open(browser, args.page);
  const rounds = [];
  for (let round = 0; round < Number(args.rounds); ++round) {
    const native = nativeFrames();
    const wasm = await wasmFrames(playground.page);
    if (wasm.deliveries !== native.deliveries) {
      throw new Error(`the two builds decided ${wasm.deliveries} and ${native.deliveries} deliveries`);
    }
    rounds.push({ native: native.nsPerFrame, wasm: wasm.nsPerFrame, ratio: wasm.nsPerFrame / native.nsPerFrame });
  }
  await playground.page.close();
  return rounds;
}

// The templates of the frames above, as the page's WebAssembly lists them.
async function benchTemplates(browser) {
  const playground = await PlaygroundPage.open(browser, args.page);
  const templates = await playground.page.evaluate(() =>
    JSON.parse(window.stickweaver.benchModule().ccall("sw_bench_templates", "string", [], []))
  );
  await playground.page.close();
  return templates;
}

// The ten-minute tape through the pipeline: native, then WebAssembly under
// Node, in each round; both must decide the same deliveries.
function tapeRounds() {
  const rounds = [];
  for (let round = 0; round < Number(args.rounds); ++round) {
    const native = JSON.parse(execFileSync(args["tape-native"], { encoding: "utf8" }));
    const wasm = JSON.parse(execFileSync(process.execPath, [args["tape-wasm"]], { encoding: "utf8" }));
    if (wasm.deliveries !== native.deliveries || wasm.frames !== native.frames) {
      throw new Error(`the two builds decided ${wasm.deliveries} and ${native.deliveries} deliveries`);
    }
    rounds.push({ native: native.ms, wasm: wasm.ms, ratio: wasm.ms / native.ms, frames: native.frames });
  }
  return rounds;
}

async function pageUpdates(browser, { tapeFile = null } = {}) {
  const params = new URLSearchParams();
  (await benchTemplates(browser)).forEach((template, index) => params.set("t" + (index + 1), template));
  const playground = await PlaygroundPage.open(browser, args.page, "#" + params.toString());
  const { page } = playground;
  if (tapeFile) {
    await (await page.$("#tape-open")).uploadFile(tapeFile);
    await page.waitForFunction(() => window.swPlayground.tape.state().tape !== null, { timeout: 60000 });
    await page.click("#tape-loop");
    await page.click("#tape-play");
  }
  // A controller that moves in every update, and the page's own loop.
  await page.evaluate(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    navigator.getGamepads = () => {
      const t = performance.now() / 1000;
      buttons[6] = { pressed: true, touched: true, value: (Math.sin(t * 3) + 1) / 2 };
      buttons[7] = { pressed: true, touched: true, value: (Math.cos(t * 2) + 1) / 2 };
      return [{ index: 0, id: "bench pad", connected: true, mapping: "standard", timestamp: t,
        axes: [Math.sin(t), Math.cos(t * 1.3), Math.sin(t * 0.7), Math.cos(t * 2.1)], buttons }];
    };
    window.swPlayground.clearUpdateTimes();
    if (window.swPlayground.clearCurveTimes) window.swPlayground.clearCurveTimes();
    window.swPlayground.resumeLoop();
  });
  await new Promise((resolve) => setTimeout(resolve, Number(args.seconds) * 1000));
  const { times, curves } = await page.evaluate(() => {
    window.swPlayground.pauseLoop();
    const play = window.swPlayground;
    return { times: play.updateTimes(), curves: play.curveTimes ? play.curveTimes() : null };
  });
  await page.close();
  return {
    updates: times.length,
    perSecond: times.length / Number(args.seconds),
    median: median(times),
    p95: percentile(times, 95),
    max: Math.max(...times),
    msPerSecond: sum(times) / Number(args.seconds),
    curves: curves && curveFigures(curves),
  };
}

// The curves' refreshes in the idle moments: how much main-thread time they
// took, a refresh and an idle pass at a time, and how long a curve lagged.
function curveFigures(refreshes) {
  const ms = refreshes.map((refresh) => refresh.ms);
  const passes = new Map();
  for (const refresh of refreshes) passes.set(refresh.pass, (passes.get(refresh.pass) || 0) + refresh.ms);
  const behind = refreshes.map((refresh) => refresh.behindMs);
  const none = refreshes.length === 0;
  return {
    refreshes: refreshes.length,
    perSecond: refreshes.length / Number(args.seconds),
    msPerSecond: sum(ms) / Number(args.seconds),
    median: none ? NaN : median(ms),
    p95: none ? NaN : percentile(ms, 95),
    max: none ? NaN : Math.max(...ms),
    passes: passes.size,
    passP95: none ? NaN : percentile([...passes.values()], 95),
    passMax: none ? NaN : Math.max(...passes.values()),
    timedOut: new Set(refreshes.filter((refresh) => refresh.timedOut).map((refresh) => refresh.pass)).size,
    behindMedian: none ? NaN : median(behind),
    behindP95: none ? NaN : percentile(behind, 95),
    behindMax: none ? NaN : Math.max(...behind),
  };
}

function printUpdates(what, updates) {
  console.log(`${what}, over ${args.seconds} s: ${updates.updates} (${updates.perSecond.toFixed(1)} a second)`);
  console.log(`  median ${updates.median.toFixed(3)} ms, p95 ${updates.p95.toFixed(3)} ms (goal: under 2 ms), ` +
    `max ${updates.max.toFixed(3)} ms; ${updates.msPerSecond.toFixed(1)} ms of main thread a second`);
  const c = updates.curves;
  if (!c) {
    console.log("  curves: worked out inside the update (a page from before they left it), counted above");
    return;
  }
  console.log(`  curves, worked out in idle moments: ${c.refreshes} (${c.perSecond.toFixed(1)} a second), ` +
    `${c.msPerSecond.toFixed(1)} ms of main thread a second`);
  console.log(`    a refresh: median ${c.median.toFixed(3)} ms, p95 ${c.p95.toFixed(3)} ms, max ${c.max.toFixed(3)} ms; ` +
    `an idle pass (${c.passes}, ${c.timedOut} on the timeout): p95 ${c.passP95.toFixed(3)} ms, max ${c.passMax.toFixed(3)} ms`);
  console.log(`    a curve behind its readings until shown: median ${c.behindMedian.toFixed(1)} ms, ` +
    `p95 ${c.behindP95.toFixed(1)} ms, max ${c.behindMax.toFixed(1)} ms`);
  console.log(`  update and curves together: ${(updates.msPerSecond + c.msPerSecond).toFixed(1)} ms of main thread a second`);
}

mkdirSync(args.work, { recursive: true });
const tapeFile = join(args.work, "ten_minutes.tape");
execFileSync(args["tape-native"], ["--write", tapeFile]);
const tapes = tapeRounds();
const browser = await launchBrowser();
let rounds;
let updates;
let tapeUpdates;
try {
  rounds = await frameRounds(browser);
  updates = await pageUpdates(browser);
  tapeUpdates = await pageUpdates(browser, { tapeFile });
} finally {
  await browser.close();
}
console.log(`nine-template frame, ${frames} frames a pass, median of 5 passes, native then WebAssembly in each round:`);
for (const [index, round] of rounds.entries()) {
  console.log(`  round ${index + 1}: native ${round.native.toFixed(1)} ns, WebAssembly ${round.wasm.toFixed(1)} ns ` +
    `in headless Chromium, ratio ${round.ratio.toFixed(2)}x`);
}
console.log(`  ratio        ${median(rounds.map((round) => round.ratio)).toFixed(2)}x, the median round (goal: within 3x)`);
printUpdates("page updates", updates);
console.log(`a ten-minute tape (${tapes[0].frames} frames) through the pipeline, median of 5 runs, native then WebAssembly (Node) in each round:`);
for (const [index, round] of tapes.entries()) {
  console.log(`  round ${index + 1}: native ${round.native.toFixed(1)} ms, WebAssembly ${round.wasm.toFixed(1)} ms, ratio ${round.ratio.toFixed(2)}x`);
}
console.log(`  ratio        ${median(tapes.map((round) => round.ratio)).toFixed(2)}x, the median round (goal: within 3x)`);
printUpdates("page updates with that tape playing", tapeUpdates);
