#pragma once

#include "contacts/base/PhoneImport.h"

#include <QDialog>
#include <QHash>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class SheetBook;

// "从Excel导入数据": copies contacts from a sheet of a workbook into the phone book.
class PhoneImportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PhoneImportDialog(QWidget *parent = nullptr);
    ~PhoneImportDialog() override;

    // A field's check box and drop-down by its TelNote column.
    QCheckBox *box(const QString &column) const { return m_boxes.value(column); }
    QComboBox *combo(const QString &column) const { return m_combos.value(column); }

    bool opened() const { return m_book != nullptr; }
    bool running() const { return m_running; }
    // Opens the workbook at the path field's text; false (the user told) when it cannot be read.
    bool openBook();
    void chooseSheet(int index);
    void importRows();

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PhoneImportChoices choices() const;
    void setRunning(bool on);

    std::unique_ptr<SheetBook> m_book;
    bool m_sheetChosen = false;
    bool m_running = false;
    QHash<QString, QCheckBox *> m_boxes;
    QHash<QString, QComboBox *> m_combos;

    QLineEdit *m_source = nullptr;
    QPushButton *m_browse = nullptr;
    QComboBox *m_sheet = nullptr;
    QLineEdit *m_firstRow = nullptr;
    QLineEdit *m_lastRow = nullptr;
    QLabel *m_note = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_exit = nullptr;
};

void ShowPhoneImport(QWidget *parent);
