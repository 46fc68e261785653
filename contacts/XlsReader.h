#pragma once

#include "contacts/SheetReader.h"

// An Excel 97-2003 workbook or template, read through FreeXL.
std::unique_ptr<SheetBook> OpenXlsBook(const QString &path, QString *error);
