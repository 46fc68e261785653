/*
 * Shows a modal dialog with one check box per entry of InitTables(). After a yes or no
 * confirmation, it passes the labels of the ticked boxes to BackupService::initialise on the main
 * database and shows the message that comes back.
 */
#include "app/InitialiseDialog.h"

#include "core/db/BackupService.h"
#include "core/db/DataModule.h"
#include "core/platform/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

InitialiseDialog::InitialiseDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInitSys"));
    setWindowTitle(QStringLiteral("初始化系统"));
    auto *layout = new QVBoxLayout(this);
    m_note = new QLabel(QStringLiteral("说明：\n"
                                        "初始化系统是在新使用本系统时、或不需要以前本系统中的数据时，\n"
                                        "用初始化操作，可将除基础数据外的收礼、送礼、收入、支出等数据清\n"
                                        "空。\n"
                                        "由于此操作是物理清除(即初始化后不可找回以前数据)，建议在执\n"
                                        "行此操作前，做数据库备份。"),
                         this);
    m_note->setObjectName(QStringLiteral("lblNote"));
    layout->addWidget(m_note);
    auto *grid = new QGridLayout;
    int i = 0;
    for (const InitTable &t : InitTables()) {
        auto *box = new QCheckBox(t.box, this);
        // Object names are built from the table names, as chkClear followed by the table.
        box->setObjectName(QStringLiteral("chkClear") + t.table);
        // Two columns: i = 0 and 1 fill row 0, and i = 2 starts row 1.
        grid->addWidget(box, i / 2, i % 2);
        m_boxes << box;
        ++i;
    }
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_initialise = new QPushButton(QStringLiteral("初始化"), this);
    m_initialise->setObjectName(QStringLiteral("btnInit"));
    m_exit = new QPushButton(QStringLiteral("退出"), this);
    m_exit->setObjectName(QStringLiteral("btnExit"));
    buttons->addWidget(m_initialise);
    buttons->addWidget(m_exit);
    layout->addLayout(buttons);
    connect(m_initialise, &QPushButton::clicked, this, &InitialiseDialog::initialise);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void InitialiseDialog::initialise()
{
    // Answering no ends here without touching any data. Confirming with no box ticked still calls
    // the service, with an empty list.
    if (!AskYesNo(this, QStringLiteral("确认要初始化吗？")))
        return;
    QStringList ticked;
    for (QCheckBox *box : m_boxes)
        if (box->isChecked())
            ticked << box->text();
    // The service works on the main connection and shares the data module's FileLock.
    BackupService service(MainDb(), DataModule1()->FileLock);
    const BackupOutcome out = service.initialise(ticked);
    // Success and failure differ only in the icon; the dialog stays open afterwards.
    ShowNotice(this, out.message, out.ok ? MsgIcon::Information : MsgIcon::Warning);
}

void ShowInitialise(QWidget *parent)
{
    InitialiseDialog dialog(parent);
    dialog.exec();
}
