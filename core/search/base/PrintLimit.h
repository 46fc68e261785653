#pragma once

#include <QString>

// A printout is laid out whole before its preview shows; beyond this many rows
// that takes minutes and gigabytes, so a larger result is not printed.
constexpr qint64 MaxPrintedRows = 5000;

// Empty when rows can be printed; otherwise what the family is told.
QString PrintLimitMessage(qint64 rows);
