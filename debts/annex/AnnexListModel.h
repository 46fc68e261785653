#pragma once

#include "debts/base/AnnexStore.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QSize>

#include <memory>

// The attachments of one transaction for the thumbnail list. Each picture's
// thumbnail is made once, kept across reloads, and made off the user-interface
// thread: worker threads read the pictures through connections of their own to
// the database file and decode them scaled, and the list fills as they come.
class AnnexListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { IdRole = Qt::UserRole + 1, KindRole, ThumbnailRole };
    static constexpr QSize ThumbnailBox{140, 130};

    explicit AnnexListModel(QObject *parent = nullptr);
    ~AnnexListModel() override;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The database file the pictures are read from.
    void setSource(const QString &databasePath, const QString &key);
    // Takes the rows and starts making the thumbnails that are missing.
    void setRows(const QList<AnnexRow> &rows);
    const AnnexRow &row(int r) const { return m_rows.at(r); }
    int rowOf(qint64 id) const;
    void setName(int r, const QString &name);
    // True while thumbnails are being made.
    bool isLoading() const { return !m_pending.isEmpty(); }

signals:
    // All thumbnails of the rows are there; the ids of the pictures that did
    // not decode in this round.
    void thumbnailsLoaded(const QList<qint64> &failed);

private:
    struct Loader;
    void thumbnailReady(qint64 id, const QImage &thumb, bool failed);
    void stopLoading();

    QList<AnnexRow> m_rows;
    QHash<qint64, QImage> m_thumbs; // a null image: the picture did not decode
    QSet<qint64> m_pending;
    QList<qint64> m_failed;
    QString m_path;
    QString m_key;
    std::unique_ptr<Loader> m_loader;
};
