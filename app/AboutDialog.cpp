/*
 * Builds the modal about box. It shows the window icon at 64 pixels, a bold title at one and a
 * half times the default size, ProgramVersion, a thank-you line and one OK button. ShowAbout
 * creates the dialog on the stack and runs it modally, so the dialog is gone once exec returns.
 */
#include "app/AboutDialog.h"

#include "core/widgets/BrowseEdit.h"
#include "core/widgets/DialogParts.h"
#include "core/db/Schema.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    auto *icon = NewLabel(this, {}, QStringLiteral("imgIcon"));
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    m_title = NewLabel(this, QStringLiteral("Hearthbook(家庭理财)"), QStringLiteral("lblTitle"));
    QFont big = m_title->font();
    // Scaled from the label's own font: 9 points become 13.5.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_title->setFont(big);
    m_version = NewLabel(this, ProgramVersion, QStringLiteral("lblVersion"));
    m_ok = NewButton(this, QStringLiteral("确定"), QStringLiteral("btnOk"));

    auto *text = new QVBoxLayout;
    text->addWidget(m_title);
    text->addWidget(m_version);
    text->addWidget(NewLabel(this, QStringLiteral("感谢使用！"), QStringLiteral("lblThanks")));
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(DialogButtonRow({m_ok}));
    // A box of fixed size: nothing to maximise.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_ok->setDefault(true); // Enter closes the box, as Esc does
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

void ShowAbout(QWidget *parent)
{
    AboutDialog dlg(parent);
    dlg.exec();
}
