/*
 * Lets the user pick a workbook, one of its sheets, a row range and a sheet column for each phone
 * book field, then copies those rows into the database. The path field opens the book when Enter
 * is pressed or when it loses focus. Activating a sheet fills every column list and the last row.
 * The import button turns the widgets into a PhoneImportChoices, has CheckPhoneImport turn that
 * into a plan, and runs RunPhoneImport with a progress callback. m_book, m_sheetChosen and
 * m_running are shared by these steps, and while m_running is set, closing and cancelling are
 * refused.
 */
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

// Builds a row-number field. The pattern allows up to nine digits and also an empty text, so the
// field may be left blank. The object name lets importRows focus the field when the check names
// it.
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

    m_source = new QLineEdit(this);
    m_source->setObjectName(QStringLiteral("EDSource"));
    m_browse = NewButton(this, QStringLiteral("..."), QStringLiteral("BtnSource"));
    m_browse->setMaximumWidth(32);
    m_sheet = new QComboBox(this);
    m_sheet->setObjectName(QStringLiteral("CMBTableName"));
    m_firstRow = rowField(this, QStringLiteral("EDBegin"), QStringLiteral("2"));
    m_lastRow = rowField(this, QStringLiteral("EDEnd"), QString());
    m_note = new QLabel(QStringLiteral("说明：\n1、请使用EXCEL2000的表作为数据来源\n2、EXCEL不要设访问密码"), this);
    m_note->setObjectName(QStringLiteral("RzLabel1"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 1 at value 0 shows an empty bar until importRows sets the real row count.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_import = NewButton(this, QStringLiteral("导入"), QStringLiteral("BtnSaveClose"));
    m_exit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    auto *source = new QGridLayout;
    source->addWidget(new QLabel(QStringLiteral("文 件 路 径"), this), 0, 0);
    auto *path = new QHBoxLayout;
    path->addWidget(m_source, 1);
    path->addWidget(m_browse);
    source->addLayout(path, 0, 1, 1, 3);
    source->addWidget(new QLabel(QStringLiteral("工 作 表 名"), this), 1, 0);
    source->addWidget(m_sheet, 1, 1, 1, 3);
    source->addWidget(new QLabel(QStringLiteral("导入起始行"), this), 2, 0);
    source->addWidget(m_firstRow, 2, 1);
    source->addWidget(new QLabel(QStringLiteral("导入终止行"), this), 2, 2);
    source->addWidget(m_lastRow, 2, 3);
    source->setColumnStretch(1, 1);
    source->setColumnStretch(3, 1);

    auto *fields = new QGridLayout;
    const QVector<PhoneImportField> &map = PhoneImportFields();
    // Lays the fields out two to a grid row: field i goes to row i/2, with its check box in column
    // (i%2)*2 and its list beside it, so the fourth field (i=3) lands in row 1, columns 2 and 3.
    for (int i = 0; i < map.size(); ++i) {
        const PhoneImportField &f = map[i];
        auto *b = new QCheckBox(f.caption, this);
        b->setObjectName(f.box);
        auto *c = new QComboBox(this);
        c->setObjectName(f.combo);
        c->setEnabled(false);
        c->setMinimumWidth(90);
        // The first two fields are drawn blue, matching the label below that calls the blue ones
        // required.
        if (i < 2)
            b->setStyleSheet(QStringLiteral("color: blue"));
        // A list stays disabled until its box is ticked and follows the box from then on.
        connect(b, &QCheckBox::toggled, c, &QWidget::setEnabled);
        m_boxes.insert(f.column, b);
        m_combos.insert(f.column, c);
        fields->addWidget(b, i / 2, (i % 2) * 2);
        fields->addWidget(c, i / 2, (i % 2) * 2 + 1);
    }
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(m_import);
    buttons->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(source);
    layout->addWidget(m_note);
    layout->addWidget(new QLabel(QStringLiteral("设置导入数据的对应,蓝色为必选项"), this));
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Picking a file only drops the old workbook and puts the path in the field. setText raises no
    // textEdited, and the book is opened later, when the field loses focus or gets Enter.
    connect(m_browse, &QPushButton::clicked, this, [this] {
        m_book.reset();
        m_sheetChosen = false;
        const QString file = AskOpenFileName(
            this, windowTitle(), QString(),
            QStringLiteral("EXCEL文件 (*.xls *.xlt *.xlsx *.csv *.XLS *.XLT *.XLSX *.CSV);;所有文件 (*)"));
        m_source->setText(file);
        m_source->setFocus();
    });
    // A new path typed in is a new workbook.
    connect(m_source, &QLineEdit::textEdited, this, [this] {
        m_book.reset();
        m_sheetChosen = false;
    });
    m_source->installEventFilter(this);
    // Enter opens the book only if none is open and a path is given, then moves on to the sheet
    // list.
    connect(m_source, &QLineEdit::returnPressed, this, [this] {
        if (!opened() && !m_source->text().trimmed().isEmpty() && openBook())
            m_sheet->setFocus();
    });
    connect(m_sheet, qOverload<int>(&QComboBox::activated), this, &PhoneImportDialog::chooseSheet);
    connect(m_import, &QPushButton::clicked, this, &PhoneImportDialog::importRows);
    connect(m_exit, &QPushButton::clicked, this, &PhoneImportDialog::reject);

    // A database failure while reading the class values is reported, but the dialog still opens
    // with an empty class list.
    try {
        FillCombo(m_combos.value(QStringLiteral("Class")), EnumValueItems(MainDb(), EnumRelation));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("读取数据失败！"));
    }
    // No class is preselected, yet the class field starts ticked, so its list is enabled from the
    // start.
    m_combos.value(QStringLiteral("Class"))->setCurrentIndex(-1);
    m_boxes.value(QStringLiteral("Class"))->setChecked(true);
    resize(560, sizeHint().height());
}

