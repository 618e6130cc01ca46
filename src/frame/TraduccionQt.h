#pragma once

// Qt's own dialogs (the file chooser, the text prompt, the standard buttons) in Spanish, like the
// rest of the program: loads Qt's Spanish translation from where Qt keeps its translations and
// installs it on the application, which owns it. False, with a warning in the log, when that
// translation is not installed (Debian's qt6-translations-l10n): those dialogs then stay in English.
// Call once, after the application object exists.
bool CargarTraduccionQt();
