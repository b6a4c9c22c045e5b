// The playground against the native build, both run here and now: every case
// of the table must give the page the same substituted text, line and
// delivery as the host program's explain, and a trace of the page's frames
// must list the same deliveries as the real module's dispatch in the host.
//
// node tests/web/playground_test.mjs --page build/web/playground/index.html \
//     --host build/debug/bin/stickweaver-host --work DIR
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { parseArgs } from "node:util";

import * as table from "./playground_cases.mjs";
import { nativeExplanations, nativeTrace } from "./native_host.mjs";
import { PlaygroundPage, launchBrowser } from "./playground_page.mjs";

const { values: args } = parseArgs({
  options: { page: { type: "string" }, host: { type: "string" }, work: { type: "string" } },
});
for (const name of ["page", "host", "work"]) {
  if (!args[name]) throw new Error(`--${name} is required`);
}
mkdirSync(args.work, { recursive: true });

let failures = 0;
let checks = 0;
function expectEqual(actual, expected, what) {
  ++checks;
  if (actual === expected) return;
  ++failures;
  if (failures <= 40) {
    console.log(`MISMATCH ${what}\n  page:   ${JSON.stringify(actual)}\n  native: ${JSON.stringify(expected)}`);
  }
}

const describe = (c) =>
  `template ${JSON.stringify(c.template)} pad ${JSON.stringify(c.pad)} settings ${JSON.stringify(c.settings)}`;

// The face scripts use gives the same route as explain's delivery sentence.
function expectRoute(route, native, what) {
  const direct = /^direct set of (\S+) to /.exec(native.delivery);
  if (direct) {
    expectEqual(route.kind, "direct", what + " route kind");
    expectEqual(route.name, direct[1], what + " route name");
  } else if (native.delivery.startsWith("executed as a console command")) {
    expectEqual(route.kind, "command", what + " route kind");
  } else {
    expectEqual(route.kind, "none", what + " route kind");
  }
  expectEqual(native.delivery.startsWith(route.reason), true, what + " route reason starts the delivery");
}

async function checkExplanations(browser) {
  const cases = table.explainCases();
  const expected = nativeExplanations(args.host, args.work, table.gameVariables, [
    ...cases,
    table.onScreenCase,
  ]);
  // The page's own list of known variables is the table's, as the face's is.
  const known = "#" + new URLSearchParams({ known: table.knownVariables.join(",") }).toString();
  const playground = await PlaygroundPage.open(browser, args.page, known);
  let typed = null;
  for (const [index, c] of cases.entries()) {
    const what = describe(c);
    if (c.template !== typed) {
      await playground.typeTemplate(1, c.template);
      typed = c.template;
    }
    await playground.applySettings(c.settings);
    await playground.holdGamepad(c.pad);
    await playground.step();
    const shown = await playground.slot(1);
    const native = expected[index];
    expectEqual(shown.substituted, native.substituted, what + " substituted");
    expectEqual(shown.line, native.line, what + " line");
    expectEqual(shown.delivery, native.delivery, what + " delivery");
    const face = await playground.explain(c.template, c.pad, {
      knownVariables: table.knownVariables,
      forceExecute: c.settings.forceExecute,
      logMode: c.settings.logMode,
    });
    // The rows read the page's own numbers; explain() hands its values over
    // another way, so a value read from the wrong place shows here.
    const shownValues = await playground.values();
    for (const [name, value] of Object.entries(face.values)) {
      expectEqual(shownValues[name], value.toFixed(4), what + " value " + name);
    }
    expectEqual(face.substituted, native.substituted, what + " explain() substituted");
    expectEqual(face.line, native.line, what + " explain() line");
    expectEqual(face.delivery, native.delivery, what + " explain() delivery");
    expectRoute(face.route, native, what + " explain()");
  }
  // An entry of the list of known variables that does not read is named, by
  // the face as an error and on the page on the list itself.
  const unreadable = [
    ["boost_power:integer", "after the name come a kind (float, int, bool, text) and limits (MIN..MAX)"],
    ["fov:int:60..1e", "the limits are MIN..MAX with numbers, either end left out"],
    [":float", "no name before the ':'"],
  ];
  for (const [entry, why] of unreadable) {
    const message = await playground.page.evaluate((e) => {
      try {
        window.stickweaver.explain("boost_power lt", {}, { knownVariables: ["boost_power", e] });
        return "";
      } catch (error) {
        return error.message;
      }
    }, entry);
    expectEqual(message, `options.knownVariables[1]: known variable '${entry}': ${why}`, "unreadable entry " + entry);
  }
  await playground.page.type("#known-variables", "\nfov:int:60..");
  await playground.step();
  expectEqual(await playground.page.$eval("#known-variables", (box) => box.validity.valid), true, "a list that reads");
  await playground.page.type("#known-variables", "1e");
  await playground.step();
  expectEqual(
    await playground.page.$eval("#known-variables", (box) => box.validationMessage),
    "known variable 'fov:int:60..1e': the limits are MIN..MAX with numbers, either end left out",
    "the page marks the list"
  );
  // A failed word is marked as it stands in the line.
  await playground.typeTemplate(1, "cmd 1/0 (lt");
  await playground.holdGamepad(table.pads[0]);
  await playground.step();
  const marked = await playground.slot(1);
  expectEqual(JSON.stringify(marked.failed), JSON.stringify(["1/0(0.0000"]), "failed word marked");
  expectEqual(
    await playground.text("#controller-status"),
    "Controller in slot 2: scripted test pad (STANDARD GAMEPAD)",
    "the browser's slot of the controller"
  );
  if (playground.errors.length) throw new Error("page errors: " + playground.errors.join("; "));
  await playground.page.close();
  return expected[cases.length];
}

