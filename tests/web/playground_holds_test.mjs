// The playground against what a new user, a script or a link throws at it:
// hostile calls of window.stickweaver, hostile addresses, templates past the
// host's line limit, a WebAssembly that fails, controllers that go or cannot
// be read, and screens from a phone's width up. After each hostile thing the
// page and the face must still answer a normal call.
//
// node tests/web/playground_holds_test.mjs --page build/web/playground/index.html \
//     --readme README.md --work DIR
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { parseArgs } from "node:util";

import { expectEqual, runChecks } from "./named_checks.mjs";
import { PlaygroundPage, overflowing } from "./playground_page.mjs";

const { values: args } = parseArgs({
  options: {
    page: { type: "string" },
    readme: { type: "string" },
    work: { type: "string" },
    // Some of the checks, by name (hostileCalls, recovery, ...), comma-separated.
    only: { type: "string" },
  },
});
for (const name of ["page", "readme", "work"]) {
  if (!args[name]) throw new Error(`--${name} is required`);
}
mkdirSync(args.work, { recursive: true });


const lineLimit = 1024 * 1024;
const hugeTemplate = "boost_power " + "lt*".repeat(600000) + "lt";
const pageAtRest = { lt: 0, rt: 0, lx: 0, ly: 0, rx: 0, ry: 0 };

// ---- hostile calls ---------------------------------------------------------

