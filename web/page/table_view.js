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
export function tableauView({zeroTolerance, stepList, title, table, note, announce, cellTexts, onChoose,
                             onShown = () => {}}) {
  let arithmetic = 'decimal';
  let pattern = false;
  let tableaux = [];    // the record's objects, step 0 first
  let shown = -1;       // the step on screen
  let choosing = false; // whether a click chooses a pivot
  let focus = {row: 1, column: 1};
  let decimals = 4;
  let differing = {step: -1, cells: new Set()};  // 'row,column' of a check's cells
  // The assistant's admissible cells ('row,column') and its pick, of a step.
  let hints = {step: -1, admissible: new Set(), suggested: ''};
  let lastShown = -1;   // the step onShown was last told of

  // The Pattern display's zero: the screen's (output/cell_text.cc) rule,
  // with the program's tolerance.
  function isZero(cell) {
    return arithmetic === 'decimal' ? Math.abs(cell) <= zeroTolerance : cell[0] === 0;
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

  // The content of a cell as a key: a cell whose key has not changed keeps
  // its nodes.
  function contentKey(cell, value) {
    if (pattern) return isZero(cell) ? 'o' : '1';
    if (value === null) return '';
    return value.form + (value.negative ? '-' : '+') + value.digits + '/' + (value.denominator ?? value.exponent ?? '');
  }

  // Sets a property of an element only when it changes, so that an update
  // in place touches only what differs.
  function setClass(target, name, on) {
    if (target.classList.contains(name) !== on) target.classList.toggle(name, on);
  }
  function setAttribute(target, name, value) {
    if (value === null) {
      if (target.hasAttribute(name)) target.removeAttribute(name);
    } else if (target.getAttribute(name) !== value) {
      target.setAttribute(name, value);
    }
  }
  function setText(target, text) {
    if (target.textContent !== text) target.textContent = text;
  }

  // A cell's marks, as bits: its classes, and the words a screen reader
  // says for the two that are not seen alone. They are kept on the element
  // (only setMarks changes them), so that a cell whose marks stay is not
  // asked of its classes at every update: 900 cells at every draw.
  const kNextPivot = 1;
  const kDiffers = 2;
  const kAdmissible = 4;
  const kSuggested = 8;
  const kMarkClasses = [[kNextPivot, 'next-pivot'], [kDiffers, 'differs'], [kAdmissible, 'admissible'],
                        [kSuggested, 'suggested']];
  function setMarks(data, marks) {
    const was = data.marks ?? 0;
    if (was === marks) return;
    data.marks = marks;
    for (const [bit, name] of kMarkClasses) {
      if ((was & bit) !== (marks & bit)) data.classList.toggle(name, (marks & bit) !== 0);
    }
    setAttribute(data, 'aria-description', marks & kDiffers ? 'eltér a saját táblától'
        : marks & kNextPivot ? 'a következő lépés föeleme' : null);
  }

  // Makes parent hold exactly count children, adding them by make(index)
  // and removing the last ones; the children that stay keep their nodes.
  function fitChildren(parent, count, make) {
    while (parent.children.length > count) parent.lastElementChild.remove();
    for (let index = parent.children.length; index < count; ++index) parent.appendChild(make(index));
  }

  // A table of a step, updated in place: its caption (hidden where the
  // words stand above the table), the labels as header cells, the next
  // pivot and a check's differing cells marked; the cells one tab stop
  // (tabindex) where the table is the page's own. A cell keeps its element
  // from one update to the next, so a redraw never replaces the cell under
  // the pointer or the focus.
  function updateTable(target, step, {captionClass, tabStops}) {
    const tableau = tableaux[step];
    const next = nextPivot(step);
    if (target.children.length !== 3) {
      target.replaceChildren(element('caption', captionClass), element('thead'), element('tbody'));
      target.tHead.appendChild(element('tr')).appendChild(element('td', 'corner'));
    }
    setText(target.caption, caption(tableau) + (next === null ? '' : nextPivotWords(next)));
    const headRow = target.tHead.rows[0];
    fitChildren(headRow, tableau.columns + 1, () => {
      const header = element('th');
      header.scope = 'col';
      return header;
    });
    tableau.columnLabels.forEach((label, j) => {
      const header = headRow.children[j + 1];
      setText(header, label);
      setClass(header, 'in-pivot', next !== null && next.column === j + 1);
    });
    const texts = pattern ? null : cellTexts(tableau, decimals);
    // Whether a check or the help marks cells of this step at all.
    const marked = differing.step === step || hints.step === step;
    const body = target.tBodies[0];
    fitChildren(body, tableau.rows, () => {
      const row = element('tr');
      const header = element('th');
      header.scope = 'row';
      row.appendChild(header);
      return row;
    });
    tableau.cells.forEach((cells, i) => {
      const row = body.rows[i];
      fitChildren(row, tableau.columns + 1, (index) => {
        const data = element('td');
        data.dataset.row = i + 1;
        data.dataset.column = index;
        return data;
      });
      const header = row.children[0];
      setText(header, tableau.rowLabels[i]);
      setClass(header, 'in-pivot', next !== null && next.row === i + 1);
      cells.forEach((cell, j) => {
        const data = row.children[j + 1];
        if (tabStops) {
          setAttribute(data, 'tabindex', focus.row === i + 1 && focus.column === j + 1 ? '0' : '-1');
        }
        const isNext = next !== null && next.row === i + 1 && next.column === j + 1;
        const key = marked ? (i + 1) + ',' + (j + 1) : '';
        const differs = marked && differing.step === step && differing.cells.has(key);
        setMarks(data, (isNext ? kNextPivot : 0) | (differs ? kDiffers : 0) |
                       (marked && hints.step === step && hints.admissible.has(key) ? kAdmissible : 0) |
                       (marked && hints.step === step && hints.suggested === key ? kSuggested : 0));
        const value = texts === null ? null : texts[i][j];
        const content = contentKey(cell, value);
        if (data.contentKey !== content) {
          data.contentKey = content;
          data.replaceChildren(cellContent(cell, value));
        }
      });
    });
  }

  function showTable() {
    const tableau = tableaux[shown];
    const next = nextPivot(shown);
    setClass(table, 'pattern', pattern);
    // The caption's words stand above the scrolling table too, where they
    // stay in view.
    title.replaceChildren(caption(tableau));
    if (next !== null) title.appendChild(element('span', 'next-note', nextPivotWords(next)));
    focus = {row: Math.min(focus.row, tableau.rows) || 1, column: Math.min(focus.column, tableau.columns) || 1};
    updateTable(table, shown, {captionClass: 'visually-hidden', tabStops: true});
  }

  // Every tableau of the run, for printing, each under its caption's words.
  function printTables(container) {
    container.replaceChildren(...tableaux.map((tableau, step) => {
      const section = element('section', 'print-tableau');
      const next = nextPivot(step);
      section.appendChild(element('h2', '', caption(tableau) + (next === null ? '' : nextPivotWords(next))));
      const printed = element('table', pattern ? 'pattern' : '');
      updateTable(printed, step, {captionClass: 'visually-hidden', tabStops: false});
      section.appendChild(printed);
      return section;
    }));
  }

  // The step list is one tab stop: the current step's button takes the
  // focus, and the arrow keys, Home and End move within the list. The list
  // keeps its buttons (and the focus on one) as steps are added.
  function showSteps() {
    while (stepList.children.length > tableaux.length) stepList.lastElementChild.remove();
    for (let step = stepList.children.length; step < tableaux.length; ++step) {
      const tableau = tableaux[step];
      const item = element('li');
      const button = element('button', '', step === 0 ? 'Kiinduló tábla'
          : step + '. lépés (' + tableau.pivot.rowLabel + ', ' + tableau.pivot.columnLabel + ')');
      button.type = 'button';
      button.dataset.step = step;
      item.appendChild(button);
      stepList.appendChild(item);
    }
    let current = null;
    for (const button of stepList.querySelectorAll('button')) {
      const isCurrent = Number(button.dataset.step) === shown;
      setAttribute(button, 'aria-current', isCurrent ? 'step' : null);
      setAttribute(button, 'tabindex', isCurrent ? '0' : '-1');
      if (isCurrent) current = button;
    }
    // Scrolled in the next frame, whose layout it reads: a batch of steps
    // is not laid out twice.
    if (current !== null) requestAnimationFrame(() => scrollIntoList(current));
  }

  // Scrolls the list sideways so that the button is in view, without
  // scrolling the page.
  function scrollIntoList(button) {
    const item = button.parentElement;
    if (item.offsetLeft < stepList.scrollLeft) {
      stepList.scrollLeft = item.offsetLeft;
    } else if (item.offsetLeft + item.offsetWidth > stepList.scrollLeft + stepList.clientWidth) {
      stepList.scrollLeft = item.offsetLeft + item.offsetWidth - stepList.clientWidth;
    }
  }

  stepList.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-step]');
    if (button === null) return;
    show(Number(button.dataset.step));
    table.querySelector('td.next-pivot')?.scrollIntoView({block: 'nearest', inline: 'nearest'});
  });
  stepList.addEventListener('keydown', (event) => {
    const button = event.target.closest('button[data-step]');
    if (button === null || event.altKey || event.ctrlKey || event.metaKey) return;
    const last = stepList.children.length - 1;
    const step = Number(button.dataset.step);
    const to = {ArrowLeft: step - 1, ArrowUp: step - 1, ArrowRight: step + 1, ArrowDown: step + 1,
                Home: 0, End: last}[event.key];
    if (to === undefined) return;
    event.preventDefault();
    const target = stepList.children[Math.max(0, Math.min(last, to))].firstElementChild;
    button.tabIndex = -1;
    target.tabIndex = 0;
    target.focus();
    scrollIntoList(target);
  });

  // Whether the table can be seen at all: a narrow screen shows one view
  // at a time, and a hidden one is drawn when it is shown again.
  // checkVisibility reads the style alone, where getClientRects would lay
  // out the whole page first, at every draw of a batch.
  const scroller = table.parentElement;
  function isHidden() {
    if (typeof scroller.checkVisibility === 'function') return !scroller.checkVisibility();
    return scroller.getClientRects().length === 0;
  }

  let dirty = false;
  function draw() {
    dirty = false;
    if (shown < 0) return;  // not after a reset
    if (isHidden()) {
      dirty = true;
      return;
    }
    showSteps();
    showTable();
    showChoosing();
    // Told at every draw: the step shown, the newest, and whether the step
    // shown is another than at the last draw (noted first: what onShown
    // does may draw again).
    const changed = shown !== lastShown;
    lastShown = shown;
    onShown(shown, tableaux.length - 1, changed);
  }
  new ResizeObserver(() => {
    if (dirty && !isHidden()) draw();
  }).observe(scroller);

  // A tableau the program adds is drawn at most once in kBatchInterval
  // while a pasted batch of answers brings many, the first of them
  // kBatchInterval after it came: a batch that ends sooner is drawn once,
  // at its end. Whatever the user does, and every wait of the program
  // (settle), is drawn at once.
  const kBatchInterval = 100;
  let drawTimer = null;
  function redrawSoon() {
    dirty = true;
    if (drawTimer !== null) return;
    drawTimer = setTimeout(() => {
      drawTimer = null;
      if (dirty) draw();
    }, kBatchInterval);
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

  // Whether the cell was chosen: only while the program waits for a pivot
  // and the newest tableau is shown.
  function choose(cell) {
    if (!choosing || !isNewest()) return false;
    onChoose(cell.row, cell.column);
    return true;
  }

  // One click chooses once: the second click of a double click (detail 2)
  // is the same choice, not another step, and its press leaves the focus
  // where the first click's choice put it.
  table.addEventListener('mousedown', (event) => {
    if (event.detail > 1 && cellOf(event.target) !== null) event.preventDefault();
  });
  table.addEventListener('click', (event) => {
    const cell = cellOf(event.target);
    if (cell === null) return;
    focus = {row: cell.row, column: cell.column};
    if (event.detail <= 1) choose(cell);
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

  // Whether cells may be chosen, and the note that says where: cheap
  // enough for every wait of the program.
  function showChoosing() {
    setClass(table, 'choosing', choosing && isNewest());
    note.textContent = choosing && !isNewest()
        ? 'Föelemet a legutóbbi táblán választhat: ' + (tableaux.length - 1) + '. lépés.' : '';
  }

  return {
    // A new run: no tableau yet.
    reset() {
      tableaux = [];
      shown = -1;
      differing = {step: -1, cells: new Set()};
      hints = {step: -1, admissible: new Set(), suggested: ''};
      lastShown = -1;
      choosing = false;
      pattern = false;
      dirty = false;
      stepList.replaceChildren();
      title.replaceChildren();
      table.replaceChildren();
      onShown(-1, -1);
      note.textContent = 'A táblák itt jelennek meg, amint a program kiírja őket.';
    },
    // A line of the record: the newest tableau, shown soon.
    add(line) {
      arithmetic = line.arithmetic;
      tableaux.push(line);
      shown = tableaux.length - 1;
      redrawSoon();
    },
    // The program waits: what it has added is drawn now, and the newest
    // tableau is announced once.
    settle() {
      if (dirty) draw();
      if (tableaux.length > 0) setText(announce, caption(tableaux[tableaux.length - 1]));
    },
    setPattern(on) {
      if (pattern === on) return;
      pattern = on;
      draw();
    },
    setDecimals(count) {
      decimals = count;
      draw();
    },
    // The cells a check of the step found to differ, [[row, column], ...].
    markDiffering(step, cells) {
      differing = {step, cells: new Set(cells.map(([row, column]) => row + ',' + column))};
      draw();
    },
    // The assistant's admissible cells of the step, [[row, column], ...],
    // and its pick, [row, column] or null.
    // Asked again at every wait and every step shown, they draw only when
    // they change: no hints (the panel closed) draws nothing.
    markHints(step, cells, suggested) {
      const next = {step, admissible: new Set(cells.map(([row, column]) => row + ',' + column)),
                    suggested: suggested === null ? '' : suggested.join(',')};
      const same = next.step === hints.step && next.suggested === hints.suggested &&
                   next.admissible.size === hints.admissible.size &&
                   [...next.admissible].every((key) => hints.admissible.has(key));
      hints = next;
      if (!same) draw();
    },
    // The cell chosen as a click chooses it; false when no pivot is asked
    // for on the shown tableau.
    chooseCell: (row, column) => choose({row, column}),
    // Draws again: the texts of the cells are known now.
    redraw: draw,
    printTables,
    shownStep: () => shown,
    // Whether the program waits for a pivot, which a click may then give.
    setChoosing(on) {
      if (choosing === on) return;
      choosing = on;
      showChoosing();
    },
  };
}
