// The checker on the playground page against the host program's check, both
// run here and now: for each template of the table, the page's findings (the
// marks in the template and the list) and its range must be the very texts
// the host program prints for check "TEMPLATE", and two slots that set one
// variable must be found as check finds them. Each slot's transfer curve must
// follow the pipeline (explain) at its readings and span the range's ends,
// catch up with the other inputs when they move (the page works curves out in
// its idle moments, honouring their deadline, with a timeout), and a failing
// WebAssembly must leave the panels and the page working.
//
// node tests/web/playground_checker_test.mjs --page build/web/playground/index.html \
//     --host build/debug/bin/stickweaver-host --work DIR
import { spawnSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { parseArgs } from "node:util";

import { runScript } from "./native_host.mjs";
import { expectEqual, runChecks } from "./named_checks.mjs";
import { PlaygroundPage } from "./playground_page.mjs";

const { values: args } = parseArgs({
  options: { page: { type: "string" }, host: { type: "string" }, work: { type: "string" }, only: { type: "string" } },
});
for (const name of ["page", "host", "work"]) {
  if (!args[name]) throw new Error(`--${name} is required`);
}
mkdirSync(args.work, { recursive: true });

const gameVariables = ["boost_power", "steer_sensitivity", "camera_swivel", "camera_tilt", "steer"];

// The README's examples, the checker's traps, and templates meant to hurt:
// no tab or quote, which the console's own reading of check "..." would change.
const templates = [
  "boost_power 1+lt*2",
  "steer_sensitivity 2^lslr",
  "camera_swivel rslr*90",
  "echo trigger at lt",
  "boost_power 1e3*lt",
  "boost_power lt*0x10",
  "boost_power lt*1,5",
  "boost_power 1.5.5*lt",
  "boost_power abs(lt)",
  "boost_power lt(rt)",
  "boost_power lt2",
  "boost_power lt*2+",
  "boost_power lt/0",
  "boost_power lt**2",
  "boost_power lt%2",
  "boost_power alt",
  "camera_tilt lt",
  "cmd lt;echo rt",
  "echo lt // x",
  "camera_swivel (rslr)*90",
  "boost 1",
  "boost_power 2^3^2*lt",
  "steer lslr/lsud",
  "steer lsud^0.5",
  "steer_sensitivity 1/bt",
  "x lsud/lslr lt",
  "unknown_thing lt*2",
  "boost_power    lt  *  2",
  "boost_power ~lt*1e38*1e38",
  "echo lt rt lslr lsud rslr rsud bt lsup lsdown lsleft lsright rsup rsdown rsleft rsright",
  "steer_sensitivity ((((lslr))))^^2",
  "camera_swivel é rslr*90 ü",
  "boost_power 99999999999999999999999*lt",
  "echo 1",
  "boost_power " + "lt*".repeat(300) + "lt",
];

// check's block for one template: its findings' lines and its range's lines,
// with the console's labels and indent taken off as the page shows them.
function parseChecks(lines) {
  const blocks = [];
  let block = null;
  for (const raw of lines) {
    const line = Buffer.from(raw, "latin1").toString("utf8");
    const heading = /^(template|slot \d): /.exec(line);
    if (heading) {
      block = { heading: line, findings: [], range: [] };
      blocks.push(block);
      continue;
    }
    if (!block || !line.startsWith("  ")) continue;
    const body = line.slice(2);
    if (body.startsWith("finding:     ")) block.findings.push(body.slice(13));
    else if (body === "findings:    none") block.findings.push("findings: none");
    else if (body.startsWith("range:       ")) block.range.push("range: " + body.slice(13));
    else if (body.startsWith(" ".repeat(13))) block.range.push("  " + body.slice(13));
    else throw new Error("a line of check that does not read: " + line);
  }
  return blocks;
}

// The host's own names: its commands and its variables count as known to
// its check, so the page's list holds them too.
function hostNames() {
  const lines = runScript(args.host, args.work, "names", ["load stickweaver", "help", "cvarlist"]);
  const names = new Set();
  for (const line of lines) {
    const command = /^([a-z]+) {2,}\S/.exec(line);
    const variable = /^(\S+) = "/.exec(line);
    if (command) names.add(command[1]);
    if (variable) names.add(variable[1]);
  }
  return [...names];
}

function nativeChecks() {
  const lines = ["load stickweaver", ...gameVariables.map((name) => `cvar ${name} 0`)];
  for (const template of templates) lines.push(`check "${template}"`);
  // Two slots that set one variable, as check of every slot finds them.
  lines.push('aCommand1 "boost_power lt"', 'aCommand3 "boost_power rt*2"', "aCommand5 \"echo lt\"", "check");
  const blocks = parseChecks(runScript(args.host, args.work, "check", lines));
  if (blocks.length !== templates.length + 3) {
    throw new Error(`the host checked ${blocks.length} templates, not ${templates.length + 3}`);
  }
  return { single: blocks.slice(0, templates.length), slots: blocks.slice(templates.length) };
}

// A slot's panel as the page shows it: the findings' lines, the range's, and
// where the marks stand in the template, in bytes.
async function shownCheck(page, slot) {
  return page.$eval(`.slot[data-slot="${slot}"]`, (node) => {
    const section = node.querySelector(".check");
    const marked = section.querySelector(".marked");
    const encoder = new TextEncoder();
    const marks = [];
    let byte = 0;
    for (const child of marked.childNodes) {
      const length = encoder.encode(child.textContent).length;
      if (child.nodeName === "MARK") marks.push(byte);
      byte += length;
    }
    return {
      hidden: section.hidden,
      findings: [...section.querySelectorAll(".findings li")].map((item) => item.textContent),
      range: section.querySelector(".range").textContent.split("\n"),
      marked: marked.textContent,
      marks,
    };
  });
}

async function setTemplate(page, slot, text) {
  await page.$eval(`#template-${slot}`, (input, t) => {
    input.value = t;
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }, text);
}

// The byte each finding marks: the first byte of the character its byte is in.
function expectedMarks(template, findingLines) {
  const bytes = Buffer.from(template, "utf8");
  const starts = new Set();
  for (const line of findingLines) {
    const match = / at byte (\d+): /.exec(line);
    if (!match) continue;
    let at = Math.min(Number(match[1]) - 1, bytes.length - 1);
    while (at > 0 && (bytes[at] & 0xc0) === 0x80) --at;
    starts.add(at);
  }
  return [...starts].sort((a, b) => a - b);
}

async function checkAgainstHost(browser, known) {
  const native = nativeChecks();
  const fragment = "#" + new URLSearchParams({ known: known.join(",") }).toString();
  const playground = await PlaygroundPage.open(browser, args.page, fragment);
  const { page } = playground;
  for (const [index, template] of templates.entries()) {
    const what = `check ${JSON.stringify(template.length > 80 ? template.slice(0, 80) + "..." : template)}`;
    await setTemplate(page, 1, template);
    await page.evaluate(() => window.swPlayground.checkNow());
    const shown = await shownCheck(page, 1);
    const expected = native.single[index];
    expectEqual(expected.heading, "template: " + template, what + ": the host's heading");
    expectEqual(shown.hidden, false, what + ": the panel is shown");
    expectEqual(shown.findings, expected.findings, what + ": findings");
    expectEqual(shown.range, expected.range, what + ": range");
    expectEqual(shown.marked, template, what + ": the marked template is the template");
    expectEqual(shown.marks, expectedMarks(template, expected.findings), what + ": marks at the findings' bytes");
    // The face scripts use answers the same.
    const face = await page.evaluate((t, k) => window.stickweaver.check(t, { knownVariables: k }), template, known);
    expectEqual(face.findings.length ? face.findings.map((f) => f.line) : ["findings: none"], expected.findings,
      what + ": stickweaver.check's findings");
    expectEqual(face.range, expected.range, what + ": stickweaver.check's range");
  }
  // Every slot checked together: the later slot that sets a variable an
  // earlier one sets is told so, as check says it.
  await setTemplate(page, 1, "boost_power lt");
  await setTemplate(page, 2, "");
  await setTemplate(page, 3, "boost_power rt*2");
  await setTemplate(page, 4, "");
  await setTemplate(page, 5, "echo lt");
  await page.evaluate(() => window.swPlayground.checkNow());
  for (const [n, slot] of [1, 3, 5].entries()) {
    const shown = await shownCheck(page, slot);
    expectEqual(`slot ${slot}: ` + (await page.$eval(`#template-${slot}`, (i) => i.value)), native.slots[n].heading,
      `slot ${slot}: the host's heading`);
    expectEqual(shown.findings, native.slots[n].findings, `slot ${slot} among the others: findings`);
    expectEqual(shown.range, native.slots[n].range, `slot ${slot} among the others: range`);
  }
  expectEqual((await shownCheck(page, 2)).hidden, true, "an empty slot shows no check");
  if (playground.errors.length) throw new Error("page errors: " + playground.errors.join("; "));
  await page.close();
}

// ---- a list of known variables with kinds and limits ------------------------

// The page's list feeds the checker as --known-variables feeds --check FILE:
// the same findings, by the same bytes, for each slot of a settings file.
const knownList = ["boost_power:float:0..1", "gear:int", "flag:bool", "label:text", "steer:float:-0.5..0.5"];
const listedSlots = [
  "boost_power lt*2",
  "gear lslr*3",
  "flag lt",
  "label lt*1e3",
  "steer lslr",
  "nope lt",
  "boost_power rt",
  "gear 1/lsud",
  "echo lt",
];

// --check's warnings, by slot: "NAME at byte N: sentence" as check words them.
function nativeFileChecks() {
  const settings = join(args.work, "listed.cfg");
  const known = join(args.work, "known.txt");
  writeFileSync(settings, listedSlots.map((t, i) => `aCommand${i + 1} "${t}"`).join("\n") + "\n");
  writeFileSync(known, knownList.join("\n") + "\n");
  const run = spawnSync(args.host, ["--check", settings, "--known-variables", known], { encoding: "utf8" });
  if (run.status !== 1) throw new Error(`--check exited with ${run.status}: ${run.stderr}${run.stdout}`);
  const bySlot = listedSlots.map(() => []);
  for (const line of run.stdout.split("\n")) {
    const match = /^.*listed\.cfg:(\d+):(\d+): warning: ([a-z-]+): (.*)$/.exec(line);
    if (!match) continue;
    // The template's first byte stands in column 12, after 'aCommandN "'.
    bySlot[Number(match[1]) - 1].push(`${match[3]} at byte ${Number(match[2]) - 11}: ${match[4]}`);
  }
  return bySlot;
}

async function checkListAgainstHostFile(browser) {
  const expected = nativeFileChecks();
  const params = new URLSearchParams({ known: knownList.join(",") });
  listedSlots.forEach((template, i) => params.set("t" + (i + 1), template));
  const playground = await PlaygroundPage.open(browser, args.page, "#" + params.toString());
  const { page } = playground;
  await page.evaluate(() => window.swPlayground.checkNow());
  for (const [index, template] of listedSlots.entries()) {
    const shown = await shownCheck(page, index + 1);
    const findings = shown.findings[0] === "findings: none" ? [] : shown.findings;
    expectEqual(findings, expected[index], `slot ${index + 1} ${JSON.stringify(template)} with the list: --check's findings`);
  }
  expectEqual(expected.flat().some((line) => line.startsWith("host-clamps")), true, "the list's limits are met");
  if (playground.errors.length) throw new Error("page errors: " + playground.errors.join("; "));
  await page.close();
}

// ---- the transfer curve ------------------------------------------------------

async function curveShown(page, slot) {
  return page.$eval(`.slot[data-slot="${slot}"]`, (node) => ({
    choice: node.querySelector(".curve-input").selectedOptions[0].textContent,
    left: node.querySelector(".curve-left").textContent,
    right: node.querySelector(".curve-right").textContent,
    high: node.querySelector(".curve-high").textContent,
    low: node.querySelector(".curve-low").textContent,
    none: node.querySelector(".curve-none").hidden ? "" : node.querySelector(".curve-none").textContent,
  }));
}

// The page with these slots ({t1: template, ...}) checked and the controller
// held at pad, after one update and once its curves have caught up.
async function openWithCurves(browser, slots, pad) {
  const fragment = "#" + new URLSearchParams({ ...slots, known: "boost_power,steer,camera_swivel" }).toString();
  const playground = await PlaygroundPage.open(browser, args.page, fragment);
  await playground.page.evaluate(() => window.swPlayground.checkNow());
  await playground.holdGamepad(pad);
  await playground.step();
  await playground.curvesSettled();
  return playground;
}

// The pad with one raw input at a reading.
const padKeys = ["lt", "rt", "lx", "ly", "rx", "ry"];
function padWith(pad, input, reading) {
  return { ...pad, [padKeys[input]]: reading };
}

async function checkCurves(browser) {
  const live = { lt: 128, rt: 40, lx: 0, ly: 0, rx: 16384, ry: 0 };
  const playground = await openWithCurves(browser, {
    t1: "boost_power lt*2",
    t2: "steer rslr*lt",
    t3: "echo lt/lslr",
    t4: "echo hello",
    t5: "camera_swivel 90*bt",
  }, live);
  const { page } = playground;

  // The main input: the raw input the template names first.
  expectEqual(await curveShown(page, 1), { choice: "the first named (left trigger)", left: "0", right: "255", high: "2", low: "0", none: "" },
    "a trigger's curve over its readings");
  expectEqual((await curveShown(page, 2)).choice, "the first named (right stick X)", "the input named first, not the checker's order");
  expectEqual((await curveShown(page, 2)).left, "-32768", "a stick axis's curve from its lowest reading");
  // The live point: the reading of the curve's input and the number the slot's line carries now.
  for (const [slot, input, line] of [[1, "left trigger", "boost_power"], [2, "right stick X", "steer"]]) {
    const state = await page.evaluate((s) => window.swPlayground.curveState(s - 1), slot);
    const shownLine = (await playground.slot(slot)).line;
    expectEqual(state.input, input, `slot ${slot}: the curve's input`);
    expectEqual([state.live.reading, state.live.value.toFixed(6)],
      [live[padKeys[{ "left trigger": 0, "right stick X": 4 }[input]]], shownLine.slice(line.length + 1)],
      `slot ${slot}: the live point is the live reading and the line's number`);
  }
  expectEqual((await curveShown(page, 4)).none, "no controller input: the line is the same at every reading", "a template without an input");

  // Each point is what the pipeline makes of the template at that reading,
  // the other inputs at their live readings; nothing sent and failing words marked.
  const cases = [
    { slot: 1, input: 0, template: "boost_power lt*2" },
    { slot: 2, input: 4, template: "steer rslr*lt" },
    { slot: 2, input: 0, template: "steer rslr*lt" },
    { slot: 3, input: 2, template: "echo lt/lslr" },
    { slot: 5, input: 1, template: "camera_swivel 90*bt" },
  ];
  for (const c of cases) {
    const points = await page.evaluate((s, i, p) => {
      const curve = window.stickweaver.curve(s - 1, i, p, 256);
      return { readings: [...curve.readings], values: [...curve.values].map(String), flags: [...curve.flags] };
    }, c.slot, c.input, live);
    const what = `curve of ${c.template} against input ${c.input}`;
    expectEqual(points.readings.length >= 256, true, what + ": 256 readings or more");
    const picks = [0, 1, points.readings.length >> 1, points.readings.length - 1, points.readings.indexOf(0)];
    for (const at of picks.filter((k) => k >= 0)) {
      const reading = points.readings[at];
      const explained = await playground.explain(c.template, padWith(live, c.input, reading), { knownVariables: ["boost_power", "steer", "camera_swivel"] });
      const flag = explained.line === "" ? 1 : explained.failedWords.length > 0 ? 2 : 0;
      expectEqual([points.values[at], points.flags[at]], [String(explained.lineValue === undefined ? NaN : explained.lineValue), flag],
        `${what} at ${reading}`);
    }
    if (c.slot === 3) {
      expectEqual(points.flags[points.readings.indexOf(0)], 2, what + ": the word fails at lslr 0");
    }
  }
  // A trigger's curve spans the range check gives it.
  const check = await page.evaluate(() => window.stickweaver.check("boost_power lt*2"));
  expectEqual(check.range[1], "  sets boost_power: from 0.000000 to 2.000000, 0.000000 at rest", "the range of the curve's template");

  // Another input picked by the player, by the keyboard.
  await page.focus('.slot[data-slot="2"] .curve-input');
  await page.select('.slot[data-slot="2"] .curve-input', "0");
  await playground.step();
  await playground.curvesSettled();
  expectEqual((await curveShown(page, 2)).right, "255", "the curve against the input the player picked");
  expectEqual(await page.evaluate(() => location.hash.includes("t2=")), true, "the choice leaves the address alone");

  // A failing WebAssembly: the call that meets it fails, the page goes on
  // and its panels answer again. The check's own entry traps, as a fault
  // inside it would; the fresh pipeline the face starts has its own.
  const trap = () => window.stickweaver.benchModule()._sw_check_slots = () => {
    throw new WebAssembly.RuntimeError("memory access out of bounds");
  };
  await page.evaluate(trap);
  const failed = await page.evaluate(() => {
    try {
      window.stickweaver.checkSlots({});
      return "no failure";
    } catch (error) {
      return error.name;
    }
  });
  expectEqual(failed, "PipelineFailure", "a check that meets a failed WebAssembly");
  await page.evaluate(trap);
  await setTemplate(page, 1, "boost_power lt*3");
  await page.evaluate(() => window.swPlayground.checkNow());
  const problem = await page.$eval('.slot[data-slot="1"] .check-problem', (n) => ({ hidden: n.hidden, text: n.textContent }));
  expectEqual(problem.hidden, false, "the panel says the check failed");
  expectEqual(/^The check could not be made: the template pipeline failed \(memory access out of bounds\)/.test(problem.text), true,
    "its words: " + problem.text);
  await playground.step();
  await setTemplate(page, 1, "boost_power lt*4");
  await page.evaluate(() => window.swPlayground.checkNow());
  await playground.step();
  await playground.curvesSettled();
  const after = await shownCheck(page, 1);
  expectEqual(after.range[1], "  sets boost_power: from 0.000000 to 4.000000, 0.000000 at rest", "the next check answers");
  expectEqual(await page.$eval('.slot[data-slot="1"] .check-problem', (n) => n.hidden), true, "and the note goes");
  expectEqual((await curveShown(page, 1)).high, "4", "the curve follows the fresh pipeline");
  if (playground.errors.length) throw new Error("page errors: " + playground.errors.join("; "));
  await page.close();
}

// ---- curves that follow the readings ------------------------------------------

// The points a slot's curve shows, and the pipeline's for the same readings.
async function shownPoints(page, slot) {
  const state = await page.evaluate((s) => window.swPlayground.curveState(s - 1), slot);
  return { readings: state.readings, values: state.values, flags: state.flags };
}
async function pipelinePoints(page, slot, input, pad) {
  return page.evaluate((s, i, p) => {
    const curve = window.stickweaver.curve(s - 1, i, p, 128);
    return { readings: [...curve.readings], values: [...curve.values].map(String), flags: [...curve.flags] };
  }, slot, input, pad);
}

// The page works curves out after its update, in idle moments. A curve whose
// other inputs move must catch up with them: slot 1 runs along the right
// stick's X and depends on the left trigger, slot 3 along the same axis on
// the right trigger's reading, slot 2 on nothing else.
async function checkCurvesFollow(browser) {
  const first = { lt: 128, rt: 40, lx: 0, ly: 0, rx: 16384, ry: 0 };
  const playground = await openWithCurves(browser, {
    t1: "steer rslr*lt",
    t2: "boost_power lt*2",
    t3: "camera_swivel rslr/rt",
  }, first);
  const { page } = playground;
  expectEqual(await shownPoints(page, 1), await pipelinePoints(page, 1, 4, first), "slot 1's curve for the first readings");
  const moved = { ...first, lt: 40 };
  expectEqual(JSON.stringify(await pipelinePoints(page, 1, 4, moved)) !== JSON.stringify(await pipelinePoints(page, 1, 4, first)),
    true, "the move changes the curve");
  await playground.holdGamepad(moved);
  await playground.step();
  await playground.curvesSettled();
  expectEqual(await shownPoints(page, 1), await pipelinePoints(page, 1, 4, moved),
    "after the left trigger moves, slot 1's curve is the pipeline's for the new readings");
  expectEqual(await shownPoints(page, 2), await pipelinePoints(page, 2, 0, moved), "slot 2's curve, along the moved input");

  // The idle moments, by hand: the page's requests are held here and answered
  // with the deadline a test picks.
  await page.evaluate(() => {
    window.heldIdle = [];
    window.requestIdleCallback = (callback, options) => window.heldIdle.push({ callback, options });
    window.answerIdle = (remaining, didTimeout) => {
      const held = window.heldIdle.shift();
      if (!held) return "no idle request";
      held.callback({ timeRemaining: () => remaining, didTimeout });
      return "answered";
    };
  });
  const third = { ...moved, lt: 200, rt: 100, rx: -8000 };
  await playground.holdGamepad(third);
  await playground.step();
  const requests = await page.evaluate(() => window.heldIdle.map((held) => held.options && held.options.timeout));
  expectEqual(requests.length === 1 && requests[0] > 0 && requests[0] <= 100, true,
    `one idle request, with a timeout of at most 100 ms: ${JSON.stringify(requests)}`);
  // The live point follows the update at once; the curve waits.
  const waiting = await page.evaluate(() => window.swPlayground.curveState(0));
  expectEqual([waiting.live.reading, waiting.live.value.toFixed(6)],
    [third.rx, (await playground.slot(1)).line.slice("steer ".length)], "the live point follows the update while its curve waits");
  expectEqual(await shownPoints(page, 1), await pipelinePoints(page, 1, 4, moved), "the curve waits for an idle moment");

  expectEqual(await page.evaluate(() => window.answerIdle(0, false)), "answered", "the page asked for an idle moment");
  expectEqual(await shownPoints(page, 1), await pipelinePoints(page, 1, 4, moved), "no curve is begun in an idle moment with no time left");
  expectEqual(await page.evaluate(() => window.answerIdle(0, true)), "answered", "the page asked again");
  expectEqual(await shownPoints(page, 1), await pipelinePoints(page, 1, 4, third), "on the timeout, the oldest curve is worked out");
  expectEqual(await shownPoints(page, 3), await pipelinePoints(page, 3, 4, moved), "one curve a pass on the timeout");

  // A curve that waits longer than an idle moment takes is shown as behind.
  await new Promise((resolve) => setTimeout(resolve, 300));
  await playground.step();
  const behind = async (slot) =>
    page.$eval(`.slot[data-slot="${slot}"] .curve-box`, (box) => [box.classList.contains("behind"), box.getAttribute("aria-busy")]);
  expectEqual(await behind(3), [true, "true"], "a curve 300 ms behind its readings is marked");
  expectEqual(await behind(1), [false, "false"], "a curve worked out for these readings is not");
  expectEqual(await page.evaluate(() => window.answerIdle(50, false)), "answered", "the page asked for the waiting curve");
  expectEqual(await shownPoints(page, 3), await pipelinePoints(page, 3, 4, third), "with time to spare, the waiting curve is worked out");
  expectEqual(await behind(3), [false, "false"], "and no longer marked");
  await playground.curvesSettled();

  // A browser without idle callbacks: the curves catch up in slices of their own.
  await page.evaluate(() => delete window.requestIdleCallback);
  expectEqual(await page.evaluate(() => typeof window.requestIdleCallback), "undefined", "no idle callbacks");
  const fourth = { ...third, lt: 10, rt: 250 };
  await playground.holdGamepad(fourth);
  await playground.step();
  await playground.curvesSettled();
  expectEqual(await shownPoints(page, 1), await pipelinePoints(page, 1, 4, fourth), "without idle callbacks, slot 1 catches up");
  expectEqual(await shownPoints(page, 3), await pipelinePoints(page, 3, 4, fourth), "and slot 3");
  if (playground.errors.length) throw new Error("page errors: " + playground.errors.join("; "));
  await page.close();
}

const known = [...new Set([...gameVariables, ...hostNames()])];
await runChecks({
  againstHost: (browser) => checkAgainstHost(browser, known),
  listAgainstHostFile: checkListAgainstHostFile,
  curves: checkCurves,
  curvesFollow: checkCurvesFollow,
}, args.only);
