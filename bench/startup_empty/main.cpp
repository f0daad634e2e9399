// The start-up benchmark's references: a Qt Widgets program showing one 1024 x 768 window. Built three
// ways (bench/CMakeLists.txt): empty, linking Qt Widgets alone; with STARTUP_TEXT, the window draws one
// line of Chinese text in the application font at 15 px, as the client's screens do; with STARTUP_LIBS
// as well, it also links (and so loads and relocates) the other libraries the client links.
#include "ZorvFirstFrameProbe.h"

#include <QApplication>
#include <QWidget>

#ifdef STARTUP_TEXT
#include <QPainter>
#endif
#ifdef STARTUP_LIBS
#include <QNetworkProxy>
#include <QSvgRenderer>
#include <openssl/crypto.h>
#include <unzip.h>
#endif

namespace {
#ifdef STARTUP_TEXT
class TextWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QFont font = QApplication::font();
        font.setPixelSize(15);
        QPainter p(this);
        p.setFont(font);
        p.drawText(QRect(20, 40, 600, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("旅行照片 上传到我的文件夹"));
    }
};
using Window = TextWindow;
#else
using Window = QWidget;
#endif
} // namespace

int main(int argc, char *argv[])
{
#ifdef STARTUP_LIBS
    // One use of each library, so that the linker keeps it as the client's linking does.
    const void *volatile used[] = {reinterpret_cast<const void *>(&OpenSSL_version_num),
                                   reinterpret_cast<const void *>(&unzOpen64),
                                   reinterpret_cast<const void *>(&QNetworkProxy::applicationProxy),
                                   &QSvgRenderer::staticMetaObject};
    (void)used;
#endif
    QApplication app(argc, argv);
    ZorvFirstFrameProbe::installIfAsked();
    Window window;
    window.resize(1024, 768);
    window.show();
    return QApplication::exec();
}
