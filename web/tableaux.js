// Every tableau of the run as an HTML table beside the terminal: labels as
// sticky header cells, fractions set as fractions, the pivot of the next
// step marked, the Pattern display as o/1 cells, and a list of the steps to
// go back to any earlier tableau. While the program asks for a pivot, a
// click on a cell of the newest tableau (or Enter on it) chooses it. The
// cells' texts are the exporters' (cellTexts, rounded to the decimals
// asked for); the cells a check found to differ are marked.
//
// The cells are one tab stop: the arrow keys, Home and End move within the
// table, as in a grid.
'use strict';

function tableauView({stepList, title, table, note, announce, cellTexts, onChoose}) {
  let arithmetic = 'decimal';
  let pattern = false;
  let tableaux = [];    // the record's objects, step 0 first
  let shown = -1;       // the step on screen
  let choosing = false; // whether a click chooses a pivot
  let focus = {row: 1, column: 1};
  let decimals = 4;
  let differing = {step: -1, cells: new Set()};  // 'row,column' of a check's cells

  // The Pattern display's zero: the screen's (output/cell_text.cc) rule.
  const kZeroTolerance = 1e-10;
  function isZero(cell) {
    return arithmetic === 'decimal' ? Math.abs(cell) <= kZeroTolerance : cell[0] === 0;
  }

  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
  }

  // A cell's content: a value's sign and digits, a fraction set as one
  // (the slash kept for screen readers and copying), or o/1; nothing while
  // the texts are not known yet.
  function cellContent(cell, value) {
    if (pattern) return document.createTextNode(isZero(cell) ? 'o' : '1');
    if (value === null) return document.createTextNode('');
    const sign = value.negative ? '−' : '';
    if (value.form === 'fraction') {
      const fraction = element('span', 'fraction');
      fraction.append(element('span', 'numerator', sign + value.digits),
                      element('span', 'slash', '/'),
                      element('span', 'denominator', value.denominator));
      return fraction;
    }
    if (value.form === 'scientific') {
      const scientific = element('span', 'scientific', sign + value.digits + '·10');
      scientific.appendChild(element('sup', '', String(value.exponent)));
      return scientific;
    }
    return document.createTextNode(sign + value.digits);
  }

  function caption(tableau) {
    if (tableau.step === 0) return 'A kiinduló tábla, ' + tableau.rows + ' × ' + tableau.columns;
    const pivot = tableau.pivot;
    return 'A táblázat a(z) ' + tableau.step + '. lépés után; föelem: ' + pivot.row + '. sor, ' + pivot.column +
           '. oszlop (' + pivot.rowLabel + ', ' + pivot.columnLabel + ')';
  }

  function nextPivot(step) {
    return step + 1 < tableaux.length ? tableaux[step + 1].pivot : null;
  }

  function isNewest() {
    return shown === tableaux.length - 1;
  }

  function nextPivotWords(next) {
    return ' · a következő föelem kiemelve: ' + next.row + '. sor, ' + next.column + '. oszlop';
  }

  // The table of a step: its caption (hidden where the words stand above
  // the table), the labels as header cells, the next pivot and a check's
  // differing cells marked; the cells one tab stop (tabindex) where the
  // table is the page's own.
  function tableContent(step, {captionClass, tabStops}) {
    const tableau = tableaux[step];
    const next = nextPivot(step);
    const captionElement = element('caption', captionClass, caption(tableau));
    if (next !== null) captionElement.append(nextPivotWords(next));
    const head = element('thead');
    const headRow = element('tr');
    headRow.appendChild(element('td', 'corner'));
    tableau.columnLabels.forEach((label, j) => {
      const header = element('th', next !== null && next.column === j + 1 ? 'in-pivot' : '', label);
      header.scope = 'col';
      headRow.appendChild(header);
    });
    head.appendChild(headRow);
    const texts = pattern ? null : cellTexts(tableau, decimals);
    const body = element('tbody');
    tableau.cells.forEach((cells, i) => {
      const row = element('tr');
      const header = element('th', next !== null && next.row === i + 1 ? 'in-pivot' : '', tableau.rowLabels[i]);
      header.scope = 'row';
      row.appendChild(header);
      cells.forEach((cell, j) => {
        const data = element('td');
        data.dataset.row = i + 1;
        data.dataset.column = j + 1;
        if (tabStops) data.tabIndex = focus.row === i + 1 && focus.column === j + 1 ? 0 : -1;
        if (next !== null && next.row === i + 1 && next.column === j + 1) {
          data.classList.add('next-pivot');
          data.setAttribute('aria-description', 'a következő lépés föeleme');
        }
        if (differing.step === step && differing.cells.has((i + 1) + ',' + (j + 1))) {
          data.classList.add('differs');
          data.setAttribute('aria-description', 'eltér a saját táblától');
        }
        data.appendChild(cellContent(cell, texts === null ? null : texts[i][j]));
        row.appendChild(data);
      });
      body.appendChild(row);
    });
    return [captionElement, head, body];
  }

  function showTable() {
    const hadFocus = table.contains(document.activeElement);
    const tableau = tableaux[shown];
    const next = nextPivot(shown);
    table.classList.toggle('choosing', choosing && isNewest());
    table.classList.toggle('pattern', pattern);
    // The caption's words stand above the scrolling table too, where they
    // stay in view.
    title.replaceChildren(caption(tableau));
    if (next !== null) title.appendChild(element('span', 'next-note', nextPivotWords(next)));
    focus = {row: Math.min(focus.row, tableau.rows) || 1, column: Math.min(focus.column, tableau.columns) || 1};
    table.replaceChildren(...tableContent(shown, {captionClass: 'visually-hidden', tabStops: true}));
    if (hadFocus) table.querySelector('td[tabindex="0"]')?.focus();
  }

  // Every tableau of the run, for printing, each under its caption's words.
  function printTables(container) {
    container.replaceChildren(...tableaux.map((tableau, step) => {
      const section = element('section', 'print-tableau');
      const next = nextPivot(step);
      section.appendChild(element('h2', '', caption(tableau) + (next === null ? '' : nextPivotWords(next))));
      const printed = element('table', pattern ? 'pattern' : '');
      printed.append(...tableContent(step, {captionClass: 'visually-hidden', tabStops: false}));
      section.appendChild(printed);
      return section;
    }));
  }

  // The list keeps its buttons (and the focus on one) as steps are added.
  function showSteps() {
    while (stepList.children.length > tableaux.length) stepList.lastElementChild.remove();
    for (let step = stepList.children.length; step < tableaux.length; ++step) {
      const tableau = tableaux[step];
      const item = element('li');
      const button = element('button', '', step === 0 ? 'Kiinduló tábla'
          : step + '. lépés (' + tableau.pivot.rowLabel + ', ' + tableau.pivot.columnLabel + ')');
      button.type = 'button';
      button.dataset.step = step;
      button.addEventListener('click', () => {
        show(step);
        table.querySelector('td.next-pivot')?.scrollIntoView({block: 'nearest', inline: 'nearest'});
      });
      item.appendChild(button);
      stepList.appendChild(item);
    }
    for (const button of stepList.querySelectorAll('button')) {
      if (Number(button.dataset.step) === shown) button.setAttribute('aria-current', 'step');
      else button.removeAttribute('aria-current');
    }
  }

  function draw() {
    showSteps();
    showTable();
    note.textContent = choosing && !isNewest()
        ? 'Föelemet a legutóbbi táblán választhat: ' + (tableaux.length - 1) + '. lépés.' : '';
  }

  // A change the program makes is drawn at the next frame, once however
  // many tableaux a pasted batch of answers brings.
  let drawPending = false;
  function redraw() {
    if (shown < 0 || drawPending) return;
    drawPending = true;
    requestAnimationFrame(() => {
      drawPending = false;
      if (shown >= 0) draw();  // not after a reset
    });
  }

  function show(step) {
    shown = step;
    draw();
  }

  function cellOf(target) {
    const data = target.closest('td[data-row]');
    return data === null || !table.contains(data) ? null
        : {row: Number(data.dataset.row), column: Number(data.dataset.column), data};
  }

  function choose(cell) {
    if (!choosing || !isNewest()) return;
    onChoose(cell.row, cell.column);
  }

  table.addEventListener('click', (event) => {
    const cell = cellOf(event.target);
    if (cell === null) return;
    focus = {row: cell.row, column: cell.column};
    choose(cell);
  });

  const kMoves = {ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1]};
  table.addEventListener('keydown', (event) => {
    const cell = cellOf(event.target);
    if (cell === null || event.altKey || event.ctrlKey || event.metaKey) return;
    const tableau = tableaux[shown];
    let {row, column} = cell;
    if (event.key in kMoves) {
      row = Math.max(1, Math.min(tableau.rows, row + kMoves[event.key][0]));
      column = Math.max(1, Math.min(tableau.columns, column + kMoves[event.key][1]));
    } else if (event.key === 'Home') {
      column = 1;
    } else if (event.key === 'End') {
      column = tableau.columns;
    } else if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      choose(cell);
      return;
    } else {
      return;
    }
    event.preventDefault();
    cell.data.tabIndex = -1;
    focus = {row, column};
    const target = table.querySelector(`td[data-row="${row}"][data-column="${column}"]`);
    target.tabIndex = 0;
    target.focus();
  });

  return {
    // A new run: no tableau yet.
    reset() {
      tableaux = [];
      shown = -1;
      differing = {step: -1, cells: new Set()};
      choosing = false;
      pattern = false;
      stepList.replaceChildren();
      title.replaceChildren();
      table.replaceChildren();
      note.textContent = 'A táblák itt jelennek meg, amint a program kiírja őket.';
    },
    // A line of the record: the newest tableau, shown at once and announced.
    add(line) {
      arithmetic = line.arithmetic;
      tableaux.push(line);
      shown = tableaux.length - 1;
      redraw();
      announce.textContent = caption(line);
    },
    setPattern(on) {
      pattern = on;
      redraw();
    },
    setDecimals(count) {
      decimals = count;
      redraw();
    },
    // The cells a check of the step found to differ, [[row, column], ...].
    markDiffering(step, cells) {
      differing = {step, cells: new Set(cells.map(([row, column]) => row + ',' + column))};
      redraw();
    },
    // Draws again: the texts of the cells are known now.
    redraw,
    printTables,
    shownStep: () => shown,
    // Whether the program waits for a pivot, which a click may then give.
    setChoosing(on) {
      if (choosing === on) return;
      choosing = on;
      redraw();
    },
  };
}
