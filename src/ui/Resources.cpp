#include "ui/Resources.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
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

// The icon's files, one a size.
using IconFiles = std::vector<std::pair<QString, int>>;

// The program's icon, its files decoded at the first call that needs a
// picture. A QIcon decodes a file when it is added, and the start draws the
// icon nowhere (the window system takes it, if at all, when it shows the
// window), so the icon costs its six files' decoding only where it is used.
// Every call goes to the icon made of the files, so it draws as that icon:
// what QIcon asks of an engine at a scale (pixmap, paint, sizes) is asked of
// that icon so that it comes to the same call of its own engine.
class ProgramIconEngine : public QIconEngine {
public:
    explicit ProgramIconEngine(IconFiles files)
        : made_(std::make_shared<Made>(Made{std::move(files), std::nullopt})) {}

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

    // What the icon's engine answers without its pictures: it has no name,
    // and it is not null once a file has been added to it.
    QString iconName() override { return QString(); }
    bool isNull() override { return false; }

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
        auto copy = std::make_unique<ProgramIconEngine>(*this);
        copy->made_ = std::make_shared<Made>(*made_);
        return copy.release();
    }

private:
    struct Made {
        IconFiles files;
        std::optional<QIcon> icon;
    };

    QIcon& Icon() {
        if (!made_->icon) {
            QIcon icon;
            for (const auto& [path, size] : made_->files)
                icon.addFile(path, QSize(size, size));
            made_->icon = std::move(icon);
        }
        return *made_->icon;
    }

    std::shared_ptr<Made> made_;
};

} // namespace

QIcon ProgramIcon() {
    static const bool registered = (RegisterResources(), true);
    (void)registered;
    IconFiles files;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QString path = QStringLiteral(":/icons/vokabo-%1.png").arg(size);
        if (QFile::exists(path))
            files.emplace_back(std::move(path), size);
    }
    if (files.empty())
        return QIcon();
    return QIcon(new ProgramIconEngine(std::move(files)));
}

} // namespace vokabo