// Each call as the page evaluates it, and the error it must throw: its type
// and its words, which name the field and what it takes.
const hostileCalls = [
  ['explain("boost_power lt", {lt: "128"})', 'TypeError: pad.lt: a trigger takes a number from 0 to 255, not the text "128"'],
  ['explain("boost_power lt", {lt: "abc"})', 'TypeError: pad.lt: a trigger takes a number from 0 to 255, not the text "abc"'],
  ["explain(\"boost_power lt\", {lt: 300})", "RangeError: pad.lt: a trigger takes a whole number from 0 to 255 (XInput's units), not 300"],
  ["explain(\"boost_power lt\", {lt: -1})", "RangeError: pad.lt: a trigger takes a whole number from 0 to 255 (XInput's units), not -1"],
  ["explain(\"boost_power lslr\", {lx: 65535})", "RangeError: pad.lx: a stick axis takes a whole number from -32768 to 32767 (XInput's units), not 65535"],
  ["explain(\"boost_power lslr\", {lx: 0.5})", "RangeError: pad.lx: a stick axis takes a whole number from -32768 to 32767 (XInput's units), not 0.5"],
  ["explain(\"boost_power lsud\", {ly: NaN})", "RangeError: pad.ly: a stick axis takes a whole number from -32768 to 32767 (XInput's units), not NaN"],
  ['explain("boost_power lt", {rt: true})', "TypeError: pad.rt: a trigger takes a number from 0 to 255, not the boolean true"],
  ['explain("boost_power lt", {LT: 5})', "TypeError: pad.LT: not a reading; pad takes lt, rt, lx, ly, rx, ry"],
  ['explain("boost_power lt", "lt")', 'TypeError: pad: an object {lt, rt, lx, ly, rx, ry} is needed, not the text "lt"'],
  ['explain("boost_power lt", [1, 2])', "TypeError: pad: an object {lt, rt, lx, ly, rx, ry} is needed, not a list"],
  ['explain("boost_power lt", {}, {logMode: "1"})', 'TypeError: options.logMode: the number 0, 1 or 2, not the text "1"'],
  ['explain("boost_power lt", {}, {logMode: 3})', "RangeError: options.logMode: 0, 1 or 2, not 3"],
  ['explain("boost_power lt", {}, {logMode: 1.5})', "RangeError: options.logMode: 0, 1 or 2, not 1.5"],
  ['explain("boost_power lt", {}, {forceExecute: "false"})', 'TypeError: options.forceExecute: true or false, not the text "false"'],
  ['explain("boost_power lt", {}, {forceExecute: 1})', "TypeError: options.forceExecute: true or false, not the number 1"],
  ['explain("boost_power lt", {}, {logmode: 1})', "TypeError: options.logmode: not an option; options takes knownVariables, forceExecute, logMode"],
  ['explain("boost_power lt", {}, 2)', "TypeError: options: an object {knownVariables, forceExecute, logMode} is needed, not the number 2"],
  ['explain("boost_power lt", {}, {knownVariables: "boost_power"})', 'TypeError: options.knownVariables: a list of texts NAME[:KIND][:MIN..MAX] is needed, not the text "boost_power"'],
  ['explain("boost_power lt", {}, {knownVariables: ["boost_power", 7]})', "TypeError: options.knownVariables[1]: a text NAME[:KIND][:MIN..MAX], not the number 7"],
  ['explain("boost_power lt", {}, {knownVariables: ["boost_power\\nsteer_sensitivity"]})', "RangeError: options.knownVariables[0]: holds a line break; an entry is one NAME[:KIND][:MIN..MAX]"],
  ['explain("boost_power lt", {}, {knownVariables: ["steer_sensitivity", "boost_power:int:1..x"]})', "RangeError: options.knownVariables[1]: known variable 'boost_power:int:1..x': the limits are MIN..MAX with numbers, either end left out"],
  ["explain(42)", "TypeError: template: a template is a text, not the number 42"],
  ["explain()", "TypeError: template: a template is a text, not undefined"],
  ['explain("echo\\u0000lt")', "RangeError: template: holds a NUL character at character 5; a template is one line, without line breaks or NUL characters"],
  ['explain("echo lt\\r\\nquit")', "RangeError: template: holds a line break at character 8; a template is one line, without line breaks or NUL characters"],
  ['explain("echo lt \\ud800")', "RangeError: template: holds half of a UTF-16 surrogate pair, which is no character"],
  [`explain("boost_power " + "lt*".repeat(600000) + "lt", {lt: 255})`, `RangeError: template: ${hugeTemplate.length} bytes, longer than the host's line limit of ${lineLimit} bytes`],
  // The limit counts bytes, as the host does: two bytes a character here.
  [`explain("echo " + "\\u00e9".repeat(${lineLimit / 2}))`, `RangeError: template: ${lineLimit + 5} bytes, longer than the host's line limit of ${lineLimit} bytes`],
  [`explain("echo lt" + "x".repeat(${lineLimit - 7 + 1}))`, `RangeError: template: ${lineLimit + 1} bytes, longer than the host's line limit of ${lineLimit} bytes`],
  ['setTemplates("boost_power lt")', 'TypeError: templates: a list of texts, one a slot, not the text "boost_power lt"'],
  ['setTemplates(["echo lt", 5])', "TypeError: templates[1]: a template is a text, not the number 5"],
  ["setTemplates(Array(10).fill(\"\"))", "RangeError: templates: 10 texts for 9 slots"],
  ['update({lt: 256})', "RangeError: pad.lt: a trigger takes a whole number from 0 to 255 (XInput's units), not 256"],
  ['update({}, {logMode: "2"})', 'TypeError: options.logMode: the number 0, 1 or 2, not the text "2"'],
];

// Calls at the ends of what the face takes, which must answer.
const edgeCalls = [
  ['explain("echo lt rt lslr lsud", {lt: 255, rt: 0, lx: -32768, ly: 32767})', "echo 1.0000 0.0000 -1.000000 1.0000"],
  ['explain("echo lt", null, null)', "echo 0.0000"],
  ['explain("echo lt", undefined, {forceExecute: false, logMode: 2, knownVariables: []})', "echo 0.0000"],
  ['explain("echo lt", {lt: 1}, {knownVariables: null})', "echo 0.0039"],
  [`explain("echo lt" + "x".repeat(${lineLimit - 7}))`, "echo 0.0000" + "x".repeat(lineLimit - 7)],
];

// A normal call, after each hostile one: the face still answers, and its
// list of known variables is the one given.
const normalCall = 'explain("boost_power lt", {lt: 255}, {knownVariables: ["boost_power"]})';

async function callInPage(page, call) {
  return page.evaluate((code) => {
    try {
      const answer = new Function("s", "with (s) return " + code)(window.stickweaver);
      return { line: answer && answer.line, delivery: answer && answer.delivery };
    } catch (error) {
      return { error: `${error.name}: ${error.message}` };
    }
  }, call);
}

