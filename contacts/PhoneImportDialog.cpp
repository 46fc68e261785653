#include "contacts/PhoneImportDialog.h"

#include "contacts/base/SheetReader.h"
#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/PickLists.h"
#include "core/platform/FileDialog.h"
#include "core/platform/MessageBox.h"
#include "core/search/base/SheetExport.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QLineEdit *rowField(QWidget *parent, const QString &name, const QString &text)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    // Digits only, as the keys the field takes.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
    e->setMaxLength(9);
    return e;
}

void info(QWidget *parent, const QString &text, MsgIcon icon = MsgIcon::Information)
{
    ShowNotice(parent, text, icon);
}

} // namespace

PhoneImportDialog::PhoneImportDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPhoneExcelInData"));
    setWindowTitle(QStringLiteral("从Excel导入数据"));

    EDSource = new QLineEdit(this);
    EDSource->setObjectName(QStringLiteral("EDSource"));
    BtnSource = NewButton(this, QStringLiteral("..."), QStringLiteral("BtnSource"));
    BtnSource->setMaximumWidth(32);
    CMBTableName = new QComboBox(this);
    CMBTableName->setObjectName(QStringLiteral("CMBTableName"));
    EDBegin = rowField(this, QStringLiteral("EDBegin"), QStringLiteral("2"));
    EDEnd = rowField(this, QStringLiteral("EDEnd"), QString());
    RzLabel1 = new QLabel(QStringLiteral("说明：\n1、请使用EXCEL2000的表作为数据来源\n2、EXCEL不要设访问密码"), this);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    BtnSaveClose = NewButton(this, QStringLiteral("导入"), QStringLiteral("BtnSaveClose"));
    rBtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    auto *source = new QGridLayout;
    source->addWidget(new QLabel(QStringLiteral("文 件 路 径"), this), 0, 0);
    auto *path = new QHBoxLayout;
    path->addWidget(EDSource, 1);
    path->addWidget(BtnSource);
    source->addLayout(path, 0, 1, 1, 3);
    source->addWidget(new QLabel(QStringLiteral("工 作 表 名"), this), 1, 0);
    source->addWidget(CMBTableName, 1, 1, 1, 3);
    source->addWidget(new QLabel(QStringLiteral("导入起始行"), this), 2, 0);
    source->addWidget(EDBegin, 2, 1);
    source->addWidget(new QLabel(QStringLiteral("导入终止行"), this), 2, 2);
    source->addWidget(EDEnd, 2, 3);
    source->setColumnStretch(1, 1);
    source->setColumnStretch(3, 1);

    auto *fields = new QGridLayout;
    const QVector<PhoneImportField> &map = PhoneImportFields();
    for (int i = 0; i < map.size(); ++i) {
        const PhoneImportField &f = map[i];
        auto *b = new QCheckBox(f.caption, this);
        b->setObjectName(f.box);
        auto *c = new QComboBox(this);
        c->setObjectName(f.combo);
        c->setEnabled(false);
        c->setMinimumWidth(90);
        if (i < 2)
            b->setStyleSheet(QStringLiteral("color: blue"));
        connect(b, &QCheckBox::toggled, c, &QWidget::setEnabled);
        m_boxes.insert(f.column, b);
        m_combos.insert(f.column, c);
        fields->addWidget(b, i / 2, (i % 2) * 2);
        fields->addWidget(c, i / 2, (i % 2) * 2 + 1);
    }
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ProgressBar1, 1);
    buttons->addWidget(BtnSaveClose);
    buttons->addWidget(rBtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(source);
    layout->addWidget(RzLabel1);
    layout->addWidget(new QLabel(QStringLiteral("设置导入数据的对应,蓝色为必选项"), this));
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(BtnSource, &QPushButton::clicked, this, [this] {
        m_book.reset();
        m_sheetChosen = false;
        const QString file = AskOpenFileName(
            this, windowTitle(), QString(),
            QStringLiteral("EXCEL文件 (*.xls *.xlt *.xlsx *.csv *.XLS *.XLT *.XLSX *.CSV);;所有文件 (*)"));
        EDSource->setText(file);
        EDSource->setFocus();
    });
    // A new path typed in is a new workbook.
    connect(EDSource, &QLineEdit::textEdited, this, [this] {
        m_book.reset();
        m_sheetChosen = false;
    });
    EDSource->installEventFilter(this);
    connect(EDSource, &QLineEdit::returnPressed, this, [this] {
        if (!opened() && !EDSource->text().trimmed().isEmpty() && openBook())
            CMBTableName->setFocus();
    });
    connect(CMBTableName, qOverload<int>(&QComboBox::activated), this, &PhoneImportDialog::chooseSheet);
    connect(BtnSaveClose, &QPushButton::clicked, this, &PhoneImportDialog::BtnSaveCloseClick);
    connect(rBtnExit, &QPushButton::clicked, this, &PhoneImportDialog::reject);

    try {
        FillCombo(m_combos.value(QStringLiteral("Class")), EnumValueItems(MainDb(), EnumRelation));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    m_combos.value(QStringLiteral("Class"))->setCurrentIndex(-1);
    m_boxes.value(QStringLiteral("Class"))->setChecked(true);
    resize(560, sizeHint().height());
}

PhoneImportDialog::~PhoneImportDialog() = default;

bool PhoneImportDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EDSource && event->type() == QEvent::FocusOut && !opened()
        && !EDSource->text().trimmed().isEmpty())
        openBook();
    return QDialog::eventFilter(watched, event);
}

