#pragma once

#include <QString>

// Writes a database as the first versions of the program left it: only the six
// old tables, without the columns added since, the income and expense
// categories still kept as enumerations 3 and 4 (one value with a quote), two
// gifts received and one given.
void MakeOldDatabase(const QString &path);
