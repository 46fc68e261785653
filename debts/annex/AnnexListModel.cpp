#include "debts/annex/AnnexListModel.h"

#include "debts/annex/AnnexPicture.h"
#include "debts/base/AnnexReader.h"

#include <QThread>

#include <atomic>

struct AnnexListModel::Loader
{
    std::atomic_bool cancelled{false};
    std::atomic_int next{0};
    QList<qint64> ids;
    QList<QThread *> threads;
};

AnnexListModel::AnnexListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

AnnexListModel::~AnnexListModel()
{
    stopLoading();
}

void AnnexListModel::setSource(const QString &databasePath, const QString &key)
{
    m_path = databasePath;
    m_key = key;
}

int AnnexListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AnnexListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AnnexRow &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return r.name;
    case IdRole:
        return r.id;
    case KindRole:
        return int(r.kind);
    case ThumbnailRole:
        return r.kind == AnnexKind::Picture ? QVariant(m_thumbs.value(r.id)) : QVariant();
    default:
        return {};
    }
}

void AnnexListModel::setRows(const QList<AnnexRow> &rows)
{
    stopLoading();
    QHash<qint64, QImage> thumbs;
    QList<qint64> missing;
    for (const AnnexRow &r : rows) {
        if (r.kind != AnnexKind::Picture)
            continue;
        const auto kept = m_thumbs.constFind(r.id);
        if (kept != m_thumbs.cend())
            thumbs.insert(r.id, *kept);
        else if (r.size > 0)
            missing << r.id;
        else
            thumbs.insert(r.id, QImage());
    }
    beginResetModel();
    m_rows = rows;
    m_thumbs = thumbs;
    endResetModel();
    m_pending = QSet<qint64>(missing.cbegin(), missing.cend());
    m_failed.clear();
    if (missing.isEmpty())
        return;

    m_loader = std::make_unique<Loader>();
    m_loader->ids = missing;
    const int workers = qBound(1, QThread::idealThreadCount(), qMin(4, int(missing.size())));
    for (int i = 0; i < workers; ++i) {
        Loader *loader = m_loader.get();
        QThread *thread = QThread::create([this, loader, path = m_path, key = m_key] {
            const auto report = [this](qint64 id, const QImage &thumb, bool failed) {
                QMetaObject::invokeMethod(
                    this, [this, id, thumb, failed] { thumbnailReady(id, thumb, failed); }, Qt::QueuedConnection);
            };
            AnnexReader reader(path, key);
            for (int i = loader->next++; i < loader->ids.size() && !loader->cancelled; i = loader->next++) {
                const qint64 id = loader->ids.at(i);
                const QImage thumb = AnnexThumbnail(reader.content(id), ThumbnailBox);
                report(id, thumb, thumb.isNull());
            }
        });
        m_loader->threads << thread;
        thread->start();
    }
}

void AnnexListModel::stopLoading()
{
    if (!m_loader)
        return;
    m_loader->cancelled = true;
    for (QThread *t : std::as_const(m_loader->threads)) {
        t->wait();
        delete t;
    }
    m_loader.reset();
    m_pending.clear();
}

void AnnexListModel::thumbnailReady(qint64 id, const QImage &thumb, bool failed)
{
    if (!m_pending.remove(id))
        return;
    m_thumbs.insert(id, thumb);
    if (failed)
        m_failed << id;
    const int r = rowOf(id);
    if (r >= 0)
        emit dataChanged(index(r), index(r), {ThumbnailRole});
    if (m_pending.isEmpty()) {
        stopLoading();
        emit thumbnailsLoaded(m_failed);
    }
}

int AnnexListModel::rowOf(qint64 id) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).id == id)
            return i;
    return -1;
}

void AnnexListModel::setName(int r, const QString &name)
{
    m_rows[r].name = name;
    emit dataChanged(index(r), index(r));
}
