#pragma once

#include "contacts/base/SheetReader.h"

// An Excel 97-2003 workbook or template, read through FreeXL.
std::unique_ptr<SheetBook> OpenXlsBook(const QString &path, QString *error);
