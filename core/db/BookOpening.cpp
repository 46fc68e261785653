/*
 * Opens a book on a background thread and reports how the opening ended. start joins any earlier
 * thread, resets the outcome to Opening and runs Connect on a new thread, which ends in finish
 * with Opened or Refused. settle records an outcome with no thread. finish stores the result under
 * the lock and posts any callback that whenDone registered to its context's event loop.
 * StartOpeningBook chooses between asking for a password, having no key, and opening on the
 * thread.
 */
#include "core/db/BookOpening.h"
#include "core/db/BookKey.h"
#include "core/db/DataModule.h"
#include "core/settings/AppPaths.h"
#include "core/settings/Settings.h"

#include <QDir>
#include <QMetaObject>

#include <sys/resource.h>
#include <unistd.h>

BookOpening::~BookOpening()
{
    // A std::thread destroyed while still joinable calls std::terminate, so a running opening is
    // joined first.
    wait();
}

void BookOpening::start(DataModule &module, const QString &path, const QString &key)
{
    // Joining first matters because assigning to m_thread while it is joinable would terminate the
    // program.
    wait();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_outcome = Outcome::Opening;
        m_error.clear();
    }
    // path and key are copied into the thread; module is captured by reference, so it must outlive
    // the thread.
    m_thread = std::thread([this, &module, path, key] {
        // The window the family waits for is built on the main thread meanwhile.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
        try {
            module.Connect(path, key, PageCheck::Later);
            finish(Outcome::Opened, QString());
        } catch (const DbError &e) {
            finish(Outcome::Refused, e.text());
        }
    });
}

void BookOpening::settle(Outcome outcome)
{
    wait();
    finish(outcome, QString());
}

void BookOpening::finish(Outcome outcome, const QString &error)
{
    // The callback is moved out under the lock and invoked outside it, so it runs at most once.
    QObject *context = nullptr;
    std::function<void()> done;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_outcome = outcome;
        m_error = error;
        context = m_context;
        m_context = nullptr;
        done = std::move(m_done);
        m_done = nullptr;
    }
    // When no callback is registered yet, nothing is posted here; a later whenDone sees the final
    // outcome and posts the callback itself.
    if (done && context)
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
}

BookOpening::Outcome BookOpening::wait()
{
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> hold(m_lock);
    return m_outcome;
}

bool BookOpening::isDone() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_outcome != Outcome::Opening;
}

BookOpening::Outcome BookOpening::outcome() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_outcome;
}

QString BookOpening::error() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_error;
}

void BookOpening::whenDone(QObject *context, std::function<void()> done)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // This test and the store happen under the same lock that finish takes, so a callback is
        // either picked up by finish or posted below, and is never lost.
        if (m_outcome == Outcome::Opening) {
            m_context = context;
            m_done = std::move(done);
            return;
        }
    }
    QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
}

void StartOpeningBook(BookOpening &opening, DataModule &module, const QString &folder,
                      const QString &initialDatabase)
{
    // The settings object belongs to the thread that asks for it first: this one.
    AppConfig();
    PrepareDataFolder(folder, initialDatabase);
    const QString path = QDir(folder).filePath(DatabaseFileName);
    // A password salt at the start of the file sends the start to the password prompt, so no
    // thread is started.
    if (BookKey::IsPasswordSalt(BookKey::FileSalt(path))) {
        opening.settle(BookOpening::Outcome::AsksPassword);
        return;
    }
    const QString key = DatabaseKey();
    // An empty key setting settles as NoKey instead of opening.
    if (key.isEmpty()) {
        opening.settle(BookOpening::Outcome::NoKey);
        return;
    }
    opening.start(module, path, key);
}
