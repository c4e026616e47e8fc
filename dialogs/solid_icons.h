// Pictures of the five regular solids, shaded in red, drawn from their
// vertices: the icons of the polyhedron-type dialog.
#pragma once

#include <QPixmap>

// code: 10700 tetrahedron, 10705 cube, 10710 octahedron, 10715 dodecahedron,
// 10720 icosahedron. A null pixmap for any other code.
QPixmap SolidIcon(int code, int size = 32);