// No controller: the on-screen controls, moved with the mouse and keyboard.
async function checkOnScreenControls(browser, native) {
  const playground = await PlaygroundPage.open(browser, args.page);
  const { page } = playground;
  await playground.holdGamepad(null);
  await playground.typeTemplate(1, table.onScreenCase.template);
  await page.click("#hold-sticks");
  const box = await (await page.$("#left-stick")).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width + 40, box.y - 40, { steps: 5 });
  await page.mouse.up();
  await page.focus("#lt");
  await page.keyboard.press("End");
  await playground.step();
  expectEqual(await playground.text("#left-units"), "32767, 32767", "left stick dragged past its corner");
  expectEqual(await playground.text("#lt-units"), "255", "left trigger at its end");
  expectEqual(await playground.text("#controller-status"), "On-screen controls (no controller found)", "status");
  const shown = await playground.slot(1);
  expectEqual(shown.substituted, native.substituted, "on-screen controls substituted");
  expectEqual(shown.line, native.line, "on-screen controls line");
  expectEqual(shown.delivery, native.delivery, "on-screen controls delivery");
  // Without holding, a stick springs back when let go.
  await page.click("#hold-sticks");
  await page.mouse.move(box.x + 5, box.y + box.height - 5);
  await page.mouse.down();
  await playground.step();
  expectEqual(await playground.text("#left-units") !== "0, 0", true, "left stick held off centre");
  await page.mouse.up();
  await playground.step();
  expectEqual(await playground.text("#left-units"), "0, 0", "left stick back at the centre");
  await page.close();
}

function fragmentFor(settings, templates = table.traceTemplates) {
  const params = new URLSearchParams();
  templates.forEach((template, index) => params.set("t" + (index + 1), template));
  params.set("known", table.knownVariables.join(","));
  if (settings.forceExecute) params.set("force", "1");
  params.set("log", String(settings.logMode));
  return "#" + params.toString();
}

async function pageTrace(browser, settings, templates = table.traceTemplates) {
  const playground = await PlaygroundPage.open(browser, args.page, fragmentFor(settings, templates));
  const { page } = playground;
  const shownTemplates = await page.$$eval(".slot .template", (inputs) =>
    inputs.map((i) => i.value).filter((value) => value !== "")
  );
  expectEqual(JSON.stringify(shownTemplates), JSON.stringify(templates), "templates from the address");
  await playground.clickBelowSlots("#trace-start");
  for (let k = 1; k <= table.traceFrameCount; ++k) {
    await playground.holdGamepad(table.tracePad(k));
    await playground.step();
  }
  const lines = await page.evaluate(() => window.swPlayground.trace.lines());
  const shown = await playground.text("#trace");
  const lastFrame = /^\[frame \d+\]/.exec(lines[lines.length - 1])[0];
  const newest = lines.filter((line) => line.startsWith(lastFrame + " ")).join("\n") + "\n";
  expectEqual(shown.startsWith(newest), true, "the trace shows its newest frame first");
  if (playground.errors.length) throw new Error("page errors: " + playground.errors.join("; "));
  await page.close();
  return lines;
}

// The host counts its frames from its start; the page from the trace's start.
function renumbered(lines) {
  if (lines.length === 0) return lines;
  const first = Number(/^\[frame (\d+)\]/.exec(lines[0])[1]);
  return lines.map((line) => line.replace(/^\[frame (\d+)\]/, (_, n) => `[frame ${Number(n) - first + 1}]`));
}

async function compareTrace(browser, name, templates, settings, slot) {
  const native = renumbered(
    nativeTrace(args.host, args.work, name, table.gameVariables, templates, settings, table.tracePad,
      table.traceFrameCount, slot)
  );
  const page = await pageTrace(browser, settings, templates);
  expectEqual(page.length, native.length, name + " delivery count");
  for (let i = 0; i < Math.max(page.length, native.length); ++i) {
    expectEqual(page[i], native[i], `${name} delivery ${i + 1}`);
  }
  console.log(`${name}: ${native.length} deliveries over ${table.traceFrameCount} frames`);
  return native;
}

async function checkTraces(browser) {
  for (const settings of table.traceSettings) {
    const name = `trace-log${settings.logMode}${settings.forceExecute ? "-forced" : ""}`;
    await compareTrace(browser, name, table.traceTemplates, settings, 0);
  }
  const verdicts = table.verdictTrace;
  const native = await compareTrace(browser, verdicts.name, verdicts.templates, verdicts.settings, verdicts.slot);
  // The run holds what it is there for, or agreeing would prove little.
  for (const words of [": refused, not a finite number", ": clamped to 3, its maximum"]) {
    expectEqual(native.some((line) => line.endsWith(words)), true, `${verdicts.name} has a line ending "${words}"`);
  }
}

async function saveScreenshot(browser) {
  const params = new URLSearchParams();
  table.traceTemplates.forEach((template, index) => params.set("t" + (index + 1), template));
  params.set("known", table.knownVariables.join(","));
  const playground = await PlaygroundPage.open(browser, args.page, "#" + params.toString());
  await playground.clickBelowSlots("#trace-start");
  for (let k = 1; k <= 240; ++k) {
    await playground.holdGamepad(table.tracePad(k));
    await playground.step();
  }
  const file = join(args.work, "playground.png");
  await playground.page.screenshot({ path: file, fullPage: true });
  console.log("screenshot: " + file);
  await playground.page.close();
}

const browser = await launchBrowser();
try {
  const onScreenNative = await checkExplanations(browser);
  await checkOnScreenControls(browser, onScreenNative);
  await checkTraces(browser);
  await saveScreenshot(browser);
} finally {
  await browser.close();
}
console.log(`${checks - failures} checks agreed, ${failures} did not`);
process.exit(failures === 0 ? 0 : 1);
