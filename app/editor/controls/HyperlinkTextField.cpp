#include "app/editor/controls/HyperlinkTextField.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// A document laid out as the label lays out its text.
std::unique_ptr<QTextDocument> layoutDocument(const QLabel *label)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(label->font());
    document->setDocumentMargin(0);
    if (label->textFormat() == Qt::PlainText)
        document->setPlainText(label->text());
    else
        document->setHtml(label->text());
    QTextOption option = document->defaultTextOption();
    option.setAlignment(label->alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    document->setDefaultTextOption(option);
    const QRect area = label->contentsRect();
    document->setTextWidth(label->wordWrap() ? area.width() : -1);
    return document;
}

// Where the document's top-left corner sits in the label.
QPointF documentOrigin(const QLabel *label, const QTextDocument &document)
{
    const QRect area = label->contentsRect();
    const QSizeF size = document.size();
    double x = area.left();
    double y = area.top();
    const Qt::Alignment align = label->alignment();
    if (!label->wordWrap()) {
        if (align & Qt::AlignHCenter)
            x += (area.width() - size.width()) / 2;
        else if (align & Qt::AlignRight)
            x += area.width() - size.width();
    }
    if (align & Qt::AlignVCenter)
        y += (area.height() - size.height()) / 2;
    else if (align & Qt::AlignBottom)
        y += area.height() - size.height();
    return {x, y};
}

} // namespace

HyperlinkTextField::HyperlinkTextField(QWidget *parent) : QLabel(parent)
{
    setTextInteractionFlags(Qt::NoTextInteraction);
    setOpenExternalLinks(false);
    setMouseTracking(true);
}

void HyperlinkTextField::setTopOffset(int offset)
{
    QMargins margins = contentsMargins();
    margins.setTop(offset);
    setContentsMargins(margins);
}

QList<HyperlinkTextField::HyperlinkInfo> HyperlinkTextField::hyperlinkInfos() const
{
    QList<HyperlinkInfo> infos;
    auto document = layoutDocument(this);
    const QPointF origin = documentOrigin(this, *document);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const QPointF blockOrigin = origin + layout->position();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            const int start = fragment.position() - block.position();
            const int end = start + fragment.length();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int from = std::max(start, line.textStart());
                const int to = std::min(end, line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const double x1 = line.cursorToX(from);
                const double x2 = line.cursorToX(to);
                HyperlinkInfo info;
                info.rangeStart = fragment.position();
                info.rangeLength = fragment.length();
                info.url = format.anchorHref();
                info.rect = QRectF(blockOrigin.x() + std::min(x1, x2), blockOrigin.y() + line.y(),
                                   std::abs(x2 - x1), line.height());
                infos.append(info);
            }
        }
    }
    return infos;
}

QString HyperlinkTextField::linkAt(const QPointF &point) const
{
    for (const HyperlinkInfo &info : hyperlinkInfos())
        if (info.rect.contains(point))
            return info.url;
    return {};
}

bool HyperlinkTextField::isOpenableURL(const QUrl &url)
{
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"),
                                        QStringLiteral("mailto"), QStringLiteral("pictavo")};
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

void HyperlinkTextField::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(linkAt(event->position()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QLabel::mouseMoveEvent(event);
}

void HyperlinkTextField::mouseReleaseEvent(QMouseEvent *event)
{
    const QString url = linkAt(event->position());
    if (url.isEmpty())
        return;
    Q_EMIT hyperlinkClicked(url);
    const QUrl address(url);
    if (isOpenableURL(address))
        QDesktopServices::openUrl(address);
}