async function checkHostileCalls(browser) {
  const playground = await PlaygroundPage.open(browser, args.page);
  const { page } = playground;
  for (const [call, error] of hostileCalls) {
    expectEqual((await callInPage(page, call)).error, error, call);
    const normal = await callInPage(page, normalCall);
    expectEqual(normal.line, "boost_power 1.0000", `a normal call after ${call}: line`);
    expectEqual(
      (normal.delivery || "").startsWith("direct set of boost_power to 1: "),
      true,
      `a normal call after ${call}: delivery`
    );
  }
  for (const [call, line] of edgeCalls) {
    const answer = await callInPage(page, call);
    expectEqual(answer.error || answer.line, line, call);
  }
  // Refused calls leave the page's own work as it was.
  await playground.step();
  expectEqual((await playground.slot(1)).line, "boost_power 1.000000", "the page after hostile calls");
  if (playground.errors.length) throw new Error("page errors: " + playground.errors.join("; "));
  await page.close();
}

// ---- failures of the WebAssembly ------------------------------------------

// Its memory overwritten, as a fault inside it would leave it: the call that
// meets it fails, and the next one answers from a fresh pipeline that holds
// the page's templates and list of known variables.
async function wreckMemory(page) {
  await page.evaluate(() => {
    window.stickweaver.benchModule().HEAPU8.fill(0xff);
  });
}

async function checkRecovery(browser) {
  const fragment = "#" + new URLSearchParams({ t1: "boost_power 1+lt*2", t2: "steer_sensitivity lt", known: "boost_power" });
  const playground = await PlaygroundPage.open(browser, args.page, fragment);
  const { page } = playground;
  await playground.holdGamepad({ ...pageAtRest, lt: 255 });
  await playground.step();
  // The curves are worked out after an update, in an idle moment: once they
  // have been, no work of the page's own meets the wrecked memory before the
  // call that should.
  await playground.curvesSettled();
  const before = [await playground.slot(1), await playground.slot(2)];
  expectEqual(before[1].delivery.startsWith("executed as a console command"), true, "an unknown variable before");

  await wreckMemory(page);
  const failed = await callInPage(page, normalCall);
  expectEqual(/^PipelineFailure: the template pipeline failed \(.+\) and was started afresh/.test(failed.error), true,
    "the call that meets the failure: " + failed.error);
  expectEqual((await callInPage(page, normalCall)).line, "boost_power 1.0000", "the next call answers");
  await playground.step();
  await playground.curvesSettled();
  expectEqual([await playground.slot(1), await playground.slot(2)], before, "the page's slots after a restart");

  await wreckMemory(page);
  await playground.step();
  const note = await page.$eval("#pipeline-failure", (n) => ({ hidden: n.hidden, text: n.textContent }));
  expectEqual(note.hidden, false, "the page says the pipeline failed");
  expectEqual(/failed \(.+\) and was started afresh .* \(2 times since the page opened\)/.test(note.text), true,
    "the note: " + note.text);
  await playground.step();
  expectEqual([await playground.slot(1), await playground.slot(2)], before, "the page's slots after its own update failed");
  const trace = await page.evaluate(() => window.swPlayground.trace.lines());
  expectEqual(trace.filter((line) => line.startsWith("[the template pipeline failed")).length, 2,
    "the trace marks where its frames count again");
  expectEqual(trace[trace.length - 1].startsWith("[frame 1] "), true, "the trace goes on from frame 1");
  if (playground.errors.length) throw new Error("page errors: " + playground.errors.join("; "));
  await page.close();
}

