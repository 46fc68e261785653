#pragma once

#include "core/db/Database.h"

#include <QByteArray>
#include <QString>

// A connection of its own to the book's file, for a worker thread that reads
// attachments' bytes beside the connection of the user-interface thread. A
// file that does not open, and a read that fails, give no bytes.
class AnnexReader
{
public:
    AnnexReader(const QString &databasePath, const QString &key);

    bool isOpen() const { return m_open; }
    // The stored bytes of the attachment; empty when there are none or they
    // cannot be read.
    QByteArray content(qint64 id);

private:
    Database m_db;
    bool m_open = false;
};
