/*
 * Assembles one icon from the compiled-in pictures, looking each up by its size in pixels.
 */
#include "shell/program_icon.h"

#include "shell/toolbar_images.h"

#include <QPixmap>

const std::vector<int>& ProgramIconSizes()
{
    static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QIcon ProgramIcon()
{
    EnsureToolbarResources();
    QIcon icon;
    for (int size : ProgramIconSizes()) {
        const QPixmap picture(QStringLiteral(":/icon/%1.png").arg(size));
        // A size whose picture fails to load is skipped, and the others still go in.
        if (!picture.isNull())
            icon.addPixmap(picture);
    }
    return icon;
}
