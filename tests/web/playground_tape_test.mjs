// Tapes on the playground against the host program: the page's trace of a
// tape played from its start is, byte for byte, the trace lines of the host
// program's golden-transcript run of the same tape and templates; a tape the
// page records, downloaded, plays the same in the host; a tape travels in a
// link; damaged tapes and links are each refused with a sentence (a tape's
// damage in the host's own words and line), and the page answers after.
//
// node tests/web/playground_tape_test.mjs --page build/web/playground/index.html \
//     --host build/debug/bin/stickweaver-host --tape tests/portability/ordinary_play.tape --work DIR
import { spawnSync } from "node:child_process";
import { closeSync, mkdirSync, openSync, readFileSync, rmSync, writeFileSync, ftruncateSync } from "node:fs";
import { basename, join, resolve } from "node:path";
import { parseArgs } from "node:util";
import { deflateSync } from "node:zlib";

import { expectEqual, fail, runChecks } from "./named_checks.mjs";
import { PlaygroundPage, overflowing } from "./playground_page.mjs";

const { values: args } = parseArgs({
  options: {
    page: { type: "string" },
    host: { type: "string" },
    tape: { type: "string" },
    work: { type: "string" },
    only: { type: "string" },
  },
});
for (const name of ["page", "host", "tape", "work"]) {
  if (!args[name]) throw new Error(`--${name} is required`);
}
mkdirSync(args.work, { recursive: true });
// The host runs in folders of its own.
const host = resolve(args.host);


// The game's variables, as the host's console has them and the page's list.
const gameVariables = ["boost_power", "steer_sensitivity", "camera_swivel"];
// Templates that deliver in most frames, one at rest only, a command, and
// one whose value the host refuses now and then.
const templates = [
  "boost_power 1+lt*2",
  "steer_sensitivity 2^lslr",
  "camera_swivel rslr*90",
  "echo trigger at lt brake rt",
  "steer_sensitivity lslr^0.5",
  "echo rest lsup/lsup",
];

function configLines(settings) {
  const lines = gameVariables.map((name) => `cvar ${name} 0`);
  templates.forEach((template, index) => lines.push(`aCommand${index + 1} "${template}"`));
  lines.push(`stickweaver_ForceExecute ${settings.forceExecute ? 1 : 0}`, `stickweaver_LogMode ${settings.logMode}`);
  return lines;
}

// The host program's golden-transcript run; its trace lines, as one text.
function hostTrace(name, tapeFile, settings) {
  const folder = join(args.work, name);
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, "mine.cfg"), configLines(settings).join("\n") + "\n");
  writeFileSync(join(folder, "play.tape"), readFileSync(tapeFile));
  const run = spawnSync(host, ["--no-config", "--exec", "mine.cfg", "--load", "stickweaver", "--tape", "play.tape",
    "--trace", "--no-echo"], { cwd: folder, encoding: "latin1", stdio: ["ignore", "pipe", "pipe"], maxBuffer: 256 << 20 });
  writeFileSync(join(folder, "host.out"), run.stdout + run.stderr, "latin1");
  if (run.status !== 0) throw new Error(`${host} exited with ${run.status}: ${run.stderr}${run.stdout}`);
  return run.stdout.split("\n").filter((line) => line.startsWith("[frame ")).map((line) => line + "\n").join("");
}

function fragmentFor(settings) {
  const params = new URLSearchParams();
  templates.forEach((template, index) => params.set("t" + (index + 1), template));
  params.set("known", gameVariables.join(","));
  if (settings.forceExecute) params.set("force", "1");
  params.set("log", String(settings.logMode));
  return "#" + params.toString();
}

const deckState = (playground) => playground.page.evaluate(() => window.swPlayground.tape.state());
const tapeError = (playground) =>
  playground.page.$eval("#tape-error", (node) => (node.hidden ? "" : node.textContent));

async function openTapeFile(playground, file) {
  const input = await playground.page.$("#tape-open");
  await input.uploadFile(file);
  await playground.page.waitForFunction(
    (name) => {
      const state = window.swPlayground.tape.state();
      const error = document.getElementById("tape-error");
      return (state.tape && state.tape.name === name) || !error.hidden;
    },
    { timeout: 20000 },
    basename(file)
  );
}

// Plays the page's tape from its start with the Play button, one update a
// frame, and gives the trace as one text.
async function playThrough(playground) {
  const { page } = playground;
  const { tape } = await deckState(playground);
  await page.click("#tape-play");
  for (let k = 0; k < tape.frames; ++k) await playground.step();
  const state = await deckState(playground);
  expectEqual([state.position, state.playing], [tape.frames, false], "the tape played to its end and stopped");
  // Updates after the end run no frame of the trace.
  await playground.step();
  return page.evaluate(() => window.swPlayground.trace.lines().map((line) => line + "\n").join(""));
}

