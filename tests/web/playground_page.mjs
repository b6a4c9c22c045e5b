// Drives the built page in headless Chromium (Debian's, never one that
// puppeteer would download) the way a person and a controller would.
import puppeteer from "puppeteer-core";
import { pathToFileURL } from "node:url";

export const chromiumPath = "/usr/bin/chromium";

export async function launchBrowser() {
  const args = ["--disable-gpu"];
  // Chromium's sandbox refuses to run as root, which is how CI runs.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromiumPath, headless: true, args });
}

// Standard-mapping browser readings that the page turns back into exactly
// these XInput units.
function browserReadings(pad) {
  const axis = (units) => (units < 0 ? units / 32768 : units / 32767);
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  buttons[6] = { pressed: pad.lt > 0, touched: pad.lt > 0, value: pad.lt / 255 };
  buttons[7] = { pressed: pad.rt > 0, touched: pad.rt > 0, value: pad.rt / 255 };
  return { axes: [axis(pad.lx), -axis(pad.ly), axis(pad.rx), -axis(pad.ry)], buttons };
}

// Every box of the page inside the window's width, and no text cut off in
// its own box: what sticks out, by selector and how far.
export async function overflowing(page) {
  return page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const found = [];
    const name = (element) =>
      element.tagName.toLowerCase() + (element.id ? "#" + element.id : "") +
      (element.className && typeof element.className === "string" ? "." + element.className.split(" ").join(".") : "");
    if (document.documentElement.scrollWidth > width) found.push(`the page is ${document.documentElement.scrollWidth}px wide`);
    for (const element of document.body.querySelectorAll("*")) {
      const box = element.getBoundingClientRect();
      if (box.width === 0 && box.height === 0) continue;
      if (box.right > width + 0.5) found.push(`${name(element)} ends at ${Math.round(box.right)}px`);
      if (box.left < -0.5) found.push(`${name(element)} starts at ${Math.round(box.left)}px`);
    }
    for (const text of document.querySelectorAll(
      ".slot dd, #controller-status, .template-problem, #notes li, #tape p, .check .marked, .findings li, .check .range, .curve-key"
    )) {
      if (text.scrollWidth > text.clientWidth + 1) found.push(`${name(text)} cuts its text off`);
    }
    return found;
  });
}

export class PlaygroundPage {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on("pageerror", (error) => this.errors.push(error.message));
  }

  // Opens the page from the file system with a stand-in for
  // navigator.getGamepads that the test feeds, and stops its own update loop
  // so that every update is one the test asks for.
  // timeout: for the page to load, in ms; an address of a megabyte takes
  // Chromium itself many seconds to take in.
  static async open(browser, pageFile, fragment = "", viewport = { width: 1400, height: 1100 }, timeout = 30000) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    const playground = new PlaygroundPage(page);
    await page.evaluateOnNewDocument(() => {
      window.scriptedGamepad = null;
      navigator.getGamepads = () => (window.scriptedGamepad ? [null, null, window.scriptedGamepad, null] : []);
    });
    await page.goto(pathToFileURL(pageFile).href + fragment, { timeout });
    await page.waitForSelector('body[data-ready="1"]', { timeout });
    await page.evaluate(() => window.swPlayground.pauseLoop());
    return playground;
  }

  // A controller in the browser's slot 2, or none; by default one in the
  // browser's standard mapping.
  async holdGamepad(pad, { id = "scripted test pad (STANDARD GAMEPAD)", mapping = "standard" } = {}) {
    const readings = pad ? browserReadings(pad) : null;
    await this.page.evaluate(
      (r, id, mapping) => {
        window.scriptedGamepad = r && {
          index: 2,
          id,
          connected: true,
          mapping,
          timestamp: performance.now(),
          axes: r.axes,
          buttons: r.buttons,
        };
      },
      readings,
      id,
      mapping
    );
  }

  async typeTemplate(slot, text) {
    const selector = `#template-${slot}`;
    await this.page.click(selector, { clickCount: 3 });
    await this.page.keyboard.press("Backspace");
    await this.page.evaluate((s) => {
      const input = document.querySelector(s);
      input.value = "";
    }, selector);
    if (text !== "") await this.page.type(selector, text);
    else await this.page.$eval(selector, (input) => input.dispatchEvent(new Event("input", { bubbles: true })));
  }

  async applySettings(settings) {
    await this.page.select("#log-mode", String(settings.logMode));
    const checked = await this.page.$eval("#force-execute", (box) => box.checked);
    if (checked !== settings.forceExecute) await this.page.click("#force-execute");
  }

  async step() {
    await this.page.evaluate(() => window.swPlayground.step());
  }

  // Waits until every curve is worked out for the readings of the last
  // update (the page does that in its idle time); throws if that does not
  // come within timeout ms, as a curve that never catches up would.
  async curvesSettled(timeout = 10000) {
    const settled = await this.page.evaluate(
      (ms) =>
        Promise.race([
          window.swPlayground.curvesSettled().then(() => true),
          new Promise((resolve) => setTimeout(() => resolve(false), ms)),
        ]),
      timeout
    );
    if (!settled) throw new Error(`the curves did not catch up with the readings within ${timeout} ms`);
  }

  // Clicks a control below the slots. A check due after typing (150 ms on)
  // or a curve worked out in idle time changes the slots' height; landing
  // between the click's scroll and its press, that moved the control out
  // of view on a busy machine. So the page's checks and curves are brought
  // up to date first.
  async clickBelowSlots(selector) {
    await this.page.evaluate(() => window.swPlayground.checkNow());
    await this.curvesSettled();
    await this.page.click(selector);
  }

  // What slot N shows.
  async slot(slot) {
    return this.page.$eval(`.slot[data-slot="${slot}"]`, (node) => ({
      substituted: node.querySelector(".substituted").textContent,
      line: node.querySelector(".line").textContent,
      delivery: node.querySelector(".route").textContent,
      failed: [...node.querySelectorAll(".line mark.failed")].map((mark) => mark.textContent),
    }));
  }

  // The fifteen values as the page's rows show them, by name.
  async values() {
    return this.page.$$eval("#values tr", (rows) =>
      Object.fromEntries(rows.map((row) => [row.dataset.name, row.cells[2].textContent]))
    );
  }

  async text(selector) {
    return this.page.$eval(selector, (node) => node.textContent);
  }

  async explain(template, pad, options) {
    return this.page.evaluate((t, p, o) => window.stickweaver.explain(t, p, o), template, pad, options);
  }
}
