#include "ui/look/Resources.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#ifdef VOKABO_HAVE_ICON_RESOURCES
// Resources compiled into a static library must be registered by hand.
static void RegisterResources() {
    Q_INIT_RESOURCE(vokabo);
}
#else
static void RegisterResources() {}
#endif

namespace vokabo {
namespace {

// An icon made at the first call that needs it: its pictures, its sizes or
// whether it is null. QIcon decodes a file when it is added to it, and a
// style's icon is such files; an icon set on something not yet shown (the
// window's icon, which the start draws nowhere, a hidden dialog's buttons)
// then costs its decoding only where it is used. Every call goes to the icon
// made, so that it draws as that icon: what QIcon asks of an engine at a
// scale is asked of that icon so that it comes to the same call of its own
// engine.
class LazyIconEngine : public QIconEngine {
public:
    // notNull: the icon made is known not to be null (QWidget asks that of
    // a window's icon when it is set).
    LazyIconEngine(std::function<QIcon()> make, bool notNull)
        : made_(std::make_shared<Made>(Made{std::move(make), std::nullopt})), notNull_(notNull) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // The rectangle is the icon's size already (QIcon::paint places it),
        // which the icon's own placing keeps.
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // A ratio of 1 asks the engine for this size itself.
        return Icon().pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // QIcon asks for the size times the scale: asking the icon for the
        // size it was given at that scale comes to the same call.
        const QSize logical(qRound(size.width() / scale), qRound(size.height() / scale));
        return Icon().pixmap(logical, scale, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // At a ratio of 1 QIcon asks its engine for the size as it is; at
        // another it scales the size first. The icon's picture for a size
        // has the size its engine answers.
        if (!(qApp->devicePixelRatio() > 1.0))
            return Icon().actualSize(size, mode, state);
        const QPixmap picture = pixmap(size, mode, state);
        return picture.isNull() ? QSize() : picture.size();
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }

    QString iconName() override { return Icon().name(); }

    bool isNull() override { return !notNull_ && Icon().isNull(); }

    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
        Icon().addPixmap(pixmap, mode, state);
    }

    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override {
        Icon().addFile(fileName, size, mode, state);
    }

    QIconEngine* clone() const override {
        // A copy that is changed (QIcon copies an engine it shares before
        // a change) gets its own icon.
        auto copy = std::make_unique<LazyIconEngine>(*this);
        copy->made_ = std::make_shared<Made>(*made_);
        return copy.release();
    }

private:
    struct Made {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };

    QIcon& Icon() {
        if (!made_->icon)
            made_->icon = made_->make();
        return *made_->icon;
    }

    std::shared_ptr<Made> made_;
    bool notNull_;
};

} // namespace

namespace {

// The icon of the program's files of these sizes, made at its first use.
QIcon IconOfSizes(std::initializer_list<int> sizes) {
    static const bool registered = (RegisterResources(), true);
    (void)registered;
    std::vector<std::pair<QString, int>> files;
    for (int size : sizes) {
        QString path = QStringLiteral(":/icons/vokabo-%1.png").arg(size);
        if (QFile::exists(path))
            files.emplace_back(std::move(path), size);
    }
    if (files.empty())
        return QIcon();
    // An icon with a file added is not null (Qt's engine for files says so
    // whatever the file holds), so the window need not make it to ask.
    return LazyIcon(
        [files = std::move(files)] {
            QIcon icon;
            for (const auto& [path, size] : files)
                icon.addFile(path, QSize(size, size));
            return icon;
        },
        true);
}

} // namespace

QIcon ProgramIcon() {
    return IconOfSizes({16, 32, 48, 64, 128, 256});
}

QIcon WindowIcon() {
    // X11 takes a picture of every size a window's icon has when the window
    // is made (_NET_WM_ICON), decoding each file: the 128 and 256 pixel ones
    // were nine tenths of it. Task bars and window switchers draw the window's
    // icon at 16 to 64 pixels and scale the nearest; larger views (the
    // launcher, the software centre) take the installed theme's icon files.
    return IconOfSizes({32, 64});
}

QIcon LazyIcon(std::function<QIcon()> make, bool notNull) {
    return QIcon(new LazyIconEngine(std::move(make), notNull));
}

} // namespace vokabo