function firstDifference(a, b) {
  const x = a.split("\n");
  const y = b.split("\n");
  for (let i = 0; i < Math.max(x.length, y.length); ++i) {
    if (x[i] !== y[i]) return `line ${i + 1}: page ${JSON.stringify(x[i])}, host ${JSON.stringify(y[i])}`;
  }
  return "";
}

async function compareWithHost(browser, name, tapeFile, settings) {
  const expected = hostTrace(name, tapeFile, settings);
  const playground = await PlaygroundPage.open(browser, args.page, fragmentFor(settings));
  await openTapeFile(playground, tapeFile);
  expectEqual(await tapeError(playground), "", `${name}: the tape opens`);
  const traced = await playThrough(playground);
  writeFileSync(join(args.work, name, "page.out"), traced, "latin1");
  if (traced !== expected) {
    fail(`${name}: the page's trace is not the host's (${traced.length} and ${expected.length} bytes); ` +
      `first difference at ${firstDifference(traced, expected)}`);
  } else {
    expectEqual(traced, expected, `${name}: the page's trace is the host's`);
  }
  if (playground.errors.length) throw new Error("page errors: " + playground.errors.join("; "));
  console.log(`${name}: ${expected.split("\n").length - 1} trace lines, ${expected.length} bytes`);
  return { playground, expected };
}

// ---- the page's trace against the host's --------------------------------

async function checkTranscripts(browser) {
  const tapeText = readFileSync(args.tape, "latin1");
  expectEqual(/^-$/m.test(tapeText) && /^= \d+$/m.test(tapeText), true, "the tape has a disconnect and still runs");
  const { playground, expected } = await compareWithHost(browser, "ordinary-log0", args.tape, { forceExecute: false, logMode: 0 });
  // The run holds what it is there for, or agreeing would prove little.
  for (const words of ["set stickweaver_ControllerIndex to -1", "set stickweaver_ControllerIndex to 1", ": refused, not a finite number",
    "execute \"echo trigger at "]) {
    expectEqual(expected.includes(words), true, `the host's trace holds "${words}"`);
  }
  // Pause, step and loop: the second pass is the first again.
  const { page } = playground;
  await page.click("#tape-loop");
  await page.click("#tape-play");
  for (let k = 0; k < 10; ++k) await playground.step();
  await page.click("#tape-pause");
  await playground.step();
  await playground.step();
  expectEqual((await deckState(playground)).position, 10, "paused: the tape stands still");
  // The curve's live point follows the tape: the reading the tape served and
  // the number slot 1's line carries, while the tape stands still too.
  await page.evaluate(() => window.swPlayground.checkNow());
  await playground.step();
  await playground.curvesSettled();
  const curve = await page.evaluate(() => window.swPlayground.curveState(0));
  const served = await page.$eval("#lt-units", (node) => node.textContent);
  expectEqual([curve.input, String(curve.live.reading), curve.live.value.toFixed(6)],
    ["left trigger", served, (await playground.slot(1)).line.slice("boost_power ".length)],
    "the curve's live point is the tape's reading and the line's number");
  await page.click("#tape-step");
  await playground.step();
  expectEqual((await deckState(playground)).position, 11, "a step plays one frame");
  await page.click("#tape-play");
  const { tape } = await deckState(playground);
  for (let k = 11; k < tape.frames + 5; ++k) await playground.step();
  const state = await deckState(playground);
  expectEqual([state.position, state.playing], [5, true], "a looping tape plays on from its start");
  const lines = await page.evaluate(() => window.swPlayground.trace.lines());
  const restart = lines.findIndex((line) => line.startsWith("[the tape plays again"));
  expectEqual(restart > 0, true, "the trace marks the loop");
  expectEqual(lines.slice(0, restart).map((line) => line + "\n").join(""), expected, "the first pass, paused and stepped, is the host's");
  const second = lines.slice(restart + 1);
  expectEqual(second, expected.split("\n").filter((line) => /^\[frame [1-5]\] /.test(line)), "the second pass starts as the first");
  // Stop: the live controls drive again.
  await page.click("#tape-stop");
  await playground.holdGamepad({ lt: 255, rt: 0, lx: 0, ly: 0, rx: 0, ry: 0 });
  await playground.step();
  expectEqual((await playground.slot(1)).line, "boost_power 3.000000", "after Stop the controller drives");
  await page.close();

  await (await compareWithHost(browser, "ordinary-log2-forced", args.tape, { forceExecute: true, logMode: 2 })).playground.page.close();

  // A tape that ends without a controller leaves the plug-in searching: a
  // second pass starts from a fresh plug-in locked to the slot again.
  const unplugged = join(args.work, "ends-unplugged.tape");
  writeFileSync(unplugged, "stickweaver tape 1\nslot 0\nrate 120\n200 0 10000 0 0 0\n= 2\n-\n");
  const ends = await compareWithHost(browser, "ends-unplugged", unplugged, { forceExecute: false, logMode: 0 });
  await ends.playground.page.click("#tape-loop");
  await ends.playground.page.click("#tape-play");
  for (let k = 0; k < 8; ++k) await ends.playground.step();
  const passes = await ends.playground.page.evaluate(() => window.swPlayground.trace.lines().join("\n") + "\n");
  const pass = ends.expected;
  expectEqual(passes, pass + "[the tape plays again from its start: a fresh plug-in, frames count from 1 again]\n" + pass,
    "every pass of a looping tape is the host's run");
  await ends.playground.page.close();
}

