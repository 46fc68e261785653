/*
 * Opens its own connection at construction and notes whether that worked; each content() call then
 * reads through a fresh AnnexStore over that connection.
 */
#include "debts/base/AnnexReader.h"

#include "debts/base/AnnexStore.h"

AnnexReader::AnnexReader(const QString &databasePath, const QString &key)
{
    try {
        m_db.open(databasePath, key, Database::Journal::AsFound);
        m_open = true;
    } catch (const DbError &) {
        m_open = false;
    }
}

QByteArray AnnexReader::content(qint64 id)
{
    if (!m_open)
        return {};
    try {
        // A failing read is caught here, so callers see only empty bytes.
        return AnnexStore(m_db).content(id);
    } catch (const DbError &) {
        return {};
    }
}
