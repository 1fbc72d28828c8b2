// Running the program's main with an argument vector: shared by the page
// and the node host.

// argv as C strings in the program's own memory; they live as long as the run.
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

// The exit status of main(args.length, args). A program that ends through
// exit() rather than by returning from main ends the call with its
// ExitStatus (the module's quit handler throws it).
async function runMain(program, args) {
  try {
    return await program.ccall('main', 'number', ['number', 'number'],
                               [args.length, cArguments(program, args)], {async: true});
  } catch (error) {
    if (error && error.name === 'ExitStatus') return error.status;
    throw error;
  }
}

if (typeof module === 'object' && module.exports) module.exports = {runMain};
