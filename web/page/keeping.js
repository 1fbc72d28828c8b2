// The work kept in the browser (IndexedDB), so that a reload or a crash
// loses nothing: the working folder's files, the run's answers and the
// record of its shown tableaux, one entry for each tab of the page.
//
// A tab keeps its entry's name in sessionStorage, which a reload and a
// restored session keep and a new tab does not have, and holds a Web Lock
// of that name while it is open: a tab opened beside it (or a copy of the
// tab) finds the lock taken and starts an entry of its own, so two tabs
// never write one entry. A new tab takes over the newest entry that no
// open tab holds: the work of a tab that was closed.

const kDatabase = 'kvadrix5';
const kStore = 'work';
const kTabKey = 'kvadrix5.tab';

function requested(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// A change settled once it is on disk (the transaction complete); a full
// disk aborts it.
function written(database, change) {
  return new Promise((resolve, reject) => {
    const transaction = database.transaction(kStore, 'readwrite');
    change(transaction.objectStore(kStore));
    transaction.oncomplete = () => resolve();
    transaction.onabort = () => reject(transaction.error ?? new Error('aborted'));
    transaction.onerror = () => reject(transaction.error);
  });
}

function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(kDatabase, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(kStore, {keyPath: 'id'});
    request.onsuccess = () => {
      // Another tab that deletes or upgrades the database takes it over.
      request.result.onversionchange = () => request.result.close();
      resolve(request.result);
    };
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error('blocked'));
  });
}

function newName() {
  return 'tab-' + Date.now().toString(36) + '-' + Math.random().toString(36).slice(2, 10);
}

// Takes the lock of a name for as long as the tab is open: true when it was
// free. Without Web Locks every name counts as free.
function lockName(name) {
  if (!navigator.locks) return Promise.resolve(true);
  return new Promise((resolve) => {
    navigator.locks.request('kvadrix5:' + name, {ifAvailable: true}, (lock) => {
      resolve(lock !== null);
      return lock === null ? undefined : new Promise(() => {});
    });
  });
}

// The keeper of this tab's work: {kept, save(work), clear()}, where kept is
// the entry found for it (or null); or it throws when the browser refuses
// storage (a private window, storage turned off).
export async function openKeeping() {
  const database = await openDatabase();
  const transaction = (mode) => database.transaction(kStore, mode).objectStore(kStore);
  let name = null;
  try {
    name = sessionStorage.getItem(kTabKey);
  } catch (error) {
    // a tab without sessionStorage keeps nothing across a reload but still
    // keeps its entry for a later tab
  }
  if (name !== null && !await lockName(name)) name = null;  // a copy of an open tab
  let kept = null;
  if (name !== null) {
    kept = (await requested(transaction('readonly').get(name))) ?? null;
  } else {
    const entries = await requested(transaction('readonly').getAll());
    entries.sort((a, b) => b.savedAt - a.savedAt);
    for (const entry of entries) {
      if (await lockName(entry.id)) {
        name = entry.id;
        kept = entry;
        break;
      }
    }
    if (name === null) {
      name = newName();
      await lockName(name);
    }
  }
  try {
    sessionStorage.setItem(kTabKey, name);
  } catch (error) {
    // as above
  }
  return {
    kept,
    // Keeps the work ({answers, files, added, record, tableaux}) in
    // place of what was kept.
    save: (work) => written(database, (store) => store.put({...work, id: name, savedAt: Date.now()})),
    clear: () => written(database, (store) => store.delete(name)),
  };
}
