#pragma once

#include "contacts/base/SheetReader.h"

// An Office Open XML workbook, read from its zip package: the workbook's sheet
// list and relationships, shared strings, the number formats of the cell
// styles (which tell dates from numbers), and each sheet's cells.
std::unique_ptr<SheetBook> OpenXlsxBook(const QString &path, QString *error);

// Whether a number format code shows a date (as opposed to a plain number or
// a time of day alone).
bool IsDateFormatCode(const QString &code);
