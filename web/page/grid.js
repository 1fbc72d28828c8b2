// The tableau entered in a grid: its cells checked as the program's data
// file reader will read them, rows pasted from a spreadsheet or a text
// file, and the data file written from it.

export const kMaxCount = 30;

// A decimal run's value as the data file takes it: an optional sign,
// digits with an optional point and more digits (or a point and digits),
// an optional exponent; never a comma. A rational run's data file value is
// rounded to a whole number, so only whole numbers are offered there,
// within the 32-bit range the program computes in.
const kReal = /^[+-]?(\d+(\.\d+)?|\.\d+)([eE][+-]?\d+)?$/;
const kWhole = /^[+-]?\d+$/;
const kLeast32 = -(2 ** 31);
const kMost32 = 2 ** 31 - 1;

// Why the text is not a cell of the arithmetic ('decimal' or 'rational'),
// or null when it is one.
export function cellProblem(text, arithmetic) {
  const value = text.trim();
  if (value === '') return 'üres';
  if (value.includes(',')) return 'tizedesvessző helyett pont kell';
  if (arithmetic === 'rational') {
    if (!kWhole.test(value)) return value.includes('/') ? 'racionális futásban egyelőre csak egész szám' : 'nem egész szám';
    const number = Number(value);
    return number < kLeast32 || number > kMost32 ? 'túl nagy: legfeljebb 2147483647 lehet' : null;
  }
  if (!kReal.test(value)) return 'nem szám';
  return Number.isFinite(Number(value)) ? null : 'túl nagy';
}

// The first cell, row by row, that is not a number: {row, column, problem}
// (counted from 1), or null.
export function firstBadCell(cells, arithmetic) {
  for (const [i, row] of cells.entries()) {
    for (const [j, text] of row.entries()) {
      const problem = cellProblem(text, arithmetic);
      if (problem !== null) return {row: i + 1, column: j + 1, problem};
    }
  }
  return null;
}

// Pasted text as rows of cells: lines (LF, CR LF or CR), each split at
// tabs, or at runs of blanks where a line has no tab. Empty lines at the
// end (a spreadsheet's last line end) are left off.
export function pastedRows(text) {
  const lines = text.split(/\r\n|\r|\n/);
  while (lines.length > 0 && lines[lines.length - 1].trim() === '') lines.pop();
  return lines.map((line) => (line.includes('\t') ? line.split('\t') : line.trim().split(/\s+/))
      .map((cell) => cell.trim()));
}

// The grid with the pasted rows placed from the cell at {row, column}
// (from 0), made larger where they reach past it: {cells} or, where the
// grid would pass 30 rows or columns, {error} and nothing placed.
export function withPasted(cells, at, pasted) {
  const rows = Math.max(cells.length, at.row + pasted.length);
  const columns = Math.max(cells[0]?.length ?? 0, at.column + Math.max(...pasted.map((row) => row.length)));
  if (rows > kMaxCount || columns > kMaxCount) {
    return {error: 'A beillesztett tábla ' + rows + ' sort és ' + columns + ' oszlopot adna; legfeljebb ' +
                   kMaxCount + ' × ' + kMaxCount + ' lehet. Semmi sem változott.'};
  }
  const placed = resized(cells, rows, columns);
  pasted.forEach((row, i) => row.forEach((text, j) => { placed[at.row + i][at.column + j] = text; }));
  return {cells: placed};
}

// The grid with the counts given: cells kept where they stay, new ones empty.
export function resized(cells, rows, columns) {
  return Array.from({length: rows}, (_, i) => Array.from({length: columns}, (_, j) => cells[i]?.[j] ?? ''));
}

// The data file of the cells: the row count and the column count on lines
// of their own, then each row's values separated by blanks.
export function dataFileText(cells) {
  return [String(cells.length), String(cells[0].length), ...cells.map((row) => row.map((t) => t.trim()).join(' '))]
      .join('\n') + '\n';
}