PhoneImportDialog::~PhoneImportDialog() = default;

bool PhoneImportDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the path field with text and no open book opens it; the event is still passed on, so
    // normal focus handling is unchanged.
    if (watched == m_source && event->type() == QEvent::FocusOut && !opened()
        && !m_source->text().trimmed().isEmpty())
        openBook();
    return QDialog::eventFilter(watched, event);
}

bool PhoneImportDialog::openBook()
{
    // State is cleared before opening, so a failed open leaves no book and an empty sheet list,
    // and opened() then reports false.
    m_book.reset();
    m_sheetChosen = false;
    m_sheet->clear();
    QString error;
    std::unique_ptr<SheetBook> book = OpenSheetBook(m_source->text().trimmed(), &error);
    if (!book) {
        info(this, error, MsgIcon::Warning);
        return false;
    }
    m_book = std::move(book);
    m_sheet->addItems(m_book->sheetNames());
    // No sheet is preselected. chooseSheet runs only from activated, which is a user choice, so
    // the column lists are filled when the user picks a sheet.
    m_sheet->setCurrentIndex(-1);
    m_combos.value(QStringLiteral("UName"))->clear();
    return true;
}

void PhoneImportDialog::chooseSheet(int index)
{
    // Ignores calls with no book and the -1 index of an emptied list.
    if (!m_book || index < 0)
        return;
    QString error;
    // On a failed read the book stays open but no sheet counts as chosen, and choices() then
    // reports sheetChosen as false.
    if (!m_book->selectSheet(index, &error)) {
        m_sheetChosen = false;
        info(this, error, MsgIcon::Warning);
        return;
    }
    m_sheetChosen = true;
    // The last row defaults to the sheet's row count, i.e. the highest row the reader filled.
    m_lastRow->setText(QString::number(m_book->rowCount()));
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
        // indexOf gives -1 when the kept letter is gone, leaving the list unselected. A choice of
        // C survives a switch to a sheet with columns A to E, but not to one with only A and B.
        c->setCurrentIndex(letters.indexOf(kept));
    }
}

PhoneImportChoices PhoneImportDialog::choices() const
{
    PhoneImportChoices c;
    c.bookOpen = opened();
    c.sheetChosen = m_sheetChosen;
    c.fromText = m_firstRow->text();
    c.toText = m_lastRow->text();
    // lastRow is -1 when no sheet is loaded.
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
    // Disables every direct child widget except the progress bar, labels included.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != m_progress && !w->isWindow())
            w->setEnabled(!on);
    // Re-enabling cannot be blanket: each field list gets back only the state its check box
    // allows, so unticked lists stay disabled.
    if (!on) {
        for (const PhoneImportField &f : PhoneImportFields())
            m_combos.value(f.column)->setEnabled(m_boxes.value(f.column)->isChecked());
    }
}

void PhoneImportDialog::importRows()
{
    // Guards against a second run started while processEvents runs inside the first.
    if (m_running)
        return;
    if (!AskYesNo(this, QStringLiteral("确认要把数据导入到“电话簿”中去吗？")))
        return;
    PhoneImportProblem problem;
    // choices() takes a snapshot of the widgets. CheckPhoneImport returns no plan and fills
    // problem when something is wrong.
    const auto plan = CheckPhoneImport(choices(), &problem);
    if (!plan) {
        info(this, problem.message);
        // findChild with an empty name matches any child, so the empty check keeps focus from
        // jumping to an arbitrary widget.
        if (QWidget *w = findChild<QWidget *>(problem.focus); w && !problem.focus.isEmpty())
            w->setFocus();
        return;
    }
    // The bar spans the planned rows: rows 2 to 11 give a range of 10, and qMax keeps the range at
    // least 1.
    m_progress->setRange(0, qMax(1, plan->to - plan->from + 1));
    m_progress->setValue(0);
    setRunning(true);
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    PhoneImportCounts counts;
    bool failed = false;
    try {
        counts = RunPhoneImport(MainDb(), *m_book, *plan, [&](int done) {
            // The window stays alive while the rows go in.
            if (sinceRepaint.elapsed() >= 40 || done == plan->to - plan->from + 1) {
                m_progress->setValue(done);
                QApplication::processEvents();
                sinceRepaint.restart();
            }
        });
    } catch (const DbError &) {
        failed = true;
    }
    // The controls come back whether the import succeeded or threw a DbError.
    setRunning(false);
    if (failed)
        info(this, QStringLiteral("数据库导入出错!"), MsgIcon::Critical);
    else
        info(this, PhoneImportReport(counts));
}

void PhoneImportDialog::reject()
{
    // Escape and the exit button do nothing while an import runs.
    if (!m_running)
        QDialog::reject();
}

void PhoneImportDialog::closeEvent(QCloseEvent *event)
{
    // Closing from the title bar is refused during an import.
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void ShowPhoneImport(QWidget *parent)
{
    // Runs modally on the stack; the dialog and its workbook are freed when exec returns.
    PhoneImportDialog w(parent);
    w.exec();
}
