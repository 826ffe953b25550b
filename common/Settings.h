#pragma once
// Loading, saving and checking the settings: the three procedures that keep Webcam.ini, the
// option controls and the stored values in step (see SettingsStore for the state).

// Reads the whole settings file into the stored values and the option controls, chooses and
// loads the language, applies the defaults and fall-backs. Never fails to its caller.
void LoadSettings();
// Writes the block of the option page that is showing (every block before the main window's
// first activation, or when forced), then reloads everything. False when nothing was written
// (a server port that is no port, a file that cannot be written): the status line says why
// and the option controls keep their edits.
bool SaveSettings(bool force);
// Compares the option controls with the stored values and, when something differs, asks
// whether to save (Yes saves every block, No reloads).
void CheckSettingsChanged();
// For a settings file that is kept as it is (not read, never written): takes what a complete
// save would write now into memory, in the file's place for the rest of the run, and loads it
// from there. The stored values are then the option controls' own, so nothing counts as
// changed until the user changes it. False, doing nothing, for a file that is read.
bool KeepRefusedSettingsInMemory();

namespace SettingsLoad {
// The parts of LoadSettings, in its order.
// Removes leftovers of an interrupted save (at start-up), refuses a file that holds no
// settings and makes a readable file its owner's only.
void checkSettingsFile();
void chooseLanguage();
// After the language is loaded: logs what the file check did, and says once why the settings
// file is not read and kept as it is.
void reportKeptFile();
void loadOptions();
void loadPictureFolder();
void loadStartAndPasswords();
void loadOverlay();
void loadScripts();
void equaliseEditTwins();
} // namespace SettingsLoad
