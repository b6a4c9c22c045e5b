// The table the playground is held to: templates (every example of the
// README's template guide among them), pad readings in XInput's units and
// delivery settings, and the frames of the trace runs.

// The game variables the host's console has.
export const gameVariables = ["boost_power", "steer_sensitivity", "camera_swivel"];

// The plug-in's own settings, in the shape the page's list takes: their kind
// and limits decide what the host makes of a value set into them.
export const pluginVariables = [
  "stickweaver_ControllerIndex:int:-1..3",
  "stickweaver_LogMode:int:0..2",
  "stickweaver_ForceExecute:bool",
];

// The page's list of known variables.
export const knownVariables = [...gameVariables, ...pluginVariables];

export const templates = [
  // The README's guide, in its order.
  "boost_power 1+lt*2",
  "steer_sensitivity 2^lslr",
  "camera_swivel rslr*90",
  "echo trigger at lt",
  "camera_swivel (rslr)*90",
  "camera_swivel 90*(rslr)",
  "boost_power lt*2",
  "echo lt",
  "alt",
  "1 + lt",
  "2lt",
  "cmd 2lt",
  "cmd 2(lt)",
  "cmd (lt)2",
  "cmd (1)lt",
  "2^3^2",
  "cmd 2^3^2",
  "cmd ~5+lt",
  "cmd -5",
  "cmd -5 lt",
  "cmd (lt)",
  "cmd 1/0 lt",
  "cmd (lt",
  // Beyond the guide: implied '*' with no name, failing and odd values,
  // letter case, names inside words, every name at once.
  "2(3)",
  "boost_power 1/lt",
  "boost_power x",
  "boost_power lt x",
  "boost_power ~lt",
  "boost_power (lt",
  "boost_power 1e3*lt",
  "BOOST_POWER LT",
  "steer_sensitivity lslr*lsud",
  "camera_swivel rsud^rslr",
  "boost_power bt*100",
  "echo lsup lsdown lsleft lsright rsup rsdown rsleft rsright",
  "unknown_var rt",
  "plain text",
  // What the host makes of a set value: refused, clamped, converted.
  "boost_power lslr^0.5",
  "stickweaver_ControllerIndex 10+lt",
  "stickweaver_LogMode 1+lt",
  "stickweaver_ForceExecute lt",
  "",
];

// {lt, rt, lx, ly, rx, ry}
export const pads = [
  { lt: 0, rt: 0, lx: 0, ly: 0, rx: 0, ry: 0 },
  { lt: 128, rt: 0, lx: 0, ly: 0, rx: 0, ry: 0 },
  { lt: 0, rt: 0, lx: -32768, ly: 0, rx: 0, ry: 0 },
  { lt: 255, rt: 64, lx: 16384, ly: -32768, rx: 32767, ry: -1 },
  { lt: 1, rt: 254, lx: 1, ly: -1, rx: -3, ry: 3 },
];

export const settings = [
  { forceExecute: false, logMode: 0 },
  { forceExecute: true, logMode: 0 },
  { forceExecute: false, logMode: 1 },
  { forceExecute: false, logMode: 2 },
  { forceExecute: true, logMode: 1 },
];

// Every template with every pad under the first settings, and with one
// moving pad under each of the others; grouped by template so the page has
// each one typed once.
export function explainCases() {
  const cases = [];
  for (const template of templates) {
    for (const pad of pads) cases.push({ template, pad, settings: settings[0] });
    for (const s of settings.slice(1)) cases.push({ template, pad: pads[3], settings: s });
  }
  return cases;
}

// The reading the on-screen controls give when the left stick is dragged past
// its top-right corner and the left trigger is pushed to its end.
export const onScreenCase = {
  template: "steer_sensitivity 2^(lslr+lsud)+lt",
  pad: { lt: 255, rt: 0, lx: 32767, ly: 32767, rx: 0, ry: 0 },
  settings: settings[0],
};

// The nine templates of the trace runs: the guide's four, a line that never
// changes after its first delivery, one whose arithmetic fails at rest, an
// unknown variable, a whole line that is a value, and a plain command.
export const traceTemplates = [
  "boost_power 1+lt*2",
  "steer_sensitivity 2^lslr",
  "camera_swivel rslr*90",
  "echo trigger at lt",
  "steer_sensitivity 1+lsud*0",
  "boost_power 1/lt",
  "unknown_var rsud",
  "camera_swivel (rslr)*90",
  "echo bt rt",
];

export const traceFrameCount = 300;
export const traceSettings = [...settings.slice(0, 4)];

// A trace in which the host refuses a value that is no finite number (the
// left stick pushed left) and clamps one past the controller index's maximum.
// The pad sits in slot 3, where the clamped index keeps the plug-in reading.
export const verdictTrace = {
  name: "trace-host-verdicts",
  templates: ["boost_power lslr^0.5", "stickweaver_ControllerIndex 10+lt", "echo lt"],
  settings: settings[0],
  slot: 3,
};

// The pad in active frame k (from 1): readings that hold for a few frames and
// then move, so that some frames change nothing.
export function tracePad(k) {
  const step = Math.floor(k / 4);
  const wave = (period, scale) => Math.round(scale * Math.sin((2 * Math.PI * step) / period));
  const clampAxis = (v) => Math.max(-32768, Math.min(32767, v));
  return {
    lt: (step * 37) % 256,
    rt: k % 50 < 25 ? 0 : 200,
    lx: clampAxis(wave(17, 32768)),
    ly: clampAxis(wave(23, 20000)),
    rx: step % 3 === 0 ? 0 : clampAxis(wave(11, 32767)),
    ry: k > 150 ? -32768 : 16384,
  };
}
