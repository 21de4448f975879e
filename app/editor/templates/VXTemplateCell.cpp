#include "app/editor/templates/VXTemplateCell.h"

#include "app/editor/controls/VXBackgroundView.h"
#include "app/editor/templates/VXTemplatesModel.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kCellMarginX = 10;
constexpr int kCellMarginY = 4;
constexpr int kThumbnailTop = 10;
constexpr int kNameGap = 6;

} // namespace

VXTemplateCell::VXTemplateCell(QObject *parent) : QStyledItemDelegate(parent) {}

QString VXTemplateCell::identifierForRow(int row)
{
    return row == 0 ? QStringLiteral("original") : row == 1 ? QStringLiteral("header") : QStringLiteral("template");
}

QColor VXTemplateCell::fontColorWithSelection(bool selected)
{
    return selected ? QColor::fromRgbF(1, 1, 1, 1) : QColor::fromRgbF(0.44f, 0.51f, 0.53f, 1.0f);
}

QRect VXTemplateCell::thumbnailRect(const QRect &rect, int row)
{
    const int top = rect.top() + kThumbnailTop + (row == 0 ? 3 : 0);
    return QRect(rect.center().x() - kThumbnailSide / 2 + 1, top, kThumbnailSide, kThumbnailSide);
}

QSize VXTemplateCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QSize(option.rect.width(), VXTemplatesModel::heightOfRow(index.row()));
}

void VXTemplateCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect rect = option.rect;
    QFont font = option.font;

    if (index.data(VXTemplatesModel::IsHeaderRole).toBool()) {
        font.setPixelSize(11);
        font.setBold(true);
        font.setCapitalization(QFont::AllUppercase);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        painter->setFont(font);
        painter->setPen(fontColorWithSelection(false));
        const QRect text = rect.adjusted(kCellMarginX + 6, 0, -kCellMarginX, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, tr("Templates"));
        painter->setPen(QPen(option.palette.color(QPalette::Mid), 0));
        painter->setOpacity(0.5);
        painter->drawLine(QPointF(text.left(), rect.bottom() - 4.5), QPointF(text.right(), rect.bottom() - 4.5));
        painter->restore();
        return;
    }

    const bool selected = index.data(VXTemplatesModel::TemplateSelectedRole).toBool();
    if (selected) {
        const QRect cell = rect.adjusted(kCellMarginX, kCellMarginY, -kCellMarginX, -kCellMarginY);
        QPainterPath path;
        path.addRoundedRect(QRectF(cell), 8, 8);
        if (const vx::Color colour = VXBackgroundView::basicColor().resolved(option.widget))
            painter->fillPath(path, *colour);
    }

    const QRect square = thumbnailRect(rect, index.row());
    const QImage image = index.data(VXTemplatesModel::PreviewImageRole).value<QImage>();
    if (!image.isNull()) {
        // The picture fitted into the square, keeping its shape.
        const QSizeF logical = image.deviceIndependentSize();
        const qreal scale = std::min({1.0, square.width() / logical.width(), square.height() / logical.height()});
        const QSizeF shown = logical * (logical.width() > square.width() || logical.height() > square.height()
                                            ? scale
                                            : 1.0);
        const QRectF target(square.left() + (square.width() - shown.width()) / 2,
                            square.top() + (square.height() - shown.height()) / 2, shown.width(), shown.height());
        painter->drawImage(target, image);
    }

    font.setPixelSize(12);
    font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    painter->setFont(font);
    painter->setPen(fontColorWithSelection(selected));
    const QRect nameRect(rect.left() + kCellMarginX + 4, square.bottom() + 1 + kNameGap,
                         rect.width() - 2 * (kCellMarginX + 4), QFontMetrics(font).height());
    const QString name = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                       nameRect.width());
    painter->drawText(nameRect, Qt::AlignHCenter | Qt::AlignVCenter, name);
    painter->restore();
}

VXTemplateTable::VXTemplateTable(QWidget *parent) : QListView(parent)
{
    setItemDelegate(new VXTemplateCell(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDefaultDropAction(Qt::CopyAction);
    setDropIndicatorShown(true);
    setAcceptDrops(true);
    // The side panel's own background shows behind the rows.
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground, false);
}

int VXTemplateTable::firstVisibleRow() const
{
    const QModelIndex top = indexAt(QPoint(viewport()->width() / 2, 0));
    if (top.isValid())
        return top.row();
    return model() && model()->rowCount() > 0 ? 0 : -1;
}
