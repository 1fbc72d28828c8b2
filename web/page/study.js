// The study tools under the tables: the decimals the tables, the exports
// and the check use; the shown tableau or the whole run copied or
// downloaded in a format of kvadrix5-export; and the student's own tableau
// checked against the shown one by kvadrix5-check, its differing cells
// marked in the table and listed as the check lists them; and the help for
// the step, kvadrix5-assist's report of the shown tableau, its admissible
// cells outlined and its pick highlighted, which a button types as a click
// does. The help's settings stay as they are for the runs that follow.
export function studyTools({companions, view, maxDecimals, extensions, recordText, download}) {
  const decimalsInput = document.getElementById('decimals');
  const formatSelect = document.getElementById('export-format');
  const scopeSelect = document.getElementById('export-scope');
  const exportNote = document.getElementById('export-note');
  const checkInput = document.getElementById('check-input');
  const anyOrder = document.getElementById('check-any-order');
  const report = document.getElementById('check-report');

  // The format's options of kvadrix5-export, and how the downloaded file's
  // name ends: the format's extension (the exporter's table), after a word
  // for a variant. The text is the run's transcript, always the whole run.
  // The page is Hungarian: so are the exports' captions and the check's report.
  const kLanguage = ['--language', 'hu'];
  const kFormats = {
    'latex': {options: ['--format', 'latex'], ending: extensions.latex},
    'latex-standalone': {options: ['--format', 'latex', '--standalone'], ending: '-teljes' + extensions.latex},
    'markdown': {options: ['--format', 'markdown'], ending: extensions.markdown},
    'csv': {options: ['--format', 'csv'], ending: extensions.csv},
    'csv-semicolon': {options: ['--format', 'csv', '--separator', ';'], ending: '-pontosvesszo' + extensions.csv},
    'html': {options: ['--format', 'html'], ending: extensions.html},
    'text': {options: ['--format', 'text'], ending: extensions.text, wholeRun: true},
  };

  function decimals() {
    const count = Math.round(Number(decimalsInput.value));
    return Number.isFinite(count) ? Math.max(0, Math.min(maxDecimals, count)) : 4;
  }
  decimalsInput.addEventListener('change', () => {
    decimalsInput.value = decimals();
    view.setDecimals(decimals());
  });

  // The export asked for: its text, or null with the reason said.
  async function exported() {
    const step = view.shownStep();
    if (step < 0) {
      exportNote.textContent = 'Még nincs tábla.';
      return null;
    }
    const {options, ending, wholeRun = false} = kFormats[formatSelect.value];
    const whole = wholeRun || scopeSelect.value === 'all';
    const arguments_ = wholeRun ? options
        : [...options, '--steps', whole ? 'all' : String(step), '--decimals', String(decimals())];
    const answer = (await companions).exportRun([...arguments_, ...kLanguage], recordText());
    if (answer.status !== 0) {
      exportNote.textContent = answer.message;
      return null;
    }
    return {text: answer.text, name: 'kvadrix5-' + (whole ? 'futas' : 'lepes-' + step) + ending};
  }

  async function copyText(text) {
    try {
      await navigator.clipboard.writeText(text);
    } catch (error) {
      // Where the clipboard API is refused, the editing command still copies.
      const area = document.createElement('textarea');
      area.value = text;
      document.body.appendChild(area);
      area.select();
      document.execCommand('copy');
      area.remove();
    }
  }

  document.getElementById('export-copy').addEventListener('click', async () => {
    const result = await exported();
    if (result === null) return;
    await copyText(result.text);
    exportNote.textContent = 'A vágólapon: ' + result.name;
  });
  document.getElementById('export-download').addEventListener('click', async () => {
    const result = await exported();
    if (result === null) return;
    const type = result.name.endsWith(extensions.html) ? 'text/html' : 'text/plain';
    download(result.name, new Blob([result.text], {type: type + ';charset=utf-8'}));
    exportNote.textContent = 'Letöltve: ' + result.name;
  });

  document.getElementById('check-button').addEventListener('click', async () => {
    const step = view.shownStep();
    if (step < 0) {
      report.textContent = 'Még nincs tábla, amivel összevethetné.';
      return;
    }
    const options = ['--decimals', String(decimals()), ...(anyOrder.checked ? ['--any-row-order'] : []), ...kLanguage];
    const answer = (await companions).check(options, step, recordText(), checkInput.value);
    view.markDiffering(step, answer.status === 2 ? [] : answer.differing);
    report.textContent = (step === 0 ? 'A kiinduló táblával' : 'A(z) ' + step + '. lépés utáni táblával') +
                         ' összevetve:\n' + (answer.status === 2 ? answer.message : answer.report);
  });

  const hintsPanel = document.getElementById('assist-panel');
  const hintsView = document.getElementById('assist-view');
  const hintsRule = document.getElementById('assist-rule');
  const hintsObjective = document.getElementById('assist-objective');
  const hintsRhs = document.getElementById('assist-rhs');
  const hintsSense = document.getElementById('assist-sense');
  const hintsReport = document.getElementById('assist-report');
  const hintsNote = document.getElementById('assist-note');
  let suggested = null;  // the shown step's pick, [row, column]

  // kvadrix5-assist's options for the settings.
  function hintOptions() {
    const options = hintsView.value === 'system' ? ['--system'] : hintsView.value === 'lp'
        ? ['--lp', '--objective', hintsObjective.value, '--rhs', hintsRhs.value, hintsSense.value] : [];
    return hintsRule.value === '' ? options : [...options, '--rule', hintsRule.value];
  }

  // The help for the shown step, asked for again whenever the step, the
  // run or a setting changes; nothing while the panel is closed.
  let asked = 0;
  async function refreshHints() {
    const ask = ++asked;
    suggested = null;
    hintsNote.textContent = '';
    const step = view.shownStep();
    if (!hintsPanel.open || step < 0) {
      view.markHints(-1, [], null);
      hintsReport.textContent = hintsPanel.open ? 'Még nincs tábla.' : '';
      return;
    }
    const calls = await companions;
    if (ask !== asked) return;  // a later request has been made
    const options = hintOptions();
    const json = calls.assist([...options, '--json'], step, recordText());
    if (json.status !== 0) {
      view.markHints(-1, [], null);
      hintsReport.textContent = json.message;
      return;
    }
    const report = JSON.parse(json.text);
    suggested = report.suggested === null ? null : [report.suggested.row, report.suggested.column];
    view.markHints(step, report.admissible.map((cell) => [cell.row, cell.column]), suggested);
    hintsReport.textContent = calls.assist(options, step, recordText()).text;
  }
  hintsPanel.addEventListener('toggle', refreshHints);
  for (const setting of [hintsView, hintsRule, hintsObjective, hintsRhs, hintsSense]) {
    setting.addEventListener('change', refreshHints);
  }
  document.getElementById('assist-type').addEventListener('click', () => {
    if (suggested === null) {
      hintsNote.textContent = 'Nincs javasolt föelem.';
    } else if (!view.chooseCell(...suggested)) {
      hintsNote.textContent = 'A program most nem föelemet kér, vagy nem a legutóbbi tábla látható.';
    }
  });

  return {decimals, refreshHints};
}
