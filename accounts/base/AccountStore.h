#pragma once

#include "accounts/base/AccountRules.h"

#include <optional>

class Database;

// Reads, writes and deletes incomes or expenses of one kind.
class AccountStore
{
public:
    explicit AccountStore(Database &db, const AccountKind &kind) : m_db(db), m_kind(kind) {}

    std::optional<AccountRecord> read(qint64 id);
    // Appends the record when its key is 0 (the key is filled in), else updates
    // it. Raises DbError when the row to update no longer exists: a record
    // deleted elsewhere is never stored again under a new key.
    void store(AccountRecord &record);
    // Deletes the record. A gift that generated it loses its link in the same
    // transaction, so that it counts as having no generated record and can
    // generate one again.
    void remove(qint64 id);

private:
    Database &m_db;
    const AccountKind &m_kind;
};
