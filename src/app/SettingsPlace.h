// Where the settings live: ~/.config/Scorchpad/Scorchpad.conf (the organisation and
// application names), and the move from the folder earlier versions used.
#pragma once
#include <QString>

// The folder earlier versions kept their settings in, under the user's config folder.
inline constexpr const char* kOldSettingsFolder = "Local AppWizard-Generated Applications";

// Moves the settings file of an earlier version to its new place, unless the new place
// already holds one (that one wins; the old file then stays where it is). Removes the old
// folder when the move leaves it empty. Returns the new file's path.
QString MoveOldSettings(const QString& configFolder);
