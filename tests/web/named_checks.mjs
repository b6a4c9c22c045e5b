// The page tests' way to check and to run their checks by name: every
// expectation is counted, a failed one printed with what it got, and the
// run's exit status says whether all held.
import { launchBrowser } from "./playground_page.mjs";

let failures = 0;
let checks = 0;

export function expectEqual(actual, expected, what) {
  ++checks;
  if (JSON.stringify(actual) === JSON.stringify(expected)) return;
  ++failures;
  console.log(`FAILED ${what}\n  got:      ${JSON.stringify(actual)}\n  expected: ${JSON.stringify(expected)}`);
}

// A check that did not hold without an expectation of its own to show it.
export function fail(message) {
  ++checks;
  ++failures;
  console.log(`FAILED ${message}`);
}

// Runs the checks named in only (comma-separated; all when not given), each
// given one browser, then exits: 0 when every expectation held.
export async function runChecks(checksByName, only) {
  const chosen = only ? only.split(",") : Object.keys(checksByName);
  const browser = await launchBrowser();
  try {
    for (const name of chosen) {
      if (!checksByName[name]) throw new Error(`--only: no check ${name}`);
      await checksByName[name](browser);
    }
  } finally {
    await browser.close();
  }
  console.log(`${checks - failures} checks held, ${failures} did not`);
  process.exit(failures === 0 ? 0 : 1);
}
