// The reference answers, from the native build: the host program runs the
// real module and its explain command, from scripts made here.
import { spawnSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

// The plug-in locked to a virtual pad in the slot, in free play.
function setUpLines(gameVariables, slot = 0) {
  return [
    "load stickweaver",
    ...gameVariables.map((name) => `cvar ${name} 0`),
    "game freeplay",
    `pad plug ${slot}`,
    `stickweaver_ControllerIndex ${slot}`,
  ];
}

function padLines(pad, slot = 0) {
  return [
    `pad triggers ${slot} ${pad.lt} ${pad.rt}`,
    `pad sticks ${slot} ${pad.lx} ${pad.ly} ${pad.rx} ${pad.ry}`,
  ];
}

function settingLines(settings) {
  return [
    `stickweaver_ForceExecute ${settings.forceExecute ? 1 : 0}`,
    `stickweaver_LogMode ${settings.logMode}`,
  ];
}

export function runScript(host, workDir, name, lines) {
  mkdirSync(workDir, { recursive: true });
  const script = join(workDir, name + ".txt");
  writeFileSync(script, lines.join("\n") + "\n");
  const run = spawnSync(host, ["--no-config", "--no-echo", "--script", script], {
    encoding: "latin1",
    stdio: ["ignore", "pipe", "pipe"],
    maxBuffer: 64 << 20,
  });
  if (run.status !== 0) {
    throw new Error(`${host} --script ${script} exited with ${run.status}:\n${run.stderr}\n${run.stdout}`);
  }
  writeFileSync(join(workDir, name + ".out"), run.stdout, "latin1");
  return run.stdout.split("\n");
}

// Fields of one explain block by their labels; a missing line comes back as "".
function parseExplanations(lines) {
  const blocks = [];
  let block = null;
  for (const line of lines) {
    const match = /^(template|values from|substituted|line|acts now|delivery):\s*(.*)$/.exec(line);
    if (!match) continue;
    if (match[1] === "template") {
      block = { substituted: "", line: "" };
      blocks.push(block);
    }
    const key = { "values from": "valuesFrom", "acts now": "actsNow" }[match[1]] || match[1];
    // The label is padded to one width; the value is what follows the padding.
    block[key] = line.slice(line.indexOf(":") + 1).replace(/^ +/, "");
  }
  return blocks;
}

// What `explain "TEMPLATE"` says for each case, once the plug-in has read
// the case's pad in an active frame (explain shows the values it uses).
export function nativeExplanations(host, workDir, gameVariables, cases) {
  const lines = setUpLines(gameVariables);
  for (const c of cases) {
    if (c.template.includes('"')) throw new Error("a template in quotes cannot hold a quote");
    lines.push(...padLines(c.pad), "frames 1", ...settingLines(c.settings), `explain "${c.template}"`);
  }
  const blocks = parseExplanations(runScript(host, workDir, "explain", lines));
  if (blocks.length !== cases.length) {
    throw new Error(`the host explained ${blocks.length} templates, not ${cases.length}`);
  }
  return blocks;
}

// The deliveries of the real module over the frames, as the host's trace
// prints them, with frame numbers counted from the first active frame.
export function nativeTrace(host, workDir, name, gameVariables, templates, settings, padOf, frameCount, slot = 0) {
  const lines = [...setUpLines(gameVariables, slot), ...settingLines(settings)];
  templates.forEach((template, index) => lines.push(`aCommand${index + 1} "${template}"`));
  lines.push("echo --- trace from here", "trace on");
  for (let k = 1; k <= frameCount; ++k) lines.push(...padLines(padOf(k), slot), "frames 1");
  const output = runScript(host, workDir, name, lines);
  const start = output.indexOf("--- trace from here");
  if (start < 0) throw new Error("the host's output lacks the trace's start");
  return output.slice(start + 1).filter((line) => line.startsWith("[frame "));
}
