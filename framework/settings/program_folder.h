// The folder of the program's executable file.
#pragma once

#include <QString>

// The folder, ending with its separator; empty when the executable's path cannot be had.
QString GetProgramFolder();
