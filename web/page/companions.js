// kvadrix5-export, kvadrix5-check and kvadrix5-assist in the page: the companions' module
// (web/companions.cc), loaded once, called with the arguments of their
// command lines and the run's record as text. The page reads nothing into
// a second implementation of theirs: every export, check and rounded cell
// text is theirs.
// A promise of a module's WebAssembly: its bytes are in an element of the
// page, gzipped and as base64 (web/build.py).
export async function wasmBytes(elementId) {
  const gzipped = Uint8Array.from(atob(document.getElementById(elementId).textContent), (c) => c.charCodeAt(0));
  const stream = new Blob([gzipped]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// One line of kvadrix5DecimalValues ("-d12.5000", "+s1.3 36") as the
// value kvadrix5Values gives.
function decimalValue(line) {
  const scientific = line[1] === 's';
  const space = scientific ? line.indexOf(' ') : line.length;
  return {negative: line[0] === '-', form: scientific ? 'scientific' : 'digits', digits: line.slice(2, space),
          denominator: '', exponent: scientific ? Number(line.slice(space + 1)) : 0};
}

// A promise of the calls, once the module is ready.
export async function loadCompanions() {
  return createKvadrix5Companions({
    wasmBinary: await wasmBytes('kvadrix5-companions-wasm'),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  }).then(companionCalls);
}

// The calls of a loaded module (node loads one for the tests).
export function companionCalls(module) {
  const call = (name, types, values) => JSON.parse(module.ccall(name, 'string', types, values));
  return {
    // {status: 0, text} or {status: 2, message}, as kvadrix5-export
    // answers with its options ('--language', 'hu' for Hungarian captions:
    // the module's locale is not the page's).
    exportRun: (options, record) =>
      call('kvadrix5Export', ['string', 'string'], [JSON.stringify(options), record]),
    // {status: 0 or 1, report, differing: [[row, column], ...]} or
    // {status: 2, message}, as kvadrix5-check answers for the step (its
    // report in Hungarian with '--language', 'hu').
    check: (options, step, record, mine) =>
      call('kvadrix5Check', ['string', 'string', 'string'],
           [JSON.stringify([...options, 'run', String(step), 'mine']), record, mine]),
    // {status: 0, text} or {status: 2, message}, as kvadrix5-assist
    // answers for the step (the last when it is null).
    assist: (options, step, record) =>
      call('kvadrix5Assist', ['string', 'string'],
           [JSON.stringify([...options, 'run', ...(step === null ? [] : [String(step)])]), record]),
    // The texts of a record line's cells (its "cells" as written).
    values: (arithmetic, cells, decimals) =>
      call('kvadrix5Values', ['string', 'string', 'number'], [arithmetic, cells, decimals]),
    // The same texts of a decimal run's cells, rows of the numbers its
    // record line holds: the record writes each double as the shortest
    // text that reads back as it, so JSON.parse has each exactly, and the
    // doubles go across as they are, not as text to read again.
    decimalValues(rows, decimals) {
      const doubles = Float64Array.from(rows.flat());
      const lines = module.ccall('kvadrix5DecimalValues', 'string', ['array', 'number', 'number'],
                                 [new Uint8Array(doubles.buffer), doubles.length, decimals]).split('\n');
      let next = 0;
      return rows.map((row) => row.map(() => decimalValue(lines[next++])));
    },
  };
}
