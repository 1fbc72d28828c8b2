// The page's files: every file of the program's file system in memory,
// kept from one run to the next, listed with their downloads.
//
// A name typed in the dialog means in the page what it means to the native
// program, relative to the run's working folder: "../x.txt" and "/x.txt"
// name the same file above it, which is listed by that absolute name and
// written back there for the next run, never moved into the working folder.
// Nothing the user names leaves the page's memory: emscripten's own /dev
// and /proc are not listed, and a download is named by the file's last
// name alone.
export function workingFolder({codec, folder: workingPath, list, hint, onDownload}) {
  const kSystemFolders = new Set(['/dev', '/proc']);
  const files = new Map();   // absolute path -> bytes, as the last run left them
  const added = new Map();   // absolute path -> bytes the user added
  let partial = new Set();   // paths the running program holds open for writing

  function pathOf(name) {
    return workingPath + '/' + name;
  }

  // The name a path goes by in the list: relative inside the working
  // folder, absolute outside it.
  function shownName(path) {
    return path.startsWith(workingPath + '/') ? path.slice(workingPath.length + 1) : path;
  }

  function lastName(path) {
    return path.slice(path.lastIndexOf('/') + 1);
  }

  function filesBelow(FS, directory, found) {
    for (const name of FS.readdir(directory)) {
      if (name === '.' || name === '..') continue;
      const path = (directory === '/' ? '' : directory) + '/' + name;
      if (kSystemFolders.has(path)) continue;
      const mode = FS.lstat(path).mode;
      if (FS.isDir(mode)) filesBelow(FS, path, found);
      else if (FS.isFile(mode)) found.push(path);
    }
  }

  function openForWriting(FS) {
    const open = new Set();
    for (const stream of FS.streams) {
      if (stream && FS.isFile(stream.node.mode) && (stream.flags & 3) !== 0) open.add(stream.path);
    }
    return open;
  }

  // Takes every file of the module's file system as the run leaves it.
  // running: whether the run may still write more.
  function take(module, running) {
    const found = [];
    filesBelow(module.FS, '/', found);
    for (const path of found) files.set(path, module.FS.readFile(path));
    partial = running ? openForWriting(module.FS) : new Set();
    show();
  }

  // Puts every file into a new run's file system, folders made as needed.
  function give(module) {
    const FS = module.FS;
    FS.mkdirTree(workingPath);
    for (const [path, bytes] of files) {
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')) || '/');
      FS.writeFile(path, bytes);
    }
    FS.chdir(workingPath);
  }

  // A file the user adds goes into the working folder, and into the
  // running program's when there is one.
  function add(name, bytes, module) {
    const path = pathOf(name);
    files.set(path, bytes);
    added.set(path, bytes);
    if (module !== null) module.FS.writeFile(path, bytes);
    show();
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  function wasWritten(path) {
    return !(added.has(path) && sameBytes(added.get(path), files.get(path)));
  }

  function utf8Name(name) {
    const dot = name.lastIndexOf('.');
    return dot > 0 ? name.slice(0, dot) + '-utf8' + name.slice(dot) : name + '-utf8';
  }

  function button(label, title, onClick) {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = label;
    element.title = title;
    element.addEventListener('click', onClick);
    return element;
  }

  function show() {
    hint.hidden = files.size > 0;
    list.replaceChildren();
    for (const path of [...files.keys()].sort()) {
      const bytes = files.get(path);
      const name = shownName(path);
      const isPartial = partial.has(path);
      const item = document.createElement('li');
      item.dataset.name = name;
      if (isPartial) item.classList.add('partial');
      const title = document.createElement('div');
      title.textContent = name + ' ';
      const kind = document.createElement('span');
      kind.className = 'kind';
      const written = wasWritten(path);
      kind.textContent = (written ? '' : 'hozzáadott, ') + bytes.length + ' bájt' +
          (isPartial ? ', részleges: a futás még írja' : '');
      title.appendChild(kind);
      item.appendChild(title);
      if (written) {
        const saved = lastName(path);
        const note = isPartial ? ' (részleges)' : '';
        item.appendChild(button('UTF-8 letöltés' + note,
            'Olvasható szövegként (UTF-8), a sorvégek változatlanok (CR LF)',
            () => onDownload(utf8Name(saved), new Blob([codec.decode(files.get(path))],
                                                     {type: 'text/plain;charset=utf-8'}), isPartial)));
        item.appendChild(document.createTextNode(' '));
        item.appendChild(button('852-es kódlap' + note,
            'Ahogy a program írta: 852-es kódlap, CR LF',
            () => onDownload(saved, new Blob([files.get(path)], {type: 'application/octet-stream'}),
                             isPartial)));
      }
      list.appendChild(item);
    }
  }

  // The files as they are, to be kept, and put back from what was kept.
  function snapshot() {
    return {files: [...files], added: [...added]};
  }
  function restore(kept) {
    files.clear();
    added.clear();
    for (const [path, bytes] of kept.files) files.set(path, bytes);
    for (const [path, bytes] of kept.added) added.set(path, bytes);
    partial = new Set();
    show();
  }
  function clear() {
    restore({files: [], added: []});
  }

  return {
    take,
    give,
    add,
    has: (name) => files.has(pathOf(name)),
    snapshot,
    restore,
    clear,
    // Whether closing the page would lose a file a run wrote.
    holdsWrittenFiles: () => [...files.keys()].some(wasWritten),
  };
}
