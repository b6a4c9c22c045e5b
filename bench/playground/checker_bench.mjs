// The checker in the playground's WebAssembly, inside headless Chromium:
// 1. the range of a one-stick-axis template over all 65,536 readings
//    (sw_bench_range: the sweep alone, goal under 60 ms), and the whole check
//    the page shows for it (findings, range and their texts: sw_check);
// 2. one slot's transfer curve as the page works it out (in an idle moment
//    after an update, web/curve_refresh.js): a grid
//    of 128 readings over a stick axis and over a trigger whose template
//    names the other trigger too (bt), and a trigger's every reading.
// Each is run once untimed, then timed --runs times; the median and the
// slowest are reported.
// node bench/playground/checker_bench.mjs --page PAGE [--runs N]
import { parseArgs } from "node:util";

import { PlaygroundPage, launchBrowser } from "../../tests/web/playground_page.mjs";

const { values: args } = parseArgs({
  options: { page: { type: "string" }, runs: { type: "string", default: "15" } },
});
if (!args.page) throw new Error("--page is required");

const stickTemplate = "steer_sensitivity lslr*2";

async function timed(page, what, runs) {
  return page.evaluate(
    (source, count) => {
      const work = new Function(`return ${source}`)();
      let kept = work();
      const times = [];
      for (let run = 0; run < count; ++run) {
        const start = performance.now();
        kept = work();
        times.push(performance.now() - start);
      }
      times.sort((a, b) => a - b);
      return { median: times[Math.floor(times.length / 2)], max: times[times.length - 1], kept };
    },
    what,
    runs
  );
}

const browser = await launchBrowser();
let results;
try {
  const fragment = "#" + new URLSearchParams({ t1: stickTemplate, t2: "boost_power bt*100" }).toString();
  const playground = await PlaygroundPage.open(browser, args.page, fragment);
  const { page } = playground;
  const runs = Number(args.runs);
  const pad = "{ lt: 100, rt: 0, lx: 1000, ly: 0, rx: 0, ry: 0 }";
  results = {
    range: await timed(page, `() => window.stickweaver.benchRange(${JSON.stringify(stickTemplate)})`, runs),
    check: await timed(page, `() => window.stickweaver.check(${JSON.stringify(stickTemplate)}).range.length`, runs),
    stickCurve: await timed(page, `() => window.stickweaver.curve(0, 2, ${pad}, 128).readings.length`, runs * 20),
    triggerCurve: await timed(page, `() => window.stickweaver.curve(1, 0, ${pad}, 128).readings.length`, runs * 20),
    everyTrigger: await timed(page, `() => window.stickweaver.curve(1, 0, ${pad}, 256).readings.length`, runs * 20),
  };
  if (results.range.kept !== 65536) throw new Error(`the sweep took ${results.range.kept} readings, not 65,536`);
  await page.close();
} finally {
  await browser.close();
}
const line = (what, r) => `  ${what}: median ${r.median.toFixed(2)} ms, slowest ${r.max.toFixed(2)} ms`;
console.log(`checker in WebAssembly, headless Chromium, ${args.runs} timed runs (curves ${Number(args.runs) * 20}):`);
console.log(line(`range of "${stickTemplate}" over all 65,536 readings (goal: under 60 ms)`, results.range));
console.log(line(`whole check of the same, as the page shows it`, results.check));
console.log(line(`curve against the left stick X, ${results.stickCurve.kept} readings`, results.stickCurve));
console.log(line(`curve of "boost_power bt*100" against the left trigger, ${results.triggerCurve.kept} readings`, results.triggerCurve));
console.log(line(`the same over every reading, ${results.everyTrigger.kept}`, results.everyTrigger));
