#include "ui/Resources.h"

#include <QFile>

#ifdef VOKABO_HAVE_ICON_RESOURCES
// Resources compiled into a static library must be registered by hand.
static void RegisterResources() {
    Q_INIT_RESOURCE(vokabo);
}
#else
static void RegisterResources() {}
#endif

namespace vokabo {

QIcon ProgramIcon() {
    static const bool registered = (RegisterResources(), true);
    (void)registered;
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral(":/icons/vokabo-%1.png").arg(size);
        if (QFile::exists(path))
            icon.addFile(path, QSize(size, size));
    }
    return icon;
}

} // namespace vokabo
