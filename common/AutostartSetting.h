#pragma once
// Starting the server with the desktop session: the option box `chkStart` writes or removes
// the Run value "CV J9", whose command line starts the program with "/autostarter".

#include <QString>

// chkStart's values: 1 ticked writes the entry, 0 cleared removes it, 2 (greyed) does neither.
// False when the entry could not be written or removed; the failure is logged, and the caller
// puts the box back to its previous value and shows no confirmation.
bool SetAutostart(int chkStartValue);

// The command line of the entry: the program in quotes, then " /autostarter".
QString autostartCommandLine(const QString &program);
// The program the entry starts: "J9_Server" in the program folder when it is there, otherwise
// beside the running program (an installed program keeps its data apart from its binary).
QString autostartProgram(const QString &appPath, const QString &runningProgramDir);
