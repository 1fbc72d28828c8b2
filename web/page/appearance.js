// How the page looks: the help, the theme (the system's, dark or light),
// the font size, and on a narrow screen which view is shown (the dialog,
// the tables or the files). Choices are kept for the next visit where the
// browser lets a file keep them.
export function pageAppearance({terminal, fit, onView}) {
  const root = document.documentElement;
  const kSizes = [12, 13, 15, 17, 20, 24, 28];
  const kDark = {background: '#1e1e1e', foreground: '#dddddd', cursor: '#dddddd',
                 selectionBackground: '#4a6a8a'};
  const kLight = {background: '#ffffff', foreground: '#111111', cursor: '#111111',
                  selectionBackground: '#b3d4fc'};

  function kept(name, fallback) {
    try {
      return localStorage.getItem('kvadrix5.' + name) ?? fallback;
    } catch (error) {
      return fallback;
    }
  }
  function keep(name, value) {
    try {
      localStorage.setItem('kvadrix5.' + name, value);
    } catch (error) {
      // a file opened from disk may not keep anything
    }
  }

  // --- Help
  const helpButton = document.getElementById('help-button');
  const help = document.getElementById('help');
  helpButton.addEventListener('click', () => {
    help.hidden = !help.hidden;
    helpButton.setAttribute('aria-expanded', String(!help.hidden));
    fit();
  });

  // --- Theme
  const themeSelect = document.getElementById('theme');
  const systemLight = window.matchMedia('(prefers-color-scheme: light)');
  function applyTheme() {
    const choice = themeSelect.value;
    const light = choice === 'light' || (choice === 'system' && systemLight.matches);
    root.dataset.theme = light ? 'light' : 'dark';
    terminal.options.theme = light ? kLight : kDark;
  }
  themeSelect.value = kept('theme', 'system');
  themeSelect.addEventListener('change', () => {
    keep('theme', themeSelect.value);
    applyTheme();
  });
  systemLight.addEventListener('change', applyTheme);
  applyTheme();

  // --- Font size
  let size = Number(kept('fontSize', 15));
  if (!kSizes.includes(size)) size = 15;
  const smaller = document.getElementById('font-smaller');
  const larger = document.getElementById('font-larger');
  function applySize() {
    root.style.setProperty('--font-size', size + 'px');
    terminal.options.fontSize = size;
    smaller.disabled = size === kSizes[0];
    larger.disabled = size === kSizes[kSizes.length - 1];
    keep('fontSize', size);
    fit();
  }
  smaller.addEventListener('click', () => {
    size = kSizes[Math.max(0, kSizes.indexOf(size) - 1)];
    applySize();
  });
  larger.addEventListener('click', () => {
    size = kSizes[Math.min(kSizes.length - 1, kSizes.indexOf(size) + 1)];
    applySize();
  });
  applySize();

  // --- Views on a narrow screen
  const main = document.querySelector('main');
  const viewButtons = [...document.querySelectorAll('#views button')];
  function showView(name) {
    main.dataset.view = name;
    for (const button of viewButtons) button.setAttribute('aria-pressed', String(button.dataset.view === name));
    onView(name);
  }
  for (const button of viewButtons) button.addEventListener('click', () => showView(button.dataset.view));

  return {showView};
}
