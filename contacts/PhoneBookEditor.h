#pragma once

#include "contacts/base/PhoneBookStore.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLineEdit;
class QPushButton;

// "添加电话簿": the card on which a contact is added or changed.
class PhoneBookEditor : public QDialog
{
    Q_OBJECT
public:
    // id 0 adds a contact, preselecting the class given (when it is a class).
    PhoneBookEditor(qint64 id, const QString &defaultClass, QWidget *parent = nullptr);

    // Stores the card; false (the user told) when a check or the database refused.
    bool store();
    qint64 contactId() const { return m_id; }

private:
    void clearFields();
    PhoneContact contact() const;

    qint64 m_id;
    QString m_defaultClass;
    QHash<QString, QLineEdit *> m_edits; // by TelNote column

    QComboBox *m_class = nullptr;
    QComboBox *m_owner = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_mobile = nullptr;
    QLineEdit *m_homeTel = nullptr;
    QLineEdit *m_workTel = nullptr;
    QLineEdit *m_fax = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_company = nullptr;
    QLineEdit *m_companyAddress = nullptr;
    QLineEdit *m_qq = nullptr;
    QLineEdit *m_msn = nullptr;
    QLineEdit *m_wangwang = nullptr;
    QLineEdit *m_uc = nullptr;
    QLineEdit *m_birthday = nullptr;
    QLineEdit *m_note = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_saveNew = nullptr;
    QPushButton *m_exit = nullptr;
};

// Opens the card modally for the contact (0 for a new one).
void ShowPhoneBookEditor(QWidget *parent, qint64 id, const QString &defaultClass);