// A link holding a template past the line limit, and one typed: the page
// opens, says why the slot is empty, and the other slots work. The link's
// template is one byte past the limit: Chromium takes longer than linearly
// to open an address of megabytes, a page or not.
async function checkHugeTemplates(browser) {
  const overLimit = "echo lt*" + "x".repeat(lineLimit - 7);
  const fragment = "#" + new URLSearchParams({ t1: overLimit, t2: "boost_power lt" });
  {
    const playground = await PlaygroundPage.open(browser, args.page, fragment, undefined, 300000);
    const { page } = playground;
    await playground.step();
    expectEqual(await page.$eval("#template-1", (input) => input.value), "", "the long template's slot");
    expectEqual((await playground.slot(2)).line, "boost_power 0.0000", "the next slot");
    const notes = await page.$$eval("#address-notes li", (items) => items.map((item) => item.textContent));
    expectEqual(notes, [
      `t1: ${lineLimit + 1} bytes, longer than the host's line limit of ${lineLimit} bytes. Slot 1 is left empty; ` +
        `the link held "${overLimit.slice(0, 60)}"... (${overLimit.length} characters in all)`,
    ], "the note says why");
    await page.close();
  }
  const playground = await PlaygroundPage.open(browser, args.page, "#t2=boost_power+lt");
  const { page } = playground;
  await page.$eval(
    "#template-1",
    (input, text) => {
      input.value = text;
      input.dispatchEvent(new Event("input", { bubbles: true }));
    },
    hugeTemplate
  );
  await playground.step();
  const typed = await page.$eval(".slot[data-slot='1']", (slot) => ({
    kept: slot.querySelector(".template").value.length,
    valid: slot.querySelector(".template").validity.valid,
    problem: slot.querySelector(".template-problem").textContent,
    shown: !slot.querySelector(".template-problem").hidden,
  }));
  expectEqual(typed, {
    kept: hugeTemplate.length,
    valid: false,
    problem: `aCommand1: ${hugeTemplate.length} bytes, longer than the host's line limit of ${lineLimit} bytes`,
    shown: true,
  }, "a typed template past the limit stays, marked");
  expectEqual((await playground.slot(1)).line, "", "its slot works as an empty one");
  expectEqual((await playground.slot(2)).line, "boost_power 0.0000", "the other slots work");
  expectEqual(await page.evaluate(() => location.hash.includes("t1=")), false, "the link leaves it out");
  expectEqual(await playground.text("#line-limit"), "1,048,576", "the limit where templates are typed");
  await page.close();
}

// ---- the address ------------------------------------------------------------

// An address fragment, what the page must show for it (slots by number, the
// log mode chosen, the switches) and the notes it must list, in order.
const addresses = [
  {
    fragment: "#t1=echo%00lt&t2=echo%0Alt&t3=echo%20lt",
    slots: { 1: "", 2: "", 3: "echo lt" },
    notes: [
      't1: holds a NUL character at character 5; a template is one line, without line breaks or NUL characters. Slot 1 is left empty; the link held "echo\\u0000lt"',
      't2: holds a line break at character 5; a template is one line, without line breaks or NUL characters. Slot 2 is left empty; the link held "echo\\nlt"',
    ],
  },
  { fragment: "#t1=echo+lt&log=abc", slots: { 1: "echo lt" }, log: "0", notes: ['log="abc": the log mode is 0, 1 or 2; 0 is used'] },
  { fragment: "#log=99", log: "0", notes: ['log="99": the log mode is 0, 1 or 2; 0 is used'] },
  { fragment: "#log=-1", log: "0", notes: ['log="-1": the log mode is 0, 1 or 2; 0 is used'] },
  { fragment: "#log=2&force=1&hold=1", log: "2", force: true, hold: true, notes: [] },
  { fragment: "#log=1&force=0&hold=0", log: "1", force: false, hold: false, notes: [] },
  { fragment: "#force=yes&hold=true", force: false, hold: false,
    notes: ['force="yes": 1 (on) or 0 (off); off is used', 'hold="true": 1 (on) or 0 (off); off is used'] },
  { fragment: "#t1=1%2Blt&t2=%FF", slots: { 1: "1+lt", 2: "" }, notes: ['"t2=%FF": its %-escapes are not UTF-8 text; it was left out'] },
  { fragment: "#t1=a%20lt&t1=b", slots: { 1: "a lt" }, notes: ['"t1" is given more than once; the first is used'] },
  { fragment: "#t10=echo&foo=1&t3=rt", slots: { 3: "rt" },
    notes: ['"t10" is not a field of the page\'s address (t1 to t9, known, log, force, hold, tape); it was left out',
      '"foo" is not a field of the page\'s address (t1 to t9, known, log, force, hold, tape); it was left out'] },
  { fragment: "#known=boost_power,bad%0Aname,fov:int", known: "boost_power\nfov:int",
    notes: ['known: the entry "bad\\nname" holds a line break; it was left out'] },
  // A shared link replaces the first visit's examples, whatever it holds.
  { fragment: "#known=boost_power", slots: { 1: "", 2: "", 3: "", 4: "" }, known: "boost_power", syntaxOpen: false, notes: [] },
];

