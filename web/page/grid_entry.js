// "Táblázat megadása": a tableau entered in a grid instead of the dialog's
// prompts. The counts, the arithmetic and the transcript are asked first;
// the cells are inputs that Tab and the arrow keys move between, and a
// paste of several cells (tab- or blank-separated rows) fills the grid from
// the cell pasted into. A cell that is not a number of the run's arithmetic
// is marked, and "Indítás" stays disabled while one is, naming the first.

import {cellProblem, firstBadCell, kMaxCount, pastedRows, resized, withPasted} from './grid.js';

export function gridEntry({dialog, onStart}) {
  const rowsInput = dialog.querySelector('#grid-rows');
  const columnsInput = dialog.querySelector('#grid-columns');
  const arithmeticSelect = dialog.querySelector('#grid-arithmetic');
  const transcriptInput = dialog.querySelector('#grid-transcript');
  const commentInput = dialog.querySelector('#grid-comment');
  const table = dialog.querySelector('#grid-cells');
  const note = dialog.querySelector('#grid-note');
  const startButton = dialog.querySelector('#grid-start');
  let cells = resized([], 2, 2);

  function count(input) {
    const value = Math.round(Number(input.value));
    return Number.isFinite(value) ? Math.max(1, Math.min(kMaxCount, value)) : 1;
  }

  function cellInput(i, j) {
    return table.querySelector(`input[data-row="${i}"][data-column="${j}"]`);
  }

  // The grid drawn for the cells; the focus, where it was on a cell, kept
  // on the cell of the same place.
  function draw(focusAt = null) {
    rowsInput.value = cells.length;
    columnsInput.value = cells[0].length;
    const body = document.createElement('tbody');
    cells.forEach((row, i) => {
      const line = body.insertRow();
      const header = document.createElement('th');
      header.scope = 'row';
      header.textContent = String(i + 1);
      line.appendChild(header);
      row.forEach((text, j) => {
        const input = document.createElement('input');
        input.type = 'text';
        input.inputMode = 'decimal';
        input.size = 6;
        input.spellcheck = false;
        input.autocomplete = 'off';
        input.value = text;
        input.dataset.row = i;
        input.dataset.column = j;
        input.setAttribute('aria-label', 'A(' + (i + 1) + ', ' + (j + 1) + ')');
        line.insertCell().appendChild(input);
      });
    });
    table.replaceChildren(body);
    check();
    if (focusAt !== null) cellInput(Math.min(focusAt.row, cells.length - 1), Math.min(focusAt.column, cells[0].length - 1))?.focus();
  }

  // Marks the bad cells and says which is the first; Indítás only without one.
  function check() {
    const arithmetic = arithmeticSelect.value;
    for (const input of table.querySelectorAll('input')) {
      const problem = cellProblem(input.value, arithmetic);
      input.classList.toggle('bad', problem !== null && input.value.trim() !== '');
      if (problem === null) input.removeAttribute('aria-invalid');
      else input.setAttribute('aria-invalid', 'true');
    }
    const bad = firstBadCell(cells, arithmetic);
    startButton.disabled = bad !== null;
    note.textContent = bad === null ? ''
        : 'Az Indítás addig vár, amíg minden cella szám: A(' + bad.row + ', ' + bad.column + ') ' + bad.problem + '.';
  }

  function changeCounts() {
    cells = resized(cells, count(rowsInput), count(columnsInput));
    draw();
  }
  rowsInput.addEventListener('change', changeCounts);
  columnsInput.addEventListener('change', changeCounts);
  arithmeticSelect.addEventListener('change', check);

  table.addEventListener('input', (event) => {
    const input = event.target;
    cells[Number(input.dataset.row)][Number(input.dataset.column)] = input.value;
    check();
  });

  // A paste of one value is the input's own; one of several fills the grid.
  table.addEventListener('paste', (event) => {
    const input = event.target.closest('input[data-row]');
    const text = event.clipboardData?.getData('text/plain') ?? '';
    if (input === null || !/[\t\r\n]|\S\s+\S/.test(text.trim())) return;
    event.preventDefault();
    const at = {row: Number(input.dataset.row), column: Number(input.dataset.column)};
    const placed = withPasted(cells, at, pastedRows(text));
    if ('error' in placed) {
      note.textContent = placed.error;
      return;
    }
    cells = placed.cells;
    draw(at);
  });

  // Up and down move between rows; left and right between cells where the
  // caret is at the end of the text it moves past.
  table.addEventListener('keydown', (event) => {
    const input = event.target.closest('input[data-row]');
    if (input === null || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    let i = Number(input.dataset.row);
    let j = Number(input.dataset.column);
    const atStart = input.selectionStart === 0 && input.selectionEnd === 0;
    const atEnd = input.selectionStart === input.value.length;
    if (event.key === 'ArrowUp') i -= 1;
    else if (event.key === 'ArrowDown' || event.key === 'Enter') i += 1;
    else if (event.key === 'ArrowLeft' && atStart) j -= 1;
    else if (event.key === 'ArrowRight' && atEnd) j += 1;
    else return;
    const target = cellInput(i, j);
    event.preventDefault();
    if (target !== null) {
      target.focus();
      target.select();
    }
  });

  startButton.addEventListener('click', () => {
    if (firstBadCell(cells, arithmeticSelect.value) !== null) return;
    dialog.close();
    onStart({cells: cells.map((row) => row.slice()), arithmetic: arithmeticSelect.value,
             transcript: transcriptInput.value, comment: commentInput.value});
  });
  dialog.querySelector('#grid-cancel').addEventListener('click', () => dialog.close());

  return {
    open() {
      draw();
      dialog.showModal();
      rowsInput.focus();
    },
  };
}
