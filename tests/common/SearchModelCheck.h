#pragma once

#include "core/db/Database.h"
#include "core/search/SearchGrid.h"
#include "core/search/base/SearchQuery.h"

#include <gtest/gtest.h>
#include <string>

// The grid's model, read as a view scrolling down reads it, against the same
// statement read whole by RunSearch: the same count and total, and row for row
// the same record and the same cells. Only the first page is read at first.
inline void ExpectModelGivesTheSearch(Database &db, const SearchStatement &statement,
                                      const QVector<SearchColumn> &columns, const QString &keyField,
                                      const QString &totalField, const std::string &what)
{
    const SearchResult whole = RunSearch(db, statement, totalField);
    SearchResultModel model(columns, keyField);
    model.setQuery(db, statement, totalField);
    EXPECT_EQ(model.count(), whole.count()) << what;
    EXPECT_EQ(model.total(), whole.total) << what;
    ASSERT_EQ(model.rowCount(), whole.count()) << what;
    EXPECT_EQ(model.rowsRead(), qMin(whole.count(), SearchResultModel::FirstPage)) << what;
    RecordSet &rows = *whole.rows;
    const int key = rows.fieldIndex(keyField);
    for (int row = 0; row < whole.count(); ++row) {
        rows.setPosition(row);
        ASSERT_EQ(model.keyAt(row), rows.value(key).toLongLong()) << what << ", row " << row;
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant stored = rows.value(rows.fieldIndex(columns[c].field));
            const QModelIndex at = model.index(row, c);
            ASSERT_EQ(at.data().toString(), SearchResultModel::displayText(columns[c].kind, stored))
                << what << ", row " << row << ", column " << c;
            ASSERT_EQ(at.data(SearchResultModel::FieldValueRole), stored) << what << ", row " << row << ", column " << c;
        }
        // Read as far as shown, a page at a time.
        ASSERT_LE(model.rowsRead(), qMax(row + SearchResultModel::Page + 64, SearchResultModel::FirstPage)) << what;
    }
}
