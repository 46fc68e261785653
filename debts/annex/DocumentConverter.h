#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QProcess;

// Converts a document or spreadsheet to PDF with LibreOffice, without a shell
// and without waiting: finished() reports the PDF, or an empty path when the
// program failed, was killed or ran out of time. The program, its profile and
// its temporary files stay inside the folder given to start().
class DocumentConverter : public QObject
{
    Q_OBJECT
public:
    explicit DocumentConverter(QObject *parent = nullptr);
    ~DocumentConverter() override;

    // The converting program: [Debts] OfficeProgram of qorn.ini ("soffice" when
    // unset), a path or a name looked up on PATH; empty when it is not there.
    static QString program();

    // Converts input (a file inside workFolder) into a PDF beside it. A
    // conversion still running is given up first.
    void start(const QString &program, const QString &input, const QString &workFolder);
    // Gives up the running conversion, with every process it started.
    void cancel();
    bool isRunning() const { return m_process != nullptr; }

    int timeoutMs = 120000;

signals:
    void finished(const QString &pdfPath);

private:
    void done(bool ok);

    QProcess *m_process = nullptr;
    QTimer m_timer;
    QString m_expected;
};
