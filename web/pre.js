// Runs inside the game's module before main: the player's save folder, kept in the browser.
//
// /save is an IndexedDB-backed folder: its files are read back from the browser's database
// before main starts, and written back a moment after the game changes them (the preferences'
// commits), when the page is hidden, and before it unloads. The game is started with
// --data-dir /save (index.html), so the preferences, logs and screenshots all live there.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = '/save';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('save');
  FS.syncfs(true, function (err) {
    if (err) console.error('save: cannot read the saved game from the browser:', err);
    removeRunDependency('save');
    Module.saveReady = true;
  });

  // One write-back at a time; a request during one runs once it has finished.
  var busy = false, again = false;
  function persist() {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('save: cannot write the saved game to the browser:', err);
      Module.savedAt = Date.now();
      if (again) { again = false; persist(); }
    });
  }
  Module.persistSave = persist;
  // Once a second: a commit is in the browser's database at most a second after the game made it.
  setInterval(persist, 1000);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') persist();
  });
  window.addEventListener('pagehide', persist);
});

