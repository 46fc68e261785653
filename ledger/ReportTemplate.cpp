/*
 * Finds report templates, preferring the user's copy over the shipped folder, and turns one into a
 * printable document. Field values are converted from QVariant into Mustache data with empty ones
 * left out. They are rendered with an escape that also turns line breaks into <br>. render wraps
 * the result in a QTextDocument whose base URL is the template's folder, and the page size,
 * orientation, margins and title are read from the head's tags. A ReportTemplate holds only the
 * source and the path, and error, renderHtml and title parse the source again on each call.
 */
#include "ledger/ReportTemplate.h"

#include "core/settings/AppPaths.h"
#include "core/db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

#include <kainjow/mustache.hpp>

namespace {

namespace ms = kainjow::mustache;

QString g_folder;

std::string toStd(const QString &s)
{
    return s.toStdString();
}

// Empty values are left out so that {{#Field}} sections treat them as absent.
void addValue(ms::object &obj, const QString &key, const QVariant &value);

// Works recursively. Maps become objects through addValue, so empty entries are dropped at every
// depth, and lists keep their order. A bool stays a bool so that {{#Flag}} sections follow its
// truth. Money, dates and date-times become formatted text, and every other type falls back to its
// string form.
ms::data toData(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::QVariantMap) {
        ms::object obj;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            addValue(obj, it.key(), it.value());
        return obj;
    }
    if (type == QMetaType::QVariantList) {
        ms::list list;
        for (const QVariant &v : value.toList())
            list.push_back(toData(v));
        return list;
    }
    if (type == QMetaType::QStringList) {
        ms::list list;
        for (const QString &s : value.toStringList())
            list.push_back(toStd(s));
        return list;
    }
    if (type == QMetaType::Bool)
        return ms::data(value.toBool());
    if (type == qMetaTypeId<Money>())
        return toStd(value.value<Money>().toString());
    if (type == QMetaType::QDate)
        return toStd(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    if (type == QMetaType::QDateTime)
        return toStd(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return toStd(value.toString());
}

void addValue(ms::object &obj, const QString &key, const QVariant &value)
{
    if (value.isNull())
        return;
    const int type = value.typeId();
    // Only empty strings and byte arrays are left out; text of spaces, zero numbers and empty
    // lists are kept.
    if ((type == QMetaType::QString || type == QMetaType::QByteArray) && value.toString().isEmpty())
        return;
    obj.emplace(toStd(key), toData(value));
}

std::string escapeHtml(const std::string &s)
{
    // Escaping comes first so that the <br> inserted below is not itself escaped, and pos then
    // skips the four inserted characters. For example, a\r\nb becomes a\r<br>b, and after the
    // erase, a<br>b.
    std::string out = ms::html_escape(s);
    std::string::size_type pos = 0;
    while ((pos = out.find('\n', pos)) != std::string::npos) {
        out.replace(pos, 1, "<br>");
        pos += 4;
    }
    // A carriage return before a line break adds nothing on paper.
    std::erase(out, '\r');
    return out;
}

QString metaContent(const QString &source, const QString &name)
{
    // <meta name="x" content="y">, attributes in either order.
    const QRegularExpression tag(QStringLiteral("<meta\\b[^>]*>"),
                                 QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression nameAttr(QStringLiteral("\\bname\\s*=\\s*[\"']([^\"']*)[\"']"),
                                      QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression contentAttr(QStringLiteral("\\bcontent\\s*=\\s*[\"']([^\"']*)[\"']"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Only quoted attribute values are matched. The first meta tag with the wanted name decides:
    // if it has no content attribute the result is empty, and later tags are not looked at.
    auto it = tag.globalMatch(source);
    while (it.hasNext()) {
        const QString t = it.next().captured(0);
        const auto n = nameAttr.match(t);
        if (n.hasMatch() && n.captured(1).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            const auto c = contentAttr.match(t);
            return c.hasMatch() ? c.captured(1).trimmed() : QString();
        }
    }
    return {};
}

QPageSize::PageSizeId pageSizeId(const QString &name)
{
    static const QList<QPair<QString, QPageSize::PageSizeId>> sizes = {
        {QStringLiteral("A3"), QPageSize::A3},         {QStringLiteral("A4"), QPageSize::A4},
        {QStringLiteral("A5"), QPageSize::A5},         {QStringLiteral("A6"), QPageSize::A6},
        {QStringLiteral("B5"), QPageSize::B5},         {QStringLiteral("B6"), QPageSize::B6},
        {QStringLiteral("Letter"), QPageSize::Letter}, {QStringLiteral("Legal"), QPageSize::Legal},
    };
    for (const auto &s : sizes)
        if (s.first.compare(name, Qt::CaseInsensitive) == 0)
            return s.second;
    // An empty or unknown size name gives A4. Names match without case, so a5 works too.
    return QPageSize::A4;
}

} // namespace

QString ReportTemplateFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    return QDir(ResourceFolder()).filePath(QStringLiteral("PReport"));
}

void SetReportTemplateFolder(const QString &folder)
{
    g_folder = folder;
}

QString UserTemplateFolder()
{
    return QDir(DataFolder()).filePath(QStringLiteral("PReport"));
}

QString ReportTemplatePath(const QString &name)
{
    // The user's copy wins when it is a file. Otherwise the path in the shipped folder is returned
    // whether or not a file is there, and callers check for it.
    const QString file = name + QStringLiteral(".html");
    const QString user = QDir(UserTemplateFolder()).filePath(file);
    if (QFileInfo(user).isFile())
        return user;
    return QDir(ReportTemplateFolder()).filePath(file);
}

bool ReportTemplate::load(const QString &path)
{
    QFile file(path);
    // On failure m_source and m_path keep their previous values.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_source = QString::fromUtf8(file.readAll());
    m_path = path;
    return true;
}

void ReportTemplate::setSource(const QString &source)
{
    // m_path is kept, so title and render still use the previous file's name and folder.
    m_source = source;
}

QString ReportTemplate::error() const
{
    ms::mustache tmpl(toStd(m_source));
    return QString::fromStdString(tmpl.error_message());
}

QString ReportTemplate::renderHtml(const QVariantMap &fields) const
{
    ms::mustache tmpl(toStd(m_source));
    // An invalid template renders as an empty string, never as partial HTML.
    if (!tmpl.is_valid())
        return {};
    tmpl.set_custom_escape(escapeHtml);
    ms::object obj;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        addValue(obj, it.key(), it.value());
    return QString::fromStdString(tmpl.render(obj));
}

std::unique_ptr<QTextDocument> ReportTemplate::render(const QVariantMap &fields) const
{
    auto doc = std::make_unique<QTextDocument>();
    if (!m_path.isEmpty())
        doc->setBaseUrl(QUrl::fromLocalFile(QFileInfo(m_path).absolutePath() + QLatin1Char('/')));
    doc->setHtml(renderHtml(fields));
    doc->setMetaInformation(QTextDocument::DocumentTitle, title());
    return doc;
}

QPageLayout ReportTemplate::pageLayout() const
{
    const QString size = metaContent(m_source, QStringLiteral("page-size"));
    const QString orientation = metaContent(m_source, QStringLiteral("orientation"));
    QMarginsF margins(15, 15, 15, 15);
    const QStringList parts = metaContent(m_source, QStringLiteral("page-margins"))
                                  .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    QList<double> mm;
    for (const QString &p : parts) {
        bool ok = false;
        const double v = p.toDouble(&ok);
        // Values that are not numbers, or that lie outside 0 up to but not including 100 mm, are
        // dropped before counting. So "10 200" counts as one value and gives 10 mm on every side,
        // while two or three values keep the 15 mm default. "10, 12 10 12" gives left 10, top 12,
        // right 10 and bottom 12.
        if (ok && v >= 0 && v < 100)
            mm << v;
    }
    if (mm.size() == 1)
        margins = QMarginsF(mm[0], mm[0], mm[0], mm[0]);
    else if (mm.size() == 4)
        margins = QMarginsF(mm[0], mm[1], mm[2], mm[3]);
    return QPageLayout(QPageSize(pageSizeId(size)),
                       orientation.compare(QStringLiteral("landscape"), Qt::CaseInsensitive) == 0
                           ? QPageLayout::Landscape
                           : QPageLayout::Portrait,
                       margins, QPageLayout::Millimeter);
}

QString ReportTemplate::title() const
{
    // The lazy match with DotMatchesEverythingOption takes the first title, even when it spans
    // line breaks.
    const QRegularExpression re(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                QRegularExpression::CaseInsensitiveOption
                                    | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(m_source);
    if (m.hasMatch() && !m.captured(1).trimmed().isEmpty())
        return m.captured(1).trimmed();
    // With no path the fallback is empty. completeBaseName drops only the last suffix, so a.b.html
    // gives a.b.
    return QFileInfo(m_path).completeBaseName();
}
