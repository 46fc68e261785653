#pragma once

#include "core/db/DataModule.h"
#include "core/platform/MessageBox.h"

#include <QList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Answers message boxes instead of a user: records each request and returns
// the queued answers in turn (Yes for a question, OK for a notice when the
// queue is empty).
class MessageRecorder : public MessageBoxHandler
{
public:
    MessageRecorder() { SetMessageBoxHandler(this); }
    ~MessageRecorder() override { SetMessageBoxHandler(nullptr); }
    MsgResult show(QWidget *parent, const MessageRequest &request) override;

    QList<MessageRequest> messages;
    QList<MsgResult> answers;
    // Called with each request as it is shown, before it is answered.
    std::function<void(const MessageRequest &)> onShow;

    QStringList texts() const;
    QString last() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear() { messages.clear(); }
};

// A fresh data folder with a new database, installed as the program's data
// module; a message recorder answers every message box.
class DbTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    Database &db() { return module->ADOConnectionMain; }
    QString dataPath(const QString &name) const;

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DataModule> module;
    MessageRecorder recorder;
};

// Writes a new database file at path with the program's key.
void MakeDatabase(const QString &path);

// SHA-256 of a file's bytes, empty when it cannot be read: a file left as it was.
QByteArray FileHash(const QString &path);

#include "core/platform/TextPrompt.h"

// Answers text questions in turn; an empty queue answers Cancel.
class PromptRecorder : public TextPromptHandler
{
public:
    PromptRecorder() { SetTextPromptHandler(this); }
    ~PromptRecorder() override { SetTextPromptHandler(nullptr); }
    bool ask(QWidget *, const QString &caption, const QString &prompt, const QString &initial,
             QString *answer) override
    {
        asked << QStringList{caption, prompt, initial};
        if (answers.isEmpty())
            return false;
        *answer = answers.takeFirst();
        return true;
    }
    QList<QStringList> asked;
    QStringList answers;
};

#include "core/platform/FileDialog.h"

// Answers file dialogs in turn with the queued paths; an empty queue cancels.
class FileDialogRecorder : public FileDialogHandler
{
public:
    FileDialogRecorder() { SetFileDialogHandler(this); }
    ~FileDialogRecorder() override { SetFileDialogHandler(nullptr); }
    QString choose(QWidget *, const FileDialogRequest &request) override
    {
        asked << request;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QList<FileDialogRequest> asked;
    QStringList answers;
};

class QWidget;

// The named text boxes of a window whose entering switches the preferred input
// method on, sorted by name; a fake input method stands in while it asks.
QStringList FieldsThatSwitchImeOn(QWidget *window);
