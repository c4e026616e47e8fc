// The resources set on an X server with xrdb, read before the program
// connects to it through Qt.
#pragma once

#include <QByteArray>
#include <QList>

// The resource database (the RESOURCE_MANAGER text) of each screen of the X
// server that DISPLAY names; empty without one, or where X is not built in.
QList<QByteArray> XServerResources();
