// The start-up benchmark's reference: an empty Qt Widgets program showing one 1024 x 768 window. It
// links Qt Widgets alone (and the first-frame probe), so that its start-up is what any Widgets program
// pays, not what the project's libraries add.
#include "ZorvFirstFrameProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ZorvFirstFrameProbe::installIfAsked();
    QWidget window;
    window.resize(1024, 768);
    window.show();
    return QApplication::exec();
}
