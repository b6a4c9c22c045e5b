// The playground's benchmark, in one run:
// 1. the nine-template frame in WebAssembly inside headless Chromium against
//    the same frames compiled natively, as a ratio (goal: within 3x); the two
//    are timed in turn, three rounds, so that a change in the machine's load
//    does not fall on one side only: each round gives a ratio, and the run's
//    ratio is their median;
// 2. the page's own work per update while it runs at 60 updates a second with
//    nine templates, a moving controller and the plots on (goal: 95th
//    percentile under 2 ms), timed inside the page with performance.now;
// 3. the pipeline playing a ten-minute tape (72,000 frames), the body of
//    bench_tape's pipeline/ten_minute_tape, in WebAssembly under Node against
//    the same program built natively, three rounds in turn (goal: within 3x);
// 4. the page's update as in 2 while that tape plays, one frame an update.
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
    window.swPlayground.resumeLoop();
  });
  await new Promise((resolve) => setTimeout(resolve, Number(args.seconds) * 1000));
  const times = await page.evaluate(() => {
    window.swPlayground.pauseLoop();
    return window.swPlayground.updateTimes();
  });
  await page.close();
  return {
    updates: times.length,
    perSecond: times.length / Number(args.seconds),
    median: median(times),
    p95: percentile(times, 95),
    max: Math.max(...times),
  };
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
console.log(`page updates over ${args.seconds} s: ${updates.updates} (${updates.perSecond.toFixed(1)} a second)`);
console.log(`  median ${updates.median.toFixed(3)} ms, p95 ${updates.p95.toFixed(3)} ms (goal: under 2 ms), ` +
  `max ${updates.max.toFixed(3)} ms`);
console.log(`a ten-minute tape (${tapes[0].frames} frames) through the pipeline, median of 5 runs, native then WebAssembly (Node) in each round:`);
for (const [index, round] of tapes.entries()) {
  console.log(`  round ${index + 1}: native ${round.native.toFixed(1)} ms, WebAssembly ${round.wasm.toFixed(1)} ms, ratio ${round.ratio.toFixed(2)}x`);
}
console.log(`  ratio        ${median(tapes.map((round) => round.ratio)).toFixed(2)}x, the median round (goal: within 3x)`);
console.log(`page updates with that tape playing, over ${args.seconds} s: ${tapeUpdates.updates} (${tapeUpdates.perSecond.toFixed(1)} a second)`);
console.log(`  median ${tapeUpdates.median.toFixed(3)} ms, p95 ${tapeUpdates.p95.toFixed(3)} ms (goal: under 2 ms), ` +
  `max ${tapeUpdates.max.toFixed(3)} ms`);