// ---- record, download, open, link ------------------------------------------

async function checkRecording(browser) {
  const playground = await PlaygroundPage.open(browser, args.page, fragmentFor({ forceExecute: false, logMode: 0 }));
  const { page } = playground;
  const downloads = join(args.work, "downloads");
  rmSync(downloads, { recursive: true, force: true });
  mkdirSync(downloads, { recursive: true });
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  // A controller in the browser's slot 2 that moves, goes for three updates
  // and comes back.
  const pads = [];
  for (let k = 0; k < 40; ++k) {
    pads.push(k >= 20 && k < 23 ? null : { lt: (k * 13) % 256, rt: k < 10 ? 0 : 200, lx: k * 800 - 16000, ly: k % 4 === 0 ? 0 : 9000, rx: -32768, ry: 32767 });
  }
  await playground.holdGamepad(pads[0]);
  await page.click("#tape-record");
  for (const pad of pads) {
    await playground.holdGamepad(pad);
    await playground.step();
  }
  await page.click("#tape-record");
  const state = await deckState(playground);
  expectEqual([state.mode, state.tape && state.tape.frames, state.tape && state.tape.slot], ["live", 40, 2], "the recording is the page's tape");
  await page.click("#tape-download");
  const file = join(downloads, "recording.tape");
  for (let wait = 0; wait < 100; ++wait) {
    try {
      readFileSync(file);
      break;
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  const recorded = readFileSync(file, "latin1");
  expectEqual(recorded.split("\n").filter((line) => !line.startsWith("#")).slice(0, 3), ["stickweaver tape 1", "slot 2", "rate 60"],
    "the downloaded tape's header");
  expectEqual(recorded.split("\n").filter((line) => line === "-").length, 1, "the disconnect is one frame line and a run");
  // The host plays it as the page does.
  const expected = hostTrace("recorded", file, { forceExecute: false, logMode: 0 });
  const traced = await playThrough(playground);
  expectEqual(traced, expected, "the recording played in the page and in the host");
  // The page's address carries it: a new page from that address holds the same tape.
  await page.waitForFunction(() => /[#&]tape=/.test(location.hash), { timeout: 10000 });
  const address = await page.evaluate(() => location.hash);
  const linked = await PlaygroundPage.open(browser, args.page, address);
  await linked.page.waitForFunction(() => window.swPlayground.tape.state().tape !== null, { timeout: 10000 });
  const linkedText = await linked.page.evaluate(() => new TextDecoder("latin1").decode(window.swPlayground.tapeFace.text()));
  expectEqual(linkedText, recorded, "the link's tape is the recording");
  expectEqual(await playThrough(linked), expected, "the link's tape plays as the recording");
  if (playground.errors.length || linked.errors.length) throw new Error("page errors: " + [...playground.errors, ...linked.errors].join("; "));
  await linked.page.close();
  await page.close();
}

// ---- hostile tapes and links -------------------------------------------------

// What the host program says of a damaged tape: "error: FILE:LINE: what".
function hostError(file) {
  const run = spawnSync(host, ["--no-config", "--load", "stickweaver", "--tape", basename(file), "--no-echo"],
    { cwd: join(args.work, "hostile"), encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
  const line = (run.stdout + run.stderr).split("\n").find((text) => text.startsWith("error: "));
  return line ? line.slice("error: ".length) : `(no error; exit ${run.status})`;
}

const header = "stickweaver tape 1\nslot 0\nrate 120\n";
const hostileTapes = [
  ["truncated.tape", header + "12 0 0 0 0 0\n12 0 0"],
  ["no-end.tape", header + "12 0 0 0 0 0"],
  ["out-of-range.tape", header + "12 0 0 0 0 0\n256 0 0 0 0 0\n"],
  ["stick-range.tape", header + "0 0 -32769 0 0 0\n"],
  ["wrong-version.tape", "stickweaver tape 2\nslot 0\nrate 120\n0 0 0 0 0 0\n"],
  ["empty.tape", ""],
  ["run-first.tape", header + "= 5\n"],
  ["binary.tape", Buffer.from(Array.from({ length: 4096 }, (_, i) => (i * 7919 + 13) % 256))],
];

async function expectAlive(playground, what) {
  const answer = await playground.explain("boost_power lt", { lt: 255 }, { knownVariables: ["boost_power"] });
  expectEqual(answer.line, "boost_power 1.0000", `${what}: explain answers after`);
  await playground.step();
  expectEqual(playground.errors, [], `${what}: no page errors`);
}

async function checkHostileTapes(browser) {
  const folder = join(args.work, "hostile");
  mkdirSync(folder, { recursive: true });
  const playground = await PlaygroundPage.open(browser, args.page, "#t1=boost_power+lt");
  await openTapeFile(playground, args.tape);
  const held = (await deckState(playground)).tape;
  for (const [name, content] of hostileTapes) {
    const file = join(folder, name);
    writeFileSync(file, content);
    await openTapeFile(playground, file);
    const shown = await tapeError(playground);
    expectEqual(shown, hostError(file), `${name}: the page's error is the host's`);
    expectEqual(/^[^:]+:\d+: \S/.test(shown), true, `${name}: the error names the line (${shown})`);
    expectEqual((await deckState(playground)).tape, held, `${name}: the tape held before stays`);
    await expectAlive(playground, name);
  }
  // A tape of no frames is a sound tape, as in the host: it plays as nothing.
  const empty = join(folder, "no-frames.tape");
  writeFileSync(empty, header);
  await openTapeFile(playground, empty);
  expectEqual([await tapeError(playground), (await deckState(playground)).tape.frames], ["", 0], "a tape of no frames opens");
  await playground.page.click("#tape-play");
  await playground.step();
  const played = await deckState(playground);
  expectEqual([played.mode, played.playing], ["tape", false], "a tape of no frames plays to its end at once");
  expectEqual(await playground.page.$eval("#pipeline-failure", (note) => note.hidden), true, "no failure on a tape of no frames");
  await expectAlive(playground, "no-frames.tape");
  // A file too large to open is refused before it is read.
  const huge = join(folder, "huge.tape");
  const fd = openSync(huge, "w");
  ftruncateSync(fd, 65 * 1024 * 1024);
  closeSync(fd);
  await openTapeFile(playground, huge);
  expectEqual(await tapeError(playground), "huge.tape is 65.0 MiB; the page opens tapes up to 64.0 MiB.", "a huge file");
  await expectAlive(playground, "huge.tape");
  rmSync(huge);
  await playground.page.close();
}

const base64url = (bytes) => Buffer.from(bytes).toString("base64url");

async function checkHostileLinks(browser) {
  const good = base64url(deflateSync(readFileSync(args.tape)));
  const cases = [
    ["over the limit", "A".repeat(40000), "", /tape: the link's tape is 40,000 characters, over the 32,768 a link to this page carries; it was left out/],
    ["not base64url", "abc$def", "", /tape: the link's tape holds "\$" at character 4/],
    ["cut inside a character", good.slice(0, 4 * Math.floor(good.length / 8) + 1), "", /tape: the link's tape is cut off inside a character of its text; it was left out/],
    ["cut short", good.slice(0, 4 * Math.floor(good.length / 8)), "The tape in the page's address was left out: the link's tape is no compressed tape: it was cut short or changed on the way.", null],
    ["changed on the way", good.slice(0, 40) + (good[40] === "A" ? "B" : "A") + good.slice(41), "The tape in the page's address was left out: the link's tape is no compressed tape: it was cut short or changed on the way.", null],
    ["no compressed data", base64url(Buffer.from("stickweaver tape 1\n")), "The tape in the page's address was left out: the link's tape is no compressed tape: it was cut short or changed on the way.", null],
    ["a damaged tape", base64url(deflateSync(Buffer.from(header + "0 0 0 0 0 99999\n"))), /^the link's tape:4: /, null],
    ["a bomb", base64url(deflateSync(Buffer.concat([Buffer.from(header), Buffer.alloc(8 * 1024 * 1024, "0 0 0 0 0 0\n")]))), "The tape in the page's address was left out: the link's tape unpacks to more than 4 MiB, more than a link's tape may hold.", null],
  ];
  for (const [what, field, error, note] of cases) {
    const playground = await PlaygroundPage.open(browser, args.page, "#t1=boost_power+lt&tape=" + field);
    if (error) {
      try {
        await playground.page.waitForFunction(() => !document.getElementById("tape-error").hidden, { timeout: 20000 });
      } catch (error) {
        throw new Error(`link ${what}: no error shown: ${error.message}`);
      }
      const shown = await tapeError(playground);
      if (error instanceof RegExp) expectEqual(error.test(shown), true, `link ${what}: ${shown}`);
      else expectEqual(shown, error, `link ${what}`);
    }
    if (note) {
      const notes = await playground.page.$$eval("#address-notes li", (items) => items.map((item) => item.textContent));
      expectEqual(notes.some((text) => note.test(text)), true, `link ${what}: the address note (${notes.join(" | ")})`);
    }
    expectEqual((await deckState(playground)).tape, null, `link ${what}: no tape held`);
    // The page's address no longer carries what it could not read.
    await playground.step();
    expectEqual(await playground.page.evaluate(() => /tape=/.test(location.hash)), false, `link ${what}: left out of the address`);
    await expectAlive(playground, `link ${what}`);
    await playground.page.close();
  }
  expectEqual(good.length < 32768, true, "the test tape fits in a link");
}

// ---- a failing WebAssembly ----------------------------------------------------

// The WebAssembly fails while a tape plays: started afresh, it holds the
// page's tape again, and the tape plays from its start as the host's run.
async function checkRecovery(browser) {
  const { playground, expected } = await compareWithHost(browser, "recovery", args.tape, { forceExecute: false, logMode: 0 });
  const { page } = playground;
  await page.click("#tape-play");
  for (let k = 0; k < 10; ++k) await playground.step();
  // A trap in the tape's call (memory filled with junk can as well hang the
  // allocator, which no page can recover from).
  await page.evaluate(() => {
    window.stickweaver.benchModule()._sw_tape_update = () => {
      throw new WebAssembly.RuntimeError("unreachable");
    };
  });
  await playground.step();
  await playground.step();
  const state = await deckState(playground);
  expectEqual([state.mode, state.tape && state.tape.frames], ["live", 492], "after the failure the page holds the tape, stopped");
  expectEqual(await page.$eval("#pipeline-failure", (note) => note.hidden), false, "the page says the pipeline failed");
  const traced = await playThrough(playground);
  expectEqual(traced, expected, "played again after the failure, the host's trace");
  await page.close();
}

// ---- small screens ---------------------------------------------------------

// The deck with a tape playing, its error and its link note shown, from a
// phone's width up: nothing sticks out.
async function checkScreens(browser) {
  for (const width of [375, 1280]) {
    const playground = await PlaygroundPage.open(browser, args.page, fragmentFor({ forceExecute: false, logMode: 0 }),
      { width, height: 900 });
    const { page } = playground;
    const long = join(args.work, "a-tape-with-a-rather-long-name-as-people-give-them-2026-12-16.tape");
    writeFileSync(long, readFileSync(args.tape));
    await openTapeFile(playground, long);
    await page.click("#tape-play");
    for (let k = 0; k < 60; ++k) await playground.step();
    await page.click("#tape-pause");
    const broken = join(args.work, "broken.tape");
    writeFileSync(broken, header + "0 0 0 0 0 " + "9".repeat(200) + "\n");
    await openTapeFile(playground, broken);
    await page.$eval("#tape-link-note", (note) => {
      note.textContent = "This tape takes 123,456 characters in a link, over the 32,768 a link carries: the page's address leaves it out; download it to share it.";
      note.hidden = false;
    });
    await playground.step();
    expectEqual(await overflowing(page), [], `${width}px: nothing sticks out`);
    const file = join(args.work, `playground-tape-${width}.png`);
    await page.screenshot({ path: file, fullPage: true });
    const deck = join(args.work, `playground-tape-${width}-deck.png`);
    await (await page.$("#controls")).screenshot({ path: deck });
    console.log("screenshots: " + file + ", " + deck);
    if (playground.errors.length) throw new Error("page errors: " + playground.errors.join("; "));
    await page.close();
  }
}

const checksByName = {
  transcripts: checkTranscripts,
  recording: checkRecording,
  hostileTapes: checkHostileTapes,
  hostileLinks: checkHostileLinks,
  recovery: checkRecovery,
  screens: checkScreens,
};
await runChecks(checksByName, args.only);
