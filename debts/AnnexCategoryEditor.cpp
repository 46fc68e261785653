/*
 * A modal dialog that moves one attachment row to another class chosen from a combo box. The
 * constructor reads the row's current class through AnnexStore and selects it. The Ok button
 * stores the combo's text through save and closes the dialog only when that worked.
 * ShowAnnexCategoryEditor runs the dialog and, after acceptance, hands back chosen(). A database
 * error while loading is ignored, and one while saving ends in the same failure notice as a
 * refused store.
 */
#include "debts/AnnexCategoryEditor.h"

#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/DialogParts.h"
#include "core/widgets/WindowKeys.h"
#include "core/platform/MessageBox.h"
#include "debts/base/AnnexStore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AnnexCategoryEditor::AnnexCategoryEditor(QWidget *parent, qint64 id)
    : QDialog(parent), m_id(id)
{
    setObjectName(QStringLiteral("frmEditAnnexClass"));
    setWindowTitle(QStringLiteral("修改类型"));
    m_classBox = new QComboBox(this);
    m_classBox->setObjectName(QStringLiteral("cmbClaimsMan"));
    m_classBox->addItems(AnnexClasses());
    m_okButton = NewButton(this, QStringLiteral("确定"), QStringLiteral("btnOk"));
    m_exitButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    m_okButton->setDefault(true);

    // The current class is selected; one outside the list is offered as it is.
    QString current;
    try {
        if (const auto row = AnnexStore(MainDb()).row(m_id))
            current = row->name;
    } catch (const DbError &) {
    }
    int index = m_classBox->findText(current);
    // A stored class that AnnexClasses does not list is appended and selected, so saving again
    // keeps it; with five listed classes it lands at index 5.
    if (index < 0 && !current.isEmpty()) {
        m_classBox->addItem(current);
        index = m_classBox->count() - 1;
    }
    m_classBox->setCurrentIndex(qMax(index, 0));

    auto *row = new QHBoxLayout;
    row->addWidget(NewLabel(this, QStringLiteral("类型"), QString()));
    row->addWidget(m_classBox, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(DialogButtonRow({m_okButton, m_exitButton}));
    setMinimumWidth(260);

    // accept runs only after save succeeded, so a failed store leaves the dialog open behind its
    // notice.
    connect(m_okButton, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // Only the exit button gets a standard key here; Ok is reached through being the default
    // button.
    AddStandardButtonKeys(this, {m_exitButton});
}

QString AnnexCategoryEditor::chosen() const
{
    return m_classBox->currentText();
}

bool AnnexCategoryEditor::save()
{
    try {
        // A false result from setClass and a thrown DbError both fall through to the single notice
        // below.
        if (AnnexStore(MainDb()).setClass(m_id, chosen()))
            return true;
    } catch (const DbError &) {
    }
    ShowNotice(this, QStringLiteral("保存失败！"));
    return false;
}

// The dialog lives on the stack until return, so chosen() still reads its combo after exec; name
// may be null and is written only on acceptance.
bool ShowAnnexCategoryEditor(QWidget *parent, qint64 id, QString *name)
{
    AnnexCategoryEditor dlg(parent, id);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    if (name)
        *name = dlg.chosen();
    return true;
}
