#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <mutex>
#include <thread>

class DataModule;

// Opens the book on a thread of its own, so that the key derivation and the
// cheap checks of the start run while the program builds its windows.
//
// The thread only opens: it prepares nothing else and shows nothing. Until
// wait() has returned, the module belongs to the thread and nobody else may
// touch it.
class BookOpening
{
public:
    enum class Outcome {
        Opening,      // still on its thread
        Opened,       // the module is open and passed the cheap checks
        Refused,      // the file cannot be opened or is damaged: error() says why
        AsksPassword, // the book has a password and nobody has typed it yet
        NoKey,        // there is no key to open it with
    };

    BookOpening() = default;
    ~BookOpening();
    BookOpening(const BookOpening &) = delete;
    BookOpening &operator=(const BookOpening &) = delete;

    // Starts DataModule::Connect(path, key, PageCheck::Later) on the thread.
    void start(DataModule &module, const QString &path, const QString &key);
    // Ends without a thread: the book asks for its password, or has no key.
    void settle(Outcome outcome);

    // Waits for the thread and gives how the opening ended.
    Outcome wait();
    bool isDone() const;
    // How it stands now, without waiting (Opening while on the thread).
    Outcome outcome() const;
    // The DbError text of a refusal.
    QString error() const;

    // Calls done on context's thread, through its event loop, once the
    // opening has ended (at the next turn of the loop if it already has).
    // context must stay until wait() has returned.
    void whenDone(QObject *context, std::function<void()> done);

private:
    void finish(Outcome outcome, const QString &error);

    mutable std::mutex m_lock;
    std::thread m_thread;
    Outcome m_outcome = Outcome::Opening;
    QString m_error;
    QObject *m_context = nullptr;
    std::function<void()> m_done;
};

// Opens the data folder's book the way the program starts: the folder is
// prepared (seeded from initialDatabase when that is not empty) and a book
// whose key nobody types is opened on the thread at once. Safe to call before
// the application object exists.
void StartOpeningBook(BookOpening &opening, DataModule &module, const QString &folder,
                      const QString &initialDatabase);
