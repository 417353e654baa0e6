#include "app/look.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include "core/paths.h"

namespace look {

namespace {

// The pictures Qt's own dialogs ask for, by their names in the icon set.
const char* pictureOf(QStyle::StandardPixmap sp) {
    switch (sp) {
        case QStyle::SP_MessageBoxInformation:
            return "dialog-information";
        case QStyle::SP_MessageBoxWarning:
            return "dialog-warning";
        case QStyle::SP_MessageBoxCritical:
            return "dialog-error";
        case QStyle::SP_MessageBoxQuestion:
            return "help-browser";
        case QStyle::SP_DirIcon:
        case QStyle::SP_DirClosedIcon:
        case QStyle::SP_DirLinkIcon:
            return "folder";
        case QStyle::SP_DirOpenIcon:
            return "folder-open";
        case QStyle::SP_FileIcon:
        case QStyle::SP_FileLinkIcon:
            return "text-x-generic";
        case QStyle::SP_FileDialogToParent:
            return "go-up";
        case QStyle::SP_FileDialogNewFolder:
            return "folder-new";
        case QStyle::SP_FileDialogBack:
        case QStyle::SP_ArrowBack:
            return "go-previous";
        case QStyle::SP_ArrowForward:
            return "go-next";
        case QStyle::SP_DirHomeIcon:
            return "user-home";
        case QStyle::SP_DesktopIcon:
            return "user-desktop";
        case QStyle::SP_ComputerIcon:
            return "computer";
        case QStyle::SP_DriveHDIcon:
            return "drive-harddisk";
        default:
            return nullptr;
    }
}

// The check mark of a chosen menu entry: one tick in the entry's text colour.
void drawTick(QPainter* p, const QStyleOption* opt) {
    const QColor color = opt->palette.color(
        opt->state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
        QPalette::ButtonText);
    // The same size whichever way the entry is drawn.
    const qreal s = qMin(qMin(opt->rect.width(), opt->rect.height()), 13);
    QRectF box(0, 0, s, s);
    box.moveCenter(QRectF(opt->rect).center());
    QPainterPath tick;
    tick.moveTo(box.left() + s * 0.2, box.top() + s * 0.52);
    tick.lineTo(box.left() + s * 0.42, box.top() + s * 0.74);
    tick.lineTo(box.left() + s * 0.8, box.top() + s * 0.28);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPen pen(color, qMax(1.5, s / 7.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    p->drawPath(tick);
    p->restore();
}

class ShopStyle : public QProxyStyle {
public:
    ShopStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QIcon standardIcon(StandardPixmap sp, const QStyleOption* opt,
                       const QWidget* w) const override {
        if (const char* name = pictureOf(sp)) {
            const QIcon picture = icon(QString::fromLatin1(name));
            if (!picture.isNull()) return picture;
        }
        return QProxyStyle::standardIcon(sp, opt, w);
    }

    int styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w,
                  QStyleHintReturn* ret) const override {
        // 确定, 是, 否 read as the program's other buttons: text only.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
        return QProxyStyle::styleHint(hint, opt, w, ret);
    }

    // A skin draws its menu entries itself and asks for this mark on the chosen one only.
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override {
        if (pe == PE_IndicatorMenuCheckMark) {
            if (opt->state & State_On) drawTick(p, opt);
            return;
        }
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }

    // Without a skin Fusion would draw a box beside every entry that can be ticked, or a dot for
    // a choice of one; the chosen entry gets the same tick a skin gives it.
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                     const QWidget* w) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
        if (ce != CE_MenuItem || !item || !qobject_cast<const QMenu*>(w) ||
            item->checkType == QStyleOptionMenuItem::NotCheckable) {
            QProxyStyle::drawControl(ce, opt, p, w);
            return;
        }
        QStyleOptionMenuItem plain(*item);
        plain.checkType = QStyleOptionMenuItem::NotCheckable;
        plain.checked = false;
        QProxyStyle::drawControl(ce, &plain, p, w);
        if (!item->checked) return;
        // Where Fusion puts its box: a square in the column left of the text.
        const int column = qMax(qRound(item->rect.height() * 0.79), qMax(item->maxIconWidth, 21));
        const qreal side = column - 7.0;
        QStyleOptionMenuItem mark(*item);
        mark.state |= State_On;
        mark.rect =
            QRectF(item->rect.left() + 7.5, item->rect.center().y() - side / 2 + 1, side, side)
                .toRect();
        if (item->state & State_Selected)
            mark.palette.setColor(QPalette::ButtonText, item->palette.highlightedText().color());
        proxy()->drawPrimitive(PE_IndicatorMenuCheckMark, &mark, p, w);
    }
};

// Paints a size grip's dots in its bar's text colour and nothing under them.
class GripPainter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        auto* grip = static_cast<QWidget*>(watched);
        const QWidget* bar = grip->parentWidget() ? grip->parentWidget() : grip;
        QColor dot = bar->palette().color(QPalette::WindowText);
        const QColor shade =
            dot.lightness() > 128 ? QColor(0, 0, 0, 110) : QColor(255, 255, 255, 160);
        dot.setAlpha(200);
        QPainter p(grip);
        const bool ltr = grip->layoutDirection() == Qt::LeftToRight;
        // A triangle of dots in the corner: four on the bottom row, one on the top.
        const int step = 3;
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4 - row; ++col) {
                const int x = ltr ? grip->width() - 4 - col * step : 2 + col * step;
                const int y = grip->height() - 4 - row * step;
                p.fillRect(x + 1, y + 1, 2, 2, shade);
                p.fillRect(x, y, 2, 2, dot);
            }
        }
        return true;
    }
};

}  // namespace

void install(QApplication& app) {
    QIcon::setThemeSearchPaths(QStringList{paths::shipFolder() + QStringLiteral("/icons")} +
                               QIcon::themeSearchPaths());
    QIcon::setThemeName(QStringLiteral("tango"));
    app.setStyle(new ShopStyle);
}

QIcon icon(const QString& name) {
    return QIcon::fromTheme(name);
}

void drawSizeGripInBarColours(QStatusBar* bar) {
    for (QSizeGrip* grip : bar->findChildren<QSizeGrip*>(Qt::FindDirectChildrenOnly))
        grip->installEventFilter(new GripPainter(grip));
}

}  // namespace look