async function shownState(playground) {
  return playground.page.evaluate(() => ({
    slots: Object.fromEntries([...document.querySelectorAll(".slot .template")].map((input, i) => [i + 1, input.value])),
    log: document.getElementById("log-mode").value,
    force: document.getElementById("force-execute").checked,
    hold: document.getElementById("hold-sticks").checked,
    known: document.getElementById("known-variables").value,
    syntaxOpen: document.getElementById("syntax").open,
    notes: [...document.querySelectorAll("#address-notes li")].map((item) => item.textContent),
    notesShown: !document.getElementById("address-notes").hidden,
  }));
}

function expectState(shown, expected, what) {
  for (const [slot, template] of Object.entries(expected.slots || {})) {
    expectEqual(shown.slots[slot], template, `${what}: slot ${slot}`);
  }
  for (const field of ["log", "force", "hold", "known", "syntaxOpen"]) {
    if (expected[field] !== undefined) expectEqual(shown[field], expected[field], `${what}: ${field}`);
  }
  expectEqual(shown.notes, expected.notes, `${what}: notes`);
  expectEqual(shown.notesShown, expected.notes.length > 0, `${what}: the notes shown`);
}

async function checkAddresses(browser) {
  for (const address of addresses) {
    const playground = await PlaygroundPage.open(browser, args.page, address.fragment);
    await playground.step();
    expectState(await shownState(playground), address, address.fragment);
    if (playground.errors.length) throw new Error("page errors: " + playground.errors.join("; "));
    await playground.page.close();
  }
  // What the page writes, it reads back whole.
  const templates = ["boost_power 1+lt*2 & x=y #z %41", "echo caf\u00e9 ~5 + rt", "echo \u{1f3ae} lt\ttab"];
  const playground = await PlaygroundPage.open(browser, args.page, "#known=");
  for (const [index, template] of templates.entries()) {
    await playground.page.$eval(`#template-${index + 1}`, (input, text) => {
      input.value = text;
      input.dispatchEvent(new Event("input", { bubbles: true }));
    }, template);
  }
  await playground.page.select("#log-mode", "2");
  const written = await playground.page.evaluate(() => location.hash);
  await playground.page.close();
  const reopened = await PlaygroundPage.open(browser, args.page, written);
  expectState(await shownState(reopened), { slots: { 1: templates[0], 2: templates[1], 3: templates[2] }, log: "2", notes: [] },
    "the page's own link");
  // A new address typed over this one: the page starts from it.
  await reopened.page.evaluate(() => {
    location.hash = "#t1=echo+rt&log=abc";
  });
  await reopened.page.waitForFunction(() => document.body.dataset.ready === "1" && document.getElementById("template-1").value === "echo rt");
  await reopened.page.evaluate(() => window.swPlayground.pauseLoop());
  const retyped = await shownState(reopened);
  expectEqual([retyped.slots[1], retyped.log, retyped.notes], ["echo rt", "0", ['log="abc": the log mode is 0, 1 or 2; 0 is used']],
    "an address typed over the page's");
  await reopened.page.close();
}

// ---- first visit and small screens -----------------------------------------

// The README's four templates, as its guide gives them.
function readmeExamples() {
  const section = readFileSync(args.readme, "utf8").split("### Four templates")[1].split("\n### ")[0];
  return [...section.matchAll(/^aCommand\d "(.*)"$/gm)].map((match) => match[1]);
}

