// The program's argv as C strings in its own memory, for its main; they
// live as long as the run. Shared by the page and the node host.
function cArguments(program, args) {
  const argv = program._malloc(4 * (args.length + 1));
  args.forEach((text, i) => {
    const size = program.lengthBytesUTF8(text) + 1;
    const pointer = program._malloc(size);
    program.stringToUTF8(text, pointer, size);
    program.HEAPU32[(argv >> 2) + i] = pointer;
  });
  program.HEAPU32[(argv >> 2) + args.length] = 0;
  return argv;
}

if (typeof module === 'object' && module.exports) module.exports = cArguments;
