// The program's string table: prompt, message and caption texts by their resource id.
#pragma once

#include <QString>

// The text of a string-table entry; empty for an unknown id.
QString LoadResourceString(int id);