async function checkFirstVisitAndScreens(browser) {
  const examples = readmeExamples();
  expectEqual(examples.length, 4, "the README's four templates");
  for (const width of [375, 700, 1280]) {
    const playground = await PlaygroundPage.open(browser, args.page, "", { width, height: 900 });
    const { page } = playground;
    const shown = await shownState(playground);
    expectEqual([1, 2, 3, 4].map((slot) => shown.slots[slot]), examples, `${width}px: a first visit's templates`);
    expectEqual(shown.syntaxOpen, true, `${width}px: the syntax shown on a first visit`);
    // A long line in a slot, a moving controller, the trace filling.
    await page.$eval("#template-5", (input) => {
      input.value = "echo " + "lt*".repeat(80) + "lt";
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await playground.clickBelowSlots("#trace-start");
    for (let k = 1; k <= 30; ++k) {
      await playground.holdGamepad({ lt: (k * 37) % 256, rt: 200, lx: -32768, ly: 32767, rx: k * 1000, ry: -k * 1000 });
      await playground.step();
    }
    expectEqual((await playground.slot(1)).line.startsWith("boost_power "), true, `${width}px: the first example runs`);
    // Each slot's check and curve shown, the long line's too.
    await page.evaluate(() => window.swPlayground.checkNow());
    for (let k = 0; k < 5; ++k) await playground.step();
    expectEqual(await page.$$eval(".check:not([hidden]) .findings li", (items) => items.length > 0), true,
      `${width}px: the checks are shown`);
    expectEqual(await overflowing(page), [], `${width}px: nothing sticks out`);
    const file = join(args.work, `playground-${width}.png`);
    await page.screenshot({ path: file, fullPage: true });
    console.log("screenshot: " + file);
    if (playground.errors.length) throw new Error("page errors: " + playground.errors.join("; "));
    await page.close();
  }
}

// ---- controllers -------------------------------------------------------------

async function checkControllers(browser) {
  const playground = await PlaygroundPage.open(browser, args.page, "#t1=echo+lt+rt+lslr+rsud&hold=1");
  const { page } = playground;
  const controls = () =>
    page.evaluate(() => ({
      lt: document.getElementById("lt").value,
      rt: document.getElementById("rt").value,
      left: document.getElementById("left-units").textContent,
      right: document.getElementById("right-units").textContent,
    }));
  await playground.holdGamepad({ lt: 200, rt: 100, lx: 20000, ly: -20000, rx: -32768, ry: 32767 });
  await playground.step();
  expectEqual(await controls(), { lt: "200", rt: "100", left: "20000, -20000", right: "-32768, 32767" }, "a controller drives");
  expectEqual((await playground.slot(1)).line, "echo 0.7843 0.3922 0.6104 1.0000", "its line");
  // It goes: the controls are let go (also with the sticks set to hold) and
  // the line is the one at rest.
  await playground.holdGamepad(null);
  await playground.step();
  expectEqual(await controls(), { lt: "0", rt: "0", left: "0, 0", right: "0, 0" }, "a controller that went");
  expectEqual((await playground.slot(1)).line, "echo 0.0000 0.0000 0.0000 0.0000", "the line at rest");
  expectEqual(
    await playground.text("#controller-status"),
    "On-screen controls (the controller in slot 2 (scripted test pad (STANDARD GAMEPAD)) went; its sticks and triggers were let go)",
    "the status says it went"
  );
  await playground.step();
  expectEqual((await playground.slot(1)).line, "echo 0.0000 0.0000 0.0000 0.0000", "still at rest");
  // A pad the browser shows in another mapping: named, and the on-screen
  // controls drive.
  await playground.holdGamepad({ ...pageAtRest, lt: 255 }, { id: "Odd Pad (Vendor: 1234 Product: 5678)", mapping: "" });
  await page.focus("#rt");
  await page.keyboard.press("End");
  await playground.step();
  expectEqual(
    await playground.text("#controller-status"),
    "On-screen controls: the controller in slot 2 (Odd Pad (Vendor: 1234 Product: 5678)) cannot be read, " +
      "its buttons and axes are not in the browser's standard mapping",
    "a pad the page cannot read is named"
  );
  expectEqual((await playground.slot(1)).line, "echo 0.0000 1.0000 0.0000 0.0000", "the on-screen controls drive");
  if (playground.errors.length) throw new Error("page errors: " + playground.errors.join("; "));
  await page.close();
}

const checksByName = {
  hostileCalls: checkHostileCalls,
  recovery: checkRecovery,
  hugeTemplates: checkHugeTemplates,
  addresses: checkAddresses,
  controllers: checkControllers,
  screens: checkFirstVisitAndScreens,
};
await runChecks(checksByName, args.only);
