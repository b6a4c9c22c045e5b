// A short tape in the page's address: its bytes compressed with the
// browser's own CompressionStream ("deflate", whose checksum finds a link
// cut or changed), then written in base64url, which an address carries as
// it is: the field tape=... of the fragment. A link is pasted, cut short and
// edited by hand: every way it can fail is a sentence, never a half-read tape.
"use strict";

(function () {
  // The longest tape field a link carries, in characters: links stay short
  // enough for a chat message or a bug report.
  const linkLimit = 32768;
  // The most bytes a link's tape unpacks to: a few kilobytes of a link can
  // unpack to gigabytes, and the page stops reading at this.
  const unpackedLimit = 4 * 1024 * 1024;
  const format = "deflate";

  function base64url(bytes) {
    let binary = "";
    for (let at = 0; at < bytes.length; at += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    }
    return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }

  // Why a tape field cannot be a link's tape, before it is unpacked; "" when it may be.
  function fieldProblem(field) {
    if (field.length > linkLimit) {
      return `the link's tape is ${field.length.toLocaleString("en")} characters, over the ` +
        `${linkLimit.toLocaleString("en")} a link to this page carries`;
    }
    const odd = /[^A-Za-z0-9_-]/.exec(field);
    if (odd) {
      return `the link's tape holds ${JSON.stringify(odd[0])} at character ${odd.index + 1}; ` +
        "a tape in a link is written with letters, digits, '-' and '_' only";
    }
    if (field.length % 4 === 1) return "the link's tape is cut off inside a character of its text";
    return "";
  }

  function bytesOf(field) {
    const binary = atob(field.replace(/-/g, "+").replace(/_/g, "/"));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  async function readAll(stream, limit, tooMuch) {
    const reader = stream.getReader();
    const chunks = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      length += value.length;
      if (length > limit) {
        reader.cancel().catch(() => {});
        throw new RangeError(tooMuch);
      }
      chunks.push(value);
    }
    const whole = new Uint8Array(length);
    let at = 0;
    for (const chunk of chunks) {
      whole.set(chunk, at);
      at += chunk.length;
    }
    return whole;
  }

  // The tape field for bytes: a text, or null with why when it is over the limit.
  async function pack(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream(format));
    const field = base64url(await readAll(stream, Infinity, ""));
    if (field.length > linkLimit) {
      return {
        field: null,
        why: `This tape takes ${field.length.toLocaleString("en")} characters in a link, over the ` +
          `${linkLimit.toLocaleString("en")} a link carries: the page's address leaves it out; download it to share it.`,
      };
    }
    return { field, why: "" };
  }

  // The tape's bytes from a tape field; throws an Error whose message says
  // why the link holds no tape the page can read.
  async function unpack(field) {
    const problem = fieldProblem(field);
    if (problem) throw new RangeError(problem);
    const stream = new Blob([bytesOf(field)]).stream().pipeThrough(new DecompressionStream(format));
    try {
      return await readAll(stream, unpackedLimit,
        `the link's tape unpacks to more than ${unpackedLimit / 1024 / 1024} MiB, more than a link's tape may hold`);
    } catch (error) {
      if (error instanceof RangeError) throw error;
      throw new Error("the link's tape is no compressed tape: it was cut short or changed on the way");
    }
  }

  window.swPlayground.tapeLink = { pack, unpack, fieldProblem, linkLimit, unpackedLimit };
})();
