#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class DataModule;
class QThread;

// The reading of every page of the open book (PRAGMA quick_check) that the
// start leaves until after the login: on a large book it takes longer than
// everything before the login window together. It runs in a worker thread on
// a read-only connection of its own, opened there; the outcome comes back to
// the thread that started the check. When the book fails, the module's
// connection stops writing (DataModule::StopWriting) before finished() is
// emitted.
class BookPageCheck : public QObject
{
    Q_OBJECT
public:
    enum class State { NotStarted, Running, Sound, Damaged };

    // Status texts.
    static inline const QString RunningText = QStringLiteral("正在检查数据库…");
    static inline const QString SoundText = QStringLiteral("数据库检查完毕");
    static inline const QString DamagedText = QStringLiteral("数据库已损坏");

    explicit BookPageCheck(DataModule &module, QObject *parent = nullptr);
    // A check still running is waited for: the engine cannot break one off.
    ~BookPageCheck() override;

    // Starts reading the file the module has open; does nothing when the
    // check has started before or the module has no file open.
    void start();
    State state() const { return m_state; }
    // What the check found: empty unless the book is damaged.
    QStringList problems() const { return m_problems; }
    // The short text for the status bar; empty before the start.
    QString statusText() const;

    // What reading every page of the file finds on a read-only connection of
    // its own, opened by the calling thread: empty when every page reads,
    // else the engine's lines or the error that stopped it.
    static QStringList Problems(const QString &path, const QString &key);

signals:
    void finished(bool sound);

private:
    void workerDone();

    DataModule &m_module;
    State m_state = State::NotStarted;
    QStringList m_problems;
    QThread *m_thread = nullptr;
    QStringList m_found; // written by the worker, read after it ended
};
