// Repainting the main window over a 2560 x 1600 background picture in cover
// mode with blur: after a resize (the scaled and blurred copy is made again)
// and without one (the copy is reused). The second must stay well within one
// 60 Hz frame (16.7 ms), since the window repaints on every hover.
#include <QImage>
#include <QPainter>

#include "app/uninstaller_window.h"
#include "bench/window_bench_main.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

QImage picture() {
    QImage image(2560, 1600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 2560, 1600);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(220, 140, 60));
    painter.fillRect(image.rect(), gradient);
    return image;
}

struct Window {
    AppFixture machine;
    UninstallerWindow window;
    QImage target{1200, 800, QImage::Format_ARGB32_Premultiplied};

    Window() {
        window.buildUi();
        WindowTestAccess::setBackground(window, QPixmap::fromImage(picture()));
        QMetaObject::invokeMethod(&window, "setBgMode", Q_ARG(int, 0));
        QMetaObject::invokeMethod(&window, "setBgBlur", Q_ARG(bool, true));
        window.resize(1200, 800);
    }
    void paint() { window.render(&target, QPoint(), QRegion(), QWidget::DrawWindowBackground); }
};

void BM_RepaintAfterResize(benchmark::State& state) {
    Window w;
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        w.window.resize(wide ? 1200 : 1199, 800);
        w.paint();
    }
}
BENCHMARK(BM_RepaintAfterResize)->Unit(benchmark::kMillisecond);

void BM_RepaintCachedCopy(benchmark::State& state) {
    Window w;
    w.paint();
    for (auto _ : state) w.paint();
}
BENCHMARK(BM_RepaintCachedCopy)->Unit(benchmark::kMillisecond);

// The whole window with its widgets over the picture, for comparison.
void BM_RepaintWholeWindowCachedCopy(benchmark::State& state) {
    Window w;
    w.paint();
    for (auto _ : state) w.window.render(&w.target);
}
BENCHMARK(BM_RepaintWholeWindowCachedCopy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return window_bench::run(argc, argv, [] {}); }
