// The program speaks Chinese: its own texts are Chinese, and so must be the toolkit's
// standard dialogs and buttons.
#pragma once

// Loads the toolkit's own Chinese translations and makes Chinese the default locale;
// once per process. False when the translations are not installed (the dialogs then stay
// in the toolkit's English, and the program goes on).
bool InstallChineseTranslations();
