#include "ui/look/DialogLook.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <cmath>

namespace vokabo {
namespace {

double Channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

} // namespace

QColor Blend(const QColor& a, const QColor& b, double t) {
    // In whole 8-bit steps, as the colour is drawn, so that the contrast
    // reckoned for it is the contrast on the screen.
    const auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Active, role, color);
    p.setColor(QPalette::Inactive, role, color);
    p.setColor(QPalette::Disabled, role, color);
    widget->setPalette(p);
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkPalette(const QPalette& palette) {
    return Luminance(palette.color(QPalette::Active, QPalette::Window)) <
           Luminance(palette.color(QPalette::Active, QPalette::WindowText));
}

bool IsLargeText(const QFont& font) {
    const int pixels = QFontInfo(font).pixelSize();
    return pixels >= 24 || (font.bold() && pixels >= 19);
}

double LeastContrast(const QFont& font, const QPalette& palette) {
    return IsLargeText(font) && !IsDarkPalette(palette) ? MinLargeTextContrast : MinTextContrast;
}

QColor ReadableOn(const QColor& wanted, const QColor& background, double least) {
    if (ContrastRatio(wanted, background) >= least)
        return wanted;
    // Towards white or black in small steps keeps the hue and stops at the
    // first colour that reads, as near the wanted one as the background
    // allows. It aims a little beyond the least: the edges of a small glyph
    // are drawn paler than its colour, and a 12-pixel text measured on the
    // screen falls a few hundredths short of the colour's own contrast.
    const double aim = least + 0.3;
    const QColor end = Luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 1; step <= 100; ++step) {
        const QColor c = Blend(wanted, end, step / 100.0);
        if (ContrastRatio(c, background) >= aim)
            return c;
    }
    return end;
}

QColor FieldColor(const QPalette& palette) {
    if (!IsDarkPalette(palette))
        return Silver;
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    // A step towards the text sets the field off from the window as silver
    // does on a light one; the step shrinks while the text would not read.
    for (double t = 0.15; t > 0; t -= 0.05) {
        const QColor field = Blend(base, text, t);
        if (ContrastRatio(text, field) >= MinTextContrast)
            return field;
    }
    return base;
}

void SetTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& wanted) {
    const QPalette::ColorRole background =
        role == QPalette::Text ? QPalette::Base : widget->backgroundRole();
    SetColor(widget, role,
             ReadableOn(wanted, widget->palette().color(QPalette::Active, background),
                        LeastContrast(widget->font(), widget->palette())));
}

void SetFieldColor(QWidget* widget) {
    const QColor field = FieldColor(widget->palette());
    SetColor(widget, QPalette::Base, field);
    // The palette's text where it reads on the field; a disabled field keeps
    // its paler text, as it has under a light palette.
    QPalette p = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::Text, ReadableOn(p.color(group, QPalette::Text), field));
    widget->setPalette(p);
}

QString ButtonName(const QString& caption) {
    QString name = caption;
    name.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    name.remove(QLatin1Char('&'));
    // Spaces that only space out Japanese characters ("決 定") go; spaces
    // between Latin words stay.
    static const QRegularExpression layoutSpace(
        QStringLiteral("(?<=[^\\x{0000}-\\x{007f}])\\s+(?=[^\\x{0000}-\\x{007f}])"));
    name.remove(layoutSpace);
    return name.trimmed();
}

void NameAfterCaption(QAbstractButton* button) {
    button->setAccessibleName(ButtonName(button->text()));
}

void CenterOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace vokabo