bool PhoneImportDialog::openBook()
{
    m_book.reset();
    m_sheetChosen = false;
    CMBTableName->clear();
    QString error;
    std::unique_ptr<SheetBook> book = OpenSheetBook(EDSource->text().trimmed(), &error);
    if (!book) {
        info(this, error, MsgIcon::Warning);
        return false;
    }
    m_book = std::move(book);
    CMBTableName->addItems(m_book->sheetNames());
    CMBTableName->setCurrentIndex(-1);
    m_combos.value(QStringLiteral("UName"))->clear();
    return true;
}

void PhoneImportDialog::chooseSheet(int index)
{
    if (!m_book || index < 0)
        return;
    QString error;
    if (!m_book->selectSheet(index, &error)) {
        m_sheetChosen = false;
        info(this, error, MsgIcon::Warning);
        return;
    }
    m_sheetChosen = true;
    EDEnd->setText(QString::number(m_book->rowCount()));
    // The column lists follow the sheet: each column by its letters and the
    // heading in its first row ("A 姓名"); a choice the new sheet still has stays.
    QStringList letters, texts;
    for (int c = 1; c <= m_book->columnCount(); ++c) {
        letters << SheetColumnName(c);
        texts << SheetColumnChoiceText(letters.last(), m_book->cell(1, c));
    }
    for (const PhoneImportField &f : PhoneImportFields()) {
        if (f.column == QLatin1String("Class"))
            continue;
        QComboBox *c = m_combos.value(f.column);
        const QString kept = c->currentData().toString();
        c->clear();
        for (int i = 0; i < letters.size(); ++i)
            c->addItem(texts[i], letters[i]);
        c->setCurrentIndex(letters.indexOf(kept));
    }
}

PhoneImportChoices PhoneImportDialog::choices() const
{
    PhoneImportChoices c;
    c.bookOpen = opened();
    c.sheetChosen = m_sheetChosen;
    c.fromText = EDBegin->text();
    c.toText = EDEnd->text();
    c.lastRow = m_book && m_sheetChosen ? m_book->rowCount() : -1;
    for (const PhoneImportField &f : PhoneImportFields()) {
        c.ticked.insert(f.column, m_boxes.value(f.column)->isChecked());
        // The class is typed or picked as text; the other lists hold column letters.
        QComboBox *combo = m_combos.value(f.column);
        c.choice.insert(f.column, f.column == QLatin1String("Class") ? combo->currentText()
                                                                      : combo->currentData().toString());
    }
    return c;
}

void PhoneImportDialog::setRunning(bool on)
{
    m_running = on;
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != ProgressBar1 && !w->isWindow())
            w->setEnabled(!on);
    if (!on) {
        for (const PhoneImportField &f : PhoneImportFields())
            m_combos.value(f.column)->setEnabled(m_boxes.value(f.column)->isChecked());
    }
}

void PhoneImportDialog::BtnSaveCloseClick()
{
    if (m_running)
        return;
    if (!AskYesNo(this, QStringLiteral("确认要把数据导入到“电话簿”中去吗？")))
        return;
    PhoneImportProblem problem;
    const auto plan = CheckPhoneImport(choices(), &problem);
    if (!plan) {
        info(this, problem.message);
        if (QWidget *w = findChild<QWidget *>(problem.focus); w && !problem.focus.isEmpty())
            w->setFocus();
        return;
    }
    ProgressBar1->setRange(0, qMax(1, plan->to - plan->from + 1));
    ProgressBar1->setValue(0);
    setRunning(true);
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    PhoneImportCounts counts;
    bool failed = false;
    try {
        counts = RunPhoneImport(MainDb(), *m_book, *plan, [&](int done) {
            // The window stays alive while the rows go in.
            if (sinceRepaint.elapsed() >= 40 || done == plan->to - plan->from + 1) {
                ProgressBar1->setValue(done);
                QApplication::processEvents();
                sinceRepaint.restart();
            }
        });
    } catch (const DbError &) {
        failed = true;
    }
    setRunning(false);
    if (failed)
        info(this, QStringLiteral("数据库导入出错!"), MsgIcon::Critical);
    else
        info(this, PhoneImportReport(counts));
}

void PhoneImportDialog::reject()
{
    if (!m_running)
        QDialog::reject();
}

void PhoneImportDialog::closeEvent(QCloseEvent *event)
{
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void ShowPhoneImport(QWidget *parent)
{
    PhoneImportDialog w(parent);
    w.exec();
}
