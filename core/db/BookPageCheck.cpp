/*
 * Runs a quick_check on the open book in a worker QThread and brings the result back to the thread
 * that owns this object. start copies the path and key because the worker opens its own read-only
 * connection. The queued finished signal then reaches workerDone, which joins and deletes the
 * thread, turns m_found into the state, stops writing on damage and emits finished.
 */
#include "core/db/BookPageCheck.h"
#include "core/db/DataModule.h"

#include <QThread>

BookPageCheck::BookPageCheck(DataModule &module, QObject *parent)
    : QObject(parent), m_module(module)
{
}

BookPageCheck::~BookPageCheck()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

QStringList BookPageCheck::Problems(const QString &path, const QString &key)
{
    QStringList problems;
    try {
        Database db;
        db.open(path, key, Database::Journal::ReadOnly);
        const QStringList lines = db.quickCheck();
        // The engine answers with a single "ok" row when every page reads, and any other answer
        // counts as damage. An empty answer gets its own line so that it does not look like a
        // sound book.
        if (lines != QStringList{QStringLiteral("ok")}) {
            for (const QString &line : lines)
                problems << QStringLiteral("quick_check: ") + line;
            if (problems.isEmpty())
                problems << QStringLiteral("quick_check: no result");
        }
    } catch (const DbError &e) {
        problems << e.text();
    }
    return problems;
}

void BookPageCheck::start()
{
    // The check runs at most once per object.
    if (m_state != State::NotStarted || !m_module.ADOConnectionMain.isOpen())
        return;
    m_state = State::Running;
    const QString path = m_module.ADOConnectionMain.path();
    const QString key = m_module.ADOConnectionMain.key();
    // The worker writes only m_found; workerDone reads it after the thread has been waited for.
    m_thread = QThread::create([this, path, key] { m_found = Problems(path, key); });
    m_thread->setObjectName(QStringLiteral("BookPageCheck"));
    // Emitted by the worker as it ends; run here, in this object's thread.
    connect(m_thread, &QThread::finished, this, &BookPageCheck::workerDone, Qt::QueuedConnection);
    m_thread->start();
}

void BookPageCheck::workerDone()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_problems = m_found;
    m_state = m_problems.isEmpty() ? State::Sound : State::Damaged;
    // StopWriting runs before the signal, so receivers never see a damaged book that is still
    // writable.
    if (m_state == State::Damaged)
        m_module.StopWriting();
    emit finished(m_state == State::Sound);
}

QString BookPageCheck::statusText() const
{
    switch (m_state) {
    case State::NotStarted:
        return {};
    case State::Running:
        return RunningText;
    case State::Sound:
        return SoundText;
    case State::Damaged:
        return DamagedText;
    }
    return {};
}
