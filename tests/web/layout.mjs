// The page's layout as the player meets it, measured in the page: every visible control inside
// the viewport and hit at its own centre, the picture not overlapped and as large as its room
// allows, nothing scrolled, and the large text's place, size and lines.

// Runs in the page. `safe`: the safe area's insets in CSS px ({ top, right, bottom, left }),
// inside which everything must be. Returns { problems: [...], canvas, stage, largeText }.
export function measureLayout(safe = { top: 0, right: 0, bottom: 0, left: 0 }) {
  const width = window.innerWidth;
  const height = window.innerHeight;
  const problems = [];
  const box = (element) => element.getBoundingClientRect();
  const name = (element) => element.id || element.dataset.key || element.textContent.trim() ||
    element.tagName;
  const shown = (element) => {
    const r = box(element);
    const style = getComputedStyle(element);
    return r.width > 0 && r.height > 0 && style.visibility !== 'hidden';
  };
  const inside = (r) => r.left >= safe.left - 0.5 && r.top >= safe.top - 0.5 &&
    r.right <= width - safe.right + 0.5 && r.bottom <= height - safe.bottom + 0.5;
  const hits = (element, x, y) => {
    const hit = document.elementFromPoint(x, y);
    return hit === element || element.contains(hit);
  };
  const lineShown = document.getElementById('line-entry').classList.contains('shown');
  const controls = [...document.querySelectorAll('#panel button, #panel input')]
    .filter((element) => shown(element) && (element.id !== 'keyboard-field' || lineShown));
  for (const control of controls) {
    const r = box(control);
    if (!inside(r)) {
      problems.push(`${name(control)} at ${r.left},${r.top} ${r.width}x${r.height} is outside the viewport`);
    } else if (!hits(control, r.left + r.width / 2, r.top + r.height / 2)) {
      problems.push(`${name(control)} is not hit at its centre`);
    }
    // A touch screen's targets: 44 × 44 CSS px at least.
    if (window.zvPage.touchScreen && (r.width < 43.5 || r.height < 43.5)) {
      problems.push(`${name(control)} is ${r.width}x${r.height}, under 44 x 44`);
    }
    // A button's label inside it.
    if (control.tagName === 'BUTTON' && (control.scrollWidth > control.clientWidth + 1 ||
      control.scrollHeight > control.clientHeight + 1)) {
      problems.push(`the label of ${name(control)} spills out of its ${r.width}x${r.height} button`);
    }
  }
  const canvas = document.querySelector('#stage canvas:not([hidden])'); // the picture shown
  const stage = document.getElementById('stage');
  const pictureShown = canvas && getComputedStyle(stage).display !== 'none';
  const c = pictureShown ? box(canvas) : null;
  if (c && !inside(c)) {
    problems.push(`the picture at ${c.left},${c.top} ${c.width}x${c.height} is outside the viewport`);
  }
  for (const [x, y] of c ? [[c.left + 1, c.top + 1], [c.right - 1, c.top + 1], [c.left + 1, c.bottom - 1],
    [c.right - 1, c.bottom - 1], [c.left + c.width / 2, c.top + c.height / 2]] : []) {
    if (!hits(canvas, x, y)) {
      problems.push(`the picture is covered at ${Math.round(x)},${Math.round(y)}`);
    }
  }
  const scroller = document.scrollingElement;
  if (scroller.scrollTop !== 0 || scroller.scrollLeft !== 0) {
    problems.push(`the page is scrolled to ${scroller.scrollLeft},${scroller.scrollTop}`);
  }
  if (scroller.scrollWidth > width + 0.5) {
    problems.push(`the page is ${scroller.scrollWidth} px wide`);
  }
  const game = box(document.getElementById('game'));
  if (game.height > height + 0.5) {
    problems.push(`the game is ${game.height} px high in a viewport of ${height}`);
  }
  // The picture is the largest 4:3 picture its stage holds, within 5 % (a whole scale may come
  // short by 4 %). The stage and the panel share the game's box with nothing left over.
  const s = box(stage);
  const panel = box(document.getElementById('panel'));
  const largest = Math.min(s.width, s.height * 4 / 3);
  if (c && (c.width < 0.95 * largest || c.width > s.width + 0.5 || c.height > s.height + 0.5 ||
    Math.abs(c.width * 3 / 4 - c.height) > 1)) {
    problems.push(`the picture ${c.width}x${c.height} is not the largest 4:3 of its room ${s.width}x${s.height}`);
  }
  const gameStyle = getComputedStyle(document.getElementById('game'));
  const beside = gameStyle.flexDirection === 'row';
  const used = beside ? s.width + panel.width : s.height + panel.height;
  const room = beside
    ? game.width - parseFloat(gameStyle.paddingLeft) - parseFloat(gameStyle.paddingRight)
    : game.height - parseFloat(gameStyle.paddingTop) - parseFloat(gameStyle.paddingBottom);
  if (Math.abs(used - room) > 1) {
    problems.push(`the picture and the panel use ${used} px of ${room}`);
  }
  // The large text's lines: those wholly in sight (inside the panel and the viewport, and not
  // covered where their text starts), the first below the screen's heading and the typed row.
  const text = document.getElementById('large-text');
  const largeText = { shown: !text.hidden && shown(text), fontSize: 0, lines: [], first: null, typed: null, more: false };
  if (largeText.shown) {
    const t = box(text);
    if (!inside(t)) {
      problems.push('the large text is outside the viewport');
    }
    const inSight = (line) => {
      const r = box(line);
      return r.height > 0 && r.top >= t.top - 0.5 && r.bottom <= t.bottom + 0.5 && inside(r) &&
        hits(line, r.left + 4, r.top + r.height / 2);
    };
    const described = (line) => line && { text: line.textContent.replace(/\s+/g, ' ').trim(), inSight: inSight(line) };
    largeText.fontSize = parseFloat(getComputedStyle(text).fontSize);
    largeText.lines = [...text.children].filter(inSight).map((line) => line.textContent);
    largeText.first = described([...text.children].find((line) => !line.classList.contains('heading')));
    largeText.typed = described(text.querySelector('p.typing'));
    largeText.more = text.classList.contains('more');
    largeText.below = text.scrollTop + text.clientHeight < text.scrollHeight - 1; // more to scroll to
  }
  return {
    problems,
    canvas: c && { width: c.width, height: c.height, left: c.left, top: c.top, id: canvas.id },
    stage: { width: s.width, height: s.height },
    beside,
    largeText,
  };
}
