// The replay tool as the web tests' reference: it plays a script with the same start tick and
// date as the page, and gives its JSON log, its shots (decoded to RGB) and its records file.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

export const startTick = 786520;
export const date = '01-01-2000';

// Runs the replay tool on `lines` (script lines). With `shots`, keeps the shots and the records
// file in a scratch folder that remove() takes away; with `say`, logs the text for speech; with
// `bank`, plays the questions of that bank file.
export function replay(tool, lines, { shots = false, recordsFault = null, say = false, bank = null } = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'zv-replay-'));
  const script = join(folder, 'script.txt');
  writeFileSync(script, lines.join('\n') + '\n');
  const args = ['--start-tick', String(startTick), '--date', date, '--records-dir', folder];
  if (shots) {
    args.push('--shots', join(folder, 'shots'));
  }
  if (say) {
    args.push('--say');
  }
  if (recordsFault) {
    args.push('--records-fault', recordsFault);
  }
  if (bank) {
    args.push('--banco', bank);
  }
  args.push(script);
  let output;
  try {
    output = execFileSync(tool, args, { encoding: 'utf8', maxBuffer: 1 << 28 });
  } catch (error) {
    output = error.stdout; // the run ended with a status other than 0
  }
  const events = output.split('\n').filter((line) => line !== '').map((line) => JSON.parse(line));
  return {
    events,
    folder,
    shot: (name) => decodePng(readFileSync(join(folder, 'shots', name))),
    shotNames: () => readdirSync(join(folder, 'shots')),
    records: (name = 'RECORDS.TXT') => readFileSync(join(folder, name)),
    remove: () => rmSync(folder, { recursive: true, force: true }),
  };
}

// The script of a whole game from the first title screen to the end of the game: 19 questions,
// each answered by `answer(number)` ('right', 'wrong' or 'pass'), and the twentieth title key.
// The right option of each question is found by trying the digits in the replay tool (with the
// questions of the bank file `bank`, if given).
export function planGame(tool, answer, titleKey = 'key 5', bank = null) {
  const lines = [];
  for (let question = 1; question <= 19; ++question) {
    lines.push(titleKey);
    const policy = answer(question);
    if (policy === 'pass') {
      lines.push('key 0');
      continue;
    }
    let chosen = null;
    for (const digit of ['1', '2', '3', '4']) {
      const run = replay(tool, [...lines, `key ${digit}`], { bank });
      run.remove();
      const reads = run.events.filter((event) => event.event === 'read').length;
      const verdict = run.events.find((event) => event.event === 'sound-wait' && event.n === reads - 1);
      const right = verdict && verdict.screen[6].includes('BIEN, MUY BIEN');
      if ((policy === 'right') === Boolean(right)) {
        chosen = digit;
        break;
      }
    }
    if (chosen === null) {
      throw new Error(`no ${policy} answer found for question ${question}`);
    }
    lines.push(`key ${chosen}`);
  }
  lines.push(titleKey);
  return lines;
}

// An 8-bit palette PNG as 640 × 480 RGB bytes.
export function decodePng(bytes) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let palette = null;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3 || body[12] !== 0) {
        throw new Error('not an 8-bit palette PNG without interlace');
      }
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const rgb = Buffer.alloc(width * height * 3);
  const stride = width + 1;
  let previous = Buffer.alloc(width);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * stride];
    const line = Buffer.from(raw.subarray(y * stride + 1, (y + 1) * stride));
    for (let x = 0; x < width; ++x) {
      const left = x > 0 ? line[x - 1] : 0;
      const up = previous[x];
      const upLeft = x > 0 ? previous[x - 1] : 0;
      let add = 0;
      if (filter === 1) {
        add = left;
      } else if (filter === 2) {
        add = up;
      } else if (filter === 3) {
        add = (left + up) >> 1;
      } else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[x] = (line[x] + add) & 255;
      const index = line[x];
      rgb[3 * (y * width + x)] = palette[3 * index];
      rgb[3 * (y * width + x) + 1] = palette[3 * index + 1];
      rgb[3 * (y * width + x) + 2] = palette[3 * index + 2];
    }
    previous = line;
  }
  return rgb;
}
