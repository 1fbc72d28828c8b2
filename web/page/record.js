// The run's record as the page receives it: the program writes every shown
// tableau as one JSON line (kvadrix5 --record; the layout is in the user's
// guide) to a device of the page's file system, and each line is taken as
// soon as its line feed arrives.
// A line as the page's tableau: {arithmetic, step, rows, columns,
// rowLabels, columnLabels, pivot (from step 1 on: {row, column, rowLabel,
// columnLabel}), cells, cellsText}. The record's keys are read here alone,
// by the names `keys` gives them (the program's own, which the page takes
// from the C++ header that defines the record's layout).
//
// The cells, the last key the program writes and nearly all of the line's
// bytes, are read only when they are first asked for: a pasted batch
// records a tableau at every step and the page draws only a few of them.
// cellsText is their text as written (integers of any length, which
// JSON.parse would round beyond 2^53).
function tableauOf(line, keys) {
  const cellsKey = JSON.stringify(keys.kCellsKey) + ':';
  const at = line.lastIndexOf(cellsKey);
  const cellsText = at < 0 ? '' : line.slice(at + cellsKey.length, -1);
  // Cells hold numbers and brackets alone: a line laid out otherwise is
  // read whole (and its cells' text is JSON.parse's).
  const whole = at < 0 || !line.endsWith('}') || cellsText.includes('"');
  const object = JSON.parse(whole ? line : line.slice(0, at).replace(/,\s*$/, '') + '}');
  const pivot = object[keys.kPivotKey];
  const tableau = {
    arithmetic: object[keys.kArithmeticKey],
    step: object[keys.kStepKey],
    rows: object[keys.kRowsKey],
    columns: object[keys.kColumnsKey],
    rowLabels: object[keys.kRowLabelsKey],
    columnLabels: object[keys.kColumnLabelsKey],
  };
  if (pivot !== undefined) {
    tableau.pivot = {row: pivot[keys.kRowKey], column: pivot[keys.kColumnKey],
                     rowLabel: pivot[keys.kRowLabelKey], columnLabel: pivot[keys.kColumnLabelKey]};
  }
  if (whole) {
    tableau.cells = object[keys.kCellsKey] ?? [];
    Object.defineProperty(tableau, 'cellsText', {value: JSON.stringify(tableau.cells), enumerable: false});
    return tableau;
  }
  let cells;
  Object.defineProperty(tableau, 'cellsText', {value: cellsText, enumerable: false});
  Object.defineProperty(tableau, 'cells', {enumerable: true, get: () => (cells ??= JSON.parse(cellsText))});
  return tableau;
}

// A reader of the record's bytes, handing each whole line to onLine as its
// tableau, with the line's text; `keys` are the record's keys. A line that is not JSON ends the reading: onError is told once;
// the text of the cells is read when they are first asked for (a line the
// program writes has them whole).
export function recordReader(onLine, keys, onError) {
  const decoder = new TextDecoder('utf-8');
  let pending = '';
  let broken = false;
  return {
    // Each piece is searched for line feeds once: what precedes a line's
    // feed in earlier pieces waits in `pending`. The bytes are read at once
    // and not kept: they may be a view of the program's memory.
    take(bytes) {
      if (broken) return;
      const text = decoder.decode(bytes, {stream: true});
      let start = 0;
      let end;
      while ((end = text.indexOf('\n', start)) >= 0) {
        const line = pending + text.slice(start, end);
        pending = '';
        start = end + 1;
        let object;
        try {
          object = tableauOf(line, keys);
        } catch (error) {
          broken = true;
          onError(error);
          return;
        }
        onLine(object, line);
      }
      pending += text.slice(start);
    },
  };
}

// The device the program writes its record to, in a module's file system.
// It opens once, for the program's --record: a name typed in the dialog
// that reaches it is refused (emscripten's EACCES, "File access denied"),
// so no file of the user's is ever taken for the record.
export function recordDevice(module, path, reader) {
  const FS = module.FS;
  const kAccessDenied = 2;  // EACCES in emscripten's numbering
  const device = FS.makedev(64, 0);
  let opened = false;
  FS.registerDevice(device, {
    open() {
      if (opened) throw new FS.ErrnoError(kAccessDenied);
      opened = true;
    },
    close() {},
    read() {
      throw new FS.ErrnoError(kAccessDenied);
    },
    write(stream, buffer, offset, length) {
      reader.take(new Uint8Array(buffer.buffer, buffer.byteOffset + offset, length));
      return length;
    },
  });
  FS.mkdev(path, device);
}
